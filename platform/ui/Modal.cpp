#include "platform/ui/Modal.h"

#include "platform/base/AskGuard.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHash>
#include <stdexcept>

namespace vtr::ui {

namespace {

struct Script {
    QHash<QString, ModalHandler> handlers;
    QHash<QString, int> runs;
    bool active = false;
};

Script &script()
{
    static Script s;
    return s;
}

} // namespace

int runModal(QDialog &dialog)
{
    checkNoWriteLockHeld(QStringLiteral("dialog %1").arg(dialog.objectName()));
    Script &s = script();
    if (!s.active)
        return dialog.exec();

    const QString name = dialog.objectName();
    s.runs[name] += 1;
    const auto it = s.handlers.constFind(name);
    if (it == s.handlers.constEnd())
        throw std::logic_error("no modal handler for dialog '" + name.toStdString() + "'");
    const ModalHandler handler = it.value(); // a handler may register others
    dialog.setResult(QDialog::Rejected);
    dialog.setModal(true);
    dialog.show();
    QCoreApplication::processEvents();
    handler(dialog);
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

void setModalHandler(const QString &objectName, ModalHandler handler)
{
    Script &s = script();
    s.handlers.insert(objectName, std::move(handler));
    s.active = true;
}

void clearModalHandlers()
{
    Script &s = script();
    s.handlers.clear();
    s.runs.clear();
    s.active = false;
}

bool modalScripted()
{
    return script().active;
}

int modalRunCount(const QString &objectName)
{
    return script().runs.value(objectName);
}

} // namespace vtr::ui
