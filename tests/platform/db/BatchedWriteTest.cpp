// Rows written in batches (Database::executeBatched) are the rows execute
// writes one by one, and a row that breaks a rule fails as execute fails
// it: on a server the rows go many in one round trip, so a failing row in
// the middle of a trip must still raise its own error, keep the rows before
// it and leave nothing of itself or of the rows after it.
#include "DbFixture.h"
#include "platform/db/Transaction.h"

using namespace vtr::db;
using vtr::db::test::errorOf;

namespace {

const QString kInsert = QStringLiteral("INSERT INTO Artikel (Nummer, Name, Preis) VALUES (?, ?, ?)");

class BatchedWrite : public vtr::db::test::DbTestP {
protected:
    void SetUp() override
    {
        DbTestP::SetUp();
        if (IsSkipped())
            return;
        Field name(QStringLiteral("Name"), FieldType::Text, 20);
        name.setRequired(true);
        makeTable("Artikel", {autoNumber("ID"), text("Nummer", 10), name, Field("Preis", FieldType::Currency)});
        db.execute("CREATE UNIQUE INDEX ix_artikel_nummer ON Artikel (Nummer)", ExecuteMode::FailOnError);
    }
    static QVariantList row(int i) { return {QStringLiteral("N%1").arg(i), QStringLiteral("Artikel %1").arg(i), 1.23456 + i}; }
    QStringList stored(const QString &table = QStringLiteral("Artikel"))
    {
        QStringList rows;
        for (Recordset rs = db.openRecordset("SELECT ID, Nummer, Name, Preis FROM " + table + " ORDER BY ID",
                                             RecordsetType::Snapshot);
             !rs.eof(); rs.moveNext())
            rows << rs.text("ID") + u' ' + rs.text("Nummer") + u' ' + rs.text("Name") + u' ' + rs.text("Preis");
        return rows;
    }
};

TEST_P(BatchedWrite, StoresWhatExecuteStoresAndReadsSeeTheRowsQueued)
{
    constexpr int kRows = 700; // more than one trip to the server
    {
        Transaction t(db);
        for (int i = 0; i < kRows; ++i)
            db.executeBatched(kInsert, row(i));
        // A read on the same connection sees every row queued before it.
        EXPECT_EQ(db.scalar("SELECT Count(*) FROM Artikel WHERE Preis > 1.2345").toInt(), kRows);
        t.commit();
    }
    const QStringList batched = stored();
    makeTable("Einzeln", {autoNumber("ID"), text("Nummer", 10), Field("Name", FieldType::Text, 20),
                          Field("Preis", FieldType::Currency)});
    {
        Transaction t(db);
        for (int i = 0; i < kRows; ++i)
            db.execute("INSERT INTO Einzeln (Nummer, Name, Preis) VALUES (?, ?, ?)", row(i), ExecuteMode::FailOnError);
        t.commit();
    }
    ASSERT_EQ(batched.size(), kRows);
    EXPECT_EQ(batched, stored(QStringLiteral("Einzeln")));
    EXPECT_EQ(batched.at(1), QStringLiteral("2 N1 Artikel 1 2,2346"));
}

TEST_P(BatchedWrite, ABrokenRuleInTheMiddleFailsAsExecuteFailsIt)
{
    struct Case {
        const char *what;
        QVariantList bad;
        int number;
    };
    const Case cases[] = {
        {"duplicate key", {QStringLiteral("N3"), QStringLiteral("doppelt"), 1}, vtr::err::DuplicateKey},
        {"required value missing", {QStringLiteral("X1"), QVariant(), 1}, dberr::ValueRequired},
        {"text too long", {QStringLiteral("X1"), QStringLiteral("ein viel zu langer Name"), 1}, vtr::err::ValueTooLong},
        {"zero-length text", {QStringLiteral("X1"), QStringLiteral(""), 1}, dberr::ZeroLengthNotAllowed},
    };
    // The bad row in a trip still on its way while later rows are queued,
    // and in the last trip, sent when the rows are flushed.
    const std::pair<int, int> places[] = {{300, 800}, {650, 40}};
    for (const Case &c : cases)
        for (const auto &[before, after] : places) {
            SCOPED_TRACE(std::string(c.what) + " after " + std::to_string(before) + " rows");
            db.execute("DELETE FROM Artikel", ExecuteMode::FailOnError);
            // What execute raises for the row, after the same rows before it.
            int number = 0;
            QString description;
            {
                Transaction t(db);
                for (int i = 0; i < before; ++i)
                    db.execute(kInsert, row(i), ExecuteMode::FailOnError);
                try {
                    db.execute(kInsert, c.bad, ExecuteMode::FailOnError);
                } catch (const vtr::AppError &e) {
                    number = e.number();
                    description = e.description();
                }
            }
            EXPECT_EQ(number, c.number);
            int batchedNumber = 0;
            QString batchedDescription;
            Transaction t(db);
            try {
                for (int i = 0; i < before; ++i)
                    db.executeBatched(kInsert, row(i));
                db.executeBatched(kInsert, c.bad);
                for (int i = before; i < before + after; ++i)
                    db.executeBatched(kInsert, row(i));
                db.flushRows();
            } catch (const vtr::AppError &e) {
                batchedNumber = e.number();
                batchedDescription = e.description();
            }
            EXPECT_EQ(batchedNumber, number);
            EXPECT_EQ(batchedDescription, description);
            // The rows before it are written, it and the rows after it are
            // not, and the transaction goes on.
            EXPECT_EQ(db.scalar("SELECT Count(*) FROM Artikel").toInt(), before);
            db.execute(kInsert, row(before + after), ExecuteMode::FailOnError);
            t.commit();
            EXPECT_EQ(db.scalar("SELECT Count(*) FROM Artikel").toInt(), before + 1);
            EXPECT_EQ(db.scalar("SELECT Count(*) FROM Artikel WHERE Nummer = ?", {QStringLiteral("N%1").arg(before - 1)})
                          .toInt(),
                      1);
        }
}

TEST_P(BatchedWrite, ARollbackDropsTheRowsNotYetSentAndNoneGoOutsideATransaction)
{
    EXPECT_EQ(errorOf([&] { db.executeBatched(kInsert, row(0)); }), dberr::InvalidOperation);
    {
        Transaction t(db);
        EXPECT_EQ(errorOf([&] { db.executeBatched(kInsert, {QStringLiteral("N1")}); }), vtr::err::SqlSyntax);
        db.executeBatched(kInsert, row(1));
        {
            Transaction inner(db);
            for (int i = 2; i < 602; ++i) // a trip on its way among them
                db.executeBatched(kInsert, row(i));
            inner.rollback();
        }
        db.executeBatched(kInsert, row(3));
        t.commit();
    }
    {
        Transaction t(db);
        db.executeBatched(kInsert, row(4));
        t.rollback();
    }
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Artikel").toInt(), 2);
    EXPECT_EQ(db.scalar("SELECT Min(Nummer) & Max(Nummer) FROM Artikel").toString(), QStringLiteral("N1N3"));
}

// Updates by a key: on a server a run of them goes as one statement of many
// rows, which must store what the rows store one after another.
const QString kUpdate = QStringLiteral("UPDATE Artikel SET Name = ?, Preis = ? WHERE Nummer = ?");

class BatchedUpdate : public BatchedWrite {
protected:
    void SetUp() override
    {
        BatchedWrite::SetUp();
        if (IsSkipped())
            return;
        Transaction t(db);
        for (int i = 0; i < 300; ++i)
            db.executeBatched(kInsert, row(i));
        db.executeBatched(kInsert, {QStringLiteral("Nä1"), QStringLiteral("Umlaut"), 1});
        t.commit();
    }
    static QVariantList change(int i, const QString &key)
    {
        return {QStringLiteral("Neu %1").arg(i), 10.00005 + i / 3.0, key};
    }
    static QList<QVariantList> distinctKeys(int rows)
    {
        QList<QVariantList> out;
        for (int i = 0; i < rows; ++i)
            out << change(i, QStringLiteral("N%1").arg(i));
        return out;
    }
    // The rows stored after `rows` written by execute, row by row, and by
    // executeBatched; both undone after.
    std::pair<QStringList, QStringList> bothWays(const QString &sql, const QList<QVariantList> &rows)
    {
        std::pair<QStringList, QStringList> out;
        {
            Transaction t(db);
            for (const QVariantList &r : rows)
                db.execute(sql, r, ExecuteMode::FailOnError);
            out.first = stored();
        }
        Transaction t(db);
        for (const QVariantList &r : rows)
            db.executeBatched(sql, r);
        db.flushRows();
        out.second = stored();
        return out;
    }
    // How many UPDATE statements the server ran on Artikel from here on
    // (a trigger of its own counts them); -1 on the file.
    int updateStatements()
    {
        const QStringList n = serverRows("SELECT coalesce(sum(n), 0) FROM vtr_test_updates");
        return n.isEmpty() ? -1 : n.first().toInt();
    }
    // On a server: the rows of one statement joined to the table by nested
    // loops, the statement's rows in their order (an earlier row of a key
    // met first), or else by a hash or a merge, in the table's order (a
    // later row of a key met first). False on the file for the second time.
    bool joinRowsBy(bool nestedLoops)
    {
        if (!onServer())
            return !nestedLoops;
        const char *on = nestedLoops ? "on" : "off", *off = nestedLoops ? "off" : "on";
        QString sql = QStringLiteral("DO $$BEGIN ");
        for (const auto &[setting, value] : {std::pair{"enable_nestloop", on}, {"enable_hashjoin", off},
                                             {"enable_mergejoin", off}})
            sql += QStringLiteral("EXECUTE format('ALTER DATABASE %I SET %1 = %2', current_database()); ")
                       .arg(QLatin1String(setting), QLatin1String(value));
        serverRows(sql + QStringLiteral("END$$; SELECT 1"));
        db.close();
        db = openOther();
        return true;
    }
    static void expectSameRows(const QStringList &rows, const QStringList &expected)
    {
        ASSERT_EQ(rows.size(), expected.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rows.at(i) != expected.at(i)) {
                ADD_FAILURE() << "row " << i << ": " << rows.at(i).toStdString() << ", expected "
                              << expected.at(i).toStdString();
                return;
            }
    }
    void countUpdateStatements()
    {
        serverRows("CREATE TABLE vtr_test_updates (n int); "
                   "CREATE FUNCTION vtr_test_count() RETURNS trigger LANGUAGE plpgsql AS "
                   "$$BEGIN INSERT INTO vtr_test_updates VALUES (1); RETURN NULL; END$$; "
                   "CREATE TRIGGER vtr_test_count AFTER UPDATE ON artikel FOR EACH STATEMENT "
                   "EXECUTE FUNCTION vtr_test_count(); SELECT 1");
    }
};

TEST_P(BatchedUpdate, StoresWhatExecuteStoresRowByRow)
{
    struct Case {
        const char *what;
        QList<QVariantList> rows;
    };
    QList<QVariantList> twice = distinctKeys(250), umlaut = distinctKeys(250);
    twice[40] = change(1040, QStringLiteral("n5")); // N5 again, in another letter case
    twice[60] = change(1060, QStringLiteral("N7"));
    twice[150] = change(1150, QStringLiteral("N120"));
    umlaut[10] = change(1010, QStringLiteral("Nä1"));
    umlaut[60] = change(1060, QStringLiteral("NÄ1")); // the same key to the server
    QList<QVariantList> missing = distinctKeys(250);
    missing[30] = change(1030, QStringLiteral("X30")); // names no row
    const Case cases[] = {
        {"distinct keys", distinctKeys(250)},
        {"one key twice", twice},
        {"a key with a non-ASCII letter", umlaut},
        {"a key of no row", missing},
    };
    for (const bool nestedLoops : {false, true}) {
        if (!joinRowsBy(nestedLoops))
            break;
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (nestedLoops ? ", nested loops" : ""));
            const auto [byRow, batched] = bothWays(kUpdate, c.rows);
            expectSameRows(batched, byRow);
        }
    }
    const QStringList after = bothWays(kUpdate, twice).second;
    EXPECT_EQ(after.at(5), QStringLiteral("6 N5 Neu 1040 356,6667")); // the later row, rounded to four places
    EXPECT_EQ(after.at(1), QStringLiteral("2 N1 Neu 1 10,3334"));
}

TEST_P(BatchedUpdate, ARunOfDistinctKeysGoesAsOneStatementOnAServer)
{
    if (!onServer())
        GTEST_SKIP() << "a file writes each row at once";
    countUpdateStatements();
    {
        Transaction t(db);
        for (const QVariantList &r : distinctKeys(250))
            db.executeBatched(kUpdate, r);
        t.commit();
    }
    EXPECT_EQ(updateStatements(), 2 + 50); // two of a hundred rows, the rest row by row
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Artikel WHERE Name LIKE 'Neu *'").toInt(), 250);
}

TEST_P(BatchedUpdate, ABrokenRuleInTheMiddleFailsAsExecuteFailsIt)
{
    const QString swap = QStringLiteral("UPDATE Artikel SET Nummer = ? WHERE ID = ?");
    QList<QVariantList> numbers;
    for (int i = 0; i < 250; ++i)
        numbers << QVariantList{QStringLiteral("N%1").arg(i), i + 1};
    // A number another row still has, that a later row gives up: one
    // statement that writes the later row first would not fail.
    numbers[120] = {QStringLiteral("N120"), 122};
    numbers[121] = {QStringLiteral("Q120"), 121};
    struct Case {
        const char *what;
        QString sql;
        QList<QVariantList> rows;
        int number;
    };
    QList<QVariantList> tooLong = distinctKeys(250), noName = distinctKeys(250);
    tooLong[130] = change(130, QStringLiteral("N130"));
    tooLong[130][0] = QStringLiteral("ein viel zu langer Name");
    noName[170][0] = QVariant();
    const Case cases[] = {
        {"text too long", kUpdate, tooLong, vtr::err::ValueTooLong},
        {"required value missing", kUpdate, noName, dberr::ValueRequired},
        {"a unique number another row still has", swap, numbers, vtr::err::DuplicateKey},
    };
    for (const bool nestedLoops : {false, true}) {
        if (!joinRowsBy(nestedLoops))
            break;
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (nestedLoops ? ", nested loops" : ""));
            int number = 0, batchedNumber = 0;
            QString description, batchedDescription;
            QStringList byRow, batched;
            {
                Transaction t(db);
                try {
                    for (const QVariantList &r : c.rows)
                        db.execute(c.sql, r, ExecuteMode::FailOnError);
                } catch (const vtr::AppError &e) {
                    number = e.number();
                    description = e.description();
                }
                byRow = stored();
            }
            EXPECT_EQ(number, c.number);
            {
                Transaction t(db);
                try {
                    for (const QVariantList &r : c.rows)
                        db.executeBatched(c.sql, r);
                    db.flushRows();
                } catch (const vtr::AppError &e) {
                    batchedNumber = e.number();
                    batchedDescription = e.description();
                }
                batched = stored();
            }
            EXPECT_EQ(batchedNumber, number);
            EXPECT_EQ(batchedDescription, description);
            // The rows before the failing one written, it and the rest not.
            expectSameRows(batched, byRow);
        }
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Backends, BatchedUpdate, ::testing::ValuesIn(vtr::db::test::backends()),
                         vtr::db::test::backendName);
INSTANTIATE_TEST_SUITE_P(Backends, BatchedWrite, ::testing::ValuesIn(vtr::db::test::backends()),
                         vtr::db::test::backendName);
