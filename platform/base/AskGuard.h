#pragma once
#include <QString>
#include <functional>

namespace vtr {

// No write lock is held while a person is asked: a message box, input box,
// file dialog or modal dialog that opens while a database connection of this
// thread holds the write lock (an open write transaction, a pending new row)
// makes every other till of the shop wait for whoever sits at this one. The
// database layer tells where a lock is held, the dialog services ask before
// they show anything, and whoever finds one is told through the handler.

// Where this thread holds a database write lock (the database's path), empty
// when it holds none. Installed by the database layer.
using WriteLockProbe = std::function<QString()>;
void setWriteLockProbe(WriteLockProbe probe);
QString heldWriteLock();

// What happens when a person is asked under a write lock: `what` names the
// box or dialog, `database` the database whose lock is held. Without a
// handler of its own the program writes a log line; the test programs make
// it a failure of the test. nullptr restores the log line.
using AskedUnderLockHandler = std::function<void(const QString &what, const QString &database)>;
void setAskedUnderLockHandler(AskedUnderLockHandler handler);

// Called by the dialog services just before `what` is shown.
void checkNoWriteLockHeld(const QString &what);

} // namespace vtr
