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

} // namespace

INSTANTIATE_TEST_SUITE_P(Backends, BatchedWrite, ::testing::ValuesIn(vtr::db::test::backends()),
                         vtr::db::test::backendName);
