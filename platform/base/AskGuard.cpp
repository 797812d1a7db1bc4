#include "platform/base/AskGuard.h"

#include <QtGlobal>

namespace vtr {

namespace {

WriteLockProbe &probe()
{
    static WriteLockProbe p;
    return p;
}

AskedUnderLockHandler &handler()
{
    static AskedUnderLockHandler h;
    return h;
}

} // namespace

void setWriteLockProbe(WriteLockProbe p)
{
    probe() = std::move(p);
}

QString heldWriteLock()
{
    return probe() ? probe()() : QString();
}

void setAskedUnderLockHandler(AskedUnderLockHandler h)
{
    handler() = std::move(h);
}

void checkNoWriteLockHeld(const QString &what)
{
    const QString database = heldWriteLock();
    if (database.isEmpty())
        return;
    if (handler())
        handler()(what, database);
    else
        qWarning("A person is asked (%s) while the write lock of the database %s is held: every other till waits.",
                 qPrintable(what), qPrintable(database));
}

} // namespace vtr
