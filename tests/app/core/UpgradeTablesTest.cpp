// The schema upgrade's created tables, the switch that rebuilds the shared
// account orders, the move of the article's supplier, and the one-off data
// fixes with the export of the stored queries.
#include "UpgradeFixture.h"

#include "app/core/Schema.h"
#include "app/core/UpgradeSteps.h"
#include "platform/text/Codec.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace {

using namespace upgradetest;
using vtr::db::FieldType;

// Adds nothing to the fixture. Each test calls makeDelivered() itself, because the layout has to
// be chosen before the database is built.
class UpgradeTables : public UpgradeFixture {};

TEST_F(UpgradeTables, CreatedTablesFollowTheirRecipeAndHoldNoRows)
{
    makeDelivered();
    const UpgradeResult r = upgrade();
    ASSERT_TRUE(r.failures.empty()) << describe(r.failures).toStdString();
    int created = 0;
    for (const vtr::core::TableSpec &t : vtr::core::currentSchema()) {
        // Tables of another origin are not built from a creation list and are left out here.
        if (t.origin != vtr::core::Origin::Created)
            continue;
        SCOPED_TRACE(t.name.toStdString());
        ++created;
        const std::vector<vtr::core::ColumnSpec> recipe = vtr::core::creationList(t.name);
        const QList<vtr::db::Field> fields = db.tableDef(t.name).fields();
        // At least as many, not exactly as many: later steps may append columns, as they do for
        // KundenKontoOrder. The ASSERT also protects the access by index below.
        ASSERT_GE(fields.size(), qsizetype(recipe.size()));
        for (size_t i = 0; i < recipe.size(); ++i) {
            // Compared by position, so the order of the columns is part of the recipe.
            EXPECT_EQ(fields[i].name(), recipe[i].name);
            EXPECT_EQ(fields[i].isAutoIncrement(), recipe[i].autoNumber);
        }
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.name)).toInt(), 0);
    }
    // Guards against a loop that checks nothing. The number has to change whenever currentSchema()
    // gains or loses a created table.
    EXPECT_EQ(created, 19);

    // Defaults at work: the day and time of the insert, the day of the run,
    // none at all, and an AutoNumber id.
    exec(QStringLiteral("INSERT INTO Angebote (Maschine) VALUES ('K1')"));
    // This default is worked out at the insert, so it gives the real current day and not the fixed
    // day handed to the upgrade.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Datum FROM Angebote")).toDate(), QDate::currentDate());
    EXPECT_FALSE(scalar(QStringLiteral("SELECT Zeit FROM Angebote")).isNull());
    EXPECT_EQ(scalar(QStringLiteral("SELECT AngebotID FROM Angebote")).toInt(), 1);
    exec(QStringLiteral("INSERT INTO TMPOrder (Maschine) VALUES ('K1')"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Datum FROM TMPOrder")).isNull());
    exec(QStringLiteral("INSERT INTO AktionsPreise (ArtikelNummer) VALUES ('1')"));
    // Here the day of the run, 17 May 2024, was stored as a fixed default when the table was
    // created.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Von FROM AktionsPreise")).toDate(), runDay());
    exec(QStringLiteral("INSERT INTO Gutscheine (Betrag) VALUES (5)"));
    // A text column that the insert leaves out becomes null, not an empty text.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Name FROM Gutscheine")).isNull());
}

TEST_F(UpgradeTables, TableInOtherLetterCaseIsLeftAlone)
{
    makeDelivered();
    // The table has a single column that no recipe knows, so any rebuilding or completing by the
    // upgrade would show.
    vtr::db::TableDef lower = db.createTableDef(QStringLiteral("kassenbestand"));
    lower.appendField(vtr::db::Field(QStringLiteral("x"), FieldType::Long));
    db.appendTableDef(lower);
    exec(QStringLiteral("INSERT INTO kassenbestand (x) VALUES (7)"));
    const UpgradeResult r = upgrade();
    EXPECT_TRUE(r.failures.empty()) << describe(r.failures).toStdString();
    // The lookup ignores letter case and returns the name as it was created.
    EXPECT_EQ(db.tableDef(QStringLiteral("KassenBestand")).name(), "kassenbestand");
    EXPECT_EQ(db.tableDef(QStringLiteral("KassenBestand")).fieldNames(), QStringList{QStringLiteral("x")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT x FROM kassenbestand")).toInt(), 7);
}

// ------------------------------------------------------- DeleteKundenKonto

struct KontoCase {
    const char *name;
    // True: an earlier upgrade has made the table and one row was added. False: the upgrade under
    // test has to create it.
    bool tableBefore;
    const char *key; // nullptr: no key
    // A rebuilt table is empty, so the count of rows tells whether it was dropped.
    bool rowKept;
    // What the settings file must hold after the run, compared exactly.
    const char *keyAfter;
};

TEST(UpgradeKundenKonto, DeleteSwitch)
{
    // The key is trimmed and then read: "1" drops and rebuilds an existing table and is set back
    // to "0", so the rows are lost only once. An empty or missing key becomes "0" without a drop,
    // and other text is left as it is.
    const KontoCase cases[] = {
        {"1 with blanks drops and rebuilds", true, " 1 ", false, "0"},
        {"empty key is written 0, rows stay", true, "", true, "0"},
        {"no key is written 0, rows stay", true, nullptr, true, "0"},
        {"0 leaves all alone", true, "0", true, "0"},
        {"other text leaves all alone", true, "ja", true, "ja"},
        {"missing table with 1 is created, key kept", false, "1", false, "1"},
    };
    for (const KontoCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder, settings file and database for each case, so that no key or row is
        // carried over.
        UpgradeEnv f;
        f.makeDelivered();
        if (c.tableBefore) {
            ASSERT_TRUE(f.upgrade().failures.empty());
            f.exec(QStringLiteral("INSERT INTO KundenKontoOrder (KundenNummer, ArtikelNummer) VALUES (4, 'A')"));
        }
        // A null pointer writes nothing, while "" writes a key without a value. These are two
        // separate cases in the table.
        if (c.key)
            f.setSetting(QStringLiteral("DeleteKundenKonto"), QString::fromLatin1(c.key));
        const UpgradeResult r = f.upgrade();
        EXPECT_TRUE(r.failures.empty()) << UpgradeEnv::describe(r.failures).toStdString();
        EXPECT_EQ(f.scalar(QStringLiteral("SELECT COUNT(*) FROM KundenKontoOrder")).toInt(), c.rowKept ? 1 : 0);
        EXPECT_EQ(f.setting(QStringLiteral("DeleteKundenKonto")), QString::fromLatin1(c.keyAfter));
        const QStringList names = f.db.tableDef(QStringLiteral("KundenKontoOrder")).fieldNames();
        // The rebuilt table must have all columns too, so the steps that append the last three
        // have to run after the rebuild within the same upgrade.
        EXPECT_EQ(names.size(), 22); // 19 of the creation list, then PreisInfo, LieferungID and VKPreisEinheit
        EXPECT_EQ(f.field(QStringLiteral("KundenKontoOrder"), QStringLiteral("ArtikelNummer")).size(), 100);
    }
}

// A settings file the upgrade cannot write: the key stays "1", so the table
// and its rows must stay too, or every run would drop them again.
TEST_F(UpgradeTables, UnwritableSettingsNeverDropTheAccountOrders)
{
    makeDelivered();
    // The first run creates the table, so that the second one has something to drop.
    ASSERT_TRUE(upgrade().failures.empty());
    exec(QStringLiteral("INSERT INTO KundenKontoOrder (KundenNummer) VALUES (4)"));
    setSetting(QStringLiteral("DeleteKundenKonto"), QStringLiteral("1"));
    // Root writes through any rights: the file is made immutable. A normal
    // user's settings file is moved into a folder of its own, both made
    // read-only, and named by a link where it was (the database beside it
    // stays writable): a replacement file can be made neither beside the
    // file nor over it.
    const QString file = settingsFile();
    const QString locked = folder() + QStringLiteral("locked/konfig.ini");
    // The effective user decides, since file permissions do not hold root back.
    const bool root = ::geteuid() == 0;
    if (root) {
        // Not every file system or container allows the immutable flag. Without it the test would
        // prove nothing, so it is skipped.
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), file}) != 0)
            GTEST_SKIP() << "cannot make the settings file unwritable here";
    } else {
        ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("locked")));
        ASSERT_TRUE(QFile::rename(file, locked));
        ASSERT_TRUE(QFile::link(locked, file));
        ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner));
        // The folder keeps its execute right, as the settings file could not be read through the
        // link without it. Only writing is to fail.
        ASSERT_TRUE(QFile::setPermissions(folder() + QStringLiteral("locked"), QFile::ReadOwner | QFile::ExeOwner));
    }
    const UpgradeResult r = upgrade();
    // The rights are given back before the first check: a failing ASSERT leaves the test at once,
    // and the temporary folder could then not be removed.
    if (root) {
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), file});
    } else { // rights the temporary folder's removal needs
        QFile::setPermissions(folder() + QStringLiteral("locked"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner);
    }
    ASSERT_EQ(r.failures.size(), 1u);
    // The failed write is reported as a failure of this one step, and no other step fails because
    // of it.
    EXPECT_EQ(r.failures[0].step, 47);
    // The row is still there, so a drop never takes effect unless the key could be set back.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KundenKontoOrder")).toInt(), 1);
    EXPECT_EQ(setting(QStringLiteral("DeleteKundenKonto")), "1");
}

// ------------------------------------------------------------ supplier move

TEST_F(UpgradeTables, SupplierMove)
{
    makeDelivered();
    // The older layout's order-number width is open; a wide one shows the skip.
    vtr::db::Field wide(QStringLiteral("BestellNummer"), FieldType::Text, 100);
    // Needed for the row named "empty", whose order number is a text of length zero and not null.
    wide.setAllowZeroLength(true);
    db.tableDef(QStringLiteral("Artikel")).alterField(QStringLiteral("BestellNummer"), wide);
    // 60 characters fit the widened column of 100 but not the column they are moved to, which
    // makes the row "long" fail.
    const QString longNumber(60, u'7');
    struct Row {
        const char *number;
        QVariant supplier, price, order;
    };
    // Rows with supplier 0, a negative one or null have nothing to move. Price and order number
    // may be null. The same article may have two suppliers, and "after" shows that the move goes
    // on behind a row that failed.
    const Row rows[] = {
        {"A", 3, 1.5, QStringLiteral("B-1")},
        {"none", 0, 1.0, QStringLiteral("x")},
        {"negative", -2, 1.0, QStringLiteral("x")},
        {"null", QVariant(), 1.0, QStringLiteral("x")},
        {"nulls", 5, QVariant(), QVariant()},
        {"empty", 6, 2.0, QString(QLatin1String(""))},
        {"long", 7, 2.0, longNumber},
        {"DUP", 8, 1.0, QStringLiteral("d8")},
        {"DUP", 9, 1.1, QStringLiteral("d9")},
        {"after", 10, 4.0, QStringLiteral("Z")},
    };
    for (const Row &r : rows)
        exec(QStringLiteral("INSERT INTO Artikel (Nummer, LieferantID, EKPreis, BestellNummer) VALUES (?, ?, ?, ?)"),
             {QString::fromLatin1(r.number), r.supplier, r.price, r.order});

    const UpgradeResult r = upgrade();
    // The row that does not fit is reported by its article number, in the result and in the log,
    // and does not undo the other rows.
    ASSERT_EQ(r.failures.size(), 1u) << describe(r.failures).toStdString();
    EXPECT_EQ(r.failures[0].step, 8);
    EXPECT_TRUE(r.failures[0].description.contains(QLatin1String("\"long\""))) << r.failures[0].description.toStdString();
    EXPECT_TRUE(vtr::text::decode(vtr::test::readFileBytes(r.logPath)).contains(QLatin1String("Artikel \"long\"")));

    QStringList moved;
    vtr::db::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT ArtikelNummer, LieferantID, EKPreis, BestellNummer FROM ArtikelLieferanten "
                       "ORDER BY ArtikelNummer, LieferantID"),
        vtr::db::RecordsetType::Snapshot);
    // Makes null visible, so that it cannot be mistaken for an empty text in the comparison.
    auto show = [](const QVariant &v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); };
    for (; !rs.eof(); rs.moveNext())
        moved << QStringLiteral("%1|%2|%3|%4").arg(show(rs.value(0)), show(rs.value(1)), show(rs.value(2)), show(rs.value(3)));
    // Ten rows less three without a supplier and less "long" leave six. "after" sorts between "A"
    // and "DUP" because the order ignores letter case.
    EXPECT_EQ(moved, (QStringList{"A|3|1.5|B-1", "after|10|4|Z", "DUP|8|1|d8", "DUP|9|1.1|d9", "empty|6|2|",
                                  "nulls|5|<null>|<null>"}));
    EXPECT_FALSE(scalar(QStringLiteral("SELECT BestellNummer FROM ArtikelLieferanten WHERE ArtikelNummer='empty'")).isNull());

    const vtr::db::TableDef artikel = db.tableDef(QStringLiteral("Artikel"));
    // The old columns go even though one row could not be moved.
    EXPECT_FALSE(artikel.hasField(QStringLiteral("LieferantID")));
    EXPECT_FALSE(artikel.hasField(QStringLiteral("BestellNummer")));
    // The order number that did not fit is kept in the article's free field, so dropping the
    // column loses nothing.
    EXPECT_EQ(scalar(QStringLiteral("SELECT FreiFeld FROM Artikel WHERE Nummer='long'")).toString(), longNumber);
    // The purchase price is copied, not moved: the article keeps its own.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT EKPreis FROM Artikel WHERE Nummer='A'")).toDouble(), 1.5);

    // Later runs leave it as it is.
    ASSERT_TRUE(upgrade().failures.empty());
    // Still six: with the old columns gone, a later run has nothing to move and reports no failure
    // either.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ArtikelLieferanten")).toInt(), 6);
}

// The imported delivery-note files that earlier releases listed in
// "Lieferdateien.dat" become rows of their table; a line that cannot be read
// is left out, and the file stays.
TEST_F(UpgradeTables, DeliveryNoteListMovesIntoItsTable)
{
    makeDelivered();
    // A line holds a time, a checksum and a file name. The second line has no separators and is
    // left out. In the third only the first two bars separate, so the name is "a|b.csv".
    const QByteArray list = "2026-01-02 10:00:00|abc|lieferung.csv\r\nkaputt\r\n2026-02-03 11:30:00|def|a|b.csv\r\n";
    ASSERT_TRUE(vtr::test::writeFileBytes(folder() + QStringLiteral("Lieferdateien.dat"), list));
    const UpgradeResult r = upgrade();
    ASSERT_TRUE(r.failures.empty()) << describe(r.failures).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LieferDateien")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DateiName FROM LieferDateien WHERE Pruefsumme = 'def'")).toString(),
              QStringLiteral("a|b.csv"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Eingelesen FROM LieferDateien WHERE Pruefsumme = 'abc'")).toDateTime(),
              QDateTime(QDate(2026, 1, 2), QTime(10, 0)));
    // Compared byte for byte: the list is only read, never rewritten or removed.
    EXPECT_EQ(vtr::test::readFileBytes(folder() + QStringLiteral("Lieferdateien.dat")), list);
    // A second run finds the table and copies nothing again.
    ASSERT_TRUE(upgrade().failures.empty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LieferDateien")).toInt(), 2);
}

TEST_F(UpgradeTables, ArticleTableWithoutSupplierColumnsOnlyGetsTheTable)
{
    vtr::core::DeliveredLayoutOptions layout;
    // Has to be set before makeDelivered(), which builds the article table from this layout.
    layout.supplierColumns = false;
    makeDelivered(layout);
    const UpgradeResult r = upgrade();
    EXPECT_TRUE(r.failures.empty()) << describe(r.failures).toStdString();
    // The target table is created even when there are no supplier columns to fill it from.
    EXPECT_TRUE(db.hasTable(QStringLiteral("ArtikelLieferanten")));
    EXPECT_TRUE(db.tableDef(QStringLiteral("Artikel")).hasField(QStringLiteral("FreiFeld")));
}

// ----------------------------------------------------------------- data fixes

TEST_F(UpgradeTables, DataFixes)
{
    makeDelivered();
    // The two invoices get the numbers 1 and 2 from the AutoNumber column, and the detail lines
    // below refer to them.
    exec(QStringLiteral("INSERT INTO Rechnung (KundenNummer) VALUES (7)"));
    exec(QStringLiteral("INSERT INTO Rechnung (KundenNummer) VALUES (NULL)"));
    exec(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, KundenNummer) VALUES (1, 0)"));
    exec(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, KundenNummer) VALUES (2, 5)"));
    ASSERT_TRUE(upgrade().failures.empty());
    // The line with customer 0 takes customer 7 from its invoice. The line that already has
    // customer 5 keeps it, although its invoice has none.
    EXPECT_EQ(scalar(QStringLiteral("SELECT KundenNummer FROM RechnungsDetail WHERE RechnungID=1")).toInt(), 7);
    EXPECT_EQ(scalar(QStringLiteral("SELECT KundenNummer FROM RechnungsDetail WHERE RechnungID=2")).toInt(), 5);
    // The flag marks the fix as done, so later runs leave the invoice lines' customers alone.
    EXPECT_EQ(setting(QStringLiteral("Normalize_Rechnung")), "1");
    EXPECT_EQ(setting(QStringLiteral("Normalize_Lieferung")), "1"); // the empty table counts as done

    // Lines written later without a goods group; delivery-note lines that
    // still need their gross price; the flag for them taken back.
    exec(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, WarenGruppe, KundenNummer) VALUES (3, NULL, 1)"));
    exec(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, WarenGruppe, KundenNummer) VALUES (4, '', 1)"));
    exec(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, WarenGruppe, KundenNummer) VALUES (5, 'Obst', 1)"));
    exec(QStringLiteral("INSERT INTO LieferungDetail (LieferungID, VKPreis_Netto, SteuerSatz, VKPreis_Brutto) VALUES (1, 10, 19, 0)"));
    exec(QStringLiteral("INSERT INTO LieferungDetail (LieferungID, VKPreis_Netto, SteuerSatz, VKPreis_Brutto) VALUES (2, 10, 19, 5)"));
    exec(QStringLiteral("INSERT INTO LieferungDetail (LieferungID, VKPreis_Netto, SteuerSatz, VKPreis_Brutto) VALUES (3, 0, 7, 0)"));
    // Any further work on the delivery notes needs this: the first run set the flag to "1", which
    // would skip the new lines.
    setSetting(QStringLiteral("Normalize_Lieferung"), QStringLiteral("0"));
    // Blanks around the 1 must not make the fix run again.
    setSetting(QStringLiteral("Normalize_Rechnung"), QStringLiteral(" 1 "));
    ASSERT_TRUE(upgrade().failures.empty());

    // Only a null goods group is filled in, and an empty text counts as a value. This happens
    // although Normalize_Rechnung is set, so the fix does not depend on that flag.
    EXPECT_EQ(scalar(QStringLiteral("SELECT WarenGruppe FROM RechnungsDetail WHERE RechnungID=3")).toString(), "Unbekannt");
    EXPECT_EQ(scalar(QStringLiteral("SELECT WarenGruppe FROM RechnungsDetail WHERE RechnungID=4")).toString(), "");
    EXPECT_EQ(scalar(QStringLiteral("SELECT WarenGruppe FROM RechnungsDetail WHERE RechnungID=5")).toString(), "Obst");
    EXPECT_EQ(scalar(QStringLiteral("SELECT KundenNummer FROM RechnungsDetail WHERE RechnungID=3")).toInt(), 1); // skipped: flag set
    // Net 10 at 19 percent: 10 * 1.19 = 11.9.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VKPreis_Brutto FROM LieferungDetail WHERE LieferungID=1")).toDouble(), 11.9);
    // A gross price that is already there stays, even though it does not match the net price.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VKPreis_Brutto FROM LieferungDetail WHERE LieferungID=2")).toDouble(), 5.0);
    // Net 0 gives gross 0, so the line looks the same before and after.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VKPreis_Brutto FROM LieferungDetail WHERE LieferungID=3")).toDouble(), 0.0);
    EXPECT_EQ(setting(QStringLiteral("Normalize_Lieferung")), "1");
}

TEST(UpgradeQueryFiles, FileNames)
{
    using vtr::core::upgrade::queryFileBaseName;
    // A dot becomes a blank, so the only dot in the finished file name is the one before "sql".
    EXPECT_EQ(queryFileBaseName(QStringLiteral("Umsatz 01.2005")), "Umsatz 01 2005");
    EXPECT_EQ(queryFileBaseName(QStringLiteral("a/b\\c")), "a b c");
    // The colon and the other forbidden signs are removed without a replacement, unlike dots and
    // slashes, which turn into blanks. The blank after the colon, the underscore and the hyphen
    // stay.
    EXPECT_EQ(queryFileBaseName(QStringLiteral("Größe: *?\"<>|_-x")), "Größe _-x");
    EXPECT_EQ(queryFileBaseName(QStringLiteral("..")), "Abfrage"); // only blanks left
    EXPECT_EQ(queryFileBaseName(QStringLiteral("::")), "Abfrage");
    EXPECT_EQ(queryFileBaseName(QString()), "Abfrage");
}

TEST_F(UpgradeTables, StoredQueriesBecomeQueryFiles)
{
    vtr::core::DeliveredLayoutOptions layout;
    // The default layout has no table of stored queries, so the test has to ask for it.
    layout.queryTable = true;
    makeDelivered(layout);
    // "a.b" and "a/b" both give the file name "a b", so the second one needs a number. "x:y" has
    // no SQL text at all.
    const QVariantList rows[] = {
        {QStringLiteral("Umsatz 01.2005"), QStringLiteral("SELECT * FROM Rechnung WHERE Maschine='Größe'")},
        {QStringLiteral("a.b"), QStringLiteral("SELECT 1")},
        {QStringLiteral("a/b"), QStringLiteral("SELECT 2")},
        {QStringLiteral("x:y"), QVariant()},
    };
    for (const QVariantList &r : rows)
        exec(QStringLiteral("INSERT INTO Abfragen (Name, SQLCode) VALUES (?, ?)"), r);
    // A file left from before under the same name is overwritten. The number is added only when
    // two queries of the same run collide.
    ASSERT_TRUE(vtr::test::writeFileBytes(folder() + QStringLiteral("a b.sql"), "alt"));

    const UpgradeResult r = upgrade();
    ASSERT_TRUE(r.failures.empty()) << describe(r.failures).toStdString();
    // The table is dropped once its queries are in files.
    EXPECT_FALSE(db.hasTable(QStringLiteral("Abfragen")));
    // The text goes through the program's own encoding, which matters for the umlauts, and gets a
    // line end.
    EXPECT_EQ(vtr::test::readFileBytes(folder() + QStringLiteral("Umsatz 01 2005.sql")),
              vtr::text::encode(QStringLiteral("SELECT * FROM Rechnung WHERE Maschine='Größe'\r\n")));
    EXPECT_EQ(vtr::test::readFileBytes(folder() + QStringLiteral("a b.sql")), "SELECT 1\r\n");
    EXPECT_EQ(vtr::test::readFileBytes(folder() + QStringLiteral("a b 2.sql")), "SELECT 2\r\n");
    // A null query still gives a file, holding only the line end.
    EXPECT_EQ(vtr::test::readFileBytes(folder() + QStringLiteral("xy.sql")), "\r\n");
}

TEST_F(UpgradeTables, QueryTableInOtherLetterCaseIsExportedToo)
{
    makeDelivered();
    // Built by hand in lower case, with just the two columns that the export reads.
    vtr::db::TableDef t = db.createTableDef(QStringLiteral("abfragen"));
    t.appendField(vtr::db::Field(QStringLiteral("Name"), FieldType::Text, 255));
    t.appendField(vtr::db::Field(QStringLiteral("SQLCode"), FieldType::Memo));
    db.appendTableDef(t);
    exec(QStringLiteral("INSERT INTO abfragen (Name, SQLCode) VALUES ('Kunden', 'SELECT * FROM Kunden')"));
    ASSERT_TRUE(upgrade().failures.empty());
    EXPECT_EQ(vtr::test::readFileBytes(folder() + QStringLiteral("Kunden.sql")), "SELECT * FROM Kunden\r\n");
    EXPECT_FALSE(db.hasTable(QStringLiteral("Abfragen")));
}

TEST_F(UpgradeTables, QueryTableStaysWhenAFileCannotBeWritten)
{
    vtr::core::DeliveredLayoutOptions layout;
    layout.queryTable = true;
    makeDelivered(layout);
    exec(QStringLiteral("INSERT INTO Abfragen (Name, SQLCode) VALUES ('eins', 'SELECT 1')"));
    exec(QStringLiteral("INSERT INTO Abfragen (Name, SQLCode) VALUES ('zwei', 'SELECT 2')"));
    // A folder under that name makes the write fail for root as well, which taking away rights
    // would not.
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("zwei.sql"))); // a folder in the file's place
    const UpgradeResult r = upgrade();
    ASSERT_EQ(r.failures.size(), 1u) << describe(r.failures).toStdString();
    EXPECT_EQ(r.failures[0].step, 37);
    EXPECT_TRUE(db.hasTable(QStringLiteral("Abfragen")));
    // Both rows are still there, also the one whose file could be written: the table is kept whole
    // until every query has its file, so the next run can export them all.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Abfragen")).toInt(), 2);
}

} // namespace
