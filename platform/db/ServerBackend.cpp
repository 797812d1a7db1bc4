// The server backend on libpq. Every table and column lives under its name
// folded to lower case, always quoted; the names as the program gave them
// are kept in the field catalogue "__vtr_fields", as on the file. Every table
// has a hidden key column "__vtr_rowid" (the file's rowid).
// This file opens and creates a server database; ServerConnection.h lists
// where the rest lives.
#include "platform/db/ServerBackend.h"
#include "platform/db/ServerConnection.h"
#include "platform/db/ServerEncoding.h"
#include "platform/base/AppError.h"

#include <QUrl>

namespace vtr::db::detail {

namespace {

QString databaseName(const QString &url)
{
    QString p = QUrl(url).path();
    while (p.startsWith(u'/'))
        p.remove(0, 1);
    return p;
}

} // namespace

// ---------------------------------------------------------------- opening

bool isServerPath(const QString &path)
{
    return path.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           || path.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

std::shared_ptr<Connection> openServer(const QString &url, const OpenOptions &options)
{
    auto conn = std::make_shared<ServerConnection>();
    conn->path = cleanUrl(url);
    conn->options = options;
    conn->connect(url, options.password);
    refuseUnusableEncoding(conn->pg);
    if (!conn->tryOpeningLock(options.exclusive)) {
        // Exclusive: in use (3045), unless someone holds it alone (3356).
        if (options.exclusive && conn->tryOpeningLock(false)) {
            conn->execQuiet(QStringLiteral("SELECT pg_advisory_unlock_shared(%1, %2)").arg(kLockClass).arg(kLockObject));
            raise(err::DbInUse, QStringLiteral("The database '%1' is already in use.").arg(conn->path));
        }
        raise(err::DbOpenedExclusively,
              QStringLiteral("The database '%1' is opened exclusively by another user.").arg(conn->path));
    }
    if (!options.readOnly) {
        // The layer's functions and collation as this program knows them.
        PGresult *has = conn->run(QStringLiteral("SELECT to_regproc('vtr.setup_version') IS NOT NULL"));
        const bool known = *PQgetvalue(has, 0, 0) == 't';
        PQclear(has);
        int version = 0;
        if (known) {
            PGresult *v = conn->run(QStringLiteral("SELECT vtr.setup_version()"));
            version = QByteArray(PQgetvalue(v, 0, 0)).toInt();
            PQclear(v);
        }
        if (version < kServerSetupVersion)
            conn->execNative(serverSetupSql());
        // A commit's token is looked up only just after its commit.
        conn->execQuiet(QStringLiteral("DELETE FROM vtr.commit_tokens WHERE made < now() - interval '2 days'"));
    }
    return conn;
}

std::shared_ptr<Connection> createServer(const QString &url, const QString &password)
{
    const QString name = databaseName(url);
    if (name.isEmpty())
        raise(err::DbFileNotFound, QStringLiteral("No database named in '%1'.").arg(cleanUrl(url)));
    {
        ServerConnection maintenance;
        maintenance.path = cleanUrl(url, QStringLiteral("postgres"));
        maintenance.connect(maintenance.path, password);
        if (maintenance.execQuiet(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(quoteIdent(name))) != 0) {
            if (maintenance.lastState == "42P04")
                raise(dberr::DatabaseExists, QStringLiteral("Database '%1' already exists.").arg(cleanUrl(url)));
            maintenance.fail(kServerError, QStringLiteral("CREATE DATABASE"));
        }
    }
    auto conn = openServer(url, OpenOptions{true, false, password}); // runs the setup
    conn->ensureCatalogue();
    return conn;
}

} // namespace vtr::db::detail
