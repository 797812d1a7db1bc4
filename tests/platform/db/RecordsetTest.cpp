#include "DbFixture.h"
#include "platform/db/JetSql.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "tests/support/ScriptedUi.h"

#include <QCoreApplication>
#include <QDialog>
#include <algorithm>
#include <QDate>
#include <QProcess>
#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <cstdio>
#include <gtest/gtest-spi.h>

using namespace vtr::db;
using vtr::db::test::errorOf;

namespace {

class Rs : public vtr::db::test::DbTestP {
protected:
    void SetUp() override
    {
        DbTestP::SetUp();
        if (IsSkipped())
            return;
        Field datum("Datum", FieldType::Date);
        datum.setDefaultValue(QStringLiteral("Date()"));
        Field menge("Menge", FieldType::Double);
        menge.setDefaultValue(1);
        makeTable("Bestellung", {autoNumber("ID"), text("Maschine", 50), text("ArtikelNummer", 30),
                                 text("ArtikelName", 10, false), Field("VKPreis", FieldType::Currency), menge,
                                 Field("IsRabatt", FieldType::Boolean), datum});
        for (int i = 1; i <= 3; ++i)
            db.execute("INSERT INTO Bestellung (Maschine, ArtikelNummer, ArtikelName, VKPreis) VALUES (?, ?, ?, ?)",
                       {"KASSE1", QString::number(4710 + i), QStringLiteral("Artikel %1").arg(i), 1.5 * i});
        db.execute("INSERT INTO Bestellung (Maschine, ArtikelNummer, ArtikelName) VALUES ('KASSE2', '9', 'Fremd')");
    }
    Recordset order() { return db.openRecordset("SELECT * FROM Bestellung WHERE Maschine = ? ORDER BY ID ASC", {"kasse1"}); }
};

} // namespace

TEST_P(Rs, Navigation)
{
    Recordset rs = order();
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs.value("ArtikelNummer"), QVariant("4711"));
    EXPECT_EQ(rs["artikelnummer"], QVariant("4711")); // names ignore letter case
    rs.moveLast();
    EXPECT_EQ(rs.value("ID"), QVariant(3));
    EXPECT_EQ(rs.currency("VKPreis"), vtr::Currency::fromDouble(4.5));
    EXPECT_EQ(rs.text("VKPreis"), QString("4,5"));
    EXPECT_EQ(rs.text("ArtikelNummer"), QString("4713"));
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(errorOf([&] { rs.value("ID"); }), vtr::err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.moveNext(); }), vtr::err::NoCurrentRecord);
    rs.movePrevious();
    rs.movePrevious();
    EXPECT_EQ(rs.value("ID"), QVariant(2));
    EXPECT_EQ(rs.absolutePosition(), 1);
    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_FALSE(rs.eof());
    EXPECT_EQ(errorOf([&] { rs.value("Fehlt"); }), dberr::ItemNotFound);
    EXPECT_EQ(rs.fieldNames().first(), QString("ID"));

    Recordset none = db.openRecordset("SELECT * FROM Bestellung WHERE Maschine = 'X'", RecordsetType::Snapshot);
    EXPECT_TRUE(none.eof());
    EXPECT_TRUE(none.bof());
    EXPECT_EQ(none.recordCount(), 0);
    EXPECT_EQ(errorOf([&] { none.moveFirst(); }), vtr::err::NoCurrentRecord);

    Recordset whole = db.openRecordset("Bestellung", RecordsetType::Table);
    EXPECT_EQ(whole.recordCount(), 4);
    EXPECT_TRUE(whole.updatable());
    makeTable("Meine Tabelle", {text("X", 5)});
    EXPECT_EQ(db.openRecordset("[Meine Tabelle]", RecordsetType::Table).recordCount(), 0);
    EXPECT_EQ(errorOf([&] { db.openRecordset("Fehlt"); }), dberr::TableNotFound);
}

TEST_P(Rs, AutoNumberKnownBeforeUpdateAndNeverReused)
{
    setClock([] { return QDateTime(QDate(2005, 3, 1), QTime(12, 0)); });
    Recordset rs = order();
    rs.addNew();
    EXPECT_EQ(rs.editMode(), EditMode::Add);
    const QVariant first = rs.value("ID");
    EXPECT_EQ(first, QVariant(5));
    EXPECT_EQ(rs.value("Menge"), QVariant(1.0));        // defaults show at once
    EXPECT_EQ(rs.value("Datum"), QVariant(QDate(2005, 3, 1)));
    EXPECT_EQ(rs.value("IsRabatt"), QVariant(false));
    rs.cancelUpdate();
    EXPECT_EQ(rs.editMode(), EditMode::None);
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Bestellung"), QVariant(4));

    // Another connection adding meanwhile does not get the cancelled number either.
    Database other = openOther();
    other.execute("INSERT INTO Bestellung (Maschine) VALUES ('KASSE2')");
    EXPECT_EQ(other.scalar("SELECT Max(ID) FROM Bestellung"), QVariant(6));

    rs.addNew();
    EXPECT_EQ(rs.value("ID"), QVariant(7));
    rs.setValue("Maschine", "KASSE1");
    rs.setValue("ArtikelNummer", "4799");
    rs.setValue("ArtikelName", "Neu");
    rs.setValue("VKPreis", vtr::Currency::fromDouble(2.5));
    rs.update();
    setClock({});
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(rs.value("ID"), QVariant(1)); // the row current before AddNew
    rs.moveLast();
    EXPECT_EQ(rs.value("ID"), QVariant(7));
    EXPECT_EQ(db.scalar("SELECT Datum FROM Bestellung WHERE ID = 7"), QVariant(QDate(2005, 3, 1)));
    EXPECT_EQ(db.scalar("SELECT Menge FROM Bestellung WHERE ID = 7"), QVariant(1.0));
    rs.requery();
    EXPECT_EQ(rs.recordCount(), 4);
}

// A new row outside a transaction: number and row come with one commit;
// a row cancelled, failed or left behind gives its number up for good and
// leaves no transaction open. The number of a rolled-back INSERT is not
// given out again either: the next row gets a higher one.
TEST_P(Rs, AutoNumberAndRowShareOneCommitAndNothingStaysOpen)
{
    Database other = openOther();
    {
        Recordset rs = order();
        rs.addNew();
        EXPECT_EQ(rs.value("ID"), QVariant(5));
        rs.setValue("ArtikelName", QString()); // refused: no empty name
        EXPECT_NE(errorOf([&] { rs.update(); }), 0);
        other.execute("INSERT INTO Bestellung (Maschine, ArtikelName) VALUES ('KASSE2', 'B')"); // not locked out
        EXPECT_EQ(other.scalar("SELECT Max(ID) FROM Bestellung"), QVariant(6));
        rs.setValue("ArtikelName", "A");
        rs.update(); // again, with its number
        EXPECT_EQ(other.scalar("SELECT ArtikelName FROM Bestellung WHERE ID = 5"), QVariant("A"));

        rs.addNew(); // left without Update
        EXPECT_EQ(rs.value("ID"), QVariant(7));
    }
    other.execute("INSERT INTO Bestellung (Maschine, ArtikelName) VALUES ('KASSE2', 'C')");
    EXPECT_EQ(other.scalar("SELECT Max(ID) FROM Bestellung"), QVariant(8));
    {
        Transaction tx(db); // the connection is free for a transaction of its own
        db.execute("INSERT INTO Bestellung (Maschine, ArtikelName) VALUES ('KASSE1', 'D')");
        tx.rollback();
    }
    Recordset rs = order();
    rs.addNew();
    EXPECT_EQ(rs.value("ID"), QVariant(10)); // the rolled-back row took 9 for good
    rs.close();
    EXPECT_EQ(other.scalar("SELECT Count(*) FROM Bestellung"), QVariant(7));

    // Inside the caller's transaction the row goes with it.
    Transaction tx(db);
    Recordset in = order();
    in.addNew();
    in.setValue("ArtikelName", "E");
    in.update();
    tx.rollback();
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Bestellung WHERE ArtikelName = 'E'"), QVariant(0));
}

namespace {
// Adds 60 rows named `name`, cancelling every third; the numbers given out.
QList<int> addSixtyRows(Recordset &rs, const char *name)
{
    QList<int> given;
    for (int i = 0; i < 60; ++i) {
        rs.addNew();
        given << rs.value("ID").toInt();
        if (i % 3 == 2) {
            rs.cancelUpdate();
            continue;
        }
        rs.setValue("Maschine", "KASSE");
        rs.setValue("ArtikelName", name);
        rs.update();
    }
    return given;
}
} // namespace

// Run again with only this test, told the file through the environment:
// adds rows, cancelling every third, and prints every number it was given.
TEST(DbAutoNumberWriter, Write)
{
    const QByteArray path = qgetenv("VTR_DB_NUMBERS");
    if (path.isEmpty())
        GTEST_SKIP() << "helper for the two-process AutoNumber test";
    Database db;
    for (int tries = 0; !db.isOpen(); ++tries) { // the opening's first read does not wait for a commit
        try {
            db = Database::open(QString::fromLocal8Bit(path),
                                OpenOptions{false, false, qEnvironmentVariable("VTR_DB_NUMBERS_PASSWORD")});
        } catch (const vtr::AppError &) {
            if (tries > 100)
                throw;
            QThread::msleep(20);
        }
    }
    Recordset rs = db.openRecordset("SELECT * FROM Bestellung WHERE ID = 0");
    for (const int id : addSixtyRows(rs, "P"))
        printf("ID:%d\n", id);
    fflush(stdout);
}

TEST_P(Rs, AutoNumbersOfTwoProcessesNeverMeet)
{
    QList<QProcess *> procs;
    for (int k = 0; k < 2; ++k) {
        auto *p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VTR_DB_NUMBERS", path);
        env.insert("VTR_DB_NUMBERS_PASSWORD", password);
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DbAutoNumberWriter.Write"});
        procs << p;
    }
    Recordset rs = order();
    QList<int> given = addSixtyRows(rs, "H");
    for (QProcess *p : procs) {
        ASSERT_TRUE(p->waitForFinished(60000));
        const QByteArray out = p->readAllStandardOutput();
        EXPECT_EQ(p->exitCode(), 0) << out.toStdString();
        for (const QByteArray &line : out.split('\n'))
            if (line.startsWith("ID:"))
                given << line.mid(3).toInt();
        delete p;
    }
    ASSERT_EQ(given.size(), 180);
    EXPECT_EQ(QSet<int>(given.begin(), given.end()).size(), 180); // no number given twice
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Bestellung WHERE ArtikelName IN ('H', 'P')"), QVariant(120));
    EXPECT_EQ(db.scalar("SELECT Count(DISTINCT ID) FROM Bestellung"), QVariant(124));
}

// A number drawn inside a transaction that is then rolled back stays used,
// as one drawn outside: another till (a second process) never gets it, nor
// does the connection itself after a savepoint inside was rolled back.
TEST_P(Rs, AutoNumbersOfARolledBackTransactionAreNeverGivenAgain)
{
    db.beginTrans();
    Recordset rs = order();
    rs.addNew();
    const int cancelled = rs.value("ID").toInt();
    rs.cancelUpdate();
    rs.addNew();
    rs.setValue("Maschine", "KASSE1");
    rs.setValue("ArtikelName", "Weg");
    rs.update();
    db.beginTrans();
    db.execute("INSERT INTO Bestellung (Maschine, ArtikelName) VALUES ('KASSE1', 'Innen')");
    const int inner = db.scalar("SELECT Max(ID) FROM Bestellung").toInt();
    db.rollback();
    rs.addNew();
    const int afterInner = rs.value("ID").toInt();
    rs.cancelUpdate();
    db.rollback();
    EXPECT_EQ(cancelled, 5);
    EXPECT_GT(inner, cancelled + 1);
    EXPECT_GT(afterInner, inner);
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Bestellung"), QVariant(4)); // nothing of it stays
    EXPECT_EQ(db.transactionDepth(), 0);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VTR_DB_NUMBERS", path);
    env.insert("VTR_DB_NUMBERS_PASSWORD", password);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DbAutoNumberWriter.Write"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput();
    ASSERT_EQ(child.exitCode(), 0) << out.toStdString();
    QList<int> given;
    for (const QByteArray &line : out.split('\n'))
        if (line.startsWith("ID:"))
            given << line.mid(3).toInt();
    ASSERT_EQ(given.size(), 60);
    EXPECT_GT(*std::min_element(given.begin(), given.end()), afterInner);

    // And this connection goes on above what the other process was given.
    rs.addNew();
    EXPECT_GT(rs.value("ID").toInt(), *std::max_element(given.begin(), given.end()));
    rs.cancelUpdate();
}

// Rows copied with their own numbers (an upgrade, a move to another
// database): new rows go on after the highest.
TEST_P(Rs, AutoNumberGoesOnAfterRowsWrittenWithTheirNumbers)
{
    db.execute("INSERT INTO Bestellung (ID, Maschine, ArtikelName) VALUES (40, 'KASSE3', 'Alt')");
    Recordset rs = order();
    rs.addNew();
    EXPECT_EQ(rs.value("ID"), QVariant(41));
    rs.setValue("ArtikelName", "Neu");
    rs.update();
    db.execute("INSERT INTO Bestellung (Maschine, ArtikelName) VALUES ('KASSE3', 'Neu2')");
    EXPECT_EQ(db.scalar("SELECT Max(ID) FROM Bestellung"), QVariant(42));
}

// A new row whose number is not read before Update gets it from its write
// (on a server drawn by the INSERT itself): the numbers run on as when each
// is read first, whether the rows mix both ways or another connection adds
// meanwhile, and the row the set shows is the one stored.
TEST_P(Rs, ANumberNotReadBeforeUpdateIsTheNextOneAndTheRowAsStored)
{
    setClock([] { return QDateTime(QDate(2005, 3, 1), QTime(12, 0)); });
    Recordset rs = order();
    const auto add = [&](const char *name, bool readFirst) {
        rs.addNew();
        const QVariant before = readFirst ? rs.value("ID") : QVariant();
        rs.setValue("Maschine", "KASSE1");
        rs.setValue("ArtikelName", name);
        rs.setValue("VKPreis", vtr::Currency::fromDouble(2.125));
        rs.update();
        rs.moveLast();
        if (readFirst) {
            EXPECT_EQ(rs.value("ID"), before);
        }
        return rs.value("ID").toInt();
    };
    EXPECT_EQ(add("A", false), 5);
    EXPECT_EQ(add("B", true), 6);
    rs.addNew();
    EXPECT_EQ(rs.value("ID"), QVariant(7)); // read, then cancelled: given out for good
    rs.cancelUpdate();
    EXPECT_EQ(add("C", false), 8);
    openOther().execute("INSERT INTO Bestellung (Maschine, ArtikelName) VALUES ('KASSE2', 'X')");
    EXPECT_EQ(add("D", false), 10);
    setClock({});
    Recordset stored = db.openRecordset("SELECT * FROM Bestellung WHERE ID = 10", RecordsetType::Snapshot);
    for (const QString &field : stored.fieldNames())
        EXPECT_EQ(rs.value(field), stored.value(field)) << field.toStdString();
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Bestellung WHERE ArtikelName IN ('A', 'B', 'C', 'D')"), QVariant(4));
    // A number not read is not drawn for a row cancelled.
    rs.addNew();
    rs.cancelUpdate();
    EXPECT_EQ(add("E", false), onServer() ? 11 : 12);
}

TEST_P(Rs, AutoNumberOfAnEmptyTable)
{
    makeTable("Gutscheine", {autoNumber("GutscheinID"), Field("Betrag", FieldType::Currency)});
    Recordset rs = db.openRecordset("Gutscheine", RecordsetType::Table);
    rs.addNew();
    EXPECT_EQ(rs.value("GutscheinID"), QVariant(1));
    rs.cancelUpdate();
    rs.addNew();
    EXPECT_EQ(rs.value("GutscheinID"), QVariant(2));
    rs.update();
    db.execute("INSERT INTO Gutscheine (Betrag) VALUES (5)");
    EXPECT_EQ(db.scalar("SELECT Max(GutscheinID) FROM Gutscheine"), QVariant(3));
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Gutscheine"), QVariant(2));
}

TEST_P(Rs, EditDeleteAndRefusals)
{
    Recordset rs = order();
    EXPECT_EQ(errorOf([&] { rs.setValue("ArtikelName", "x"); }), dberr::UpdateWithoutEdit);
    EXPECT_EQ(errorOf([&] { rs.update(); }), dberr::UpdateWithoutEdit);
    rs.edit();
    EXPECT_EQ(rs.editMode(), EditMode::InProgress);
    EXPECT_EQ(errorOf([&] { rs.setValue("ArtikelName", "viel zu lang"); }), vtr::err::ValueTooLong);
    EXPECT_EQ(errorOf([&] { rs.setValue("ID", 99); }), 3164);
    EXPECT_EQ(errorOf([&] { rs.setValue("Menge", "abc"); }), 3421);
    rs.setValue("ArtikelName", "");
    EXPECT_EQ(errorOf([&] { rs.update(); }), dberr::ZeroLengthNotAllowed);
    EXPECT_EQ(rs.editMode(), EditMode::InProgress); // a failed update keeps the buffer
    rs.setValue("ArtikelName", "Geändert");
    rs.setValue("Menge", "2,5");
    rs.setValue("IsRabatt", true);
    rs.update();
    EXPECT_EQ(rs.value("ArtikelName"), QVariant(QString::fromUtf8("Geändert")));
    EXPECT_EQ(db.scalar("SELECT Menge FROM Bestellung WHERE ID = 1"), QVariant(2.5));
    EXPECT_EQ(db.scalar("SELECT IsRabatt * 1 FROM Bestellung WHERE ID = 1"), QVariant(-1));

    rs.moveNext();
    rs.deleteRecord();
    EXPECT_EQ(errorOf([&] { rs.value("ID"); }), dberr::RecordDeleted);
    EXPECT_EQ(rs.recordCount(), 2);
    rs.moveNext();
    EXPECT_EQ(rs.value("ID"), QVariant(3));
    rs.movePrevious();
    EXPECT_EQ(rs.value("ID"), QVariant(1)); // the deleted row is skipped
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Bestellung"), QVariant(3));

    Recordset snap = db.openRecordset("SELECT * FROM Bestellung", RecordsetType::Snapshot);
    EXPECT_FALSE(snap.updatable());
    EXPECT_EQ(errorOf([&] { snap.edit(); }), dberr::ObjectReadOnly);
    Recordset grouped = db.openRecordset("SELECT maschine, Count(*) AS Anzahl FROM Bestellung GROUP BY Maschine");
    EXPECT_EQ(grouped.fieldNames(), QStringList({"Maschine", "Anzahl"})); // as stored, as the query named it
    EXPECT_FALSE(grouped.updatable());
    EXPECT_EQ(errorOf([&] { grouped.addNew(); }), dberr::ObjectReadOnly);
    // Computed columns of an updatable set cannot be written.
    Recordset mixed = db.openRecordset("SELECT ID, VKPreis * 2 AS Doppelt FROM Bestellung");
    mixed.edit();
    EXPECT_EQ(errorOf([&] { mixed.setValue("Doppelt", 1); }), 3164);
}

// A row read whole is the row read column by column: the stored row, the
// edit buffer while editing, a new row's defaults; the errors are value's.
TEST_P(Rs, AWholeRowIsItsColumnsInFieldOrder)
{
    Recordset rs = order();
    const auto columns = [&rs] {
        QVariantList out;
        for (int k = 0; k < rs.fieldCount(); ++k)
            out << rs.value(k);
        return out;
    };
    EXPECT_EQ(rs.values(), columns());
    rs.edit();
    rs.setValue("ArtikelName", "Neu");
    EXPECT_EQ(rs.values(), columns());
    EXPECT_EQ(rs.values().at(rs.fieldNames().indexOf("ArtikelName")), QVariant(QStringLiteral("Neu")));
    rs.cancelUpdate();
    rs.addNew();
    EXPECT_EQ(rs.values(), columns());
    rs.cancelUpdate();
    rs.moveLast();
    rs.moveNext();
    EXPECT_EQ(errorOf([&] { rs.values(); }), vtr::err::NoCurrentRecord);
}

TEST_P(Rs, FindWithCriteria)
{
    Recordset rs = db.openRecordset("SELECT * FROM Bestellung ORDER BY ID");
    EXPECT_TRUE(rs.findFirst("ArtikelNummer = ?", {"4712"}));
    EXPECT_FALSE(rs.noMatch());
    EXPECT_EQ(rs.value("ID"), QVariant(2));
    EXPECT_TRUE(rs.findNext("Maschine = 'kasse1'"));
    EXPECT_EQ(rs.value("ID"), QVariant(3));
    EXPECT_FALSE(rs.findNext("Maschine = 'KASSE1'"));
    EXPECT_TRUE(rs.noMatch());
    EXPECT_EQ(rs.value("ID"), QVariant(3)); // no match keeps the row
    EXPECT_TRUE(rs.findLast("ArtikelName LIKE 'art*' AND VKPreis < 4"));
    EXPECT_EQ(rs.value("ID"), QVariant(2));
    EXPECT_TRUE(rs.findPrevious("IsRabatt = False"));
    EXPECT_EQ(rs.value("ID"), QVariant(1));
    EXPECT_TRUE(rs.findFirst("Datum = Date() AND Nz(Menge, 0) = 1"));
    EXPECT_TRUE(rs.findFirst("ArtikelName = 'O''Brien' OR ArtikelNummer = '9'"));
    EXPECT_EQ(rs.value("ID"), QVariant(4));
    EXPECT_EQ(errorOf([&] { rs.findFirst("Fehlt = 1"); }), vtr::err::SqlSyntax);

    // Statements as the windows write them, closed by ";".
    Recordset closed = db.openRecordset("SELECT * FROM Bestellung WHERE Maschine = 'KASSE1' ;  ");
    EXPECT_TRUE(closed.findFirst("ArtikelNummer = '4713'"));
    EXPECT_EQ(closed.value("ID"), QVariant(3));

    // Sets without row keys are searched row by row, with the same text rules.
    Recordset groups = db.openRecordset("SELECT Maschine, Count(*) AS N FROM Bestellung GROUP BY Maschine ORDER BY Maschine",
                                        RecordsetType::Snapshot);
    EXPECT_TRUE(groups.findFirst("Maschine = ? AND N = 1", {"kasse2"}));
    EXPECT_EQ(groups.value("Maschine"), QVariant("KASSE2"));
    EXPECT_FALSE(groups.findNext("Maschine LIKE 'K*'"));
    EXPECT_TRUE(groups.findPrevious("Maschine LIKE 'K*'"));
    EXPECT_EQ(groups.value("N"), QVariant(3));
}

TEST_P(Rs, FailedMultiRowWriteLeavesNothing)
{
    auto writeSale = [&](const QString &secondName) {
        Transaction tx(db);
        db.execute("INSERT INTO Bestellung (Maschine, ArtikelName) VALUES ('K3', 'erste')", ExecuteMode::FailOnError);
        Recordset rs = db.openRecordset("SELECT * FROM Bestellung WHERE Maschine = 'K3'");
        rs.addNew();
        rs.setValue("Maschine", "K3");
        rs.setValue("ArtikelName", secondName);
        rs.update();
        db.execute("UPDATE Bestellung SET Menge = Menge + 1 WHERE Maschine = 'K3'", ExecuteMode::FailOnError);
        tx.commit();
    };
    EXPECT_EQ(errorOf([&] { writeSale(""); }), dberr::ZeroLengthNotAllowed);
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Bestellung WHERE Maschine = 'K3'"), QVariant(0));
    EXPECT_EQ(db.transactionDepth(), 0);
    writeSale("zweite");
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Bestellung WHERE Maschine = 'K3'"), QVariant(2));
}

TEST_P(Rs, NestedTransactions)
{
    db.beginTrans();
    db.execute("DELETE FROM Bestellung WHERE ID = 1");
    {
        Transaction inner(db);
        db.execute("DELETE FROM Bestellung WHERE ID = 2");
        EXPECT_EQ(db.transactionDepth(), 2);
    } // rolled back on leaving
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Bestellung"), QVariant(3));
    {
        Transaction inner(db);
        db.execute("DELETE FROM Bestellung WHERE ID = 3");
        inner.commit();
    }
    // Uncommitted work is invisible to another connection, which waits
    // for the writer instead of failing.
    Database other = openOther();
    EXPECT_EQ(other.scalar("SELECT Count(*) FROM Bestellung"), QVariant(4));
    db.rollback();
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Bestellung"), QVariant(4));
    EXPECT_EQ(errorOf([&] { db.commitTrans(); }), dberr::NoTransaction);
    EXPECT_EQ(errorOf([&] { db.rollback(); }), dberr::NoTransaction);
    db.beginTrans();
    db.execute("DELETE FROM Bestellung");
    db.commitTrans();
    EXPECT_EQ(other.scalar("SELECT Count(*) FROM Bestellung"), QVariant(0));
}

// A snapshot reads one state from its start to its end while another PC
// books on: the server commits the booking beside it, the file makes the
// booking wait for the snapshot's end. The next AutoNumber is read without
// using it up; on the server it counts what the other PC was given.
TEST_P(Rs, SnapshotReadsOneStateWhileAnotherConnectionWrites)
{
    makeTable("Ohne", {text("Name", 10)});
    EXPECT_EQ(db.nextAutoNumber("Bestellung"), 5);
    EXPECT_EQ(db.nextAutoNumber("bestellung"), 5); // not used up, any letter case
    EXPECT_EQ(db.nextAutoNumber("Ohne"), 0);
    EXPECT_EQ(errorOf([&] { db.nextAutoNumber("Fehlt"); }), dberr::ItemNotFound);
    Database other = openOther();
    other.setBusyTimeout(200);
    const QString booking = "INSERT INTO Bestellung (Maschine, ArtikelName) VALUES ('KASSE2', 'Neu')";
    {
        Transaction snapshot(db, Transaction::Snapshot);
        EXPECT_EQ(errorOf([&] { other.execute(booking, ExecuteMode::FailOnError); }),
                  onServer() ? 0 : dberr::Locked);
        EXPECT_EQ(db.scalar("SELECT Count(*) FROM Bestellung"), QVariant(4));
        EXPECT_EQ(db.nextAutoNumber("Bestellung"), onServer() ? 6 : 5);
        if (onServer()) {
            EXPECT_EQ(errorOf([&] { db.execute("DELETE FROM Bestellung", ExecuteMode::FailOnError); }),
                      dberr::ObjectReadOnly);
        }
        EXPECT_EQ(errorOf([&] { db.beginSnapshot(); }), dberr::InvalidOperation);
        {
            Transaction inner(db);
            EXPECT_EQ(db.scalar("SELECT Count(*) FROM Bestellung WHERE Maschine = 'KASSE2'"), QVariant(1));
            EXPECT_EQ(db.transactionDepth(), 2);
        }
        snapshot.commit();
    }
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Bestellung"), QVariant(onServer() ? 5 : 4));
    other.execute(booking, ExecuteMode::FailOnError); // the file's waits end with the snapshot
    db.beginTrans();
    EXPECT_EQ(errorOf([&] { db.beginSnapshot(); }), dberr::InvalidOperation);
    db.rollback();
}

TEST_P(Rs, ExecuteReportsRowsAndRefusesSelects)
{
    EXPECT_EQ(db.execute("UPDATE Bestellung SET Menge = Menge + ? WHERE Maschine = ?", {2, "KASSE1"}), 3);
    EXPECT_EQ(db.recordsAffected(), 3);
    EXPECT_EQ(errorOf([&] { db.execute("SELECT * FROM Bestellung"); }), 3065);
    EXPECT_EQ(errorOf([&] { db.execute("DELETE FROM Bestellung; DELETE FROM Bestellung"); }), 3142);
    EXPECT_EQ(errorOf([&] { db.execute("UPDATE Bestellung SET Menge = ?"); }), vtr::err::SqlSyntax);
}

// Large dynasets read past their first rows in batches: a whole table and a
// sorted, filtered query show every row as a snapshot of the same query does,
// forwards and backwards.
TEST_P(Rs, LargeDynasetsShowTheRowsOfASnapshot)
{
    db.beginTrans();
    for (int i = 0; i < 700; ++i)
        db.execute("INSERT INTO Bestellung (Maschine, ArtikelNummer, ArtikelName, VKPreis) VALUES (?, ?, ?, ?)",
                   {i % 3 ? "K9" : "K8", QString::number(5000 + (i * 37) % 700), QStringLiteral("Nr %1").arg(i), i * 0.5});
    db.commitTrans();
    for (const char *sql : {"Bestellung", "SELECT * FROM Bestellung WHERE Maschine = 'K9' ORDER BY ArtikelNummer DESC"}) {
        const auto all = [&](Recordset rs, bool backwards) {
            QStringList out;
            if (backwards)
                rs.moveLast();
            while (!rs.eof() && !rs.bof()) {
                out << rs.value("ID").toString() + u'|' + rs.value("ArtikelNummer").toString() + u'|'
                           + rs.value("VKPreis").toString();
                backwards ? rs.movePrevious() : rs.moveNext();
            }
            return out;
        };
        const QString q = QString::fromLatin1(sql);
        const QStringList expected = all(db.openRecordset(q, RecordsetType::Snapshot), false);
        ASSERT_GT(expected.size(), 400) << sql;
        EXPECT_EQ(all(db.openRecordset(q, RecordsetType::Dynaset), false), expected) << sql;
        QStringList back = all(db.openRecordset(q, RecordsetType::Dynaset), true);
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back, expected) << sql;
    }
}

TEST_P(Rs, LargeDynasetReadsRowsWhenVisited)
{
    db.beginTrans();
    for (int i = 0; i < 300; ++i)
        db.execute("INSERT INTO Bestellung (Maschine, ArtikelNummer, ArtikelName) VALUES ('K9', ?, ?)",
                   {QString::number(1000 + i), QStringLiteral("Nr %1").arg(i)});
    db.commitTrans();
    Recordset rs = db.openRecordset("SELECT ID, ArtikelNummer, ArtikelName & '!' AS Titel FROM Bestellung "
                                    "WHERE Maschine = ? ORDER BY ArtikelNummer DESC",
                                    {"K9"});
    EXPECT_EQ(rs.recordCount(), 300);
    // Another till changes and deletes rows the set has not read yet.
    Database other = openOther();
    other.execute("UPDATE Bestellung SET ArtikelName = 'neu' WHERE ArtikelNummer = '1010'");
    other.execute("DELETE FROM Bestellung WHERE ArtikelNummer = '1005'");
    other.execute("UPDATE Bestellung SET Maschine = 'K8', ArtikelName = 'weg' WHERE ArtikelNummer = '1003'");

    EXPECT_TRUE(rs.findFirst("ArtikelNummer = ?", {"1010"}));
    EXPECT_EQ(rs.absolutePosition(), 289);
    EXPECT_EQ(rs.value("Titel"), QVariant("neu!"));
    EXPECT_TRUE(rs.findNext("ArtikelNummer < '1012'"));
    EXPECT_EQ(rs.value("ArtikelNummer"), QVariant("1009"));
    EXPECT_TRUE(rs.findPrevious("ArtikelNummer < '1012'"));
    EXPECT_EQ(rs.value("ArtikelNummer"), QVariant("1010"));
    EXPECT_TRUE(rs.findLast("Titel LIKE 'nr*'"));
    EXPECT_EQ(rs.value("ArtikelNummer"), QVariant("1000"));
    for (int i = 0; i < 5; ++i)
        rs.movePrevious();
    EXPECT_EQ(errorOf([&] { rs.value("ID"); }), dberr::RecordDeleted); // 1005, gone meanwhile
    rs.movePrevious();
    EXPECT_EQ(rs.value("ArtikelNummer"), QVariant("1006"));
    rs.moveNext(); // 1005 is skipped now
    rs.moveNext();
    // No longer one of this till's rows, but still in the set, as it is now.
    EXPECT_EQ(rs.value("Titel"), QVariant("weg!"));
    rs.movePrevious();
    rs.movePrevious();
    rs.edit();
    rs.setValue("ArtikelNummer", "2000");
    rs.update();
    EXPECT_EQ(rs.value("ArtikelNummer"), QVariant("2000"));
    EXPECT_EQ(other.scalar("SELECT Count(*) FROM Bestellung WHERE ArtikelNummer = '2000'"), QVariant(1));
    // The table's own numbering: a whole-table set of the till, searched by number.
    Recordset all = db.openRecordset("Bestellung");
    EXPECT_TRUE(all.findFirst("ArtikelNummer = ?", {"1299"}));
    EXPECT_EQ(all.value("ArtikelName"), QVariant("Nr 299"));
    EXPECT_FALSE(all.findFirst("ArtikelNummer = ?", {"fehlt"}));
    EXPECT_TRUE(all.noMatch());
}

INSTANTIATE_TEST_SUITE_P(Backends, Rs, ::testing::ValuesIn(vtr::db::test::backends()), vtr::db::test::backendName);

// A number given out before a dialog fills its row, and the row written
// after it with that number: meanwhile nothing is held, so another PC
// writes without waiting; a number reserved and never used stays given out.
TEST_P(Rs, ANumberReservedBeforeItsRowHoldsNothingMeanwhile)
{
    Database other = openOther();
    other.setBusyTimeout(300); // a held lock would refuse its write (3260)
    const qint64 reserved = db.reserveAutoNumber("Bestellung");
    EXPECT_EQ(reserved, 5);
    EXPECT_EQ(db.transactionDepth(), 0);
    other.execute("INSERT INTO Bestellung (Maschine, ArtikelName) VALUES ('KASSE2', 'B')", ExecuteMode::FailOnError);
    EXPECT_EQ(other.scalar("SELECT Max(ID) FROM Bestellung"), QVariant(6));
    EXPECT_EQ(db.reserveAutoNumber("Bestellung"), 7); // never used

    Recordset rs = order();
    rs.addNew(reserved);
    EXPECT_EQ(rs.value("ID"), QVariant(5));
    EXPECT_EQ(db.transactionDepth(), 0);
    other.execute("INSERT INTO Bestellung (Maschine, ArtikelName) VALUES ('KASSE2', 'C')", ExecuteMode::FailOnError);
    rs.setValue("Maschine", "KASSE1");
    rs.setValue("ArtikelName", "A");
    rs.update();
    EXPECT_EQ(other.scalar("SELECT ArtikelName FROM Bestellung WHERE ID = 5"), QVariant("A"));
    EXPECT_EQ(other.scalar("SELECT ArtikelName FROM Bestellung WHERE ID = 8"), QVariant("C"));
    EXPECT_EQ(other.nextAutoNumber("Bestellung"), 9);

    makeTable("Ohne", {text("Name", 10)});
    EXPECT_EQ(db.reserveAutoNumber("Ohne"), 0);
    EXPECT_EQ(errorOf([&] { db.reserveAutoNumber("Fehlt"); }), dberr::ItemNotFound);
}

// No write lock is held while a person is asked: a box or dialog that
// opens while this thread's connection holds the write lock fails the test
// (the test programs' handler; the program writes a log line).
TEST_P(Rs, APersonAskedUnderTheWriteLockFailsTheTest)
{
    vtr::ui::ScriptedUiGuard ui;
    vtr::ui::ModalScriptGuard modal;
    modal.on("frmFrage", [](QDialog &) {});
    QDialog dialog;
    dialog.setObjectName("frmFrage");
    const auto askBox = [] { vtr::ui::msgBox("Weiter?", vtr::ui::Buttons::YesNo); };
    const auto askDialog = [&] { vtr::ui::runModal(dialog); };
    {
        Transaction tx(db);
        EXPECT_NONFATAL_FAILURE(askBox(), "is held: message box");
        EXPECT_NONFATAL_FAILURE(askDialog(), "is held: dialog frmFrage");
        EXPECT_NONFATAL_FAILURE(vtr::ui::inputBox("Menge?"), "is held: input box");
        db.execute("INSERT INTO Bestellung (Maschine, ArtikelName) VALUES ('KASSE1', 'X')");
        tx.commit();
    }
    {
        // The file's pending new row holds the write lock from AddNew on;
        // the server's takes its number from the sequence and holds none.
        Recordset rs = order();
        rs.addNew();
        if (onServer()) {
            askBox();
        } else {
            EXPECT_NONFATAL_FAILURE(askBox(), "is held: message box");
        }
        rs.cancelUpdate();
    }
    // Nothing is held: after the commit, in a reader's snapshot, with a
    // number reserved for a row still to be written, and while another
    // thread's connection holds the lock.
    askBox();
    {
        Transaction snapshot(db, Transaction::Snapshot);
        askDialog();
    }
    Recordset rs = order();
    rs.addNew(db.reserveAutoNumber("Bestellung"));
    askBox();
    rs.cancelUpdate();
    QSemaphore locked, asked;
    std::unique_ptr<QThread> writer(QThread::create([&] {
        Database there = openOther();
        Transaction tx(there);
        there.execute("INSERT INTO Bestellung (Maschine, ArtikelName) VALUES ('KASSE3', 'Y')");
        locked.release();
        asked.acquire();
    }));
    writer->start();
    locked.acquire();
    askBox();
    asked.release();
    writer->wait();
    EXPECT_EQ(ui.ui().messages.size(), 5u);
}
