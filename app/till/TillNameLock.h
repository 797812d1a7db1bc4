#pragma once
#include <QString>

// One open order per till: while a till window is open it holds a lock on
// its computer name for the database it works on (a small lock file beside
// the database, one per name). A second till that comes out with the same
// name (a name cut to 15 characters, a cloned machine, a default host name)
// cannot take the lock and is refused, so two tills never share the open
// order in `Bestellung`. The lock goes with the process, whatever ends it.
class TillNameLock {
public:
    TillNameLock() = default;
    TillNameLock(const TillNameLock &) = delete;
    TillNameLock &operator=(const TillNameLock &) = delete;
    ~TillNameLock() { release(); }

    // False when another running till holds the name on this database, or
    // when the lock file cannot be made (then `error()` says why).
    bool acquire(const QString &databasePath, const QString &maschine);
    void release();
    bool held() const { return m_fd >= 0; }
    QString error() const { return m_error; }

    // `maschine` as a part of a file name: plain letters, digits and '-' as
    // they are, every other character as its code, so two names never
    // share a file.
    static QString FileNamePart(const QString &maschine);
    // The lock file of `maschine` beside `databasePath`.
    static QString pathFor(const QString &databasePath, const QString &maschine);
    // The message for a refused till.
    static QString RefusedText(const QString &maschine);

private:
    int m_fd = -1;
    QString m_error;
};
