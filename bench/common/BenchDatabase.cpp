/*
 * Prepares the databases the benchmarks run on and offers a plain libpq route to the same kind of
 * server. benchDatabaseAt turns a folder or server address into the location and password that
 * createBenchShop needs. A BareServer holds one connection for its lifetime, on which a statement
 * is prepared once by name and then run. serverDurabilityNote opens a short connection of its own.
 * On a server, the login password comes from VTR_PG_PASSWORD.
 */
#include "bench/common/BenchDatabase.h"

#include "app/core/DatabaseLocation.h"
#include "app/core/NewDatabase.h"
#include "platform/base/AppError.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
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
        // absolutePath() leaves no slash at the end except for the root folder, so "/tmp/shop/" is
        // kept as "/tmp/shop" in `given` and passed on as "/tmp/shop/", while "/" stays as it is.
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        db.location = core::ShopDatabaseFile(folder);
        db.password = QStringLiteral("bench");
    }
    return db;
}

void createBenchShop(const BenchDatabase &at)
{
    // Only a file can be checked for beforehand; for a server, the result of CreateNewShopDatabase
    // tells whether tables were there already. Both cases end in error 3204.
    if (!at.server && QFileInfo::exists(at.location))
        throw AppError(3204, QStringLiteral("bench"), QStringLiteral("the database exists: ") + at.location);
    if (!core::CreateNewShopDatabase(at.location, at.password, {QStringLiteral("1234"), {}}).created)
        throw AppError(3204, QStringLiteral("bench"),
                       QStringLiteral("the database holds tables already: ") + core::ShownLocation(at.location));
}

namespace {

PGconn *connectBare(const QString &location)
{
    const QByteArray address = core::ServerLocation(location, {}).toUtf8();
    const QByteArray password = qEnvironmentVariable("VTR_PG_PASSWORD").toUtf8();
    const char *keys[] = {"dbname", "password", nullptr};
    const char *values[] = {address.constData(), password.constData(), nullptr};
    // The final 1 makes libpq read dbname as a whole connection string; the password entry follows
    // it and so takes precedence. The caller must pass the result to PQfinish even when the
    // connection failed.
    return PQconnectdbParams(keys, values, 1);
}

} // namespace

BareServer::BareServer(const QString &location)
{
    PGconn *pg = connectBare(location);
    if (PQstatus(pg) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish. The connection
        // is closed here because the destructor does not run when the constructor throws.
        const QString why = QString::fromUtf8(PQerrorMessage(pg));
        PQfinish(pg);
        throw AppError(3043, QStringLiteral("bench"), QStringLiteral("server not reached: ") + why);
    }
    m_pg = pg;
}

BareServer::~BareServer()
{
    PQfinish(static_cast<PGconn *>(m_pg));
}

void BareServer::prepare(const char *name, const char *sql)
{
    // No parameter types are given, so the server infers them. A failure is only printed; a later
    // run of that name then fails too and returns -1.
    PGresult *r = PQprepare(static_cast<PGconn *>(m_pg), name, sql, 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
        std::fprintf(stderr, "bare server: %s\n", PQresultErrorMessage(r));
    PQclear(r);
}

// Returns the number of rows read: 3 for a query with three rows, 0 for a command without a result
// set however many rows it changed, -1 on failure. Parameters go as text, so an empty QByteArray
// arrives as an empty string, not as NULL.
int BareServer::run(const char *name, const QList<QByteArray> &params, QHash<QByteArray, QByteArray> *first)
{
    QList<const char *> values;
    for (const QByteArray &p : params)
        values << p.constData();
    PGresult *r = PQexecPrepared(static_cast<PGconn *>(m_pg), name, int(values.size()), values.constData(), nullptr,
                                 nullptr, 0);
    const ExecStatusType st = PQresultStatus(r);
    int rows = -1;
    if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
        rows = PQntuples(r);
        for (int i = 0; i < rows; ++i)
            for (int c = 0; c < PQnfields(r); ++c) {
                // Each value is copied out even when `first` is null, so the copying is part of
                // every run. Only row 0 reaches `first`, where NULL becomes an empty value and a
                // repeated column name keeps its last value.
                const QByteArray v(PQgetvalue(r, i, c), PQgetlength(r, i, c));
                if (first && i == 0)
                    first->insert(PQfname(r, c), v);
            }
    } else {
        std::fprintf(stderr, "bare server: %s\n", PQresultErrorMessage(r));
    }
    PQclear(r);
    return rows;
}

QString serverDurabilityNote(const QString &location)
{
    if (!core::IsServerLocation(location))
        return {};
    PGconn *pg = connectBare(location);
    QString fsync;
    if (PQstatus(pg) == CONNECTION_OK) {
        PGresult *r = PQexec(pg, "SHOW fsync");
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
            fsync = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
    }
    PQfinish(pg);
    // An empty `fsync` means that the connection or the query failed, which gets its own note;
    // "on" needs none.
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
