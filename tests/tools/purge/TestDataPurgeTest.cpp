/*
 * Drives the purge window against a real database file and checks what is left afterwards: row
 * counts, stock sums, the message shown, the files in the data folder and the inode of the
 * database. A test usually prepares rows with fill(), sets the boxes and clicks through run(),
 * then looks at the result over a connection of its own. Such a connection has to be gone before
 * run(), because an open one stops the compaction; one test holds it open for just that purpose.
 */
#include "tests/tools/backup/ToolsFixture.h"

#include "components/wizard/WizardPane.h"
#include "tools/purge/TestDataPurge.h"
#include "tools/purge/frmMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace toolstest;
using purgelet::frmMain;
using vtr::ui::Icon;

namespace {

// The order counts: AMissingTableStopsTheRunAfterTheStatementsBeforeIt drops "Lieferung" at index
// 3 and expects the tables before it emptied and those after it untouched. Keep the list in the
// order in which the purge deletes.
const QStringList Bookings = {"Angebote", "AngebotsDetail", "KassenBestand", "Lieferung", "LieferungDetail",
                              "RechnungsDetail", "Rechnung", "Bestellung", "TMPOrder", "Gutscheine",
                              "KassenAbschluss", "Stornos", "KundenKontoOrder", "Rueckgaben"};
const QString Success = QStringLiteral("Ihre Testbuchungen wurden erfolgreich aus der Datenbank gelöscht.");

// Holds what the tests share: a known data set, one way to run the window and the check of its
// message.
class TestDataPurgeTest : public ToolsFixture {
protected:
    // One row in every table the deletion may empty, two articles with
    // stocks, and master data that must stay.
    void fill()
    {
        // Local to fill(), so this connection is gone before the caller starts a run.
        vtr::db::Database db = openDatabase();
        for (const QString &table : Bookings + QStringList{"ArtikelSerienNummern", "Kunden", "Artikel"}) {
            // Emptying first gives exactly one row per table however often fill() runs, so a loop
            // over several cases starts each from the same data.
            db.execute(QStringLiteral("DELETE FROM ") + table);
            addRow(db, table);
        }
        // The loop has added one article already, so this makes two. With the stocks set below,
        // the sums are 2 x 5 = 10 for SollBestand and 2 x 7 = 14 for IstBestand.
        addRow(db, QStringLiteral("Artikel"));
        db.execute(QStringLiteral("UPDATE Artikel SET SollBestand=5, IstBestand=7"));
    }

    double sum(const QString &column)
    {
        // The connection is a temporary that ends with this statement, so the helper leaves
        // nothing open for a later run or folder listing.
        return openDatabase().scalar(QStringLiteral("SELECT SUM(%1) FROM Artikel").arg(column)).toDouble();
    }

    // Ticks the boxes and clicks "&Löschen"; checks that every box came
    // after the run had ended.
    void run(frmMain &w, const PurgeSelection &s)
    {
        // Each box is set to its value, ticked or not, so a window used for several cases carries
        // no tick over from the case before.
        w.chkBuchungsDaten->setChecked(s.BuchungsDaten);
        w.chkSN->setChecked(s.SN);
        w.chkSoll->setChecked(s.Soll);
        w.chkIst->setChecked(s.Ist);
        // Only messages of this run may count, as expectOneMessage() demands exactly one.
        ui().messages.clear();
        w.cmdOK->click();
        // Holds for failed runs too: the button must be usable again and the pointer normal,
        // whatever message came.
        EXPECT_TRUE(w.cmdOK->isEnabled());
        EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
    }

    void expectOneMessage(const QString &text, Icon icon)
    {
        // ASSERT leaves only this helper, which keeps the accesses to messages[0] from reading an
        // empty list; the calling test goes on.
        ASSERT_EQ(ui().messages.size(), 1u);
        EXPECT_EQ(ui().messages[0].title, QStringLiteral("Systemmeldung..."));
        EXPECT_EQ(ui().messages[0].text, text);
        EXPECT_EQ(ui().messages[0].icon, icon);
    }
};

TEST_F(TestDataPurgeTest, EachBoxRemovesItsDataThenTheDatabaseIsCompacted)
{
    struct Case {
        const char *name;
        PurgeSelection selection;
    };
    // The selection values stand in the order BuchungsDaten, SN, Soll, Ist, so {false, false,
    // true, false} ticks the target stocks alone. One case per box shows that a box touches
    // nothing but its own data; "none" shows that the compaction needs no box.
    const Case cases[] = {
        {"none", {}},
        {"target stocks only", {false, false, true, false}},
        {"bookings", {true, false, false, false}},
        {"serial numbers", {false, true, false, false}},
        {"actual stocks", {false, false, false, true}},
        {"all", {true, true, true, true}},
    };
    // One window serves all cases, so this also checks that a second run works after a first.
    frmMain w;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fill();
        // Compaction puts a new file in the place of the old one, so a changed inode is the sign
        // that it took place.
        const quint64 before = inode(databaseFile);
        run(w, c.selection);
        expectOneMessage(Success, Icon::Information);

        vtr::db::Database db = openDatabase();
        for (const QString &table : Bookings)
            EXPECT_EQ(count(db, table), c.selection.BuchungsDaten ? 0 : 1) << table.toStdString();
        EXPECT_EQ(count(db, QStringLiteral("ArtikelSerienNummern")), c.selection.SN ? 0 : 1);
        // Articles are never deleted; the stock boxes only set their columns to 0.
        EXPECT_EQ(count(db, QStringLiteral("Artikel")), 2);
        EXPECT_EQ(count(db, QStringLiteral("Kunden")), 1);
        EXPECT_EQ(count(db, QStringLiteral("Personal")), 1);
        // Closed before the folder is listed below, so that the listing shows what the run left
        // behind and not the files of this connection.
        db.close();
        EXPECT_EQ(sum(QStringLiteral("SollBestand")), c.selection.Soll ? 0.0 : 10.0);
        EXPECT_EQ(sum(QStringLiteral("IstBestand")), c.selection.Ist ? 0.0 : 14.0);
        EXPECT_NE(inode(databaseFile), before) << "not compacted";
        EXPECT_EQ(filesIn(dataPath), QStringList{QStringLiteral("VTRNTLRA.mdb")});
    }
}

// The compaction after the deletion starts the emptied tables' numbers
// again: the first real receipt after the test bookings is number 1. A
// table that keeps rows continues after its highest remaining number.
TEST_F(TestDataPurgeTest, AfterThePurgeTheFirstReceiptIsNumberOne)
{
    fill();
    {
        // The inner block ends this connection before the window runs.
        vtr::db::Database db = openDatabase();
        for (int i = 0; i < 4; ++i) {
            addRow(db, QStringLiteral("Rechnung"));
            addRow(db, QStringLiteral("Kunden"));
        }
        const qint64 top = db.scalar(QStringLiteral("SELECT MAX(KundenID) FROM Kunden")).toLongLong();
        // Makes a gap at the end of the numbers: five customers numbered 1 to 5 give top = 5, rows
        // 4 and 5 go, and 3 is the highest left. After the compaction the next customer must then
        // be 4, not 6.
        db.execute(QStringLiteral("DELETE FROM Kunden WHERE KundenID >= ?"), {top - 1});
    }
    const qint64 kept = openDatabase().scalar(QStringLiteral("SELECT MAX(KundenID) FROM Kunden")).toLongLong();
    frmMain w;
    run(w, {true, false, false, false});
    expectOneMessage(Success, Icon::Information);

    // A sale writes its receipt head as the till's sale writer does.
    vtr::db::Database db = openDatabase();
    auto addedId = [&db](const QString &table, const QString &id) {
        // The condition matches no row, so the recordset is empty and serves only to add one.
        vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE %2 = 0").arg(table, id));
        rs.addNew();
        // The number is read between addNew() and update(), so it must be given out before the row
        // is stored.
        const qint64 number = rs.value(id).toLongLong();
        rs.update();
        return number;
    };
    EXPECT_EQ(addedId(QStringLiteral("Rechnung"), QStringLiteral("RechnungID")), 1);
    // The second receipt shows that counting goes on normally after the restart at 1.
    EXPECT_EQ(addedId(QStringLiteral("Rechnung"), QStringLiteral("RechnungID")), 2);
    EXPECT_EQ(addedId(QStringLiteral("Kunden"), QStringLiteral("KundenID")), kept + 1);
}

TEST_F(TestDataPurgeTest, AMissingTableStopsTheRunAfterTheStatementsBeforeIt)
{
    fill();
    openDatabase().execute(QStringLiteral("DROP TABLE Lieferung"));
    // Taken after the table is dropped, so that only the run itself could change it.
    const quint64 before = inode(databaseFile);
    frmMain w;
    run(w, {true, true, true, true});
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Systemmeldung..."));
    EXPECT_EQ(ui().messages[0].icon, Icon::Critical);
    EXPECT_TRUE(ui().messages[0].text.startsWith(
        QStringLiteral("Bei der Programmausführung ist ein unerwarteter Fehler aufgetreten.\r\n\r\nFehler: ")))
        << ui().messages[0].text.toStdString();
    // The engine's text is passed on to the user, so the database password must not show up in it.
    EXPECT_FALSE(ui().messages[0].text.contains(password));

    vtr::db::Database db = openDatabase();
    // Angebote, AngebotsDetail and KassenBestand stay empty: the deletions before the failing one
    // are not rolled back.
    for (const QString &table : Bookings.mid(0, 3))
        EXPECT_EQ(count(db, table), 0) << table.toStdString();
    // Index 3, the dropped table, is left out since it cannot be counted; from LieferungDetail on
    // nothing was deleted.
    for (const QString &table : Bookings.mid(4))
        EXPECT_EQ(count(db, table), 1) << table.toStdString();
    EXPECT_EQ(count(db, QStringLiteral("ArtikelSerienNummern")), 1);
    db.close();
    EXPECT_EQ(sum(QStringLiteral("SollBestand")), 10.0);
    EXPECT_EQ(inode(databaseFile), before) << "compacted after a failure";
    // The run released the database.
    EXPECT_EQ(filesIn(dataPath), QStringList{QStringLiteral("VTRNTLRA.mdb")});
}

TEST_F(TestDataPurgeTest, AStationWithTheDatabaseOpenStopsTheCompactionOnly)
{
    fill();
    // Stays open during the whole run and plays the part of another station.
    vtr::db::Database station = openDatabase();
    const quint64 before = inode(databaseFile);
    frmMain w;
    run(w, {false, true, false, false});
    expectOneMessage(QStringLiteral("Es wurde bereits eine Instanz des Kassensystems gestartet."), Icon::Information);
    // Read through the station's own connection: the deletion was carried out and is visible
    // there, although the compaction was refused.
    EXPECT_EQ(count(station, QStringLiteral("ArtikelSerienNummern")), 0);
    EXPECT_EQ(count(station, QStringLiteral("Rechnung")), 1);
    EXPECT_EQ(inode(databaseFile), before);
    EXPECT_FALSE(QFileInfo::exists(dataPath + QStringLiteral("tmp.mdb")));
}

TEST_F(TestDataPurgeTest, DatabaseThatCannotBeUsedIsReported)
{
    // Built before either path is set, so the run has to look up the data folder when it starts,
    // not when the window opens.
    frmMain w;
    // A data folder without the database: nothing is touched.
    QTemporaryDir empty;
    setDbPath(empty.path());
    run(w, {true, true, true, true});
    expectOneMessage(QStringLiteral("Die Datenbank des Kassensystems konnte nicht gefunden werden. Stellen Sie "
                                    "sicher, dass dieses Tool im selben Verzeichnis gespeichert ist, in dem auch "
                                    "das Tillora 3.1 installiert wurde."),
                     Icon::Critical);
    EXPECT_TRUE(filesIn(empty.path()).isEmpty());

    // A database with another password.
    setDbPath(dataPath);
    ASSERT_TRUE(QFile::remove(databaseFile));
    vtr::db::Database::create(databaseFile, QStringLiteral("ein anderes")).close();
    // Compares the whole content, as the file must not be altered in any way when its password
    // does not fit.
    const QByteArray before = vtr::test::readFileBytes(databaseFile);
    // With nothing ticked there is no deletion to fail, so the password must be reported for the
    // compaction alone.
    run(w, {});
    expectOneMessage(QStringLiteral("Diese Datenbank verwendet ein Kennwort, welches nicht mit dem im Programm "
                                    "übereinstimmt. Setzen Sie das Kennwort auf den Standard zurück."),
                     Icon::Information);
    EXPECT_EQ(vtr::test::readFileBytes(databaseFile), before);
    EXPECT_EQ(filesIn(dataPath), QStringList{QStringLiteral("VTRNTLRA.mdb")});
}

TEST_F(TestDataPurgeTest, WindowOpensWithNothingTicked)
{
    frmMain w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Servicepack"));
    EXPECT_EQ(w.wizPane->HeaderTitle(), QStringLiteral("Testdaten löschen..."));
    EXPECT_EQ(w.wizPane->HeaderDescription(),
              QStringLiteral("Klicken Sie auf die Schaltfläche Löschen, um Ihre Testbuchungen aus der Datenbank zu "
                             "entfernen."));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lblInfo"))->text(),
              QStringLiteral("Bevor Sie dieses Tool ausführen sollten Sie Ihre aktuelle Datenbank sichern.\r\n\r\n"
                             "Überprüfen Sie anschließend das Ergebnis auf Richtigkeit."));
    const std::pair<const char *, const char *> boxes[] = {
        {"chkBuchungsDaten", "Buchungsdaten löschen (Rechnungen, Lieferscheine, Angebote...)"},
        {"chkSN", "Artikelseriennummern löschen"},
        {"chkIst", "Artikel Ist Bestände auf 0 setzen"},
        {"chkSoll", "Artikel Soll Bestände auf 0 setzen"},
    };
    // The widgets are looked up by object name, so renaming one in the window breaks this test.
    for (const auto &[name, caption] : boxes) {
        auto *box = w.findChild<QCheckBox *>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->text(), QString::fromUtf8(caption));
        EXPECT_FALSE(box->isChecked());
    }
    EXPECT_EQ(w.findChild<QPushButton *>(QStringLiteral("cmdOK"))->text(), QStringLiteral("&Löschen"));
    EXPECT_EQ(w.findChild<QPushButton *>(QStringLiteral("cmdAbbrechen"))->text(), QStringLiteral("A&bbrechen"));
    EXPECT_TRUE(w.grab().save(vtr::test::reviewDir() + QStringLiteral("/purgelet_main.png")));

    // Enter runs the deletion (nothing ticked: the compaction only).
    QTest::keyClick(&w, Qt::Key_Return);
    // The list was not cleared in this test, so exactly one message also means that opening the
    // window showed none.
    expectOneMessage(Success, Icon::Information);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

} // namespace
