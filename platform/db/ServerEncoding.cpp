/*
 * Checks the encoding reported for the connection and, unless it is UTF8, raises an error with
 * dropdb and createdb commands built from the connection's own database, user and port.
 */
#include "platform/db/ServerEncoding.h"

#include "platform/db/Internal.h"

#include <libpq-fe.h>

namespace vtr::db::detail {

void refuseUnusableEncoding(pg_conn *pg)
{
    // Null if the server reported none: the string is then empty, fails the comparison and is
    // shown as (unbekannt).
    const QString encoding = QString::fromUtf8(PQparameterStatus(pg, "server_encoding"));
    if (encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0)
        return;
    const QString name = QString::fromUtf8(PQdb(pg));
    const QString owner = QString::fromUtf8(PQuser(pg));
    const QString port = QString::fromUtf8(PQport(pg));
    const QString portOption =
        port.isEmpty() || port == QLatin1String("5432") ? QString() : QStringLiteral("-p %1 ").arg(port);
    // %1 stays open for the program: with port 5433, "dropdb " gives "sudo -u postgres dropdb -p
    // 5433 ".
    const QString admin = QStringLiteral("  sudo -u postgres %1") + portOption;
    // PostgreSQL accepts an encoding other than the template's only when copying template0.
    raise(dberr::UnusableDatabase,
          QStringLiteral("Die Datenbank %1 auf dem Datenbankserver hat die Zeichenkodierung %2; das Kassensystem "
                         "braucht eine Datenbank mit der Kodierung UTF8 und hat in dieser nichts geändert. Der "
                         "Administrator des Servers legt sie leer neu an:\n")
                  .arg(name, encoding.isEmpty() ? QStringLiteral("(unbekannt)") : encoding)
              + admin.arg(QStringLiteral("dropdb ")) + name + QLatin1Char('\n')
              + admin.arg(QStringLiteral("createdb ")) + QStringLiteral("-E UTF8 --locale=C.UTF-8 -T template0 -O ")
              + owner + QLatin1Char(' ') + name);
}

} // namespace vtr::db::detail
