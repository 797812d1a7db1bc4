#include "app/kit/DialogControls.h"
#include "platform/ui/Twips.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using vtr::ui::twips;

// The row sits under the body with its buttons in the given order at the
// right end, 240 twips in from the dialog's edge, however wide the dialog.
TEST(DialogFoot, ButtonsStandInTheirOrderAtTheRightUnderTheBody)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *body = new QLabel(QStringLiteral("Inhalt"), &dialog);
    layout->addWidget(body);
    auto *first = new QPushButton(QStringLiteral("&Speichern"), &dialog);
    auto *second = new QPushButton(QStringLiteral("A&bbrechen"), &dialog);
    auto *third = new QPushButton(QStringLiteral("Hilfe"), &dialog);
    AddDialogFoot(layout, {first, second, third});

    for (const int width : {400, 700}) {
        dialog.resize(width, 200);
        dialog.show();
        layout->activate();
        SCOPED_TRACE(width);
        EXPECT_EQ(third->geometry().right() + 1, width - twips(240));
        EXPECT_LT(first->geometry().right(), second->geometry().left());
        EXPECT_LT(second->geometry().right(), third->geometry().left());
        EXPECT_GT(first->geometry().left(), twips(240)) << "the stretch stands before the buttons";
        EXPECT_GE(first->geometry().top(), body->geometry().bottom());
    }
}
