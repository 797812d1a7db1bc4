// The schema upgrade: its order, the column conversions, the added columns
// with their fills, and the rule that a failing step is undone whole and
// logged while the others go on.
#include "UpgradeFixture.h"
#include "tests/support/ScriptedUi.h"

#include "app/core/GlobalData.h"
#include "platform/base/AppError.h"
#include "platform/text/Codec.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestSupport.h"

#include <set>
#include <tuple>
#include <sqlite3.h>

namespace {

using namespace upgradetest;
using vtr::db::FieldType;

// Pins the list that the upgrade runs through. The number of a step is its index plus one, so
// steps[27] is step 28. The other tests name steps by that number in their hooks and expected
// failures, so inserting a step in the middle shifts those numbers too.
TEST(UpgradeSteps, SixtySevenStepsInTheirOrder)
{
    const std::vector<UpgradeStepInfo> steps = upgradeSteps();
    // Asserted, not just expected: the landmark checks below index up to steps[66], which a
    // shorter list would not have.
    ASSERT_EQ(steps.size(), 67u);
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].number, int(i) + 1) << steps[i].title.toStdString();
    // A few landmarks of the order that later steps rely on.
    EXPECT_TRUE(steps[7].title.contains(QLatin1String("ArtikelLieferanten")));
    EXPECT_TRUE(steps[27].title.contains(QLatin1String("Artikel.Name")));
    EXPECT_TRUE(steps[34].title.contains(QLatin1String("RechnungsDetail.Zusatz1")));
    EXPECT_TRUE(steps[61].title.contains(QLatin1String("UpdateKassenBuch")));
    EXPECT_TRUE(steps[62].title.contains(QLatin1String("RueckgabeVonID")));
    EXPECT_TRUE(steps[63].title.contains(QLatin1String("LieferDateien")));
    EXPECT_TRUE(steps[64].title.contains(QLatin1String("TerminalTrace")));
    EXPECT_TRUE(steps[65].title.contains(QLatin1String("Rueckgaben")));
    EXPECT_TRUE(steps[66].title.contains(QLatin1String("Bestellung.LieferungID")));
    EXPECT_TRUE(steps[66].title.contains(QLatin1String("RechnungsDetail.VKPreisEinheit")));
}

// Adds nothing to the fixture. It gives the TEST_F cases their own suite, apart from UpgradeOn,
// whose cases take a parameter and run once per backend.
class Upgrade : public UpgradeFixture {};

// The main path once on the file and once on a server database (skipped
// without a test server).
class UpgradeOn : public UpgradeFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        // The choice of backend has to stand before a test calls makeDelivered(), which prepares
        // the database to be upgraded.
        onServer = GetParam();
        // The && keeps the file run from ever constructing the server object. On the server run
        // the object is created first and then asked for its location; an empty one means there is
        // nothing to connect to, so the case is skipped and not failed.
        if (onServer && server.emplace().location().isEmpty())
            GTEST_SKIP() << "no test server (VTR_PG_URL, VTR_PG_PASSWORD)";
    }
};

// Bool() yields false and true, so each TEST_P of UpgradeOn runs once with onServer off and once
// with it on.
INSTANTIATE_TEST_SUITE_P(Backends, UpgradeOn, ::testing::Bool(), vtr::test::BackendName);

// Checks three things in turn: rows entered in the old layout survive, the layout equals one built
// directly from currentSchema(), and a repeated run alters neither layout nor data.
TEST_P(UpgradeOn, DeliveredLayoutBecomesTheCurrentOneAndASecondRunChangesNothing)
{
    makeDelivered();
    exec(QStringLiteral("INSERT INTO Artikel (Nummer, WarenGruppe, Name, BestellNummer, LieferantID, EKPreis, VKPreis) "
                        "VALUES ('1001', 'Obst', 'Apfel', 'B-7', 3, 0.4, 0.99)"));
    exec(QStringLiteral("INSERT INTO Kunden (KundenNummer, Name_1) VALUES ('K1', 'Meier')"));
    exec(QStringLiteral("INSERT INTO Rechnung (Maschine, KundenNummer, Betrag_Gesamt) VALUES ('KASSE1', 4, 0.99)"));
    exec(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, ArtikelNummer, ArtikelName, VKPreis_Brutto, "
                        "VKPreis_Netto) VALUES (1, '1001', 'Apfel', 0.99, 0.8319)"));

    const UpgradeResult first = upgrade();
    EXPECT_TRUE(first.failures.empty()) << describe(first.failures).toStdString();
    // The rows are kept through the conversions.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name FROM Artikel WHERE Nummer = '1001'")).toString(), "Apfel");
    // Compared exactly and not with a tolerance: the price has to come back as the same double
    // that was entered.
    EXPECT_EQ(scalar(QStringLiteral("SELECT VKPreis FROM Artikel WHERE Nummer = '1001'")).toDouble(), 0.99);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name_1 FROM Kunden WHERE KundenNummer = 'K1'")).toString(), "Meier");
    EXPECT_EQ(scalar(QStringLiteral("SELECT ArtikelName FROM RechnungsDetail WHERE RechnungID = 1")).toString(),
              "Apfel");

    // The reference is built as a file in the test folder on both runs. describeSchema() therefore
    // has to give the same lines for a server database as for a file, or the server run fails
    // here.
    vtr::db::Database reference = vtr::db::Database::create(folder() + QStringLiteral("ref.mdb"));
    for (const vtr::core::TableSpec &t : vtr::core::currentSchema())
        vtr::core::createTable(reference, t, runDay());
    const QStringList current = vtr::core::describeSchema(reference);
    EXPECT_EQ(vtr::core::describeSchema(db), current);

    // Taken after the first run, because that run legitimately changes the data through its fills.
    // Only the second run must leave the dump as it is.
    const QStringList data = dataDump();
    const UpgradeResult second = upgrade();
    EXPECT_TRUE(second.failures.empty()) << describe(second.failures).toStdString();
    EXPECT_EQ(vtr::core::describeSchema(db), current);
    EXPECT_EQ(dataDump(), data);
    // Looked at after both runs, so neither of the two, which had no failures, may have left a log
    // behind.
    EXPECT_FALSE(QFile::exists(first.logPath));
}

// A database upgraded by a release before the returns table: the returns it
// paid out (return receipts naming their sale) are taken into the table, so
// they still limit later returns of that sale.
TEST_P(UpgradeOn, ReturnReceiptsOfBeforeCountAsReturns)
{
    makeDelivered();
    // This first run is needed for the column RueckgabeVonID, which the inserts below use and
    // which step 63 deals with. Dropping Rueckgaben afterwards gives the state of a database that
    // has the link but not yet the returns table, so the second run has to create and fill it.
    ASSERT_TRUE(upgrade().failures.empty());
    db.deleteTableDef(QStringLiteral("Rueckgaben"));
    exec(QStringLiteral("INSERT INTO Rechnung (RechnungID, Maschine, ZahlArt) VALUES (7, 'KASSE1', 'BAR')"));
    exec(QStringLiteral("INSERT INTO Rechnung (RechnungID, Maschine, PersonalNummer, ZahlArt, RueckgabeVonID) "
                        "VALUES (8, 'KASSE2', 3, 'RUECKGABE', 7)"));
    // A return receipt of before the link knows no sale and stays out.
    exec(QStringLiteral("INSERT INTO Rechnung (RechnungID, Maschine, ZahlArt) VALUES (9, 'KASSE2', 'RUECKGABE')"));
    // One line for each of the two return receipts. Both carry negative counts, as a return does;
    // they differ in that receipt 8 names sale 7 and receipt 9 names none.
    for (const auto &[id, sn, count] : {std::tuple{8, "SN-1", -2.0}, {9, "", -1.0}})
        exec(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, Maschine, Datum, Zeit, PersonalNummer, "
                            "ArtikelNummer, SNNummer, Buchungs_Menge, Menge, VKPreis_Brutto) "
                            "VALUES (?, 'KASSE2', ?, ?, 3, '100', ?, ?, -6, 1.25)"),
             {id, QDate(2026, 1, 5), QTime(9, 30), QString::fromLatin1(sn), count});

    const UpgradeResult r = upgrade();
    EXPECT_TRUE(r.failures.empty()) << describe(r.failures).toStdString();
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Rueckgaben"), vtr::db::RecordsetType::Snapshot);
    // Each record becomes one string, so a single comparison covers the number of rows and all the
    // listed columns, and a mismatch prints the whole row.
    QStringList rows;
    for (; !rs.eof(); rs.moveNext())
        rows << QStringLiteral("%1<-%2 %3 %4 %5 %6 %7x%8 @%9")
                    .arg(rs.value(QStringLiteral("RechnungID")).toInt())
                    .arg(rs.value(QStringLiteral("RueckgabeID")).toInt())
                    .arg(rs.text(QStringLiteral("Maschine")))
                    .arg(rs.value(QStringLiteral("PersonalNummer")).toInt())
                    .arg(rs.text(QStringLiteral("ArtikelNummer")), rs.text(QStringLiteral("SNNummer")))
                    .arg(rs.value(QStringLiteral("Buchungs_Menge")).toDouble())
                    .arg(rs.value(QStringLiteral("Menge")).toDouble())
                    .arg(rs.value(QStringLiteral("VKPreis_Brutto")).toDouble());
    // Receipt 8 gives the only row: sale 7, returned by receipt 8. The signs are turned on the
    // way, so the stored -2 and -6 become 2 and 6, while the price of 1.25 is taken as it is. The
    // line of receipt 9 must not appear.
    EXPECT_EQ(rows, QStringList{QStringLiteral("7<-8 KASSE2 3 100 SN-1 2x6 @1.25")});
}

// Everything the engine layer keeps about a database's layout, as lines to
// compare: each table's columns as the layer reads them (type, size,
// default, zero length, required, AutoNumber, place), each stored object's
// SQL (tables with their column declarations, CHECKs and defaults, indexes,
// the Currency rounding triggers), each column as the engine declares it,
// and the layer's own field catalogue.
QStringList catalogue(vtr::db::Database &db)
{
    QStringList out;
    QStringList tables = db.tableNames();
    // Sorted because an upgraded database and a new one need not have created their tables in the
    // same order, and the lists are compared line by line in the end.
    std::sort(tables.begin(), tables.end());
    // The default is written with its type name as well as its text. Otherwise a number 0 and a
    // text "0", or no default and an empty text, would give the same line.
    for (const QString &t : tables)
        for (const vtr::db::Field &f : db.tableDef(t).fields())
            out << QStringLiteral("field %1.%2 type=%3 size=%4 default=%5/%6 azl=%7 req=%8 attr=%9 pos=%10")
                       .arg(t, f.name())
                       .arg(int(f.type()))
                       .arg(f.size())
                       .arg(QString::fromLatin1(f.defaultValue().typeName()), f.defaultValue().toString())
                       .arg(f.allowZeroLength())
                       .arg(f.required())
                       .arg(f.attributes())
                       .arg(f.ordinalPosition());
    // The handle is used as a SQLite connection, so this function may only be given a file
    // database. Its callers are TEST_F cases for that reason; a UpgradeOn case must not call it on
    // its server run.
    auto *h = static_cast<sqlite3 *>(db.nativeHandle());
    // Runs one query and returns each row as a line with its columns joined by "|". The prepare is
    // checked with EXPECT because ASSERT would need a function that returns nothing. If it fails,
    // st stays null, the loop is skipped, finalizing null does nothing, and the result is an empty
    // list.
    auto rows = [&](const QString &sql) {
        QStringList lines;
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK) << sql.toStdString();
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            QStringList cols;
            // Null is written out as a word of its own, since as text it would look the same as an
            // empty string. The type is asked before the text because reading the text may convert
            // the value, after which SQLite no longer defines the type.
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                cols << (sqlite3_column_type(st, i) == SQLITE_NULL
                             ? QStringLiteral("<null>")
                             : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))));
            // simplified() folds runs of blanks and line breaks into one blank, so SQL that
            // differs only in its layout counts as equal.
            lines << cols.join(u'|').simplified();
        }
        sqlite3_finalize(st);
        return lines;
    };
    // sqlite_sequence is SQLite's own table for AUTOINCREMENT counters and no part of the layout.
    // Ordering by type and name takes the order of creation out of the comparison.
    out << rows(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name <> 'sqlite_sequence' "
                               "ORDER BY type, name"));
    // table_info does not say which table a row belongs to, so the table name is put in front.
    // Without it, a column missing in one table could be hidden by an equal one in another.
    for (const QString &t : tables)
        for (const QString &c : rows(QStringLiteral("PRAGMA table_info(\"%1\")").arg(t)))
            out << QStringLiteral("column %1 %2").arg(t, c);
    out << rows(QStringLiteral("SELECT * FROM __vtr_fields ORDER BY tbl, name"));
    return out;
}

// Every table, column, default, index and trigger as a new database has them.
void expectEqualsANewDatabase(UpgradeFixture &f)
{
    // The new database is created for the same run day as the upgraded one, so nothing that
    // depends on the day can differ. The ASSERT leaves only this helper and not the calling test,
    // which is why the tests call it as their last statement.
    const QString path = f.folder() + QStringLiteral("neu.mdb");
    ASSERT_TRUE(CreateNewShopDatabase(path, QString(), {QStringLiteral("1234"), f.runDay()}).created);
    vtr::db::Database fresh = vtr::db::Database::open(path);
    const QStringList expected = catalogue(fresh);
    const QStringList upgraded = catalogue(f.db);
    // Guards the comparison itself: if the queries in catalogue() returned nothing, two nearly
    // empty lists would agree and the test would prove nothing.
    EXPECT_GT(expected.size(), 500);
    // The two loops name each line that is missing or surplus, which is far easier to read than
    // two long lists printed whole. They ignore order and repetition, so the equality check after
    // them is still needed.
    for (const QString &line : expected)
        EXPECT_TRUE(upgraded.contains(line)) << "missing after the upgrade: " << line.toStdString();
    for (const QString &line : upgraded)
        EXPECT_TRUE(expected.contains(line)) << "only after the upgrade: " << line.toStdString();
    EXPECT_EQ(upgraded, expected);
}

// A row in Artikel and a line in RechnungsDetail are put in first, so the conversions and fills
// run over real data before the layout is compared.
TEST_F(Upgrade, ResultEqualsANewDatabase)
{
    makeDelivered();
    exec(QStringLiteral("INSERT INTO Artikel (Nummer, WarenGruppe, Name, BestellNummer, LieferantID, EKPreis, VKPreis) "
                        "VALUES ('1001', 'Obst', 'Apfel', 'B-7', 3, 0.4, 0.99)"));
    exec(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, ArtikelNummer, ArtikelName, VKPreis_Netto) "
                        "VALUES (1, '1001', 'Apfel', 0.8319)"));
    const UpgradeResult r = upgrade();
    ASSERT_TRUE(r.failures.empty()) << describe(r.failures).toStdString();
    expectEqualsANewDatabase(*this);
}

// The receipt lines' conversions are done already, so no step rebuilds the
// table after the text columns were added: the lines still hold the empty
// text in them, and the columns still end with their own definitions.
TEST_F(Upgrade, ResultEqualsANewDatabaseWithoutTheLinesConversions)
{
    makeDelivered();
    exec(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, ArtikelNummer, ArtikelName, VKPreis_Netto) "
                        "VALUES (1, '1001', 'Apfel', 0.8319)"));
    // These two fields have the form the conversions would produce: text of 100 that accepts empty
    // text and defaults to it, and a Double with default 0. With them in place before the run, the
    // steps for both columns find nothing to convert.
    vtr::db::Field name(QStringLiteral("ArtikelName"), FieldType::Text, 100);
    name.setAllowZeroLength(true);
    name.setDefaultValue(QString(QLatin1String("")));
    vtr::db::Field net(QStringLiteral("VKPreis_Netto"), FieldType::Double);
    net.setDefaultValue(0);
    vtr::db::TableDef lines = db.tableDef(QStringLiteral("RechnungsDetail"));
    lines.alterField(QStringLiteral("ArtikelName"), name);
    lines.alterField(QStringLiteral("VKPreis_Netto"), net);

    const UpgradeResult r = upgrade();
    ASSERT_TRUE(r.failures.empty()) << describe(r.failures).toStdString();
    // Joins six columns with five bars. In SQL, joining with Null gives Null, so the result is
    // exactly five bars only if each of the six columns holds an empty text; a single Null would
    // make the whole value Null.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SNNummer || '|' || LangText || '|' || BestellNummer || '|' || Zusatz1 || '|' "
                                    "|| Zusatz2 || '|' || PreisInfo FROM RechnungsDetail")),
              QVariant(QStringLiteral("|||||")));
    expectEqualsANewDatabase(*this);
}

// The stored rows of the tables the upgrade converts, value by value with
// the engine's storage class, as the upgrade gave them when every
// conversion copied its table: rows from before the added columns, Nulls,
// a text of the old full width, a price of four places.
TEST_F(Upgrade, ConvertedTablesStoreTheirRowsAsACopyDid)
{
    makeDelivered();
    // The name has exactly 30 characters, the full width of the column before its conversion to
    // 100, so a conversion that cut off even one character would show.
    exec(QStringLiteral("INSERT INTO Artikel (Nummer, WarenGruppe, Name, BestellNummer, LieferantID, EKPreis, VKPreis) "
                        "VALUES ('1001', 'Obst', ?, 'B-7', 3, 0.4, 0.99)"),
         {QStringLiteral("Apfel Elstar aus dem Altenland")});
    // A Null name and a price given as a whole number. The price has to be stored as a floating
    // value, seen below as 2:2.0, and the Null has to remain Null.
    exec(QStringLiteral("INSERT INTO Artikel (Nummer, Name, VKPreis) VALUES ('1002', NULL, 2)"));
    exec(QStringLiteral("INSERT INTO Bestellung (Maschine, Datum, Zeit, ArtikelNummer, ArtikelName, Menge, VKPreis) "
                        "VALUES ('KASSE1', '2024-05-02', '10:15:00', '1001', 'Apfel', 2, 1.98)"));
    exec(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, ArtikelNummer, ArtikelName, VKPreis_Brutto, "
                        "VKPreis_Netto) VALUES (1, '1001', 'Apfel', 0.99, 0.8319)"));
    // This line has no matching article and no net price. Its purchase price therefore stays Null,
    // while its goods group still comes out of its name.
    exec(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, ArtikelNummer, ArtikelName, VKPreis_Netto) "
                        "VALUES (1, '419000', 'Zeitschrift', NULL)"));
    const UpgradeResult r = upgrade();
    ASSERT_TRUE(r.failures.empty()) << describe(r.failures).toStdString();

    QStringList stored;
    auto *h = static_cast<sqlite3 *>(db.nativeHandle());
    for (const char *table : {"Artikel", "Bestellung", "RechnungsDetail"}) {
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(h, QByteArray("SELECT rowid, * FROM \"") + table + "\" ORDER BY rowid", -1, &st,
                                     nullptr),
                  SQLITE_OK);
        // Each value is written as "class:text" with SQLite's type codes: 1 integer, 2 floating, 3
        // text, 5 Null. So "3:" is an empty text and "5:" a Null, and 1:0 differs from 2:0.0
        // although both are zero.
        while (sqlite3_step(st) == SQLITE_ROW) {
            QString row = QString::fromLatin1(table);
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                row += QStringLiteral("|%1:%2").arg(sqlite3_column_type(st, i)).arg(
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))));
            stored << row;
        }
        sqlite3_finalize(st);
    }
    // The rowid comes first, then the columns in order. For article 1001 the supplier column is
    // gone and 0.99 appears twice more at the end, copied into VKPreis2 and VKPreis3. The first
    // receipt line takes 0.4 and Obst from that article; the second finds no article and keeps 5:
    // for the purchase price. A new column or a changed default has to be carried into these rows.
    const QStringList expected = {
        "Artikel|1:1|3:1001|3:Obst|3:Apfel Elstar aus dem Altenland|3:B-7|5:|2:0.4|2:0.99|5:|5:|5:|1:0|1:0|1:0|1:0|1:0|5:|5:|1:0|3:|3:|2:0.99|2:0.99",
        "Artikel|1:2|3:1002|5:|5:|5:|5:|5:|2:2.0|5:|5:|5:|1:0|1:0|1:0|1:0|1:0|5:|5:|1:0|3:|3:|2:2.0|2:2.0",
        "Bestellung|1:1|1:1|3:KASSE1|3:2024-05-02|3:10:15:00|5:|5:|3:1001|3:Apfel|5:|2:2.0|5:|5:|2:1.98|5:|5:|1:0|3:|3:|3:|3:|3:|3:|1:0|2:0.0",
        "RechnungsDetail|1:1|1:1|5:|5:|5:|5:|5:|5:|3:1001|3:Apfel|5:|5:|5:|2:0.99|2:0.8319|5:|3:|2:0.4|3:Obst|3:|3:|3:|3:|3:|2:0.99|2:0.0",
        "RechnungsDetail|1:2|1:1|5:|5:|5:|5:|5:|5:|3:419000|3:Zeitschrift|5:|5:|5:|5:|5:|5:|3:|5:|3:Zeitungen / Zeitschriften|3:|3:|3:|3:|3:|5:|2:0.0",
    };
    EXPECT_EQ(stored, expected) << stored.join(u'\n').toStdString();
}

// ---------------------------------------------------------------- conversions

struct ConversionCase {
    const char *name;
    // Optional change to the delivered database. It runs after the rows are in and before the
    // upgrade; null means the case upgrades the database as delivered.
    std::function<void(UpgradeEnv &)> before;
    const char *table;
    const char *column;
    FieldType type;
    // Checked only for Text columns; the Double case passes 0 as a filler.
    int size;
    // Counted from 0. Artikel begins with Nummer, WarenGruppe, Name, so Name is at 2.
    int position;
    int failedStep; // 0: none
};

// Each case upgrades a database of its own and states how one column must look afterwards and
// which step, if any, may fail. The checks on the rows are the same for all cases: whether a
// conversion ran, was not needed, was blocked or was undone, the values must be the same.
TEST(UpgradeConversion, Cases)
{
    const ConversionCase cases[] = {
        {"Text 30 becomes Text 100 in its place", nullptr, "Artikel", "Name", FieldType::Text, 100, 2, 0},
        {"Text 50 is untouched",
         [](UpgradeEnv &f) {
             // The column is wider than the delivered 30 but not yet 100. Its size must still be
             // 50 afterwards, so the step acts on the old width and does not simply force 100.
             // Empty text stays allowed because article 2 already holds one.
             vtr::db::Field wider(QStringLiteral("Name"), FieldType::Text, 50);
             wider.setAllowZeroLength(true);
             f.db.tableDef(QStringLiteral("Artikel")).alterField(QStringLiteral("Name"), wider);
         },
         "Artikel", "Name", FieldType::Text, 50, 2, 0},
        {"Currency becomes Double in its place", nullptr, "RechnungsDetail", "VKPreis_Netto", FieldType::Double, 0, 13, 0},
        {"a leftover Name_tmp blocks only its own step",
         [](UpgradeEnv &f) {
             // The conversion needs Name_tmp for itself, so a column of that name makes step 29
             // fail. ArtikelName then keeps its 30 characters, while steps 28 and 30 onwards go
             // through.
             f.db.tableDef(QStringLiteral("Bestellung"))
                 .appendField(vtr::db::Field(QStringLiteral("Name_tmp"), FieldType::Text, 100));
         },
         "Bestellung", "ArtikelName", FieldType::Text, 30, 7, 29},
        {"a fault in the step leaves the table as it was",
         [](UpgradeEnv &f) {
             // The hook is called with the step number before that step is committed. Throwing
             // there fails step 28 after its work, so the size of 30 expected below shows that the
             // work was rolled back.
             f.beforeCommit = [](int step) {
                 if (step == 28)
                     throw vtr::AppError(3051, QStringLiteral("test"), QStringLiteral("injected"));
             };
         },
         "Artikel", "Name", FieldType::Text, 30, 2, 28},
    };
    for (const ConversionCase &c : cases) {
        SCOPED_TRACE(c.name);
        UpgradeEnv f;
        f.makeDelivered();
        // The values that a conversion could spoil: a text, an empty text and a Null for the
        // names; four decimal places, a Null and a negative number for the prices.
        for (const char *sql : {"INSERT INTO Artikel (Nummer, Name) VALUES ('1', 'Apfel')",
                                "INSERT INTO Artikel (Nummer, Name) VALUES ('2', '')",
                                "INSERT INTO Artikel (Nummer, Name) VALUES ('3', NULL)",
                                "INSERT INTO Bestellung (ArtikelNummer, ArtikelName) VALUES ('1', 'Apfel')",
                                "INSERT INTO RechnungsDetail (RechnungID, ArtikelName, VKPreis_Netto) VALUES (1, 'Apfel', 1.2345)",
                                "INSERT INTO RechnungsDetail (RechnungID, ArtikelName, VKPreis_Netto) VALUES (2, 'Birne', NULL)",
                                "INSERT INTO RechnungsDetail (RechnungID, ArtikelName, VKPreis_Netto) VALUES (3, 'Kiwi', -0.5)"})
            f.exec(QString::fromLatin1(sql));
        // Read before c.before runs, so a Name_tmp added by a case is not taken for one of the
        // delivered columns.
        QStringList namesBefore = f.db.tableDef(QString::fromLatin1(c.table)).fieldNames();
        // The upgrade also removes LieferantID and renames BestellNummer to FreiFeld. The list is
        // adjusted to that, so the loop below compares positions with the names the columns have
        // afterwards. On a table without these names both calls change nothing.
        namesBefore.removeOne(QStringLiteral("LieferantID")); // the supplier move's changes
        namesBefore.replaceInStrings(QStringLiteral("BestellNummer"), QStringLiteral("FreiFeld"));
        if (c.before)
            c.before(f);
        const UpgradeResult r = f.upgrade();

        const vtr::db::TableDef t = f.db.tableDef(QString::fromLatin1(c.table));
        const vtr::db::Field col = t.field(QString::fromLatin1(c.column));
        EXPECT_EQ(col.type(), c.type);
        if (c.type == FieldType::Text) {
            EXPECT_EQ(col.size(), c.size);
        }
        EXPECT_EQ(col.ordinalPosition(), c.position);
        // Only the delivered columns are compared; those the upgrade adds follow after them.
        // value(i) returns an empty string past the end, so a lost column shows as a mismatch and
        // not as a crash.
        for (int i = 0; i < namesBefore.size(); ++i)
            EXPECT_EQ(t.fieldNames().value(i), namesBefore.at(i)); // every column in its place

        // Values, empty texts and Nulls kept.
        EXPECT_EQ(f.scalar(QStringLiteral("SELECT Name FROM Artikel WHERE Nummer='1'")).toString(), "Apfel");
        EXPECT_EQ(f.scalar(QStringLiteral("SELECT Name FROM Artikel WHERE Nummer='2'")).toString(), "");
        // Needed beside the line above, because a Null also turns into an empty string through
        // toString().
        EXPECT_FALSE(f.scalar(QStringLiteral("SELECT Name FROM Artikel WHERE Nummer='2'")).isNull());
        EXPECT_TRUE(f.scalar(QStringLiteral("SELECT Name FROM Artikel WHERE Nummer='3'")).isNull());
        EXPECT_EQ(f.scalar(QStringLiteral("SELECT ArtikelName FROM Bestellung WHERE ArtikelNummer='1'")).toString(),
                  "Apfel");
        EXPECT_DOUBLE_EQ(f.scalar(QStringLiteral("SELECT VKPreis_Netto FROM RechnungsDetail WHERE RechnungID=1")).toDouble(),
                         1.2345);
        EXPECT_TRUE(f.scalar(QStringLiteral("SELECT VKPreis_Netto FROM RechnungsDetail WHERE RechnungID=2")).isNull());
        EXPECT_DOUBLE_EQ(f.scalar(QStringLiteral("SELECT VKPreis_Netto FROM RechnungsDetail WHERE RechnungID=3")).toDouble(),
                         -0.5);
        // Holds in the failing cases too: when step 28 is undone, its temporary column has to go
        // with it.
        EXPECT_FALSE(f.db.tableDef(QStringLiteral("Artikel")).hasField(QStringLiteral("Name_tmp")));

        // Only the named step failed; the later conversions are done.
        std::set<int> failed;
        for (const UpgradeFailure &x : r.failures)
            failed.insert(x.step);
        // A failedStep of 0 stands for the empty set, so a case without an expected failure
        // accepts none at all.
        EXPECT_EQ(failed, c.failedStep ? std::set<int>{c.failedStep} : std::set<int>{})
            << UpgradeEnv::describe(r.failures).toStdString();
        // Two conversions that must be done in each case, including those where step 28 or 29
        // failed: one failure must not stop the run.
        EXPECT_EQ(f.field(QStringLiteral("RechnungsDetail"), QStringLiteral("ArtikelName")).size(), 100);
        EXPECT_EQ(f.field(QStringLiteral("KundenKontoOrder"), QStringLiteral("ArtikelNummer")).size(), 100);
    }
}

// Covers both ways a failure is reported: first the result and the log file of a direct run, then
// the single message shown when the same upgrade is started through UpdateDatabaseStructure().
TEST_F(Upgrade, AFailedStepIsLoggedAndNamedInOneMessage)
{
    makeDelivered();
    beforeCommit = [](int step) {
        if (step == 28 || step == 43)
            throw vtr::AppError(3051, QStringLiteral("test"), QStringLiteral("Datei gesperrt"));
    };
    const UpgradeResult r = upgrade();
    ASSERT_EQ(r.failures.size(), 2u) << describe(r.failures).toStdString();
    // Step 43 adds VKPreis2 and step 44 VKPreis3. The first is undone with its step, the second is
    // there, so the two are independent although they are neighbours.
    EXPECT_TRUE(db.tableDef(QStringLiteral("Artikel")).hasField(QStringLiteral("VKPreis3"))); // step 44 done
    EXPECT_FALSE(db.tableDef(QStringLiteral("Artikel")).hasField(QStringLiteral("VKPreis2")));
    // The failed name conversion left the column, and the engine's rule, as they were.
    EXPECT_EQ(field(QStringLiteral("Artikel"), QStringLiteral("Name")).size(), 30);
    try {
        // One character more than the column's 30. The insert must be refused with the error for a
        // value that is too long; getting past it without an exception is reported as a failure.
        exec(QStringLiteral("INSERT INTO Artikel (Nummer, Name) VALUES ('1', ?)"), {QString(31, u'x')});
        ADD_FAILURE() << "a name of 31 characters was stored";
    } catch (const vtr::AppError &e) {
        EXPECT_EQ(e.number(), vtr::err::ValueTooLong);
    }
    // The refused insert must not have left a row behind, not even a shortened one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Artikel")), QVariant(0));

    const QByteArray log = vtr::test::readFileBytes(folder() + QStringLiteral("update.log"));
    // Each entry ends with CR LF, so splitting leaves an empty last part. Skipping empty parts
    // makes the count equal the number of entries, here one for each failed step.
    const QStringList lines = vtr::text::decode(log).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // An entry is made of the time stamp, two blanks, the step number with its title in brackets,
    // and then the error number and text of the exception that was thrown.
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("17.05.2024 09:30:00  Schritt 28 ("))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QLatin1String(": Fehler 3051 - Datei gesperrt"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QLatin1String("Schritt 43")));
    EXPECT_TRUE(log.endsWith("\r\n"));

    // Through start-up's entry: one message with the count and the log. A
    // leftover temporary column keeps the name conversion from running.
    resetGlobalData();
    G().Datenbank = std::make_shared<vtr::db::Database>(db);
    G().SystemObjekt = std::make_shared<CSystem>();
    // Both paths lead to the test folder, so the log that the message names is the one in this
    // folder.
    G().DBPfad = folder();
    G().AppPfad = folder();
    // The leftover column is what makes step 28 fail this time. Step 43 is no longer held up and
    // now adds VKPreis2, so exactly one failure remains to be reported.
    db.tableDef(QStringLiteral("Artikel")).appendField(vtr::db::Field(QStringLiteral("Name_tmp")));
    // Has to exist before the call below, since it takes the messages that would otherwise go to
    // the user and keeps them for the checks.
    vtr::ui::ScriptedUiGuard ui;
    UpdateDatabaseStructure();
    EXPECT_TRUE(db.tableDef(QStringLiteral("Artikel")).hasField(QStringLiteral("VKPreis2")));
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, "Systemmeldung...");
    EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Exclamation);
    EXPECT_TRUE(ui.ui().messages[0].text.contains(QLatin1String(": 1 Fehler"))) << ui.ui().messages[0].text.toStdString();
    EXPECT_TRUE(ui.ui().messages[0].text.contains(folder() + QStringLiteral("update.log")));
    // The globals now hold the database and folder of this test and must not reach the next one.
    resetGlobalData();
}

// -------------------------------------------------------------------- fills

TEST_F(Upgrade, CountryAndCashBookFlagsOldRowsAndNewRows)
{
    // The rows named 'alt' go in before the upgrade and those named 'neu' after it. The first show
    // what the fill gives to existing rows, the second what the column default gives to an insert
    // that does not mention the column.
    makeDelivered();
    exec(QStringLiteral("INSERT INTO Kunden (KundenNummer) VALUES ('alt')"));
    exec(QStringLiteral("INSERT INTO Rechnung (Maschine) VALUES ('alt')"));
    ASSERT_TRUE(upgrade().failures.empty());
    exec(QStringLiteral("INSERT INTO Kunden (KundenNummer) VALUES ('neu')"));
    exec(QStringLiteral("INSERT INTO Lieferanten (Name_1) VALUES ('neu')"));
    exec(QStringLiteral("INSERT INTO Rechnung (Maschine) VALUES ('neu')"));

    // Existing customers get an empty country, not the default, so the upgrade claims nothing
    // about them. An empty and a null QString compare equal, which is why the next line rules out
    // Null separately.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Land FROM Kunden WHERE KundenNummer='alt'")), QVariant(QString()));
    EXPECT_FALSE(scalar(QStringLiteral("SELECT Land FROM Kunden WHERE KundenNummer='alt'")).isNull());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Land FROM Kunden WHERE KundenNummer='neu'")).toString(), "Deutschland");
    EXPECT_EQ(scalar(QStringLiteral("SELECT Land FROM Lieferanten")).toString(), "Deutschland");
    // The fill and the default are opposite here: receipts from before the upgrade are marked
    // true, new ones begin with false. Giving the old rows the default would turn their flag
    // around.
    EXPECT_EQ(scalar(QStringLiteral("SELECT UpdateKassenBuch FROM Rechnung WHERE Maschine='alt'")), QVariant(true));
    EXPECT_EQ(scalar(QStringLiteral("SELECT UpdateKassenBuch FROM Rechnung WHERE Maschine='neu'")), QVariant(false));
    EXPECT_EQ(scalar(QStringLiteral("SELECT AbschlussID FROM Rechnung WHERE Maschine='alt'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT FreiFeld FROM Kunden WHERE KundenNummer='alt'")).toString(), "");
}

TEST_F(Upgrade, GoodsGroupsAndPurchasePricesOfInvoiceLines)
{
    makeDelivered();
    exec(QStringLiteral("INSERT INTO Artikel (Nummer, WarenGruppe, EKPreis, VKPreis) VALUES (?, ?, ?, ?)"),
         {QStringLiteral("1001"), QStringLiteral("Obst"), 1.25, 2.0});
    // The apostrophes in the number and the group are deliberate. A fill that put these values
    // into its SQL text without quoting them properly would break on this row.
    exec(QStringLiteral("INSERT INTO Artikel (Nummer, WarenGruppe, EKPreis, VKPreis) VALUES (?, ?, ?, ?)"),
         {QStringLiteral("O'Neil"), QStringLiteral("Tom's Tee"), 0.5, 1.0});
    exec(QStringLiteral("INSERT INTO Artikel (Nummer, WarenGruppe, EKPreis) VALUES (?, NULL, 3)"), {QStringLiteral("ohne")});
    struct Line {
        const char *number;
        const char *name;
        const char *group; // expected
        QVariant purchase; // expected
    };
    // The group comes from the article where there is one; article "ohne" has a Null group, which
    // arrives as empty text. Without an article the number or name decides: 400-Diverses gives
    // Diverses, the name Zeitschrift gives the press group, and the rest, such as 777, falls to
    // Standardgruppe. The purchase price comes only from an article and is Null otherwise.
    const Line lines[] = {
        {"1001", "Apfel", "Obst", 1.25},
        {"O'Neil", "Tee", "Tom's Tee", 0.5},
        {"ohne", "Ohne Gruppe", "", 3.0},
        {"400-Diverses", "Diverses", "Diverses", QVariant()},
        {" 4141234", "Bild", "Standardgruppe", QVariant()},
        {"X9", "Zeitschrift", "Zeitungen / Zeitschriften", QVariant()},
        {"777", "Unbekannt", "Standardgruppe", QVariant()},
    };
    // The running number serves as RechnungID, so each line can be found again after the upgrade.
    // It has to start at 1 again for the checks.
    int id = 1;
    for (const Line &l : lines)
        exec(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, ArtikelNummer, ArtikelName) VALUES (?, ?, ?)"),
             {id++, QString::fromLatin1(l.number), QString::fromLatin1(l.name)});
    const UpgradeResult r = upgrade();
    ASSERT_TRUE(r.failures.empty()) << describe(r.failures).toStdString();
    id = 1;
    for (const Line &l : lines) {
        SCOPED_TRACE(l.number);
        EXPECT_EQ(scalar(QStringLiteral("SELECT WarenGruppe FROM RechnungsDetail WHERE RechnungID=?"), {id}).toString(),
                  QString::fromLatin1(l.group));
        const QVariant ek = scalar(QStringLiteral("SELECT EKPreis FROM RechnungsDetail WHERE RechnungID=?"), {id});
        EXPECT_EQ(ek.isNull(), l.purchase.isNull());
        if (!l.purchase.isNull()) {
            EXPECT_DOUBLE_EQ(ek.toDouble(), l.purchase.toDouble());
        }
        ++id;
    }
    // Copies of the sale price into the two further prices; edited later, a second run keeps them.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VKPreis3 FROM Artikel WHERE Nummer='1001'")).toDouble(), 2.0);
    // The price was filled with 2.0 and is now set to 1.5. If the second run repeated the fill, it
    // would read 2.0 again.
    exec(QStringLiteral("UPDATE Artikel SET VKPreis2 = 1.5 WHERE Nummer='1001'"));
    ASSERT_TRUE(upgrade().failures.empty());
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VKPreis2 FROM Artikel WHERE Nummer='1001'")).toDouble(), 1.5);
}

// The goods-group rules run over the article numbers in their order, and
// the press rule writes lines of any number: a press line whose article
// comes before the rule's number gets the press group, one after it keeps
// its article's group. Numbers compare without letter case; of two articles
// of one number, the first gives the group and the last the purchase price.
TEST_P(UpgradeOn, GoodsGroupsFollowTheOrderOfTheNumbers)
{
    makeDelivered();
    // "abc" and "ABC" count as one number, and the order of insertion decides which of the two is
    // first and which last.
    const struct {
        const char *number;
        const char *group;
        double purchase;
    } articles[] = {
        {"abc", "Erste", 1.0}, {"ABC", "Zweite", 2.0}, {"0100", "Vorne", 0.5},
        {"500", "Hinten", 0.7}, {"400-Diverses", "Sonstiges", 0.1},
    };
    for (const auto &a : articles)
        exec(QStringLiteral("INSERT INTO Artikel (Nummer, WarenGruppe, EKPreis) VALUES (?, ?, ?)"),
             {QString::fromLatin1(a.number), QString::fromLatin1(a.group), a.purchase});
    // The number is a QVariant so that a line without any number can be entered as Null.
    struct Line {
        QVariant number;
        const char *name;
        const char *group; // expected
        QVariant purchase; // expected
    };
    // Both orders can be seen here: 0100 comes before the press rule, so its Zeitschrift line is
    // overwritten with the press group, while 500 comes later and sets Hinten again. "Abc" takes
    // Erste from the first article and 2.0 from the last. 400-Diverses now has an article, whose
    // Sonstiges wins over the fixed group. Lines without a number are still sorted by their name.
    const Line lines[] = {
        {QStringLiteral("0100"), "Zeitschrift", "Zeitungen / Zeitschriften", 0.5},
        {QStringLiteral("0100"), "Apfel", "Vorne", 0.5},
        {QStringLiteral("500"), "zeitschrift", "Hinten", 0.7},
        {QStringLiteral("4190"), "Heft", "Standardgruppe", QVariant()},
        {QStringLiteral("Abc"), "Tee", "Erste", 2.0},
        {QStringLiteral("400-Diverses"), "Diverses", "Sonstiges", 0.1},
        {QStringLiteral("777"), "Zeitschrift", "Zeitungen / Zeitschriften", QVariant()},
        {QVariant(), "Zeitschrift", "Zeitungen / Zeitschriften", QVariant()},
        {QVariant(), "Ohne", "Standardgruppe", QVariant()},
    };
    int id = 1;
    for (const Line &l : lines)
        exec(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, ArtikelNummer, ArtikelName) VALUES (?, ?, ?)"),
             {id++, l.number, QString::fromLatin1(l.name)});
    const UpgradeResult r = upgrade();
    ASSERT_TRUE(r.failures.empty()) << describe(r.failures).toStdString();
    id = 1;
    for (const Line &l : lines) {
        SCOPED_TRACE(id);
        EXPECT_EQ(scalar(QStringLiteral("SELECT WarenGruppe FROM RechnungsDetail WHERE RechnungID=?"), {id}),
                  QVariant(QString::fromLatin1(l.group)));
        const QVariant ek = scalar(QStringLiteral("SELECT EKPreis FROM RechnungsDetail WHERE RechnungID=?"), {id});
        EXPECT_EQ(ek.isNull(), l.purchase.isNull());
        if (!l.purchase.isNull()) {
            EXPECT_DOUBLE_EQ(ek.toDouble(), l.purchase.toDouble());
        }
        ++id;
    }
}

TEST_F(Upgrade, ColumnInOtherLetterCaseCountsAsPresent)
{
    makeDelivered();
    // Added before the upgrade with a lower-case z, so the step that adds Zusatz1 to Artikel meets
    // a column that differs only in case.
    db.tableDef(QStringLiteral("Artikel")).appendField(vtr::db::Field(QStringLiteral("zusatz1"), FieldType::Text, 20));
    const UpgradeResult r = upgrade();
    EXPECT_TRUE(r.failures.empty()) << describe(r.failures).toStdString();
    // The lookup ignores case and returns the stored name. It is still "zusatz1", so the step
    // neither failed nor renamed the column.
    EXPECT_EQ(db.tableDef(QStringLiteral("Artikel")).field(QStringLiteral("Zusatz1")).name(), "zusatz1");
    // The other tables have no such column beforehand and get it in the upgrade's own spelling;
    // what Artikel already had does not affect them.
    for (const char *t : {"Bestellung", "TMPOrder", "AngebotsDetail", "RechnungsDetail"})
        EXPECT_EQ(db.tableDef(QString::fromLatin1(t)).field(QStringLiteral("Zusatz1")).name(), "Zusatz1") << t;
}

TEST_F(Upgrade, AMissingTableFailsOnlyItsSteps)
{
    makeDelivered();
    db.deleteTableDef(QStringLiteral("Kunden"));
    const UpgradeResult r = upgrade();
    std::set<int> failed;
    for (const UpgradeFailure &f : r.failures)
        failed.insert(f.step);
    // Exactly the steps that need Kunden fail, each on its own account. An upgrade step added
    // later that touches this table belongs in the set too.
    EXPECT_EQ(failed, (std::set<int>{22, 23, 24, 45})) << describe(r.failures).toStdString();
    // UpdateKassenBuch belongs to step 62, after the last of the failed steps, so the run went on
    // past all of them.
    EXPECT_TRUE(db.tableDef(QStringLiteral("Rechnung")).hasField(QStringLiteral("UpdateKassenBuch")));
}

} // namespace
