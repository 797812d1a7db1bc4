#include "DbFixture.h"
#include "platform/base/AskGuard.h"
#include "platform/db/JetSql.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <chrono>
#include <sqlite3.h>
#include <thread>

using namespace vtr::db;
using vtr::db::test::errorOf;

namespace {

class EngineErrors : public vtr::db::test::DbTestP {
protected:
    void SetUp() override
    {
        DbTestP::SetUp();
        if (IsSkipped())
            return;
        makeTable("Bon", {autoNumber("ID"), Field("Text", FieldType::Memo), Field("Betrag", FieldType::Currency)});
    }
    void TearDown() override { Database::setBusyPrompt({}); }

    sqlite3 *native() const { return static_cast<sqlite3 *>(db.nativeHandle()); }

    // A sale of a receipt and its lines in one (nested) transaction.
    void writeSale(const QString &text)
    {
        Transaction sale(db);
        db.execute("INSERT INTO Bon (Text, Betrag) VALUES (?, 1.5)", {text}, ExecuteMode::FailOnError);
        {
            Transaction lines(db);
            db.execute("INSERT INTO Bon (Text, Betrag) VALUES ('Zeile', 2)", ExecuteMode::FailOnError);
            lines.commit();
        }
        sale.commit();
    }
    // Whether this connection holds the write lock: another one cannot
    // start writing meanwhile.
    bool othersLockedOut()
    {
        Database other = openOther();
        other.setBusyTimeout(0);
        return errorOf([&] { other.beginTrans(); }) == dberr::Locked;
    }
    QVariant count() { return db.scalar("SELECT Count(*) FROM Bon"); }
};

} // namespace

TEST_P(EngineErrors, DiskFullThenANormalSaleOnTheSameConnection)
{
    VTR_FILE_ONLY("drives the SQLite engine itself");
    // The file may not grow: the next large write runs out of room.
    ASSERT_EQ(sqlite3_exec(native(), "PRAGMA max_page_count = 12", nullptr, nullptr, nullptr), SQLITE_OK);
    const QString big(200000, u'x');
    EXPECT_EQ(errorOf([&] { writeSale(big); }), dberr::DiskError);
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(count(), QVariant(0));

    ASSERT_EQ(sqlite3_exec(native(), "PRAGMA max_page_count = 1000000", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        Transaction sale(db);
        EXPECT_TRUE(othersLockedOut()); // the next sale writes under the write lock again
        db.execute("INSERT INTO Bon (Text) VALUES ('danach')", ExecuteMode::FailOnError);
        sale.commit();
    }
    writeSale("noch einer");
    EXPECT_EQ(count(), QVariant(3));
    EXPECT_EQ(db.transactionDepth(), 0);
}

TEST_P(EngineErrors, TransactionTheEngineEndedItselfUnwindsToDepthZero)
{
    VTR_FILE_ONLY("drives the SQLite engine itself");
    // The engine ends the transaction on its own (as after an I/O error or a
    // full disk in the middle of a write): the inner scope's rollback has no
    // savepoint left, which is no error; nothing more is written in it.
    auto engineRollsBack = [&] { ASSERT_EQ(sqlite3_exec(native(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK); };
    {
        Transaction sale(db);
        db.execute("INSERT INTO Bon (Text) VALUES ('a')", ExecuteMode::FailOnError);
        Transaction lines(db);
        engineRollsBack();
        EXPECT_EQ(errorOf([&] { db.execute("INSERT INTO Bon (Text) VALUES ('b')", ExecuteMode::FailOnError); }),
                  dberr::TransactionLost);
        EXPECT_EQ(errorOf([&] { db.beginTrans(); }), dberr::TransactionLost);
        EXPECT_EQ(errorOf([&] { lines.rollback(); }), 0);
        EXPECT_EQ(errorOf([&] { sale.commit(); }), dberr::TransactionLost); // the work is gone: no false success
        EXPECT_EQ(db.transactionDepth(), 1);
    }
    EXPECT_EQ(db.transactionDepth(), 0);
    // The same through the plain calls, with a savepoint three levels down.
    db.beginTrans();
    db.beginTrans();
    db.beginTrans();
    engineRollsBack();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(errorOf([&] { db.rollback(); }), 0);
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(errorOf([&] { db.rollback(); }), dberr::NoTransaction);
    writeSale("danach");
    EXPECT_EQ(count(), QVariant(2));
}

// Another till holds an uncommitted change of a row the sale changes too
// (the file: the whole file; the server: the row): after the busy timeout
// the prompt asks, "Wiederholen" waits again, "Abbrechen" fails with 3260
// and the sale's transaction is gone, as is the prompt-less failure.
TEST_P(EngineErrors, LockHeldTooLongAsksWhetherToWaitAgain)
{
    db.execute("INSERT INTO Bon (Text, Betrag) VALUES ('Summe', 0)", ExecuteMode::FailOnError);
    const QVariant sum = db.scalar("SELECT Max(ID) FROM Bon");
    auto sale = [&](const QString &text) {
        Transaction tx(db);
        db.execute("UPDATE Bon SET Betrag = Betrag + 1 WHERE ID = ?", {sum}, ExecuteMode::FailOnError);
        db.execute("INSERT INTO Bon (Text, Betrag) VALUES (?, 1)", {text}, ExecuteMode::FailOnError);
        tx.commit();
    };
    Database holder = openOther();
    holder.beginTrans();
    holder.execute("UPDATE Bon SET Betrag = Betrag + 10 WHERE ID = ?", {sum}, ExecuteMode::FailOnError);
    db.setBusyTimeout(50);

    int asked = 0;
    Database::setBusyPrompt([&](const QString &file) {
        EXPECT_EQ(file, path);
        if (++asked == 2)
            holder.commitTrans(); // the other till is done while the question stands
        return true;            // "Wiederholen"
    });
    sale("nach dem Warten");
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(count(), QVariant(2));
    EXPECT_EQ(db.scalar("SELECT Betrag FROM Bon WHERE ID = ?", {sum}), QVariant(11.0));

    holder.beginTrans();
    holder.execute("DELETE FROM Bon", ExecuteMode::FailOnError);
    asked = 0;
    Database::setBusyPrompt([&](const QString &) { return ++asked < 0; }); // "Abbrechen"
    EXPECT_EQ(errorOf([&] { sale("abgebrochen"); }), dberr::Locked);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(db.transactionDepth(), 0);
    Database::setBusyPrompt({});
    EXPECT_EQ(errorOf([&] { db.execute("DELETE FROM Bon", ExecuteMode::FailOnError); }), dberr::Locked);
    holder.rollback();
    EXPECT_EQ(count(), QVariant(2));
    sale("danach"); // nothing of the cancelled sale stays behind
    EXPECT_EQ(db.scalar("SELECT Betrag FROM Bon WHERE ID = ?", {sum}), QVariant(12.0));
}

// A layout change waits for another till's open change of the table the same
// way: asked after the busy timeout, done once the other till commits.
TEST_P(EngineErrors, LayoutChangeAsksWhileAnotherTillHoldsTheTable)
{
    db.execute("INSERT INTO Bon (Text, Betrag) VALUES ('Summe', 0)", ExecuteMode::FailOnError);
    Database holder = openOther();
    holder.beginTrans();
    holder.execute("UPDATE Bon SET Betrag = 1", ExecuteMode::FailOnError);
    db.setBusyTimeout(50);
    int asked = 0;
    Database::setBusyPrompt([&](const QString &file) {
        EXPECT_EQ(file, path);
        if (++asked == 2)
            holder.commitTrans();
        return true;
    });
    TableDef bon = db.tableDef("Bon");
    bon.appendField(Field("Kasse", FieldType::Long));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(db.tableDef("Bon").fieldNames(), (QStringList{"ID", "Text", "Betrag", "Kasse"}));
    EXPECT_EQ(db.scalar("SELECT Betrag FROM Bon"), QVariant(1.0));
}

TEST_P(EngineErrors, ReadOnlyFileIsRefusedAtOpening)
{
    VTR_FILE_ONLY("file permissions and compaction");
    db.close();
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_EQ(errorOf([&] { openOther(); }), vtr::err::DbCannotLock);
    Database ro = Database::open(path, false, true, QString()); // asked for read-only, it opens
    EXPECT_EQ(ro.scalar("SELECT Count(*) FROM Bon"), QVariant(0));
    ro.close();
    // A read-only backup is still compacted (restored) from: it is only read.
    const QString copy = dir.filePath("Kopie.mdb");
    EXPECT_EQ(errorOf([&] { Database::compact(path, QString(), copy, QString()); }), 0);
    EXPECT_TRUE(Database::open(copy).hasTable("Bon"));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_P(EngineErrors, RecordsetsFollowALayoutAnotherConnectionChanged)
{
    makeTable("Artikel", {autoNumber("ID"), text("Name", 50), Field("Preis", FieldType::Currency)});
    db.execute("INSERT INTO Artikel (Name, Preis) VALUES ('kurz', 1.23456)");
    auto readAll = [&] {
        Recordset rs = db.openRecordset("SELECT * FROM Artikel");
        rs.moveFirst();
        return rs;
    };
    EXPECT_DOUBLE_EQ(readAll().value("Preis").toDouble(), 1.2346);

    {
        Database other = openOther(); // another PC runs the upgrade
        TableDef t = other.tableDef("Artikel");
        t.alterField("Name", text("Name", 100));
        t.alterField("Preis", Field("Preis", FieldType::Double));
        t.appendField(Field("Neu", FieldType::Long));
        other.execute("UPDATE Artikel SET Preis = 1.23456");
    }
    Recordset rs = readAll();
    EXPECT_DOUBLE_EQ(rs.value("Preis").toDouble(), 1.23456);
    EXPECT_TRUE(rs.value("Neu").isNull());
    rs.addNew();
    rs.setValue("Name", QString(60, u'n'));
    rs.setValue("Neu", 7);
    EXPECT_EQ(errorOf([&] { rs.update(); }), 0);
    const QString len = onServer() ? QStringLiteral("char_length(Name)") : QStringLiteral("Len(Name)"); // Len: server dialect
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Count(*) FROM Artikel WHERE %1 = 60 AND Neu = 7").arg(len)), QVariant(1));
}

// The layout a connection keeps of a table (its columns and their fields
// for recordsets and their updates) is read again once another connection
// has changed it, by the next statement: outside a transaction, in a read
// group and in a transaction begun after the change. Each change adds a
// column and makes the name longer, which the kept fields check on writing.
TEST_P(EngineErrors, AColumnAnotherConnectionAddsIsSeenByTheNextStatement)
{
    makeTable("Artikel", {autoNumber("ID"), text("Name", 20)});
    db.execute("INSERT INTO Artikel (Name) VALUES ('Brot')");
    Database other = openOther(); // another PC: its upgrade changes the layout
    const auto article = [&] { return db.openRecordset("SELECT * FROM Artikel WHERE ID = ?", {1}); };
    int size = 20;
    const auto changeLayout = [&](const QString &column) {
        TableDef t = other.tableDef("Artikel");
        size += 10;
        t.alterField("Name", text("Name", size));
        t.appendField(Field(column, FieldType::Long));
        other.execute(QStringLiteral("UPDATE Artikel SET %1 = 5").arg(column));
    };
    // Writes a name as long as the column now takes.
    const auto writeName = [&](Recordset &rs) {
        rs.edit();
        rs.setValue("Name", QString(size, u'n'));
        rs.update();
    };
    EXPECT_EQ(article().fieldCount(), 2); // read, and kept

    changeLayout("Neu");
    {
        Recordset rs = article();
        ASSERT_TRUE(rs.hasField("Neu"));
        EXPECT_EQ(rs.value("Neu"), QVariant(5));
        EXPECT_EQ(errorOf([&] { writeName(rs); }), 0);
    }
    {
        ReadGroup reads(db);
        EXPECT_TRUE(article().hasField("Neu"));
    }
    changeLayout("Neu2");
    {
        ReadGroup reads(db);
        EXPECT_EQ(article().value("Neu2"), QVariant(5));
        Recordset rs = article();
        EXPECT_EQ(errorOf([&] { writeName(rs); }), 0);
    }
    changeLayout("Neu3");
    Transaction tx(db);
    Recordset rs = article();
    EXPECT_EQ(rs.value("Neu3"), QVariant(5));
    EXPECT_EQ(errorOf([&] { writeName(rs); }), 0);
    tx.commit();
    EXPECT_EQ(other.scalar("SELECT Name FROM Artikel"), QVariant(QString(size, u'n')));
}

// A read group holds the file's read lock only while it reads: a write, a
// transaction and a question end it (so no other till's commit waits for a
// write made inside a read, or for a person), and the reads after see what
// others committed meanwhile.
TEST_P(EngineErrors, AReadGroupEndsBeforeAWriteATransactionAndAQuestion)
{
    db.execute("INSERT INTO Bon (Text, Betrag) VALUES ('a', 1)");
    Database other = openOther();
    other.setBusyTimeout(0);
    const auto otherWrites = [&](const char *text) {
        return errorOf([&] {
            other.execute("INSERT INTO Bon (Text, Betrag) VALUES (?, 1)", {QString::fromLatin1(text)},
                          ExecuteMode::FailOnError);
        });
    };
    ReadGroup reads(db);
    EXPECT_EQ(count(), QVariant(1));
    EXPECT_EQ(otherWrites("b"), onServer() ? 0 : dberr::Locked); // the file's readers hold off a commit
    EXPECT_TRUE(vtr::heldWriteLock().isEmpty()); // what the dialogs ask before they show
    EXPECT_EQ(otherWrites("c"), 0);
    EXPECT_EQ(count(), QVariant(onServer() ? 3 : 2));

    db.execute("INSERT INTO Bon (Text, Betrag) VALUES ('d', 1)", ExecuteMode::FailOnError);
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(otherWrites("e"), 0); // the write was a transaction of its own, committed
    EXPECT_EQ(count(), QVariant(onServer() ? 5 : 4));
    {
        Transaction sale(db);
        db.execute("INSERT INTO Bon (Text, Betrag) VALUES ('f', 1)", ExecuteMode::FailOnError);
        EXPECT_EQ(db.transactionDepth(), 1);
        sale.commit();
    }
    EXPECT_EQ(errorOf([&] { db.commitTrans(); }), dberr::NoTransaction); // a read group is no transaction
    EXPECT_EQ(count(), QVariant(onServer() ? 6 : 5));
    reads.end();
    EXPECT_EQ(otherWrites("g"), 0);
    EXPECT_EQ(count(), QVariant(onServer() ? 7 : 6));
}

TEST_P(EngineErrors, ArithmeticAsTheEngineDidIt)
{
    makeTable("Kunden", {autoNumber("ID"), Field("Rabatt", FieldType::Long)});
    db.execute("INSERT INTO Kunden (Rabatt) VALUES (19)");
    const struct {
        const char *expr;
        QVariant expected;
    } cases[] = {
        {"7 / 2", 3.5},
        {"10 * (19 / 100 + 1)", 11.9},
        {"1 / 2 * 3", 1.5},
        {"7 \\ 2", 3},
        {"-7 \\ 2", -3},
        {"7.5 \\ 2", 4}, // operands rounded half to even first
        {"10 \\ 2 * 3", 1}, // '*' binds tighter: 10 \ 6
        {"2 * 10 \\ 3", 6},
        {"100 \\ 7 \\ 2", 7},
        {"7 Mod 3", 1},
        {"-7 Mod 3", -1},
        {"10 Mod 4 \\ 2", 0}, // '\' binds tighter: 10 Mod 2
        {"8.5 Mod 3", 2},
        {"(SELECT Rabatt FROM Kunden) / 100", 0.19},
        {"Len('abcdefg') \\ 2 + 1", 4},
        {"Null \\ 2", QVariant()},
        {"DateAdd('d', 30, #01/15/2024#)", "2024-02-14"},
        {"DateAdd('m', 1, #01/31/2024#)", "2024-02-29"},
        {"DateAdd('yyyy', -1, '2024-02-29')", "2023-02-28"},
        {"DateAdd('h', 25, '2024-03-05 10:00:00')", "2024-03-06 11:00:00"},
        {"DateAdd('n', -30, '2024-03-05 00:10:00')", "2024-03-04 23:40:00"},
        {"DateAdd('ww', 2, '2024-03-05')", "2024-03-19"},
        {"DateAdd('s', 3600, '2024-03-05 23:00:00')", "2024-03-06"},
        {"DateDiff('d', #03/01/2024#, #03/05/2024#)", 4},
        {"DateDiff('d', '2024-03-01 23:00:00', '2024-03-02 01:00:00')", 1},
        {"DateDiff('m', '2023-12-31', '2024-01-01')", 1},
        {"DateDiff('yyyy', '2023-12-31', '2024-01-01')", 1},
        {"DateDiff('q', '2024-01-15', '2024-07-01')", 2},
        {"DateDiff('h', '2024-03-05 10:59:00', '2024-03-05 11:01:00')", 1},
        {"DateDiff('n', '2024-03-05 10:00:00', '2024-03-05 09:30:00')", -30},
        {"DateDiff('w', '2024-03-01', '2024-03-14')", 1},
        {"DateDiff('ww', '2024-03-02', '2024-03-03')", 1}, // Saturday to Sunday crosses a week start
        {"DatePart('yyyy', '2024-03-05')", 2024},
        {"DatePart('q', '2024-08-05')", 3},
        {"DatePart('y', '2024-03-05')", 65},
        {"DatePart('w', '2024-03-05')", 3}, // Tuesday, weeks from Sunday
        {"DatePart('w', '2024-03-05', 2)", 2}, // weeks from Monday
        {"DatePart('ww', '2024-01-06')", 1},
        {"DatePart('ww', '2024-01-07')", 2},
        {"DatePart('h', '2024-03-05 14:30:15') * 10000 + DatePart('n', '2024-03-05 14:30:15') * 100"
         " + DatePart('s', '2024-03-05 14:30:15')",
         143015},
        {"DatePart('d', Null)", QVariant()},
    };
    for (const auto &c : cases) {
        QVariant v;
        try {
            v = db.scalar(QStringLiteral("SELECT ") + QString::fromUtf8(c.expr));
        } catch (const vtr::AppError &e) {
            ADD_FAILURE() << c.expr << ": " << e.what();
            continue;
        }
        if (c.expected.isNull())
            EXPECT_TRUE(v.isNull()) << c.expr << " gave " << v.toString().toStdString();
        else if (c.expected.typeId() == QMetaType::Double)
            EXPECT_NEAR(v.toDouble(), c.expected.toDouble(), 1e-9) << c.expr;
        else
            EXPECT_EQ(v.toString(), c.expected.toString()) << c.expr;
    }
    EXPECT_EQ(errorOf([&] { db.scalar("SELECT 7 \\ 0"); }), dberr::DivisionByZero);
    EXPECT_EQ(errorOf([&] { db.scalar("SELECT 7 Mod 0.4"); }), dberr::DivisionByZero);
    EXPECT_EQ(errorOf([&] { db.scalar("SELECT DateAdd('x', 1, '2024-03-05')"); }), vtr::err::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { db.scalar("SELECT DateDiff('d', 'kein Datum', '2024-03-05')"); }), vtr::err::TypeMismatch);
    // In a saved report's WHERE with a bound value as well.
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Kunden WHERE Rabatt / ? > 9", {2}), QVariant(1));
}

TEST_P(EngineErrors, MidnightIsTheSameDayAsAPlainDate)
{
    makeTable("Bons", {autoNumber("ID"), Field("Datum", FieldType::Date)});
    db.execute("INSERT INTO Bons (Datum) VALUES (?)", {QDateTime(QDate(2024, 3, 5), QTime(0, 0))});
    db.execute("INSERT INTO Bons (Datum) VALUES (?)", {QDate(2024, 3, 5)});
    db.execute("INSERT INTO Bons (Datum) VALUES (#03/05/2024 00:00:00#)");
    db.execute("INSERT INTO Bons (Datum) VALUES (?)", {QDateTime(QDate(2024, 3, 5), QTime(0, 0, 1))});
    Recordset rs = db.openRecordset("Bons");
    rs.addNew();
    rs.setValue("Datum", QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(rs.value("Datum"), QVariant(QDate(2024, 3, 5))); // read back as it is stored
    rs.update();
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Bons WHERE Datum = #03/05/2024#"), QVariant(4));
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Bons WHERE Datum = ?", {QDate(2024, 3, 5)}), QVariant(4));
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Bons WHERE Datum BETWEEN #03/01/2024# AND #03/05/2024#"), QVariant(4));
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Bons WHERE Datum <= ?", {QDateTime(QDate(2024, 3, 5), QTime(0, 0))}),
              QVariant(4));
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Bons WHERE Datum > #03/05/2024#"), QVariant(1)); // 00:00:01 is later
}

namespace {

// A till that opens the database while another one commits waits for the
// commit instead of failing at its first read.
TEST_P(EngineErrors, OpeningWaitsWhileAnotherConnectionCommits)
{
    VTR_FILE_ONLY("drives the SQLite engine itself");
    ASSERT_EQ(sqlite3_exec(native(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(native(), "COMMIT", nullptr, nullptr, nullptr);
    });
    int opened = -1;
    try {
        Database other = openOther();
        opened = other.scalar("SELECT Count(*) FROM Bon").toInt();
    } catch (const vtr::AppError &e) {
        ADD_FAILURE() << e.number() << " " << e.description().toStdString();
    }
    release.join();
    EXPECT_EQ(opened, 0);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Backends, EngineErrors, ::testing::ValuesIn(vtr::db::test::backends()), vtr::db::test::backendName);
