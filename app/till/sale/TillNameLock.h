#pragma once
#include "platform/db/Database.h"

#include <QString>
#include <QTimer>

// One open order per till: while a till window is open it holds its
// computer name on the database it works on (Database::holdName on the
// till's own connection; on a file the lock file
// "<database>.kasse-<name>.lck" beside it). A second till that comes out
// with the same name (a name cut to 15 characters, a cloned machine, a
// default host name), in another process or on another PC, or a second
// till window of this program, cannot take it and is refused, so two tills
// never share the open order in `Bestellung`. The lock goes with the
// connection, whatever ends the process. On a server the hold outlives a
// lost session: while it holds the name, the lock tells the database every
// two seconds that this till is still there (Database::keepNames), so that
// an idle till takes its name back soon after the server returns and no
// other till starts under it meanwhile.
class TillNameLock {
public:
    TillNameLock();
    TillNameLock(const TillNameLock &) = delete;
    TillNameLock &operator=(const TillNameLock &) = delete;
    ~TillNameLock() { release(); }

    // False when another till holds the name on this database, or when
    // the lock cannot be made (then `error()` says why).
    bool acquire(vtr::db::Database database, const QString &maschine);
    void release();
    bool held() const { return !m_name.isEmpty(); }
    QString error() const { return m_error; }

    // The name a till under `maschine` holds on its database.
    static QString LockName(const QString &maschine);
    // The message for a refused till.
    static QString RefusedText(const QString &maschine);

private:
    vtr::db::Database m_db;
    QString m_name; // held on m_db; empty when none
    QString m_error;
    QTimer m_keep;
};
