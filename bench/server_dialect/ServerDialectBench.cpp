// The cost of the server's German text order: ORDER BY, '=' and LIKE (with a
// literal start and without) over 100,000 names, without and with an index,
// in the German collation of the text columns (vtr.vtr_de) and, for scale,
// in the plain byte order "C". Statements are the translator's server form;
// the index sorts Null first, as the translated ORDER BY asks.
// Needs a cluster: VTR_PG_URL and VTR_PG_PASSWORD (scripts/pg-cluster).
//
//   bench_server_dialect [rows]
#include "platform/db/Internal.h"
#include "platform/db/ServerSql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <vector>

using namespace vtr::db::detail;

namespace {

PGconn *g_conn = nullptr;

bool exec(const QString &sql)
{
    PGresult *r = PQexec(g_conn, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "%s\n  %s\n", qPrintable(sql.left(200)), PQresultErrorMessage(r));
    PQclear(r);
    return ok;
}

// Median milliseconds of five runs of `jet` (translated) with one value.
double time(const QString &jet, const QByteArray &param, int *rows)
{
    TranslateInfo info;
    const QByteArray sql = translate(jet, &info, false, SqlTarget::Server).toUtf8();
    std::vector<double> ms;
    for (int run = 0; run < 5; ++run) {
        const char *values[] = {param.constData()};
        QElapsedTimer t;
        t.start();
        PGresult *r = PQexecParams(g_conn, sql.constData(), info.paramCount, nullptr, values, nullptr, nullptr, 0);
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            std::fprintf(stderr, "%s: %s\n", sql.constData(), PQresultErrorMessage(r));
        *rows = PQntuples(r);
        PQclear(r);
    }
    std::sort(ms.begin(), ms.end());
    return ms[2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QByteArray url = qgetenv("VTR_PG_URL"), password = qgetenv("VTR_PG_PASSWORD");
    if (url.isEmpty()) {
        std::fprintf(stderr, "VTR_PG_URL is not set (scripts/pg-cluster start DIR; . DIR/env)\n");
        return 2;
    }
    const char *keys[] = {"dbname", "password", nullptr};
    const char *vals[] = {url.constData(), password.constData(), nullptr};
    PGconn *admin = PQconnectdbParams(keys, vals, 1);
    if (PQstatus(admin) != CONNECTION_OK) {
        std::fprintf(stderr, "%s", PQerrorMessage(admin));
        return 1;
    }
    PQclear(PQexec(admin, "DROP DATABASE IF EXISTS vtr_bench_dialect"));
    PQclear(PQexec(admin, "CREATE DATABASE vtr_bench_dialect ENCODING 'UTF8' TEMPLATE template0"));
    QUrl u(QString::fromUtf8(url)); // its TLS settings stay
    u.setPath(QStringLiteral("/vtr_bench_dialect"));
    const QByteArray dbUrl = u.toString().toUtf8();
    const char *dbVals[] = {dbUrl.constData(), password.constData(), nullptr};
    g_conn = PQconnectdbParams(keys, dbVals, 1);
    if (PQstatus(g_conn) != CONNECTION_OK || !exec(serverSetupSql()))
        return 1;

    // Names of German shape: a syllable mix with umlauts, ß and case.
    const QString collations[] = {QString::fromLatin1(kServerCollation), QStringLiteral("\"C\"")};
    const char *tables[] = {"namen_de", "namen_c"};
    for (int t = 0; t < 2; ++t) {
        exec(QStringLiteral("CREATE TABLE %1 (\"__vtr_rowid\" bigint GENERATED ALWAYS AS IDENTITY, name text COLLATE %2)")
                 .arg(QLatin1String(tables[t]), collations[t]));
        exec(QStringLiteral("INSERT INTO %1 (name) SELECT (ARRAY['Mül','Mue','Stra','Straß','Öl','Bau','Zan','äp','Kl','Gr'])[1 + g %% 10] "
                            "|| (ARRAY['ler','SSE','e','ner','hof','berg','mann','ach'])[1 + (g / 10) %% 8] || ' ' || g "
                            "FROM generate_series(1, %2) g")
                 .arg(QLatin1String(tables[t]))
                 .arg(rows)
                 .replace(QStringLiteral("%%"), QStringLiteral("%")));
        exec(QStringLiteral("ANALYZE %1").arg(QLatin1String(tables[t])));
    }

    struct Query {
        const char *what;
        const char *jet;
        const char *param;
    } queries[] = {
        {"ORDER BY (all rows)", "SELECT Name FROM %1 ORDER BY Name", ""},
        {"ORDER BY, first 50", "SELECT TOP 50 Name FROM %1 ORDER BY Name", ""},
        {"= ?", "SELECT Name FROM %1 WHERE Name = ?", "mülsse 10"},
        {"LIKE 'Mül*'", "SELECT Name FROM %1 WHERE Name LIKE 'Mül*'", ""},
        {"LIKE ? ('Straß*')", "SELECT Name FROM %1 WHERE Name LIKE ?", "Straß*"},
        {"LIKE '*ller 47*'", "SELECT Name FROM %1 WHERE Name LIKE '*ller 47*'", ""},
    };
    std::printf("%d rows; median of 5 runs in ms (rows returned)\n", rows);
    std::printf("%-22s %16s %16s %16s %16s\n", "", "vtr_de", "vtr_de+index", "C", "C+index");
    double results[6][4];
    int counts[6][4];
    for (int indexed = 0; indexed < 2; ++indexed) {
        if (indexed)
            for (const char *t : tables)
                exec(QStringLiteral("CREATE INDEX %1_name ON %1 (name NULLS FIRST)").arg(QLatin1String(t)));
        for (int t = 0; t < 2; ++t)
            for (int q = 0; q < 6; ++q)
                results[q][t * 2 + indexed] = time(QString::fromUtf8(queries[q].jet).arg(QLatin1String(tables[t])),
                                                   QByteArray(queries[q].param), &counts[q][t * 2 + indexed]);
    }
    for (int q = 0; q < 6; ++q) {
        std::printf("%-22s", queries[q].what);
        for (int c = 0; c < 4; ++c)
            std::printf(" %9.2f (%5d)", results[q][c], counts[q][c]);
        std::printf("\n");
    }
    PQfinish(g_conn);
    PQclear(PQexec(admin, "DROP DATABASE IF EXISTS vtr_bench_dialect"));
    PQfinish(admin);
    return 0;
}
