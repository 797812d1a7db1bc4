/*
 * Holds a name on a database connection and renews that hold by timer. acquire first gives up an
 * earlier hold, takes the name, and only then keeps the connection and starts the timer; release
 * undoes this, so a filled m_name and a running timer go together.
 */
#include "app/till/sale/TillNameLock.h"

#include "platform/base/AppError.h"

QString TillNameLock::LockName(const QString &maschine)
{
    return QStringLiteral("kasse-") + maschine;
}

QString TillNameLock::RefusedText(const QString &maschine)
{
    return QStringLiteral("Die Kasse kann nicht geöffnet werden: Eine andere laufende Kasse arbeitet mit dieser "
                          "Datenbank bereits unter dem Computernamen \"")
           + maschine
           + QStringLiteral("\".\r\n\r\nJede Kasse braucht einen eigenen Namen, sonst teilen sich beide eine "
                            "Bestellung. Geben Sie diesem PC einen anderen Rechnernamen oder setzen Sie die "
                            "Umgebungsvariable VTRNTLRA_COMPUTERNAME auf einen eigenen Namen (höchstens 15 "
                            "Zeichen) und starten Sie das Programm neu.");
}

TillNameLock::TillNameLock()
{
    m_keep.setInterval(2000);
    // The callback uses this; the timer is a member, so it cannot fire after the object is gone.
    QObject::connect(&m_keep, &QTimer::timeout, [this] {
        try {
            m_db.keepNames();
        } catch (const vtr::AppError &) {
            // The name was taken meanwhile: the till's next action fails
            // with it and says so.
        }
    });
}

bool TillNameLock::acquire(vtr::db::Database database, const QString &maschine)
{
    release();
    m_error.clear();
    const QString name = LockName(maschine);
    try {
        // m_error stays empty here, which tells a name held elsewhere from a lock that failed with
        // an error.
        if (!database.holdName(name))
            return false;
        m_db = std::move(database);
        m_name = name;
        m_keep.start();
        return true;
    } catch (const vtr::AppError &e) {
        m_error = e.description();
        return false;
    }
}

void TillNameLock::release()
{
    // Makes release harmless without a hold, as acquire and the destructor call it unasked.
    if (m_name.isEmpty())
        return;
    m_keep.stop();
    m_db.releaseName(m_name); // nothing when the connection has closed meanwhile
    m_db = vtr::db::Database();
    m_name.clear();
}
