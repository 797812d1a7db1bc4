#include "platform/ui/Events.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>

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

namespace {
QPointer<QLabel> &noticeWindow()
{
    static QPointer<QLabel> w;
    return w;
}
} // namespace

void showWaitNotice(const QString &text)
{
    QPointer<QLabel> &w = noticeWindow();
    if (!w) {
        w = new QLabel;
        w->setObjectName(QStringLiteral("waitNotice"));
        w->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->setAlignment(Qt::AlignCenter);
        w->setFrameStyle(QFrame::Box | QFrame::Plain);
        w->setMargin(16);
    }
    w->setText(text);
    w->adjustSize();
    const QWidget *over = QApplication::activeWindow();
    const QRect area = over ? over->frameGeometry()
                            : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                : QRect());
    if (area.isValid())
        w->move(area.center() - w->rect().center());
    w->show();
    w->repaint(); // the program is busy: no event loop paints it meanwhile
}

void hideWaitNotice()
{
    if (QPointer<QLabel> &w = noticeWindow(); w) {
        w->hide();
        w->setText(QString());
    }
}

QString waitNotice()
{
    const QPointer<QLabel> &w = noticeWindow();
    return w && w->isVisible() ? w->text() : QString();
}

void doEvents()
{
    QCoreApplication::processEvents();
}

} // namespace vtr::ui
