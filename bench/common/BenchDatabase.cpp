#include "bench/common/BenchDatabase.h"

#include "app/core/DatabaseLocation.h"
#include "app/core/NewDatabase.h"
#include "platform/base/AppError.h"

#include <QDir>
#include <QFileInfo>
#include <libpq-fe.h>

namespace vtr::bench {

BenchDatabase benchDatabaseAt(const QString &folderOrAddress)
{
    BenchDatabase db;
    if (core::IsServerLocation(folderOrAddress)) {
        db.server = true;
        db.location = core::ServerLocation(folderOrAddress, {});
        db.given = db.location;
        db.password = qEnvironmentVariable("VTR_PG_PASSWORD");
        if (db.location.isEmpty() || db.password.isEmpty())
            throw AppError(vtr::err::InvalidProcedureCall, QStringLiteral("bench"),
                           QStringLiteral("server address without login password (VTR_PG_PASSWORD): ")
                               + core::ShownLocation(folderOrAddress));
    } else {
        QString folder = QDir(folderOrAddress).absolutePath();
        db.given = folder;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        db.location = core::ShopDatabaseFile(folder);
        db.password = QStringLiteral("bench");
    }
    return db;
}

void createBenchShop(const BenchDatabase &at)
{
    if (!at.server && QFileInfo::exists(at.location))
        throw AppError(3204, QStringLiteral("bench"), QStringLiteral("the database exists: ") + at.location);
    if (!core::CreateNewShopDatabase(at.location, at.password, {QStringLiteral("1234"), {}}).created)
        throw AppError(3204, QStringLiteral("bench"),
                       QStringLiteral("the database holds tables already: ") + core::ShownLocation(at.location));
}

QString serverDurabilityNote(const QString &location)
{
    if (!core::IsServerLocation(location))
        return {};
    const QByteArray address = core::ServerLocation(location, {}).toUtf8();
    const QByteArray password = qEnvironmentVariable("VTR_PG_PASSWORD").toUtf8();
    const char *keys[] = {"dbname", "password", nullptr};
    const char *values[] = {address.constData(), password.constData(), nullptr};
    PGconn *pg = PQconnectdbParams(keys, values, 1);
    QString fsync;
    if (PQstatus(pg) == CONNECTION_OK) {
        PGresult *r = PQexec(pg, "SHOW fsync");
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
            fsync = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
    }
    PQfinish(pg);
    if (fsync == QLatin1String("on"))
        return {};
    return fsync.isEmpty()
               ? QStringLiteral("!!! NOTE: the server's fsync setting could not be read: its commits may not be "
                                "durable and its figures may leave them out !!!")
               : QStringLiteral("!!! NOTE: the server runs with fsync %1: no commit waits for the disk, the server "
                                "figures leave out durable commits !!!")
                     .arg(fsync);
}

} // namespace vtr::bench
