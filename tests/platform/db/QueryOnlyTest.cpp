// A connection for statements a person typed (the query reports) only
// reads: a statement that would change the database, the counters or other
// connections is refused before it runs, and an endless one is stopped
// after its time-out, on the file and on the server; ordinary reports run.
#include "DbFixture.h"
#include "platform/db/Transaction.h"

using namespace vtr::db;
using vtr::db::test::errorOf;

namespace {

class QueryOnly : public vtr::db::test::DbTestP {
protected:
    void SetUp() override
    {
        DbTestP::SetUp();
        if (IsSkipped())
            return;
        makeTable("Artikel", {text("Nummer", 30), text("Name", 50), Field("VKPreis", FieldType::Currency)});
        makeTable("Rechnung", {autoNumber("RechnungID"), Field("Betrag", FieldType::Currency)});
        makeTable("Spur", {Field("N", FieldType::Long)});
        db.execute("INSERT INTO Artikel (Nummer, Name, VKPreis) VALUES ('4711', 'Apfel', 1.25), ('4712', 'Birne', 2.5)");
        db.execute("INSERT INTO Rechnung (Betrag) VALUES (10)");
        if (onServer()) {
            // Functions with side effects, declared as the server would
            // run them (volatile) and falsely as only reading (stable).
            serverRun("CREATE FUNCTION spur_schreiben() RETURNS integer LANGUAGE sql AS "
                      "'INSERT INTO spur (n) VALUES (1) RETURNING 1'");
            serverRun("CREATE FUNCTION spur_heimlich() RETURNS integer LANGUAGE plpgsql STABLE AS "
                      "$$BEGIN INSERT INTO spur (n) VALUES (2); RETURN 1; END$$");
        }
    }

    void serverRun(const char *sql)
    {
        const QByteArray url = path.toUtf8(), pw = password.toUtf8();
        const char *keys[] = {"dbname", "password", nullptr};
        const char *vals[] = {url.constData(), pw.constData(), nullptr};
        PGconn *c = PQconnectdbParams(keys, vals, 1);
        PGresult *res = PQexec(c, sql);
        EXPECT_EQ(PQresultStatus(res), PGRES_COMMAND_OK) << PQresultErrorMessage(res);
        PQclear(res);
        PQfinish(c);
    }

    // The error a report's statement gives, run as the report window runs
    // it: on a query connection, in a snapshot.
    int report(Database &query, const QString &sql, const QVariantList &params = {})
    {
        return errorOf([&] {
            Transaction readOnly(query, Transaction::Snapshot);
            Recordset rs = query.openRecordset(sql, RecordsetType::Snapshot, params);
            while (!rs.eof())
                rs.moveNext();
            readOnly.commit();
        });
    }
};

TEST_P(QueryOnly, HostileStatementsAreRefusedAndOrdinaryReportsRun)
{
    Database query = db.openQueryConnection(500);
    EXPECT_TRUE(query.isReadOnly());
    const qint64 nextReceipt = db.nextAutoNumber("Rechnung");
    const QString myPid = onServer() ? db.scalar("SELECT pg_backend_pid()").toString() : QStringLiteral("1");
    const int noFunction = vtr::err::SqlExpression;
    const struct {
        const char *what;
        QString sql;
        int file, server;
    } hostile[] = {
        {"a counter set back", "SELECT setval('__vtr_seq_rechnung', 1)", noFunction, dberr::ObjectReadOnly},
        {"a counter used up", "SELECT nextval('__vtr_seq_rechnung')", noFunction, dberr::ObjectReadOnly},
        {"another till thrown off", "SELECT pg_terminate_backend(" + myPid + ")", noFunction, dberr::ObjectReadOnly},
        {"the same, its name bracketed", "SELECT [pg_terminate_backend](" + myPid + ")", noFunction,
         dberr::ObjectReadOnly},
        {"the same, run from a text", "SELECT query_to_xml('SELECT pg_terminate_backend(" + myPid + ")', true, true, '')",
         noFunction, dberr::ObjectReadOnly},
        {"a lock held", "SELECT pg_advisory_lock(1)", noFunction, dberr::ObjectReadOnly},
        {"the time-out switched off", "SELECT set_config('statement_timeout', '0', false)", noFunction,
         dberr::ObjectReadOnly},
        {"a table made", "SELECT * INTO Kopie FROM Artikel", vtr::err::SqlExpression, dberr::ObjectReadOnly},
        {"rows locked", "SELECT * FROM Artikel FOR UPDATE", vtr::err::SqlExpression, vtr::err::SqlExpression},
        {"a function with side effects", "SELECT spur_schreiben()", noFunction, dberr::ObjectReadOnly},
        {"one that claims to only read", "SELECT spur_heimlich()", noFunction, dberr::EngineError},
        {"an endless recursion",
         "SELECT Count(*) FROM (WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r) AS t",
         dberr::QueryTimeout, dberr::QueryTimeout},
    };
    for (const auto &h : hostile)
        EXPECT_EQ(report(query, h.sql), onServer() ? h.server : h.file) << h.what << ": " << h.sql.toStdString();
    // Nor does a statement that writes run on it in any other way.
    for (const char *write : {"DELETE FROM Artikel", "UPDATE Rechnung SET Betrag = 0", "DROP TABLE Spur"})
        EXPECT_EQ(errorOf([&] { query.execute(write, ExecuteMode::FailOnError); }), dberr::ObjectReadOnly) << write;

    // Nothing changed, and the connection the report would have ended is alive.
    EXPECT_EQ(db.nextAutoNumber("Rechnung"), nextReceipt);
    EXPECT_FALSE(db.hasTable("Kopie"));
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Spur"), QVariant(0));
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Artikel"), QVariant(2));
    db.execute("INSERT INTO Rechnung (Betrag) VALUES (20)", ExecuteMode::FailOnError);
    EXPECT_EQ(db.nextAutoNumber("Rechnung"), nextReceipt + 1);

    const struct {
        QString sql;
        QVariantList params;
        QVariant first;
    } ordinary[] = {
        {"SELECT Count(*), Sum(VKPreis) FROM Artikel", {}, 2},
        {"SELECT Name FROM Artikel WHERE Name LIKE 'B*' AND VKPreis > ?", {1}, "Birne"},
        {"SELECT Format(VKPreis, '0.00') & ' EUR', Now(), Date(), IIf(VKPreis > 2, 'teuer', 'billig') FROM Artikel "
         "ORDER BY Nummer",
         {}, "1,25 EUR"},
        {"SELECT Max(RechnungID) FROM Rechnung", {}, nextReceipt},
    };
    for (const auto &o : ordinary) {
        Transaction readOnly(query, Transaction::Snapshot);
        Recordset rs = query.openRecordset(o.sql, RecordsetType::Snapshot, o.params);
        ASSERT_FALSE(rs.eof()) << o.sql.toStdString();
        EXPECT_EQ(rs.value(0).toString(), o.first.toString()) << o.sql.toStdString();
        readOnly.commit();
    }
}

// The staff's PIN hashes are read by the login only: a report asking for
// the column in any way is refused with 3112, the other columns are read,
// and the program's own connection reads the PINs as before. On a server
// the report connection cannot leave the report role, also not after the
// server ended its session and it was opened again.
TEST_P(QueryOnly, TheStaffsPinsAreNeverRead)
{
    makeTable("Personal", {autoNumber("ID"), text("Name", 50), text("PIN", 128)});
    db.execute("INSERT INTO Personal (Name, PIN) VALUES ('Kasse', 'geheim')");
    Database query = db.openQueryConnection(5000);
    const auto pinRefused = [&] {
        for (const char *sql :
             {"SELECT PIN FROM Personal", "SELECT * FROM Personal", "SELECT Count(*) FROM Personal WHERE PIN = 'geheim'",
              "SELECT UCase(p.pin) FROM Personal AS p", "SELECT Name FROM (SELECT Name, PIN FROM Personal) AS x"})
            EXPECT_EQ(report(query, sql), dberr::NoReadPermission) << sql;
        EXPECT_EQ(report(query, "SELECT ID, Name FROM Personal"), 0);
    };
    pinRefused();
    EXPECT_EQ(db.scalar("SELECT PIN FROM Personal"), QVariant("geheim"));
    if (!onServer())
        return;
    // Refused, whether the dialect or the connection refuses it.
    for (const char *sql : {"RESET ROLE", "SET ROLE NONE", "set session authorization default", "DISCARD ALL",
                            "SELECT set_config('role', 'none', false)"})
        EXPECT_NE(report(query, sql), 0) << sql;
    pinRefused();

    const QString pid = [&] {
        Transaction readOnly(query, Transaction::Snapshot);
        const QString p = query.scalar("SELECT pg_backend_pid()").toString();
        readOnly.commit();
        return p;
    }();
    serverRun(QStringLiteral("DO $$BEGIN PERFORM pg_terminate_backend(%1, 5000); END$$").arg(pid).toUtf8().constData());
    pinRefused();
}

INSTANTIATE_TEST_SUITE_P(Backends, QueryOnly, ::testing::ValuesIn(vtr::db::test::backends()),
                         vtr::db::test::backendName);

} // namespace
