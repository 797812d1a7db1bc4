#include "platform/ui/Events.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>

namespace vtr::ui {

namespace {
Pointer g_pointer = Pointer::Normal;
}

bool isEnterKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void setPointer(Pointer p)
{
    if (p == g_pointer)
        return;
    g_pointer = p;
    if (p == Pointer::Hourglass)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

Pointer pointer()
{
    return g_pointer;
}

void doEvents()
{
    QCoreApplication::processEvents();
}

} // namespace vtr::ui
