// Till dialogs open in the middle of the till, with the size they have
// once their controls are laid out.
#include "app/kit/KeyPad.h"

#include <QDialog>
#include <QScreen>
#include <gtest/gtest.h>

TEST(CentreTillDialog, OpensOverTheTillWithItsFinalSize)
{
    QWidget till;
    till.setGeometry(200, 150, 800, 600);
    till.show();
    QDialog dialog(&till);
    CentreTillDialog(&dialog); // as a constructor calls it, before the layout
    dialog.resize(300, 200);    // the size the controls give it
    dialog.show();
    const QPoint offset = dialog.frameGeometry().center() - till.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();

    // A dialog larger than the room below the till stays on the screen.
    dialog.hide();
    const QRect screen = dialog.screen()->availableGeometry();
    till.setGeometry(screen.right() - 400, screen.bottom() - 300, 400, 300);
    dialog.resize(600, 500);
    dialog.show();
    EXPECT_TRUE(screen.contains(dialog.frameGeometry())) << dialog.frameGeometry().x() << ","
                                                         << dialog.frameGeometry().y();
}
