/*
 * Creates tables through TableDef and Field definitions, writes to them by SQL and by recordset,
 * and compares the catalogue and the stored rows with fixed expectations. The tests make their
 * tables with makeTable, which refuses a name already taken, so a test relies on finding none of
 * its table names in the database. Definitions are changed through a TableDef while the data is
 * written and read through the shared connection db, so the checks cover both the definition
 * object and what the engine holds. Expected failures go through errorOf, which turns them into a
 * number to compare, with 0 for a call that succeeds. The suite is parameterised over the
 * backends, and onServer() splits the places where the file engine and the server differ.
 */
#include "DbFixture.h"
#include "platform/db/JetSql.h"
#include "platform/db/Transaction.h"
#include <QFile>

#include <QDate>
#include <sqlite3.h>

using namespace vtr::db;
using vtr::db::test::errorOf;

namespace {

// Adds nothing to the fixture; it exists to give the tests their suite name. The members used
// without declaration in the tests, such as db, dir, path, password, makeTable and onServer, come
// from the base class.
class Schema : public vtr::db::test::DbTestP {};

} // namespace

// Defines thirteen fields, one after another in a list, and checks the catalogue against that same
// list. The later checks by number depend on the order here: 1 is Name_1, 2 Land, 4 Rabatt, 11
// Datum and 12 Von, so a field put in between shifts them.
TEST_P(Schema, FieldsReadBackAsDefined)
{
    QList<Field> fields;
    fields << autoNumber("KundenID");
    Field name = text("Name_1", 50);
    // A null string as default has to come back as no default at all, not as a text default.
    name.setDefaultValue(QString());
    fields << name;
    Field land = text("Land", 100);
    land.setDefaultValue(QStringLiteral("Deutschland"));
    fields << land;
    fields << Field("Memo", FieldType::Memo);
    Field rabatt("Rabatt", FieldType::Integer);
    rabatt.setDefaultValue(0);
    fields << rabatt << Field("Gesperrt", FieldType::Boolean) << Field("Menge", FieldType::Double)
           << Field("Preis", FieldType::Currency) << Field("Anzahl", FieldType::Byte) << Field("Faktor", FieldType::Single)
           << Field("Nummer", FieldType::Long);
    Field datum("Datum", FieldType::Date);
    // This default is an expression kept as text. It must read back as the words Date() and not as
    // the day on which the table was made.
    datum.setDefaultValue(QStringLiteral("Date()"));
    fields << datum;
    Field von("Von", FieldType::Date);
    // Unlike the expression above, a fixed date must come back as a QDate value, so the catalogue
    // has to keep the two kinds of default apart.
    von.setDefaultValue(QDate(2024, 3, 5));
    fields << von;
    makeTable("Kunden", fields);

    // Read back through a fresh connection: only the catalogue can tell.
    db.close();
    // The result replaces db, so the checks below cannot be answered from anything the first
    // connection remembered.
    db = openOther();
    ASSERT_EQ(db.tableNames(), QStringList{"Kunden"});
    // The table was made as Kunden; asking in lower case also exercises the lookup that ignores
    // letter case.
    const QList<Field> back = db.tableDef("kunden").fields();
    // Has to be an ASSERT: the loop and the checks by number index both lists and would run past
    // the end if a field were lost.
    ASSERT_EQ(back.size(), fields.size());
    for (int i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(fields[i].name().toStdString());
        EXPECT_EQ(back[i].name(), fields[i].name());
        EXPECT_EQ(back[i].type(), fields[i].type());
        EXPECT_EQ(back[i].size(), fields[i].size());
        EXPECT_EQ(back[i].attributes(), fields[i].attributes());
        EXPECT_EQ(back[i].allowZeroLength(), fields[i].allowZeroLength());
        // Positions count from 0 and follow the order in which the fields were given to makeTable.
        EXPECT_EQ(back[i].ordinalPosition(), i);
    }
    EXPECT_TRUE(back[1].defaultValue().isNull()); // an empty default is none
    EXPECT_EQ(back[2].defaultValue(), QVariant(QStringLiteral("Deutschland")));
    EXPECT_EQ(back[4].defaultValue(), QVariant(0));
    EXPECT_EQ(back[11].defaultValue(), QVariant(QStringLiteral("Date()")));
    EXPECT_EQ(back[12].defaultValue(), QVariant(QDate(2024, 3, 5)));
    EXPECT_TRUE(back[0].isAutoIncrement());
    EXPECT_EQ(back[1].size(), 50);
    // A Memo has no width limit and reports size 0, whereas the text field above reports its 50
    // characters.
    EXPECT_EQ(back[3].size(), 0);
}

// Names keep the letter case they were created with, while lookup, duplicate checks and deletion
// ignore it.
TEST_P(Schema, NamesAsStoredAndLookupIgnoringCase)
{
    makeTable("ArtikelSerienNummern", {text("SNNummer", 50)});
    EXPECT_TRUE(db.hasTable("artikelseriennummern"));
    EXPECT_EQ(db.tableDef("ARTIKELSERIENNUMMERN").name(), QString("ArtikelSerienNummern"));
    EXPECT_EQ(db.tableDef("ArtikelSerienNummern").fieldNames(), QStringList{"SNNummer"});
    // An unknown table and an unknown field of a known table give the same error number, so a
    // caller cannot tell them apart by the number alone.
    EXPECT_EQ(errorOf([&] { db.tableDef("Fehlt"); }), dberr::ItemNotFound);
    EXPECT_EQ(errorOf([&] { db.tableDef("ArtikelSerienNummern").field("Fehlt"); }), dberr::ItemNotFound);
    // Another table of the same name in other letter case cannot be appended.
    EXPECT_EQ(errorOf([&] { makeTable("artikelseriennummern", {text("X", 5)}); }), dberr::ObjectExists);
    // A table without fields is refused with its own number, not with one of the dberr names used
    // around it.
    EXPECT_EQ(errorOf([&] { makeTable("Leer", {}); }), 3264);
    // A and a are one name, so the clash is found within the new definition itself before there is
    // any table to compare with.
    EXPECT_EQ(errorOf([&] { makeTable("Doppelt", {text("A", 5), text("a", 5)}); }), dberr::FieldExists);
    db.deleteTableDef("artikelseriennummern");
    EXPECT_FALSE(db.hasTable("ArtikelSerienNummern"));
}

// Checks the width and zero-length rules through inserts and updates, with and without
// FailOnError. The two modes differ in their outcome: with it the call fails with an error number,
// without it the row is left out and the count returned is lower.
TEST_P(Schema, TextSizeAndZeroLengthAreEnforcedOnEveryPath)
{
    makeTable("T", {text("Kurz", 5), text("Streng", 10, false)});
    // Five characters fill Text 5 exactly and pass; the six in the next check are the first length
    // to fail.
    EXPECT_EQ(db.execute("INSERT INTO T (Kurz) VALUES (?)", {"12345"}, ExecuteMode::FailOnError), 1);
    EXPECT_EQ(errorOf([&] { db.execute("INSERT INTO T (Kurz) VALUES (?)", {"123456"}, ExecuteMode::FailOnError); }),
              vtr::err::ValueTooLong);
    // Umlauts count as one character each.
    EXPECT_EQ(db.execute("INSERT INTO T (Kurz) VALUES (?)", {QString::fromUtf8("Müßig").left(5)}, ExecuteMode::FailOnError), 1);
    // Streng was made with false as the third argument of text(), which forbids zero-length
    // strings; Kurz leaves that argument out.
    EXPECT_EQ(errorOf([&] { db.execute("INSERT INTO T (Streng) VALUES ('')", ExecuteMode::FailOnError); }),
              dberr::ZeroLengthNotAllowed);
    // Without FailOnError a failing row is skipped, as the engine does.
    EXPECT_EQ(db.execute("INSERT INTO T (Kurz) VALUES ('viel zu lang')"), 0);
    db.execute("INSERT INTO T (Kurz) VALUES ('ab')");
    // Three rows have a Kurz value. 12345 and the umlaut word would grow to seven characters and
    // are skipped, ab becomes abxx with four and fits, so one row is counted.
    EXPECT_EQ(db.execute("UPDATE T SET Kurz = Kurz & 'xx'"), 1);
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM T WHERE Kurz = 'abxx'"), QVariant(1));
    // A skipped row keeps its earlier value; it is neither cut to the width nor set to Null.
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM T WHERE Kurz = '12345'"), QVariant(1));
}

// A multi-row write without FailOnError leaves out the rows that break a
// rule (too long, zero length, required, duplicate key) and writes the
// others in the statement's order, with their AutoNumbers and Currency
// rounding; recordsAffected counts the rows written. Any other error, and
// every error with FailOnError, undoes the whole statement.
TEST_P(Schema, MultiRowWritesSkipOnlyTheRowsThatBreakARule)
{
    // Required is one of the four rules a row can break here. The others are the width of Code,
    // the ban on zero length in Name and the unique index on Code.
    Field menge("Menge", FieldType::Long);
    menge.setRequired(true);
    makeTable("Ziel", {autoNumber("ID"), text("Code", 5), text("Name", 10, false), menge,
                       Field("Betrag", FieldType::Currency)});
    db.execute("CREATE UNIQUE INDEX ix_ziel_code ON Ziel (Code)", ExecuteMode::FailOnError);
    // The source table is looser than the target: wider Code, zero length allowed in Name, Menge
    // not required and no unique index. That lets the rows that break a rule of Ziel be stored
    // here with FailOnError.
    makeTable("Quelle", {autoNumber("Nr"), text("Code", 20), text("Name", 20), Field("Menge", FieldType::Long),
                         Field("Betrag", FieldType::Double), text("Wert", 10)});
    const QVariant null;
    // Numbered 1 to 8 by Nr. Against Ziel, row 2 has a Code of six characters, 3 an empty Name, 4
    // no Menge, 5 the Code B0 already in the base, and 7 repeats the A1 of row 1. In Nr order that
    // leaves rows 1, 6 and 8. The x in Wert of row 6 is there for the conversion error in the CLng
    // cases.
    const QList<QVariantList> quelle = {{"A1", "eins", 1, 1.23456, "1"}, {"ZULANG", "zu lang", 1, null, "2"},
                                        {"A2", "", 1, null, "3"},         {"A3", "ohne", null, null, "4"},
                                        {"B0", "doppelt", 1, null, "5"},  {"A4", "vier", 4, 2.00025, "x"},
                                        {"A1", "wieder", 1, null, "7"},   {"A5", "fünf", 5, 0.00005, "8"}};
    for (const QVariantList &q : quelle)
        db.execute("INSERT INTO Quelle (Code, Name, Menge, Betrag, Wert) VALUES (?, ?, ?, ?, ?)", q,
                   ExecuteMode::FailOnError);
    // Puts Ziel back to its four base rows. Deleting rows does not promise that the AutoNumbers
    // start again, so the comparisons use the order of ID and never its value.
    auto reset = [&] {
        db.execute("DELETE FROM Ziel", ExecuteMode::FailOnError);
        int n = 0;
        // The codes are 2, 2, 3 and 4 characters long, so appending xx gives 4, 4, 5 and 6 and
        // just the last one breaks Text 5. Menge runs from 1 to 4 and serves to pick rows in the
        // cases.
        for (const char *code : {"B0", "C1", "C22", "C333"})
            db.execute("INSERT INTO Ziel (Code, Name, Menge) VALUES (?, 'alt', ?)", {code, ++n}, ExecuteMode::FailOnError);
    };
    // Lists the rows in the order they were written, since ID rises with each insert. A Null
    // Betrag turns into an empty text, which is why the expected strings without an amount end in
    // a space.
    auto rows = [&] {
        QStringList out;
        for (Recordset rs = db.openRecordset("SELECT Code, Name, Menge, Betrag FROM Ziel ORDER BY ID"); !rs.eof();
             rs.moveNext())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString(), rs.value(3).toString());
        return out;
    };
    const QStringList base{"B0 alt 1 ", "C1 alt 2 ", "C22 alt 3 ", "C333 alt 4 "};
    const QString copy = "INSERT INTO Ziel (Code, Name, Menge, Betrag) SELECT Code, Name, Menge, Betrag FROM Quelle";
    // One statement with its expected outcome. When changed is false, added is appended to the
    // base rows; when it is true, added is the whole expected table. A failing case keeps added
    // empty and changed false, so the base itself is expected.
    struct Case {
        QString sql;
        QVariantList params;
        // The caller starts its counter at -1 and execute does not assign it when it fails, so -1
        // matches a statement that threw.
        int affected; // -1: fails with `error`
        QStringList added; // the rows after the base (or the base as changed, with `changed`)
        int error = 0;
        bool changed = false;
        ExecuteMode mode = ExecuteMode::SkipFailingRows;
    };
    // Amounts follow half-to-even rounding: 1.23456 gives 1.2346, 2.00025 gives 2.0002 and 0.00005
    // gives 0. TOP 3 limits the source before rows are skipped, so rows 1 to 3 yield just A1.
    // Setting Code to D where Menge is at least 2 changes C1, then C22 and C333 clash with it. A
    // row refused for its Name also keeps its old Betrag. In the CLng insert row 1 would be valid,
    // yet the conversion error at row 6 removes it too.
    const QList<Case> cases = {
        {copy + " ORDER BY Nr", {}, 3, {"A1 eins 1 1.2346", "A4 vier 4 2.0002", "A5 fünf 5 0"}},
        // Of two rows with one key the first in the source's order is written.
        {copy + " ORDER BY Nr DESC", {}, 3, {"A5 fünf 5 0", "A1 wieder 1 ", "A4 vier 4 2.0002"}},
        {"INSERT INTO Ziel (Code, Name, Menge) VALUES ('D1', 'a', 1), ('D1', 'b', 2), ('D2', '', 3), ('D3', 'c', 4)", {}, 2,
         {"D1 a 1 ", "D3 c 4 "}},
        {"UPDATE Ziel SET Code = Code & 'xx'", {}, 3, {"B0xx alt 1 ", "C1xx alt 2 ", "C22xx alt 3 ", "C333 alt 4 "}, 0, true},
        {"UPDATE Ziel SET Code = 'D' WHERE Menge >= 2", {}, 1, {"B0 alt 1 ", "D alt 2 ", "C22 alt 3 ", "C333 alt 4 "}, 0, true},
        {"UPDATE Ziel SET Name = IIf(Menge = 2, '', 'neu'), Betrag = Menge / 3 WHERE Menge > 1", {}, 2,
         {"B0 alt 1 ", "C1 alt 2 ", "C22 neu 3 1", "C333 neu 4 1.3333"}, 0, true},
        {"UPDATE Ziel SET Menge = Null", {}, 0, base, 0, true},
        {"UPDATE Ziel SET Code = ? & Code WHERE Menge >= ? AND Name = ?", {"XY", 2, "alt"}, 2,
         {"B0 alt 1 ", "XYC1 alt 2 ", "XYC22 alt 3 ", "C333 alt 4 "}, 0, true},
        {copy + " WHERE Nr >= ? AND Menge >= ? ORDER BY Nr", {2, 1}, 3, {"A4 vier 4 2.0002", "A1 wieder 1 ", "A5 fünf 5 0"}},
        {"INSERT INTO Ziel (Code, Name, Menge) SELECT ?, Name, Menge FROM Quelle WHERE Nr IN (1, 6)", {"E"}, 1,
         {"E eins 1 "}},
        {"INSERT INTO Ziel (Code, Name, Menge) SELECT TOP 3 Code, Name, Menge FROM Quelle ORDER BY Nr", {}, 1,
         {"A1 eins 1 "}},
        {"INSERT INTO Ziel (Code, Name, Menge) SELECT Code, Name, Menge FROM Quelle WHERE Nr = 2 UNION ALL "
         "SELECT Code, Name, Menge FROM Quelle WHERE Nr = 6",
         {}, 1, {"A4 vier 4 "}},
        {"UPDATE Ziel SET Code = Code & 'xx' WHERE Menge IN (SELECT Menge FROM Quelle WHERE Nr >= 6)", {}, 1,
         {"B0xx alt 1 ", "C1 alt 2 ", "C22 alt 3 ", "C333 alt 4 "}, 0, true},
        // Errors that are no broken rule fail and write nothing.
        {"INSERT INTO Ziel (Code, Name, Menge) SELECT Code, Name, CLng(Wert) FROM Quelle ORDER BY Nr", {}, -1, {}, 13},
        {"UPDATE Ziel SET Name = IIf(Menge = 2, '', 'neu'), Menge = CLng(IIf(Menge = 4, 'x', '7'))", {}, -1, {}, 13},
        {"CREATE UNIQUE INDEX ix_ziel_name ON Ziel (Name)", {}, -1, {}, vtr::err::DuplicateKey},
        {copy + " ORDER BY Nr", {}, -1, {}, vtr::err::ValueTooLong, false, ExecuteMode::FailOnError},
        {"UPDATE Ziel SET Code = 'D'", {}, -1, {}, vtr::err::DuplicateKey, false, ExecuteMode::FailOnError},
    };
    // Runs the whole list twice, because undoing one statement must work both on its own and
    // inside a transaction that stays open.
    for (bool inTransaction : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.sql.toStdString() + (inTransaction ? " (in a transaction)" : ""));
            // Must come before beginTrans: the rollback at the end of the case then returns to the
            // base rows and not to the leftovers of the previous case.
            reset();
            if (inTransaction)
                db.beginTrans();
            int affected = -1;
            EXPECT_EQ(errorOf([&] { affected = db.execute(c.sql, c.params, c.mode); }), c.error);
            EXPECT_EQ(affected, c.affected);
            // recordsAffected is compared just for statements that succeed; after a failure no
            // value is expected of it.
            if (c.affected >= 0) {
                EXPECT_EQ(db.recordsAffected(), c.affected);
            }
            EXPECT_EQ(rows(), c.changed ? c.added : base + c.added);
            if (!inTransaction)
                continue;
            // A failing or partly skipped statement must not close the transaction around it.
            // Depth 1 shows that the caller's transaction is still the open one.
            EXPECT_EQ(db.transactionDepth(), 1);
            db.rollback();
            // The rollback must also take back the rows that the statement did write, including
            // those written beside skipped ones.
            EXPECT_EQ(rows(), base);
        }
    }

    // Many rows, every seventh too long: the others written in their order.
    makeTable("Viele", {Field("N", FieldType::Long), text("Code", 10)});
    {
        // Groups the 230 inserts into one commit; without commit() below they would be undone at
        // the end of the block.
        Transaction fill(db);
        // Multiples of 7, with 0 among them, get a code of at least seven characters. It fits the
        // ten of Viele but not the five of Ziel, while the longest other code, V229, has four.
        for (int n = 0; n < 230; ++n)
            db.execute("INSERT INTO Viele (N, Code) VALUES (?, ?)", {n, n % 7 ? QString("V%1").arg(n) : QString("ZULANG%1").arg(n)},
                       ExecuteMode::FailOnError);
        fill.commit();
    }
    db.execute("DELETE FROM Ziel", ExecuteMode::FailOnError);
    // From 0 to 224 there are 33 multiples of 7, so 230 - 33 = 197 rows are written.
    EXPECT_EQ(db.execute("INSERT INTO Ziel (Code, Name, Menge) SELECT Code, 'v', N FROM Viele ORDER BY N"), 230 - 33);
    // The numbers 0 to 229 add up to 26335, and the skipped multiples 7 * (0 + ... + 32) to 3696,
    // which leaves 22639. A wrong row skipped would change this sum even if the count were right.
    EXPECT_EQ(db.scalar("SELECT Sum(Menge) FROM Ziel"), QVariant(230 * 229 / 2 - 7 * 32 * 33 / 2));
    // Counts pairs in which an earlier ID has a larger Menge. Zero means the AutoNumbers were
    // handed out in the order of the source.
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Ziel a, Ziel b WHERE a.ID < b.ID AND a.Menge > b.Menge"), QVariant(0));
}

// Checks how values are converted on writing and reading: Currency rounding, Yes/No as -1 and 0,
// and default expressions worked out at the time of the insert.
TEST_P(Schema, JetValueRules)
{
    Field datum("Datum", FieldType::Date);
    datum.setDefaultValue(QStringLiteral("Date()"));
    Field zeit("Zeit", FieldType::Date);
    zeit.setDefaultValue(QStringLiteral("Time()"));
    makeTable("T", {Field("Betrag", FieldType::Currency), Field("Aktiv", FieldType::Boolean), datum, zeit,
                    text("Name", 20)});
    // Date() and Time() take the time from this clock, so both inserts get a known day and time.
    // The clock has to be set before them.
    setClock([] { return QDateTime(QDate(2005, 3, 1), QTime(14, 30, 15)); });
    db.execute("INSERT INTO T (Betrag, Aktiv, Name) VALUES (?, ?, ?)", {1.23456789, true, "x"});
    db.execute("INSERT INTO T (Betrag, Name) VALUES (2.00025, 'y')");
    // Shows that the insert already rounded: 2.00025 is stored as 2.0002 and three times that is
    // 6.0006. An unrounded value would give 6.00075 and end as 6.0008.
    db.execute("UPDATE T SET Betrag = Betrag * 3 WHERE Name = 'y'");
    // Called after the writes and before the reads: the defaults are part of the rows by now and
    // no longer depend on the clock.
    setClock({});
    // Stored values, seen through plain SQL.
    EXPECT_EQ(db.scalar("SELECT Betrag FROM T WHERE Name = 'x'"), QVariant(1.2346));
    // Multiplying by 1 makes the result a plain expression without the column's type, so it shows
    // the number as stored and not one rounded on reading.
    EXPECT_EQ(db.scalar("SELECT Betrag * 1 FROM T WHERE Name = 'x'"), QVariant(1.2346)); // stored rounded
    EXPECT_EQ(db.scalar("SELECT Betrag FROM T WHERE Name = 'y'"), QVariant(6.0006)); // half to even, then * 3
    // True is stored as -1, as in Jet, so sums and comparisons with numbers see -1 and not 1.
    EXPECT_EQ(db.scalar("SELECT Aktiv * 1 FROM T WHERE Name = 'x'"), QVariant(-1));
    EXPECT_EQ(db.scalar("SELECT Aktiv * 1 FROM T WHERE Name = 'y'"), QVariant(0)); // Yes/No starts False
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM T WHERE Aktiv = True"), QVariant(1));
    EXPECT_EQ(db.scalar("SELECT Datum FROM T WHERE Name = 'x'"), QVariant(QDate(2005, 3, 1)));
    EXPECT_EQ(db.scalar("SELECT Zeit FROM T WHERE Name = 'x'"), QVariant(QTime(14, 30, 15)));
    // A date between # signs is read month first, so this is 1 March and not 3 January. Both rows
    // match, as both took the Date() default.
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM T WHERE Datum = #03/01/2005#"), QVariant(2));
    // Read as a column the value comes back as a bool, although the arithmetic above sees -1.
    EXPECT_EQ(db.scalar("SELECT Aktiv FROM T WHERE Name = 'x'"), QVariant(true));
}

// Appends four fields to a table that already holds a row. The old row gets no defaults, while a
// row inserted afterwards does.
TEST_P(Schema, AppendedFieldLeavesExistingRowsNullAndGoesLast)
{
    TableDef t = makeTable("Kunden", {text("Name", 20)});
    db.execute("INSERT INTO Kunden (Name) VALUES ('alt')");
    Field land = text("Land", 100);
    land.setDefaultValue(QStringLiteral("Deutschland"));
    // Without a second argument appendField gives a new default no effect on existing rows;
    // ExistingRows::Default asks for the opposite.
    t.appendField(land);
    t.appendField(Field("Gesperrt", FieldType::Boolean));
    Field preis("VKPreis2", FieldType::Currency);
    preis.setDefaultValue(0);
    t.appendField(preis);
    t.appendField(text("Zusatz1", 20));
    EXPECT_EQ(t.fieldNames(), (QStringList{"Name", "Land", "Gesperrt", "VKPreis2", "Zusatz1"}));
    // Field names clash regardless of letter case, as they do within makeTable.
    EXPECT_EQ(errorOf([&] { t.appendField(text("land", 5)); }), dberr::FieldExists);
    db.execute("INSERT INTO Kunden (Name) VALUES ('neu')");
    // Sorted by Name, alt comes before neu, so the first record is the row from before the fields
    // and the second the one from after.
    Recordset rs = db.openRecordset("SELECT * FROM Kunden ORDER BY Name");
    EXPECT_TRUE(rs.isNull("Land"));
    // A Yes/No field knows no Null: the old row reads False here, although its other new fields
    // are Null.
    EXPECT_EQ(rs.value("Gesperrt"), QVariant(false));
    EXPECT_TRUE(rs.isNull("VKPreis2"));
    rs.moveNext();
    EXPECT_EQ(rs.value("Land"), QVariant("Deutschland"));
    // The default was given as the integer 0, but a Currency field hands out its value as a
    // double.
    EXPECT_EQ(rs.value("VKPreis2"), QVariant(0.0));
    EXPECT_TRUE(rs.isNull("Zusatz1"));
    // The rules of the new field hold for the rows written after.
    EXPECT_EQ(errorOf([&] { db.execute("UPDATE Kunden SET Zusatz1 = ?", {QString(21, 'x')}, ExecuteMode::FailOnError); }),
              vtr::err::ValueTooLong);
}

// Changes type, width, name and place of columns in a filled table. The three rows cover an
// ordinary value, a Null and a zero-length text, as a rebuild could easily merge the last two.
TEST_P(Schema, ColumnChangesKeepValuesNullsAndPlace)
{
    Field vk("VKPreis_Netto", FieldType::Currency);
    TableDef t = makeTable("RechnungsDetail", {autoNumber("ID"), text("ArtikelName", 30), vk, text("Rest", 10)});
    db.execute("INSERT INTO RechnungsDetail (ArtikelName, VKPreis_Netto, Rest) VALUES ('Öl', 1.2345, 'a')");
    db.execute("INSERT INTO RechnungsDetail (ArtikelName, VKPreis_Netto, Rest) VALUES (NULL, NULL, 'b')");
    db.execute("INSERT INTO RechnungsDetail (ArtikelName, VKPreis_Netto, Rest) VALUES ('', 3, 'c')");

    // Type change: Currency -> Double, in place.
    Field dbl("VKPreis_Netto", FieldType::Double);
    dbl.setDefaultValue(0);
    // The field is found by its present name and replaced by the new definition. It must keep
    // position 2, although the type changes.
    t.alterField("VKPreis_Netto", dbl);
    EXPECT_EQ(t.field("VKPreis_Netto").type(), FieldType::Double);
    EXPECT_EQ(t.field("VKPreis_Netto").ordinalPosition(), 2);
    // Width change: Text 30 -> Text 100.
    Field wide = text("ArtikelName", 100);
    wide.setDefaultValue(QString());
    t.alterField("ArtikelName", wide);
    EXPECT_EQ(t.field("ArtikelName").size(), 100);
    EXPECT_EQ(t.fieldNames(), (QStringList{"ID", "ArtikelName", "VKPreis_Netto", "Rest"}));

    Recordset rs = db.openRecordset("SELECT * FROM RechnungsDetail ORDER BY ID");
    EXPECT_EQ(rs.value("ArtikelName"), QVariant(QString::fromUtf8("Öl")));
    EXPECT_EQ(rs.value("VKPreis_Netto"), QVariant(1.2345));
    // The AutoNumber values are copied and not handed out again, so references to a row by its ID
    // remain valid.
    EXPECT_EQ(rs.value("ID"), QVariant(1));
    rs.moveNext();
    EXPECT_TRUE(rs.isNull("ArtikelName"));
    EXPECT_TRUE(rs.isNull("VKPreis_Netto"));
    rs.moveNext();
    // Comparing with QString() alone would not tell an empty text from a Null one; the isNull
    // check on the row before covers that difference.
    EXPECT_EQ(rs.value("ArtikelName"), QVariant(QString()));
    EXPECT_EQ(rs.value("VKPreis_Netto"), QVariant(3.0));
    // A hundred characters would have failed at the old width of 30. This adds the fourth row,
    // whose VKPreis_Netto takes the new default 0.
    db.execute("INSERT INTO RechnungsDetail (ArtikelName) VALUES (?)", {QString(100, 'x')}, ExecuteMode::FailOnError);

    // A width the values do not fit fails as a whole and changes nothing.
    EXPECT_EQ(errorOf([&] { t.alterField("ArtikelName", text("ArtikelName", 10)); }), vtr::err::ValueTooLong);
    // Checked on the same TableDef that made the failed call, so the object must not have taken
    // over the refused width either.
    EXPECT_EQ(t.field("ArtikelName").size(), 100);
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM RechnungsDetail"), QVariant(4));

    // The temporary-column way of the upgrade: add, copy, delete, rename, move.
    Field tmp("VK_tmp", FieldType::Currency);
    t.appendField(tmp);
    // The values have to be copied before the old column is deleted in the next step, which takes
    // its data with it.
    db.execute("UPDATE RechnungsDetail SET VK_tmp = VKPreis_Netto");
    t.deleteField("VKPreis_Netto");
    EXPECT_EQ(t.fieldNames(), (QStringList{"ID", "ArtikelName", "Rest", "VK_tmp"}));
    t.renameField("VK_tmp", "VKPreis_Netto");
    // Position 2 counts from 0 and moves the column from the end to its old place before Rest.
    t.setOrdinalPosition("VKPreis_Netto", 2);
    EXPECT_EQ(t.fieldNames(), (QStringList{"ID", "ArtikelName", "VKPreis_Netto", "Rest"}));
    // 1.2345 + 3 + 0 gives 4.2345; Sum passes over the Null of the second row. The amounts have
    // thus survived Currency to Double and back.
    EXPECT_EQ(db.scalar("SELECT Sum(VKPreis_Netto) FROM RechnungsDetail"), QVariant(4.2345));
    EXPECT_EQ(errorOf([&] { t.deleteField("Fehlt"); }), dberr::ItemNotFound);
    // Renaming onto a name in use is refused, so the order above is needed: the old column goes
    // first, then the temporary one takes its name.
    EXPECT_EQ(errorOf([&] { t.renameField("Rest", "ID"); }), dberr::FieldExists);

    // AutoNumbers go on after the rebuilds, never reusing a number.
    db.execute("INSERT INTO RechnungsDetail (Rest) VALUES ('z')");
    // Four rows were written before the rebuilds, so the next number is 5.
    EXPECT_EQ(db.scalar("SELECT Max(ID) FROM RechnungsDetail"), QVariant(5));
}

// Several column changes in one rebuild: a drop, a rename, a retype and a new
// column; values, Nulls, rowids and AutoNumbers stay; an index goes with a
// renamed column and stays with one whose name stays.
TEST_P(Schema, ChangeFieldsInOneRebuild)
{
    TableDef t = makeTable("Artikel", {autoNumber("ID"), text("Nummer", 30), Field("LieferantID", FieldType::Long),
                                       text("BestellNummer", 50), Field("VKPreis", FieldType::Currency)});
    db.execute("INSERT INTO Artikel (Nummer, LieferantID, BestellNummer, VKPreis) VALUES ('1', 3, 'B-1', 1.25)");
    db.execute("INSERT INTO Artikel (Nummer, LieferantID, BestellNummer, VKPreis) VALUES ('2', NULL, NULL, NULL)");
    db.execute("CREATE UNIQUE INDEX ix_nummer ON Artikel (Nummer)");
    db.execute("CREATE INDEX ix_bestell ON Artikel (BestellNummer)");
    // Index names are sorted by the query so that the list can be compared as a whole.
    auto indexes = [&] {
        QStringList names;
        Recordset rs = db.openRecordset("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Artikel' "
                                        "ORDER BY name", RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext())
            names << rs.value(0).toString();
        return names;
    };

    // A copy of the existing definition under another name; size and other properties stay those
    // of BestellNummer.
    Field frei = t.field("BestellNummer");
    frei.setName("FreiFeld");
    Field nummer = text("Nummer", 100);
    Field vk("VKPreis", FieldType::Double);
    vk.setDefaultValue(0);
    // The first list is the complete new table in its new order, and the second names the source
    // column for each entry, with an empty name for a column that is new. LieferantID is named as
    // no source and is dropped with its values. The lower-case bestellnummer shows that sources
    // are found regardless of letter case.
    t.changeFields({t.field("ID"), nummer, frei, vk, Field("SNAngabe", FieldType::Boolean)},
                   {"ID", "Nummer", "bestellnummer", "VKPreis", ""});
    EXPECT_EQ(t.fieldNames(), (QStringList{"ID", "Nummer", "FreiFeld", "VKPreis", "SNAngabe"}));
    EXPECT_EQ(t.field("Nummer").size(), 100);
    EXPECT_EQ(t.field("VKPreis").type(), FieldType::Double);
    // ix_bestell is gone because its column now has another name, while ix_nummer survives the
    // widening of its column. Code that renames an indexed column this way has to create the index
    // again.
    EXPECT_EQ(indexes(), (QStringList{"ix_nummer"}));
    Recordset rs = db.openRecordset("SELECT * FROM Artikel ORDER BY ID");
    EXPECT_EQ(rs.value("FreiFeld"), QVariant("B-1"));
    EXPECT_EQ(rs.value("VKPreis"), QVariant(1.25));
    // The new column has no source to copy from, and a Yes/No field without a value reads as
    // False.
    EXPECT_EQ(rs.value("SNAngabe"), QVariant(false));
    rs.moveNext();
    EXPECT_TRUE(rs.isNull("FreiFeld"));
    EXPECT_TRUE(rs.isNull("VKPreis"));
    rs.close();
    db.execute("INSERT INTO Artikel (Nummer) VALUES ('3')");
    EXPECT_EQ(db.scalar("SELECT Max(ID) FROM Artikel"), QVariant(3));

    // A clash or an unknown source changes nothing.
    EXPECT_EQ(errorOf([&] { t.changeFields({t.field("ID"), text("ID", 5)}, {"ID", "Nummer"}); }), dberr::FieldExists);
    // Leaving columns out is allowed, so this call would drop four of them. The unknown source
    // must be found before anything is removed.
    EXPECT_EQ(errorOf([&] { t.changeFields({t.field("ID")}, {"Fehlt"}); }), dberr::ItemNotFound);
    EXPECT_EQ(t.fieldCount(), 5);
}

// Column changes that keep every stored value (a wider text, Currency to
// Double, another default) with and without rows that still read an added
// column's value from its declaration: the rows, the index and the rules
// are those of a copied table; a later added column and a rollback work on
// the new declaration; a change the rows do not fit still fails whole.
TEST_P(Schema, LooseningChangesKeepRowsIndexesAndRules)
{
    // Rest forbids zero length, a rule that has to survive changes made to the other columns.
    TableDef t = makeTable("Detail", {autoNumber("ID"), text("Name", 30), Field("VK", FieldType::Currency),
                                      text("Rest", 10, false)});
    db.execute("INSERT INTO Detail (Name, VK, Rest) VALUES ('Apfel', 1.2345, 'a')");
    db.execute("INSERT INTO Detail (Name, VK, Rest) VALUES (NULL, NULL, 'b')");
    db.execute("CREATE INDEX ix_name ON Detail (Name)");
    t.appendFilledField(text("Zusatz", 20), QString(QLatin1String("")));
    // Writes Null as a visible mark, so a change between Null and a zero-length text shows up when
    // two lists are compared.
    auto rows = [&] {
        QStringList out;
        Recordset rs = db.openRecordset("SELECT * FROM Detail ORDER BY ID", RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext()) {
            QStringList row;
            for (int i = 0; i < rs.fieldCount(); ++i)
                row << (rs.value(i).isNull() ? QStringLiteral("<null>") : rs.value(i).toString());
            out << row.join(u'|');
        }
        return out;
    };
    // Taken after the filled column was added, so the comparison also covers values that the rows
    // still read from the declaration.
    const QStringList before = rows();

    Field name = text("Name", 100);
    Field vk("VK", FieldType::Double);
    vk.setDefaultValue(0);
    // Passing the present names as sources maps every column to itself. Just the definitions of
    // Name and VK change: width 30 to 100, and Currency to Double with default 0.
    t.changeFields({t.field("ID"), name, vk, t.field("Rest"), t.field("Zusatz")}, t.fieldNames());
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(t.field("Name").size(), 100);
    EXPECT_EQ(t.field("VK").type(), FieldType::Double);
    // The stored value is Apfel; the match shows that the changed column still compares text
    // without regard to letter case.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Detail WHERE Name = 'apfel'"), QVariant(1));
    if (!onServer()) {
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'ix_name'"), QVariant(1));
    }
    db.execute("INSERT INTO Detail (Name, Rest) VALUES (?, 'c')", {QString(100, 'x')}, ExecuteMode::FailOnError);
    // The new row gets the default 0 for VK but Null for Zusatz. The value used to fill the old
    // rows must not turn into a default of the column.
    EXPECT_EQ(db.scalar("SELECT Nz(Zusatz, 'null') & '|' & VK FROM Detail WHERE Rest = 'c'"), QVariant("null|0"));
    // One character more than the row just written: the limit moved to 100 and was not lifted.
    EXPECT_EQ(errorOf([&] { db.execute("INSERT INTO Detail (Name, Rest) VALUES (?, 'd')", {QString(101, 'x')},
                                       ExecuteMode::FailOnError); }),
              vtr::err::ValueTooLong);
    EXPECT_EQ(errorOf([&] { db.execute("INSERT INTO Detail (Rest) VALUES ('')", {}, ExecuteMode::FailOnError); }),
              dberr::ZeroLengthNotAllowed);
    Field menge("Menge", FieldType::Long);
    menge.setDefaultValue(5);
    t.appendField(menge, TableDef::ExistingRows::Default);
    // Three rows exist by now and each reads the default 5, which makes 15.
    EXPECT_EQ(db.scalar("SELECT SUM(Menge) FROM Detail"), QVariant(15));

    // Undone with its transaction: the earlier width holds again.
    {
        // The block ends without commit(), so the Transaction undoes the change as it goes out of
        // scope.
        Transaction tx(db);
        t.changeFields({t.field("ID"), text("Name", 150), t.field("VK"), t.field("Rest"), t.field("Zusatz"),
                        t.field("Menge")},
                       t.fieldNames());
        EXPECT_EQ(t.field("Name").size(), 150);
    }
    // The definition was last changed inside the transaction that was undone, so t has to read it
    // again from the database.
    t.refresh();
    EXPECT_EQ(t.field("Name").size(), 100);
    // 101 characters would fit the undone width of 150. The error shows that the engine's check
    // went back too, not just the definition in t.
    EXPECT_EQ(errorOf([&] { db.execute("INSERT INTO Detail (Name, Rest) VALUES (?, 'e')", {QString(101, 'x')},
                                       ExecuteMode::FailOnError); }),
              vtr::err::ValueTooLong);
    // Narrower than a stored value: fails and changes nothing.
    EXPECT_EQ(errorOf([&] { t.changeFields({t.field("ID"), text("Name", 10), t.field("VK"), t.field("Rest"),
                                            t.field("Zusatz"), t.field("Menge")},
                                           t.fieldNames()); }),
              vtr::err::ValueTooLong);
    EXPECT_EQ(t.field("Name").size(), 100);
    // Two rows from the start and the one with 100 characters; none of the refused inserts left
    // anything behind.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Detail"), QVariant(3));
}

// Asked for, an appended column gives the rows already there its default
// (added in place), and the bulk setting of a connection comes and goes.
TEST_P(Schema, AppendedFieldWithDefaultForExistingRows)
{
    TableDef t = makeTable("Kunden", {text("Name", 20)});
    db.execute("INSERT INTO Kunden (Name) VALUES ('alt')");
    Field land = text("Land", 100);
    land.setDefaultValue(QStringLiteral("Deutschland"));
    // With this argument the row already there reads Deutschland, where a plain appendField would
    // leave it Null.
    t.appendField(land, TableDef::ExistingRows::Default);
    Field gruppe("PreisGruppe", FieldType::Integer);
    gruppe.setDefaultValue(0);
    t.appendField(gruppe, TableDef::ExistingRows::Default);
    EXPECT_EQ(db.scalar("SELECT Land FROM Kunden"), QVariant("Deutschland"));
    EXPECT_EQ(db.scalar("SELECT PreisGruppe FROM Kunden"), QVariant(0));
    EXPECT_EQ(t.field("Land").defaultValue(), QVariant("Deutschland"));

    if (onServer())
        return; // the bulk setting is the file engine's page cache and journal
    // Remembered because the usual cache size depends on the engine's setup; the test needs it
    // later to see that the setting went back.
    const QVariant usual = db.scalar("PRAGMA cache_size");
    db.setBulkChanges(true, 64);
    // The size is given in megabytes. SQLite takes a negative cache_size as kibibytes, so 64
    // becomes -(64 * 1024) = -65536.
    EXPECT_EQ(db.scalar("PRAGMA cache_size"), QVariant(-65536));
    // In SQLite 2 keeps temporary tables and indexes in memory, and the 0 expected further down is
    // the default setting.
    EXPECT_EQ(db.scalar("PRAGMA temp_store"), QVariant(2));
    db.setBulkChanges(false);
    EXPECT_EQ(db.scalar("PRAGMA cache_size"), usual);
    EXPECT_EQ(db.scalar("PRAGMA temp_store"), QVariant(0));
}

// A column appended with a value for the rows already there: they read it
// at once; the field keeps its own definition (here no default), which the
// table has in the engine too once settled, or after any rebuild.
TEST_P(Schema, AppendedFieldFilledWithAValue)
{
    TableDef t = makeTable("Detail", {text("Name", 20)});
    db.execute("INSERT INTO Detail (Name) VALUES ('alt')");
    t.appendFilledField(text("SNNummer", 50), QString(QLatin1String("")));
    // The fill value 7 is meant for the row already there. It is no default, which the checks on
    // defaultValue() and on the later row confirm.
    t.appendFilledField(Field("Menge", FieldType::Long), 7);
    t.appendFilledField(text("Zusatz", 20), QString(QLatin1String("")));
    EXPECT_EQ(db.scalar("SELECT SNNummer || '|' || Menge || '|' || Zusatz FROM Detail"), QVariant("|7|"));
    EXPECT_FALSE(t.field("SNNummer").defaultValue().isValid());
    EXPECT_FALSE(t.field("Menge").defaultValue().isValid());
    // A fill needs a real value; to leave the old rows Null there is the plain appendField.
    EXPECT_THROW(t.appendFilledField(text("Leer", 20), QVariant()), vtr::AppError);

    // Has to come before the next insert: that row is expected to get Null in the three columns,
    // while the old row keeps what it was reading.
    t.settleDefaults();
    t.settleDefaults(); // nothing left to do
    db.execute("INSERT INTO Detail (Name) VALUES ('neu')");
    EXPECT_EQ(db.scalar("SELECT SNNummer || '|' || Menge || '|' || Zusatz FROM Detail WHERE Name = 'alt'"), QVariant("|7|"));
    // One row that is Null in all three columns shows that the fill values no longer reach new
    // rows.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Detail WHERE Name = 'neu' AND SNNummer IS NULL AND Menge IS NULL "
                        "AND Zusatz IS NULL"),
              QVariant(1));
    EXPECT_EQ(t.fieldNames(), QStringList({"Name", "SNNummer", "Menge", "Zusatz"}));
}

// Widens a column by hand: a wider temporary column is filled through a recordset, then takes the
// name and place of the old one. The rows with Null and with zero-length text check that the copy
// keeps them apart.
TEST_P(Schema, WideningThroughATemporaryColumnAndADynaset)
{
    TableDef t = makeTable("Artikel", {text("Nummer", 30), text("Name", 30), Field("VKPreis", FieldType::Currency)});
    db.execute("INSERT INTO Artikel (Nummer, Name, VKPreis) VALUES ('1', 'Schraube', 0.1)");
    db.execute("INSERT INTO Artikel (Nummer, Name) VALUES ('2', NULL)");
    db.execute("INSERT INTO Artikel (Nummer, Name) VALUES ('3', '')");
    // Read before the column is deleted, since its position cannot be asked for afterwards.
    const int place = t.field("Name").ordinalPosition();
    Field x = TableDef::createField("Name_tmp");
    x.setType(FieldType::Text);
    x.setSize(100);
    x.setAllowZeroLength(true);
    x.setDefaultValue(QString());
    t.appendField(x);
    Recordset rs = db.openRecordset("SELECT Name, Name_tmp FROM Artikel;", RecordsetType::Dynaset);
    while (!rs.eof()) {
        // Each record needs edit() before setValue() and update() before moveNext(), as the
        // assignment becomes part of the table with update().
        rs.edit();
        rs.setValue("Name_tmp", rs.value("Name"));
        rs.update();
        rs.moveNext();
    }
    // The recordset selects Name, so it is closed before that column is deleted.
    rs.close();
    t.deleteField("Name");
    t.renameField("Name_tmp", "Name");
    // After the deletion the column stands last, behind VKPreis; this moves it back to position 1.
    t.setOrdinalPosition("Name", place);
    const Field name = t.field("Name");
    EXPECT_EQ(name.size(), 100);
    EXPECT_EQ(name.ordinalPosition(), 1);
    EXPECT_TRUE(name.allowZeroLength());
    EXPECT_EQ(db.scalar("SELECT Name FROM Artikel WHERE Nummer = '1'"), QVariant("Schraube"));
    EXPECT_TRUE(db.scalar("SELECT Name FROM Artikel WHERE Nummer = '2'").isNull());
    EXPECT_EQ(db.scalar("SELECT Name FROM Artikel WHERE Nummer = '3'"), QVariant(QString()));
    EXPECT_EQ(db.scalar("SELECT VKPreis FROM Artikel WHERE Nummer = '1'"), QVariant(0.1));
    if (!onServer()) {
        // The file engine is expected to work with its rollback journal, which it deletes at the
        // end of a transaction, and to be in that mode after the rebuilds as well.
        EXPECT_EQ(db.scalar("PRAGMA journal_mode"), QVariant("delete"));
    }
}

// Every writer stores a Currency value with four places: raw SQL on the
// engine's handle, Execute in both modes, a recordset's AddNew and Edit, in
// autocommit and inside a transaction. A write of one row that a check
// refuses leaves nothing; a statement of many rows that fails part way
// leaves none of its rows.
TEST_P(Schema, EveryWriterStoresCurrencyWithFourPlaces)
{
    VTR_FILE_ONLY("writes through the SQLite engine's own handle");
    makeTable("T", {text("Name", 10), Field("Betrag", FieldType::Currency), Field("Menge", FieldType::Double)});
    db.execute("CREATE UNIQUE INDEX ix_t_name ON T (Name)");
    // Gives access to the same connection that db uses, so raw statements see its open transaction
    // and its SQL functions.
    auto *h = static_cast<sqlite3 *>(db.nativeHandle());
    const auto raw = [&](const QByteArray &sql) {
        // A failed ASSERT leaves just this lambda, and the test itself goes on. The lambda must
        // return nothing for the macro to compile.
        ASSERT_EQ(sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sql.constData();
    };
    const auto addNew = [&](const QString &name, double v) {
        // The condition matches no row of this test; the recordset is opened just to add a record
        // to the table.
        Recordset rs = db.openRecordset("SELECT * FROM T WHERE Name = ''");
        rs.addNew();
        rs.setValue("Name", name);
        rs.setValue("Betrag", v);
        rs.update();
    };
    const auto edit = [&](const QString &name, double v) {
        // Name is unique, so the recordset holds at most one row and edit() works on the record it
        // opens on.
        Recordset rs = db.openRecordset("SELECT * FROM T WHERE Name = ?", {name});
        rs.edit();
        rs.setValue("Betrag", v);
        rs.update();
    };
    // Each writer names its row after itself, and the checks find the row by that name. The
    // amounts are chosen at rounding edges: 2.00025 goes to 2.0002 and 2.00035 to 2.0004, both to
    // the even digit. In strict, 1 / 3 is stored as 0.3333, and 0.3333 * 2.00016 = 0.66665 and a
    // bit becomes 0.6667.
    const struct {
        const char *name;
        std::function<void()> insert, update;
        double inserted, updated;
    } writers[] = {
        {"raw", [&] { raw("INSERT INTO T (Name, Betrag) VALUES ('raw', 1.23456)"); },
         [&] { raw("UPDATE T SET Betrag = Betrag * 3 WHERE Name = 'raw'"); }, 1.2346, 3.7038},
        {"execute", [&] { db.execute("INSERT INTO T (Name, Betrag) VALUES (?, ?)", {"execute", 2.00025}); },
         [&] { db.execute("UPDATE T SET Betrag = ? WHERE Name = 'execute'", {2.00035}); }, 2.0002, 2.0004},
        {"strict",
         [&] { db.execute("INSERT INTO T (Name, Betrag) VALUES (?, ? / 3)", {"strict", 1.0}, ExecuteMode::FailOnError); },
         [&] { db.execute("UPDATE T SET Betrag = Betrag * 2.00016 WHERE Name = 'strict'", ExecuteMode::FailOnError); },
         0.3333, 0.6667},
        {"recordset", [&] { addNew("recordset", 3.00035); }, [&] { edit("recordset", 4.00045); }, 3.0004, 4.0004},
    };
    // A database made before the rounding had one trigger per column for
    // inserts too: it keeps the guarantee.
    const auto earlierTriggers = [&] {
        // Both have to go first, as the triggers created below take the same names.
        raw("DROP TRIGGER vtr_cur_T_0i");
        raw("DROP TRIGGER vtr_cur_T_0u");
        // The first letter of the kind picks the suffix i or u. The WHEN clause passes over Null
        // and whole numbers and over amounts already rounded, so the trigger's own UPDATE has
        // nothing further to correct.
        for (const char *kind : {"INSERT", "UPDATE OF Betrag"})
            raw(QByteArray("CREATE TRIGGER \"vtr_cur_T_0") + (kind[0] == 'I' ? "i" : "u") + "\" AFTER " + kind
                + " ON T WHEN typeof(new.Betrag) = 'real' AND new.Betrag <> vtr_round4(new.Betrag) BEGIN UPDATE T SET "
                  "Betrag = vtr_round4(Betrag) WHERE rowid = new.rowid; END");
    };
    // Passes 0 and 1 use the triggers the table was made with, 2 and 3 the earlier ones. Odd
    // passes run inside a transaction. The exchange happens once, at pass 2, and stays in force
    // for pass 3.
    for (const int pass : {0, 1, 2, 3}) {
        const bool inTransaction = pass % 2 == 1;
        if (pass == 2)
            earlierTriggers();
        for (const auto &w : writers) {
            SCOPED_TRACE(std::string(w.name) + (inTransaction ? " in a transaction" : "")
                         + (pass >= 2 ? ", earlier triggers" : ""));
            db.execute("DELETE FROM T");
            if (inTransaction)
                db.beginTrans();
            w.insert();
            // The factor 1 takes the column type away, so this sees the stored number and would
            // show a missing rounding.
            EXPECT_EQ(db.scalar("SELECT Betrag * 1 FROM T WHERE Name = ?", {w.name}), QVariant(w.inserted));
            w.update();
            EXPECT_EQ(db.scalar("SELECT Betrag * 1 FROM T WHERE Name = ?", {w.name}), QVariant(w.updated));
            // Refused single rows leave nothing and keep the transaction going.
            EXPECT_EQ(errorOf([&] { db.execute("INSERT INTO T (Name, Betrag) VALUES ('viel zu lang', 1.5)",
                                               ExecuteMode::FailOnError); }),
                      vtr::err::ValueTooLong);
            // The writer's own row already has this name, so the unique index refuses the new
            // record.
            EXPECT_EQ(errorOf([&] { addNew(w.name, 1.5); }), vtr::err::DuplicateKey);
            EXPECT_EQ(errorOf([&] { edit(w.name, 1e300); }), vtr::err::Overflow);
            // So does a refused update of the one row of a rowid; one that
            // passes is rounded as every other write.
            const QVariant key = db.scalar("SELECT rowid FROM T WHERE Name = ?", {w.name});
            EXPECT_EQ(errorOf([&] { db.execute("UPDATE T SET Betrag = 7.5, Name = 'viel zu lang' WHERE rowid = ?", {key},
                                               ExecuteMode::FailOnError); }),
                      vtr::err::ValueTooLong);
            // 5.00016 is stored as 5.0002, so a write addressed by rowid is rounded like the
            // others.
            db.execute("UPDATE T SET Betrag = ? WHERE rowid = ?", {5.00016, key}, ExecuteMode::FailOnError);
            EXPECT_EQ(db.scalar("SELECT Betrag * 1 FROM T WHERE Name = ?", {w.name}), QVariant(5.0002));
            // Puts the writer's result back, because the check after the commit expects it again.
            db.execute("UPDATE T SET Betrag = ? WHERE rowid = ?", {w.updated, key}, ExecuteMode::FailOnError);
            // A statement of several rows that fails on its second leaves none.
            db.execute("INSERT INTO T (Name, Betrag) VALUES ('a', 1), ('b', 2)", ExecuteMode::FailOnError);
            // The writer's row and a would pass, but b gets a name of twelve characters in Text
            // 10. A row left behind would hold 9.99999 rounded to 10 and be found by the count
            // below.
            EXPECT_EQ(errorOf([&] { db.execute("UPDATE T SET Betrag = 9.99999, Name = IIf(Name = 'b', 'viel zu lang', Name)",
                                               ExecuteMode::FailOnError); }),
                      vtr::err::ValueTooLong);
            EXPECT_EQ(db.scalar("SELECT Count(*) FROM T WHERE Betrag > 9"), QVariant(0));
            if (inTransaction)
                db.commitTrans();
            // The writer's row, a and b; the refused inserts must not turn up after the commit
            // either.
            EXPECT_EQ(db.scalar("SELECT Count(*) FROM T"), QVariant(3));
            EXPECT_EQ(db.scalar("SELECT Betrag * 1 FROM T WHERE Name = ?", {w.name}), QVariant(w.updated));
        }
    }
    // Beyond the Currency range there are no places to round: the value
    // stays as written (and reads back as an overflow) without harming the
    // connection.
    raw("INSERT INTO T (Name, Betrag) VALUES ('gross', 1e16)");
    EXPECT_EQ(db.scalar("SELECT Betrag * 1 FROM T WHERE Name = 'gross'"), QVariant(1e16));
    // Read as a Currency column the value is out of range and raises the error, while the same
    // value times 1 is an ordinary double.
    EXPECT_EQ(errorOf([&] { db.scalar("SELECT Betrag FROM T WHERE Name = 'gross'"); }), vtr::err::Overflow);
    EXPECT_EQ(db.execute("UPDATE T SET Betrag = 0.12345 WHERE Name = 'gross'"), 1);
    // The row can be brought back into range by an ordinary update, and 0.12345 is then rounded to
    // the even digit, 0.1234.
    EXPECT_EQ(db.scalar("SELECT Betrag * 1 FROM T WHERE Name = 'gross'"), QVariant(0.1234));
}

// A Date/Time column reads its stored texts as a date, a time or both, and
// any other text (an impossible day, a stray character) as the text itself.
TEST_P(Schema, DateColumnsReadTheirStoredForms)
{
    makeTable("T", {Field("ID", FieldType::Long), Field("Wann", FieldType::Date)});
    // Pairs a stored text with the value expected on reading. 30 February, a year 0 and an hour 25
    // have the right shape but are no valid date or time; the form with a T and those with a
    // letter inside fail on their shape. Such texts come back unchanged and not as Null or an
    // error.
    const struct {
        const char *stored;
        QVariant read;
    } cases[] = {
        {"2005-03-01", QDate(2005, 3, 1)},
        {"14:30:15", QTime(14, 30, 15)},
        {"2005-03-01 14:30:15", QDateTime(QDate(2005, 3, 1), QTime(14, 30, 15))},
        {"2024-02-29 00:00:01", QDateTime(QDate(2024, 2, 29), QTime(0, 0, 1))},
        {"2005-02-30", QStringLiteral("2005-02-30")},
        {"0000-01-01", QStringLiteral("0000-01-01")},
        {"25:00:00", QStringLiteral("25:00:00")},
        {"2005-03-01T14:30:15", QStringLiteral("2005-03-01T14:30:15")},
        {"2005-03-0x", QStringLiteral("2005-03-0x")},
        {"12:3a:00", QStringLiteral("12:3a:00")},
    };
    // Numbers the rows in the order of the array, so that the second loop can walk the recordset
    // and the array side by side.
    int id = 0;
    for (const auto &c : cases)
        db.execute("INSERT INTO T (ID, Wann) VALUES (?, ?)", {++id, QString::fromLatin1(c.stored)});
    Recordset rs = db.openRecordset("SELECT Wann FROM T ORDER BY ID", RecordsetType::Snapshot);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // Stops the test if a row is missing, before a value is asked of a recordset that has run
        // out.
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(rs.value("Wann"), c.read);
        rs.moveNext();
    }
}

// Compaction keeps every row: the file into a new copy (the source closed),
// the server in place by its VACUUM (ANALYZE) while a station has it open.
TEST_P(Schema, CompactionKeepsTheRows)
{
    makeTable("Artikel", {autoNumber("ID"), text("Nummer", 30)});
    {
        // One transaction around the 2000 inserts spares a commit for each of them.
        Transaction tx(db);
        for (int i = 0; i < 2000; ++i)
            db.execute("INSERT INTO Artikel (Nummer) VALUES (?)", {QString::number(i)});
        tx.commit();
    }
    // The numbers run from 1 to 2000, so exactly 500 rows remain and the table has space to give
    // back.
    db.execute("DELETE FROM Artikel WHERE ID > 500");
    if (!onServer()) {
        // The file is compacted from its path, so the connection to it is closed first.
        db.close();
        const QString copy = dir.filePath("kompakt.mdb");
        Database::compact(path, password, copy, password);
        Database c = Database::open(copy, OpenOptions{false, false, password});
        EXPECT_EQ(c.scalar("SELECT Count(*) FROM Artikel"), QVariant(500));
        // A file cannot be compacted into a server database; the two kinds of target must not be
        // mixed.
        EXPECT_EQ(errorOf([&] { Database::compact(path, password, "postgresql://127.0.0.1/x", password); }),
                  dberr::InvalidOperation);
        return;
    }
    // Reads the server's own statistics for the table, whose name is in lower case there. The
    // result is one text with the times of the last vacuum and the last analyze, or none in the
    // place of a time not yet recorded.
    auto vacuumed = [&] {
        return serverRows("SELECT coalesce(last_vacuum::text, 'none') || ' ' || coalesce(last_analyze::text, 'none') "
                          "FROM pg_stat_user_tables WHERE relname = 'artikel'")
            .value(0);
    };
    // Fixes the starting point. It also shows that the query finds the table, without which the
    // later check for a missing none would pass on an empty text.
    EXPECT_EQ(vacuumed(), QStringLiteral("none none"));
    // Source and target are the same, which means in place; db stays open meanwhile as the station
    // at work.
    Database::compact(path, password, path, password);
    const QString first = vacuumed();
    EXPECT_FALSE(first.contains(u"none")) << first.toStdString();
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Artikel"), QVariant(500));
    // An empty target counts as in place too, and 0 stands for no error.
    EXPECT_EQ(errorOf([&] { Database::compact(path, password, QString(), password); }), 0);
    EXPECT_EQ(errorOf([&] { Database::compact(path, "falsch", path, "falsch"); }), vtr::err::WrongPassword);
    // The reverse of the file case: a server database is not compacted into a file, and the check
    // below makes sure that no file is left behind by the attempt.
    EXPECT_EQ(errorOf([&] { Database::compact(path, password, dir.filePath("kopie.mdb"), password); }),
              dberr::InvalidOperation);
    EXPECT_FALSE(QFile::exists(dir.filePath("kopie.mdb")));
}

// Compaction starts the counters again: an emptied table's AutoNumber at 1,
// the others after their highest number. On the server only while no
// station has the database open (a station may hold a number it took).
TEST_P(Schema, CompactionStartsTheAutoNumbersAgain)
{
    makeTable("Rechnung", {autoNumber("ID"), text("Nr", 10)});
    makeTable("Kunden", {autoNumber("ID"), text("Nr", 10)});
    // Both counters reach 5. Afterwards Rechnung is emptied and Kunden keeps the numbers 1 and 2,
    // which gives the two cases of the rule.
    for (int i = 0; i < 5; ++i) {
        db.execute("INSERT INTO Rechnung (Nr) VALUES ('r')");
        db.execute("INSERT INTO Kunden (Nr) VALUES ('k')");
    }
    db.execute("DELETE FROM Rechnung");
    db.execute("DELETE FROM Kunden WHERE ID > 2");
    // Inserts a row in each table and reads its number back through the name neu. A table may hold
    // one such row at a time, so rows from an earlier call have to be deleted before the next.
    auto nextNumbers = [&](Database &d) {
        d.execute("INSERT INTO Rechnung (Nr) VALUES ('neu')");
        d.execute("INSERT INTO Kunden (Nr) VALUES ('neu')");
        return std::pair{d.scalar("SELECT ID FROM Rechnung WHERE Nr = 'neu'").toInt(),
                         d.scalar("SELECT ID FROM Kunden WHERE Nr = 'neu'").toInt()};
    };
    if (!onServer()) {
        db.close();
        const QString copy = dir.filePath("kompakt.mdb");
        Database::compact(path, password, copy, password);
        Database c = Database::open(copy, OpenOptions{false, false, password});
        // The emptied table begins at 1 again, and the other goes on at 3 after its highest number
        // 2.
        EXPECT_EQ(nextNumbers(c), std::pair(1, 3));
        return;
    }
    // A station open: the vacuum runs, the counters go on.
    Database::compact(path, password, path, password);
    // With db open the counters stay where they were: five numbers were used in each table, so
    // both give 6.
    EXPECT_EQ(nextNumbers(db), std::pair(6, 6));
    // Restores the state from before, as the call above added a row with number 6 to each table.
    db.execute("DELETE FROM Rechnung");
    db.execute("DELETE FROM Kunden WHERE ID > 2");
    // Closing the last station is what lets the second compaction reset the counters.
    db.close();
    Database::compact(path, password, path, password);
    Database again = Database::open(path, OpenOptions{false, false, password});
    EXPECT_EQ(nextNumbers(again), std::pair(1, 3));
}

// Runs the tests above once for each backend that backends() returns; backendName supplies the
// part of the test name that tells them apart.
INSTANTIATE_TEST_SUITE_P(Backends, Schema, ::testing::ValuesIn(vtr::db::test::backends()), vtr::db::test::backendName);
