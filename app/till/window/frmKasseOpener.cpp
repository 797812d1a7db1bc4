// Plugs the till window into the table of window openers through which the
// login and the main window open it.
#include "app/kit/WindowOpeners.h"
#include "app/till/window/frmKasse.h"

#include <QPointer>

void RegisterKasseWindow()
{
    setKasseOpener(WindowOpener{
        [](QWidget *) {
            // One till window per program: an open one comes to the front.
            if (frmKasse *open = frmKasse::Instance()) {
                open->showNormal();
                open->raise();
                open->activateWindow();
                return;
            }
            frmKasse::OpenKasse(nullptr);
        },
        [] {
            QPointer<frmKasse> open = frmKasse::Instance();
            if (!open)
                return;
            open->close();
            // The cashier kept the order: the till stays, without the person
            // who logged out.
            if (open && open->isVisible())
                open->LeaveWithoutCashier();
        }});
}
