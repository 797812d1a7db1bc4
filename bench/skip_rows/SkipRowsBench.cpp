// What "skip failing rows" costs a multi-row write: an UPDATE of every row
// and an INSERT ... SELECT of every row, in a transaction that is rolled back
// after each run, with no row, one row and every hundredth row breaking a
// rule (a text too long), without FailOnError. On the file the engine skips
// the rows itself; on the server a statement that fails on a rule runs again
// row by row. Prints the median of three runs and the rows written.
// The server part needs a cluster: VTR_PG_URL and VTR_PG_PASSWORD
// (scripts/pg-cluster); its database is made for the run and dropped after.
//
//   bench_skip_rows [rows]
#include "platform/db/Database.h"
#include "platform/db/TableDef.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <vector>

using namespace vtr::db;

namespace {

Field textField(const QString &name, int size)
{
    Field f(name, FieldType::Text, size);
    f.setAllowZeroLength(true);
    return f;
}

void makeTable(Database &db, const QString &name)
{
    TableDef t = db.createTableDef(name);
    Field id("ID", FieldType::Long);
    id.setAttributes(FieldAttribute::AutoIncrement);
    t.appendField(id);
    t.appendField(textField("Nummer", 20));
    t.appendField(textField("Name", 30));
    t.appendField(Field("VK", FieldType::Currency));
    db.appendTableDef(t);
}

// Rows whose name is 29 characters long (every `every`-th, none for 0) break
// the rule once two are added.
void fill(Database &db, int rows, int every)
{
    db.execute("DELETE FROM Artikel", ExecuteMode::FailOnError);
    db.beginTrans();
    for (int i = 0; i < rows; ++i) {
        const bool breaks = every > 0 && i % every == every - 1;
        const QString name = breaks ? QStringLiteral("Artikel mit langem Namen %1").arg(i % 10000, 4, 10, QLatin1Char('0'))
                                    : QStringLiteral("Artikel %1").arg(i);
        db.execute("INSERT INTO Artikel (Nummer, Name, VK) VALUES (?, ?, ?)",
                   {QStringLiteral("40%1").arg(i, 10, 10, QLatin1Char('0')), name, i * 0.37}, ExecuteMode::FailOnError);
    }
    db.commitTrans();
}

void measure(Database &db, const char *what, const QString &sql, int *written, double *ms)
{
    std::vector<double> times;
    for (int run = 0; run < 3; ++run) {
        db.beginTrans();
        QElapsedTimer t;
        t.start();
        *written = db.execute(sql, {QStringLiteral("xx")});
        times.push_back(t.nsecsElapsed() / 1e6);
        db.rollback();
    }
    std::sort(times.begin(), times.end());
    *ms = times[1];
    (void)what;
}

void run(const char *backend, Database &db, int rows)
{
    makeTable(db, QStringLiteral("Artikel"));
    makeTable(db, QStringLiteral("Kopie"));
    db.execute("CREATE UNIQUE INDEX ix_artikel_nummer ON Artikel (Nummer)", ExecuteMode::FailOnError);
    struct Shape {
        const char *name;
        int every; // a row that breaks the rule every so many; 0 none
    };
    const Shape shapes[] = {{"no row fails", 0}, {"one row fails", rows}, {"every 100th fails", 100}};
    for (const Shape &shape : shapes) {
        fill(db, rows, shape.every);
        int written = 0;
        double ms = 0;
        measure(db, "update", QStringLiteral("UPDATE Artikel SET Name = Name & ?"), &written, &ms);
        std::printf("%-7s UPDATE        %-18s %8.1f ms  %6d rows written\n", backend, shape.name, ms, written);
        measure(db, "insert",
                QStringLiteral("INSERT INTO Kopie (Nummer, Name, VK) SELECT Nummer, Name & ?, VK FROM Artikel ORDER BY ID"),
                &written, &ms);
        std::printf("%-7s INSERT SELECT %-18s %8.1f ms  %6d rows written\n", backend, shape.name, ms, written);
    }
}

PGconn *adminConnection()
{
    const QByteArray url = qgetenv("VTR_PG_URL"), pw = qgetenv("VTR_PG_PASSWORD");
    const char *keys[] = {"dbname", "password", nullptr};
    const char *vals[] = {url.constData(), pw.constData(), nullptr};
    return PQconnectdbParams(keys, vals, 1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    {
        QTemporaryDir dir;
        Database db = Database::create(dir.filePath(QStringLiteral("VTRNTLRA.mdb")));
        run("file", db, rows);
    }
    if (qEnvironmentVariableIsEmpty("VTR_PG_URL") || qEnvironmentVariableIsEmpty("VTR_PG_PASSWORD")) {
        std::printf("server: no cluster named by VTR_PG_URL and VTR_PG_PASSWORD\n");
        return 0;
    }
    QUrl url(qEnvironmentVariable("VTR_PG_URL"));
    const QString name = QStringLiteral("vtr_bench_skip_%1").arg(QCoreApplication::applicationPid());
    url.setPath(u'/' + name);
    {
        Database db = Database::create(url.toString(), qEnvironmentVariable("VTR_PG_PASSWORD"));
        run("server", db, rows);
    }
    PGconn *admin = adminConnection();
    PQclear(PQexec(admin, ("DROP DATABASE IF EXISTS \"" + name.toUtf8() + "\" WITH (FORCE)").constData()));
    PQfinish(admin);
    return 0;
}
