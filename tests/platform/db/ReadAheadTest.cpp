// Reads made known ahead in a read group (Database::readAhead) give what
// each read gives on its own: on a server they go in one round trip at the
// first opening and each answer waits for its own; an answer never outlives
// the group, a write or a transaction, and a read that fails on its way
// raises its own error when opened, as alone.
#include "DbFixture.h"
#include "platform/db/Transaction.h"

using namespace vtr::db;

namespace {

class ReadAhead : public vtr::db::test::DbTestP {
protected:
    void SetUp() override
    {
        DbTestP::SetUp();
        if (IsSkipped())
            return;
        makeTable("Bestellung", {autoNumber("ID"), text("Maschine", 20), text("ArtikelNummer", 20),
                                 Field("Menge", FieldType::Double), Field("VKPreis", FieldType::Currency)});
        for (int i = 1; i <= 4; ++i)
            db.execute("INSERT INTO Bestellung (Maschine, ArtikelNummer, Menge, VKPreis) VALUES (?, ?, ?, ?)",
                       {i < 4 ? "KASSE1" : "KASSE2", QString::number(4710 + i), 1.5 * i, 2.25 * i});
    }
    // Every row of `rs`, its values as text, and the field names.
    static QStringList rowsOf(Recordset rs)
    {
        QStringList rows{rs.fieldNames().join(u',')};
        for (; !rs.eof(); rs.moveNext()) {
            QStringList row;
            for (int k = 0; k < rs.fieldCount(); ++k)
                row << rs.value(k).toString() + u'/' + QString::fromLatin1(rs.value(k).typeName());
            rows << row.join(u' ');
        }
        return rows;
    }
    struct Read {
        QString sql;
        RecordsetType type;
        QVariantList params;
    };
    const QList<Read> reads{
        {"SELECT * FROM Bestellung WHERE Maschine = ? ORDER BY ID", RecordsetType::Snapshot, {"KASSE1"}},
        {"SELECT ID FROM Bestellung WHERE Maschine = ? ORDER BY ID", RecordsetType::Snapshot, {"KASSE2"}},
        {"SELECT * FROM Bestellung WHERE ID = ?", RecordsetType::Dynaset, {2}},
        {"SELECT * FROM Bestellung WHERE ID = -1", RecordsetType::Dynaset, {}},
    };
    Recordset open(const Read &r) { return db.openRecordset(r.sql, r.type, r.params); }
    // The error a call raises, number and text; {0, ""} when none.
    static std::pair<int, QString> errorOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const vtr::AppError &e) {
            return {e.number(), e.description()};
        }
        return {0, {}};
    }
};

} // namespace

TEST_P(ReadAhead, ReadsMadeKnownGiveWhatEachGivesAlone)
{
    QList<QStringList> alone;
    for (const Read &r : reads)
        alone << rowsOf(open(r));
    {
        ReadGroup group(db);
        for (const Read &r : reads)
            db.readAhead(r.sql, r.type, r.params);
        // Opened in another order than made known, one of them twice.
        for (const int i : {2, 0, 3, 1, 2})
            EXPECT_EQ(rowsOf(open(reads.at(i))), alone.at(i)) << i;
        // A set read ahead is as updatable as one opened alone.
        db.readAhead(reads.at(2).sql, reads.at(2).type, reads.at(2).params);
        Recordset row = open(reads.at(2));
        row.edit();
        row.setValue("Menge", 9.5);
        row.update();
    }
    EXPECT_EQ(db.scalar("SELECT Menge FROM Bestellung WHERE ID = 2"), QVariant(9.5));
}

// (On the file a read group holds off another connection's commit: the
// changes behind this connection's back are made after the group there.)
TEST_P(ReadAhead, NoAnswerOutlivesTheGroupAWriteOrATransaction)
{
    const Read &order = reads.at(0), &ids = reads.at(1);
    Database other = openOther();
    const auto changeBehind = [&](double menge) {
        other.execute("UPDATE Bestellung SET Menge = ? WHERE ID = 1", {menge});
    };
    const auto firstMenge = [&] { return open(order).value("Menge"); };
    // Both made known, the other one opened: the trip has gone.
    const auto sendBoth = [&] {
        db.readAhead(order.sql, order.type, order.params);
        db.readAhead(ids.sql, ids.type, ids.params);
        EXPECT_EQ(rowsOf(open(ids)).size(), 2);
    };
    if (onServer()) {
        ReadGroup group(db);
        sendBoth();
        changeBehind(7);
        EXPECT_EQ(firstMenge(), QVariant(1.5)); // the answer of that trip
    }
    {
        ReadGroup group(db);
        sendBoth();
        group.end();
        changeBehind(8);
        EXPECT_EQ(firstMenge(), QVariant(8.0));
    }
    ReadGroup group(db);
    sendBoth();
    db.execute("UPDATE Bestellung SET Menge = 3 WHERE ID = 1"); // a write of this connection
    EXPECT_EQ(firstMenge(), QVariant(3.0));
    sendBoth();
    {
        Transaction tx(db);
        if (onServer())
            changeBehind(4);
        EXPECT_EQ(firstMenge(), QVariant(onServer() ? 4.0 : 3.0));
        // Inside a transaction nothing is read ahead.
        db.readAhead(order.sql, order.type, order.params);
        db.execute("UPDATE Bestellung SET Menge = 5 WHERE ID = 1");
        EXPECT_EQ(firstMenge(), QVariant(5.0));
        tx.commit();
    }
}

// Made known before a write of this connection, the reads go with it (on a
// server in its round trip, right after it) and see what it wrote, a new
// row's number drawn by its INSERT included; a write that fails raises its
// own error and the reads give what they give alone.
TEST_P(ReadAhead, ReadsMadeKnownBeforeAWriteSeeIt)
{
    const Read &order = reads.at(0);
    const Read ids{"SELECT ID FROM Bestellung WHERE Maschine = ? ORDER BY ID", RecordsetType::Snapshot, {"KASSE1"}};
    Database other = openOther();
    const auto firstMenge = [&] { return open(order).value("Menge"); };
    const QString failing = QStringLiteral("UPDATE Bestellung SET Menge = Menge \\ 0 WHERE ID = 1");
    const auto alone = errorOf([&] { db.execute(failing, ExecuteMode::FailOnError); });
    EXPECT_EQ(alone.first, dberr::DivisionByZero);

    ReadGroup group(db);
    db.readAhead(order.sql, order.type, order.params);
    db.execute("UPDATE Bestellung SET Menge = 6 WHERE ID = 1");
    other.execute("UPDATE Bestellung SET Menge = 7 WHERE ID = 1");
    // On a server the answer came with the write; the file reads now.
    EXPECT_EQ(firstMenge(), QVariant(onServer() ? 6.0 : 7.0));

    db.readAhead(order.sql, order.type, order.params);
    EXPECT_EQ(errorOf([&] { db.execute(failing, ExecuteMode::FailOnError); }), alone);
    EXPECT_EQ(firstMenge(), QVariant(7.0));

    db.readAhead(ids.sql, ids.type, ids.params);
    Recordset add = db.openRecordset("SELECT * FROM Bestellung WHERE ID = -1", RecordsetType::Dynaset);
    add.addNew();
    add.setValue("Maschine", "KASSE1");
    add.update();
    add.moveLast();
    EXPECT_EQ(add.value("ID"), QVariant(5));
    EXPECT_EQ(rowsOf(open(ids)), (QStringList{"ID", "1/int", "2/int", "3/int", "5/int"}));

    // A write that skips a row breaking a rule writes the others after its
    // first try: the read sees them.
    const Read count{"SELECT Count(*) AS Zahl FROM Bestellung", RecordsetType::Snapshot, {}};
    db.readAhead(count.sql, count.type, count.params);
    db.execute("INSERT INTO Bestellung (Maschine, ArtikelNummer) SELECT 'KASSE3', IIf(ID = 1, ArtikelNummer & "
               "'-viel-zu-lang-hier', ArtikelNummer) FROM Bestellung WHERE Maschine = 'KASSE1'");
    EXPECT_EQ(db.recordsAffected(), 3);
    EXPECT_EQ(open(count).value("Zahl").toInt(), 8);
}

TEST_P(ReadAhead, AReadThatFailsOnItsWayRaisesItsOwnError)
{
    const QString failing = QStringLiteral("SELECT ID, Menge \\ ? AS Teil FROM Bestellung ORDER BY ID");
    const auto alone = errorOf([&] { db.openRecordset(failing, RecordsetType::Snapshot, {0}); });
    EXPECT_EQ(alone.first, dberr::DivisionByZero);
    const QStringList good = rowsOf(open(reads.at(0)));
    ReadGroup group(db);
    // The failing read first in its trip, a good one after it, and the
    // failing one opened first and last.
    for (const bool failingFirst : {true, false}) {
        db.readAhead(failing, RecordsetType::Snapshot, {0});
        db.readAhead(reads.at(0).sql, reads.at(0).type, reads.at(0).params);
        if (failingFirst) {
            EXPECT_EQ(errorOf([&] { db.openRecordset(failing, RecordsetType::Snapshot, {0}); }), alone);
            EXPECT_EQ(rowsOf(open(reads.at(0))), good);
        } else {
            EXPECT_EQ(rowsOf(open(reads.at(0))), good);
            EXPECT_EQ(errorOf([&] { db.openRecordset(failing, RecordsetType::Snapshot, {0}); }), alone);
        }
    }
    // The same statement with other values is another read.
    db.readAhead(failing, RecordsetType::Snapshot, {0});
    EXPECT_EQ(rowsOf(db.openRecordset(failing, RecordsetType::Snapshot, {2})).size(), 5);
}

TEST_P(ReadAhead, AColumnAddedByAnotherConnectionShowsInAnAnswerReadAhead)
{
    const Read &order = reads.at(0);
    EXPECT_FALSE(open(order).hasField("Zusatz"));
    Database other = openOther();
    TableDef t = other.tableDef("Bestellung");
    t.appendField(text("Zusatz", 10));
    ReadGroup group(db);
    db.readAhead(order.sql, order.type, order.params);
    Recordset rs = open(order);
    EXPECT_TRUE(rs.hasField("Zusatz"));
    EXPECT_EQ(rs.recordCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Backends, ReadAhead, ::testing::ValuesIn(vtr::db::test::backends()),
                         vtr::db::test::backendName);

// A column of keys (Database::column) gives the first column of every row
// in its order, as the same statement's set gives it, and a read made
// known ahead stands for it as for a set: before a write of this
// connection it sees what the write did.
TEST_P(ReadAhead, AColumnGivesTheFirstValueOfEveryRowAsItsSetDoes)
{
    const auto typed = [](const QVariantList &values) {
        QStringList out;
        for (const QVariant &v : values)
            out << v.toString() + u'/' + QString::fromLatin1(v.typeName());
        return out;
    };
    for (const int i : {0, 1, 3}) {
        QVariantList fromSet;
        for (Recordset rs = open(reads.at(i)); !rs.eof(); rs.moveNext())
            fromSet << rs.value(0);
        EXPECT_EQ(typed(db.column(reads.at(i).sql, reads.at(i).params)), typed(fromSet)) << i;
    }
    const QString ids = QStringLiteral("SELECT ID FROM Bestellung WHERE Maschine = ? ORDER BY ID");
    ReadGroup group(db);
    db.readAhead(ids, RecordsetType::Snapshot, {"KASSE1"});
    db.execute("INSERT INTO Bestellung (Maschine, ArtikelNummer) VALUES ('KASSE1', '4799')");
    EXPECT_EQ(typed(db.column(ids, {"KASSE1"})), (QStringList{"1/int", "2/int", "3/int", "5/int"}));
}
