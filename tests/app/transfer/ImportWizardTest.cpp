// The mapped import wizards driven as a user drives them: mouse clicks on
// the frame's buttons, typing into the boxes, choosing entries by keyboard.
#include "TransferFixture.h"

#include "app/core/GlobalData.h"
#include "app/core/NewDatabase.h"
#include "app/transfer/CsvPreview.h"
#include "app/transfer/ExportFile.h"
#include "platform/db/Recordset.h"
#include <QCheckBox>
#include "app/transfer/ImportRows.h"
#include "app/transfer/ImportWizard.h"
#include "components/wizard/WizardCtl.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ScriptedUi.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Each test builds a real wizard window and works it through its object names and public members,
// with the helpers below standing in for the hand on mouse and keyboard. The article wizard runs
// over five pages: 0 takes the file and supplier, 1 shows the content, 2 maps the columns, 3 shows
// the resulting rows and 4 runs the import. What the run did is then read from the pane's header
// text, the scripted messages in ui.ui(), the error list on disk and the database behind
// G().Datenbank.
class ImportWizardTest : public TransferFixture {
protected:
    // ASSERT returns from this helper alone, so after a failed lookup the calling test goes on.
    // That is why callers check page(w) themselves after clicks that turn a page. The enabled
    // check matters because a mouse click on a disabled button does nothing and would pass
    // unnoticed.
    static void click(QWidget &w, const char *name)
    {
        auto *b = w.findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Chooses an entry as the keyboard does (each step is a user choice).
    static void choose(QComboBox *combo, int index)
    {
        // Home gives a known start whatever was chosen before, an empty combo with index -1
        // included, and each Down then moves one entry. Index 3 is Home and three times Down. A
        // combo with too few entries stops at its last one, which the closing comparison reports.
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentIndex(), index);
    }
    static void type(QLineEdit *box, const QString &text)
    {
        // The old text is deleted by key before anything is typed, so an empty text leaves an
        // empty box. The characters go in one by one because the boxes filter keys, and setting
        // the text directly would pass by that filter.
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    static int page(ImportWizard &w) { return w.mainWiz->PaneNumber(); }
    int articles() { return G().Datenbank->scalar("SELECT Count(*) FROM Artikel").toInt(); }

    // Drives an article wizard to its last page: file, supplier, every
    // field from the file's columns Nummer;Name;EK;VK or its default.
    void toFinishPage(ImportWizard &w, const QString &path, int supplierEntry = 0)
    {
        // Stops in front of Finish, so a test can still set a fault or queue an answer before the
        // run starts. The file must have its columns in the order Nummer;Name;EK;VK, since the
        // mapping goes by position.
        w.show();
        type(w.txtFileName, path);
        choose(w.cboLieferant, supplierEntry);
        click(w, "cmdNext");
        ASSERT_EQ(page(w), 1);
        click(w, "cmdNext");
        ASSERT_EQ(page(w), 2);
        for (int f = 0; f < 16; ++f)
            choose(w.mappingCombo(f), mappedEntry(f));
        click(w, "cmdNext");
        ASSERT_EQ(page(w), 3);
        click(w, "cmdNext");
        ASSERT_EQ(page(w), 4);
    }
    // Number and name have no default value, so there the entry equals the column: Name is column
    // 1 and entry 1. In the fields that offer "Standardwert" as entry 0 every column moves up by
    // one: EK is column 2 and entry 3, VK is column 3 and entry 4, and entry 1 of field 13 is
    // column 0, the article number.
    static int mappedEntry(int field)
    {
        switch (field) {
        case 0: return 0; // Nummer
        case 1: return 1; // Name
        case 7: return 3; // EK column (after "Standardwert")
        case 8: return 4; // VK column
        case 13: return 1; // order number from the article number
        default: return 0; // Standardwert
        }
    }

};

// One walk through all five pages, with the refusals of each page tried before it is passed. The
// steps build on each other: the supplier chosen on page 0 decides a caption on page 2 and the
// links counted at the end.
TEST_F(ImportWizardTest, ArticleWizardFromFileToFinish)
{
    vtr::db::Database &db = *G().Datenbank;
    db.execute("INSERT INTO Lieferanten (Name_1) VALUES ('Gleich')");
    db.execute("INSERT INTO Lieferanten (Name_1) VALUES ('Gleich')");
    // Both suppliers show the same text, so the links can reach the right one only through the id
    // belonging to the chosen entry. Entry 0 means no supplier, which puts the two at entries 1
    // and 2.
    const int second = db.scalar("SELECT Max(LieferantID) FROM Lieferanten").toInt();

    frmArtikelImportCSV w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Artikelimport"));
    EXPECT_EQ(w.defaultBox(6)->text(), QStringLiteral("19,0"));
    EXPECT_EQ(w.cboLieferant->itemText(0), QStringLiteral("keine Lieferantenzurodnung"));
    EXPECT_FALSE(w.cboLieferant->isEditable());

    // Page 0: only blanks as the file name.
    type(w.txtFileName, "   ");
    click(w, "cmdNext");
    EXPECT_EQ(page(w), 0);
    EXPECT_EQ(ui.ui().texts().last(), QStringLiteral("Sie müssen eine gültige CSV Datei auswählen."));
    EXPECT_EQ(w.focusWidget(), w.txtFileName);

    // The second article has an empty EK cell and is the one row that fails at Finish. This gives
    // the numbers checked below: 3 rows, 1 failed, 2 articles and 2 links.
    type(w.txtFileName, file("Nummer;Name;EK;VK\r\n1;Apfel;1,00;2,00\r\n2;Birne;;3,00\r\n3;Kiwi;1,50;2,50\r\n"));
    choose(w.cboLieferant, 2); // the second "Gleich"
    click(w, "cmdNext");
    ASSERT_EQ(page(w), 1);
    EXPECT_EQ(w.lvwDetail->topLevelItemCount(), 3);
    click(w, "cmdNext");
    ASSERT_EQ(page(w), 2);
    // This caption depends on the supplier: with one chosen it asks for the order number, without
    // one it reads "Freifeld", as MappingPagePicture checks. Its index is not the field index, for
    // the order number is field 13 in mappingCombo and in the result columns.
    EXPECT_EQ(w.txtBezeichnung[11]->text(), QStringLiteral("Bestell Nummer"));

    // Back to the content and forward again empties every choice.
    choose(w.mappingCombo(0), 0);
    click(w, "cmdBack");
    click(w, "cmdNext");
    for (int f = 0; f < 16; ++f)
        EXPECT_EQ(w.mappingCombo(f)->currentIndex(), -1);

    // Each combo left empty, in order, gives its message and the focus.
    const QStringList messages = {
        "Sie müssen ein gültiges Feld für die Artikelnummer auswählen.",
        "Sie müssen ein gültiges Feld für den Artikelname auswählen.",
        "Sie müssen ein gültiges Feld für den Langtext auswählen.",
        "Sie müssen ein gültiges Feld für die Warengruppe auswählen.",
        "Sie müssen ein gültiges Feld für die Menge auswählen.",
        "Sie müssen ein gültiges Feld für die Einheit auswählen.",
        "Sie müssen ein gültiges Feld für den Steuersatz auswählen.",
        "Sie müssen ein gültiges Feld für den EK Preis auswählen.",
        "Sie müssen ein gültiges Feld für den VK Preis auswählen.",
        "Sie müssen ein gültiges Feld für den VK Preis auswählen.",
        "Sie müssen ein gültiges Feld für den VK Preis auswählen.",
        "Sie müssen ein gültiges Feld für den Soll Bestand auswählen.",
        "Sie müssen ein gültiges Feld für den Ist Bestand auswählen.",
        "Sie müssen ein gültiges Feld für die Bestellnummer auswählen.",
        "Sie müssen ein gültiges Feld für Zusatz 1 auswählen.",
        "Sie müssen ein gültiges Feld für Zusatz 2 auswählen.",
    };
    // Next reports the first empty combo in field order, so filling field f after its message
    // makes the following click report f + 1. Fields 8, 9 and 10 share one message, and there the
    // focus check alone tells them apart. When the loop ends all 16 are filled, but Next has not
    // been clicked again.
    for (int f = 0; f < 16; ++f) {
        click(w, "cmdNext");
        EXPECT_EQ(page(w), 2);
        EXPECT_EQ(ui.ui().texts().last(), messages[f]) << f;
        EXPECT_EQ(w.focusWidget(), w.mappingCombo(f)) << f;
        choose(w.mappingCombo(f), mappedEntry(f));
    }
    // "Standardwert" shows the default box; its number is checked even
    // with a file column chosen, and only numbers can be typed into it.
    QLineEdit *menge = w.defaultBox(4);
    choose(w.mappingCombo(4), 1);
    EXPECT_FALSE(menge->isVisible());
    choose(w.mappingCombo(4), 0);
    EXPECT_TRUE(menge->isVisible());
    // The box has to be emptied while "Standardwert" is chosen and it can be typed into. Choosing
    // a column afterwards hides it, yet Next still refuses the empty number and puts the focus on
    // it.
    type(menge, "");
    choose(w.mappingCombo(4), 1);
    click(w, "cmdNext");
    EXPECT_EQ(ui.ui().texts().last(), QStringLiteral("Sie müssen ein gültigen Wert eingeben."));
    EXPECT_EQ(w.focusWidget(), menge);
    // The key filter turns the point into the decimal comma and drops the letter and the minus
    // sign, so five keys leave "1,5".
    type(menge, "1.5a-");
    EXPECT_EQ(menge->text(), QStringLiteral("1,5"));
    choose(w.mappingCombo(4), 0);
    // The blanks are there to be trimmed: the result row below holds "Kiste" without them.
    type(w.defaultBox(5), "  Kiste  ");
    click(w, "cmdNext");
    ASSERT_EQ(page(w), 3);
    EXPECT_EQ(w.lvwResult->headerItem()->text(13), QStringLiteral("BestellNr"));
    ASSERT_EQ(w.lvwResult->topLevelItemCount(), 3);
    // The first row shows each source a cell can have: file columns for 0, 7 and 13, untouched
    // defaults for 3 and 6, and defaults typed over on the mapping page for 4 and 5.
    const QTreeWidgetItem *first = w.lvwResult->topLevelItem(0);
    EXPECT_EQ(first->text(0), "1");
    EXPECT_EQ(first->text(3), "Standard Gruppe");
    EXPECT_EQ(first->text(4), "1,5");
    EXPECT_EQ(first->text(5), "Kiste");
    EXPECT_EQ(first->text(6), "19,0");
    EXPECT_EQ(first->text(7), "1,00");
    EXPECT_EQ(first->text(13), "1");

    click(w, "cmdNext");
    ASSERT_EQ(page(w), 4);
    // The answer is queued before the click because the question about the failed rows comes up
    // while Finish is still being handled. A run without failed rows asks nothing and needs no
    // answer.
    ui.ui().answers = {vtr::ui::Answer::No};
    click(w, "cmdFinish");
    EXPECT_EQ(w.lblStatus->text(), QStringLiteral("Schreibe Datensatz 3 von 3"));
    EXPECT_EQ(w.wizPane[4]->HeaderTitle(), QStringLiteral("Vorgang abgeschlossen..."));
    EXPECT_TRUE(w.wizPane[4]->HeaderDescription().endsWith(
        QStringLiteral("Es wurden insgesamt 3 Datensätze importiert, davon waren 1 fehlerhaft.")));
    EXPECT_EQ(vtr::test::clippedTexts(w), QStringList()); // the result text shows whole
    EXPECT_EQ(ui.ui().messages.back().title, QStringLiteral("Importfehler..."));
    const QByteArray list = vtr::test::readFileBytes(ImportErrorList::path());
    EXPECT_TRUE(list.startsWith("\"Artikel-Nr\";\"Artikelname\";"));
    EXPECT_TRUE(list.contains("\r\n\"2\";\"Birne\";"));
    // Every line of the list ends in a line break: one for the headings and one for the failed
    // row. A run without failures leaves the heading line alone, so the next test counts 1.
    EXPECT_EQ(list.count("\r\n"), 2);
    EXPECT_EQ(articles(), 2);
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM ArtikelLieferanten WHERE LieferantID=?", {second}).toInt(), 2);
    EXPECT_EQ(w.findChild<QPushButton *>("cmdCancel")->text(), QStringLiteral("&Schließen"));
}

// Three runs share one database, and the article of the first is the stock that the failing second
// run must leave as it was. Each of the first two wizards lives in its own block and is gone
// before the next one opens.
TEST_F(ImportWizardTest, ArticleRunWithoutFailuresAndARunThatFails)
{
    {
        frmArtikelImportCSV w;
        toFinishPage(w, file("Nummer;Name;EK;VK\r\n1;Apfel;1,00;2,00\r\n"));
        click(w, "cmdFinish");
        EXPECT_TRUE(w.wizPane[4]->HeaderDescription().endsWith(
            QStringLiteral("Es wurden insgesamt 1 Datensätze importiert, davon waren 0 fehlerhaft.")));
        EXPECT_EQ(vtr::test::readFileBytes(ImportErrorList::path()).count("\r\n"), 1);
        EXPECT_TRUE(ui.ui().messages.empty());
        EXPECT_EQ(articles(), 1);
    }
    {
        frmArtikelImportCSV w;
        toFinishPage(w, file("Nummer;Name;EK;VK\r\n2;Birne;1,00;2,00\r\n3;Kiwi;1,00;2,00\r\n"));
        // Row indexes count from 0, so the fault strikes after the second and last row, when both
        // have been handled. It stays set for the rest of the test, but the last file has no rows
        // and cannot trigger it.
        vtr::transfer::importFaults().afterRow = [](int i) {
            if (i == 1)
                throw vtr::AppError(57, "Test", "Geräte-E/A-Fehler");
        };
        click(w, "cmdFinish");
        EXPECT_EQ(w.wizPane[4]->HeaderTitle(), QStringLiteral("Fehler..."));
        EXPECT_EQ(w.wizPane[4]->HeaderDescription(),
                  QStringLiteral("Beim Importieren Ihrer Daten ist ein Fehler aufgetreten. \r\n\r\nFehlercode:\r\n"
                                 "57 - Geräte-E/A-Fehler"));
        EXPECT_FALSE(w.lblStatus->isVisible());
        EXPECT_EQ(articles(), 1); // as before the run
        EXPECT_TRUE(ui.ui().messages.empty());
    }
    // An empty result list ends with the closing texts and 0 and 0.
    frmArtikelImportCSV w;
    // With a header line and no records the run has nothing to loop over, yet it must still write
    // its closing text and leave the wizard enabled.
    toFinishPage(w, file("Nummer;Name;EK;VK\r\n"));
    click(w, "cmdFinish");
    EXPECT_TRUE(w.wizPane[4]->HeaderDescription().endsWith(
        QStringLiteral("Es wurden insgesamt 0 Datensätze importiert, davon waren 0 fehlerhaft.")));
    EXPECT_TRUE(w.mainWiz->isEnabled());
    EXPECT_EQ(w.txtBezeichnung.size(), 16);
}

// A stray quote in a value hides no row: the preview shows every row and
// the closing text counts them all.
TEST_F(ImportWizardTest, StrayQuoteHidesNoRow)
{
    frmArtikelImportCSV w;
    toFinishPage(w, file("Nummer;Name;EK;VK\r\n1;\"24\" Monitor;1,00;2,00\r\n2;Birne;1,00;2,00\r\n3;Kiwi;1,00;2,00\r\n"));
    ASSERT_EQ(w.lvwDetail->topLevelItemCount(), 3);
    // The quote after 24 is followed by a blank instead of a semicolon or line end, so it does not
    // close the cell. The value is then kept as it stands, with both quotes, and the record still
    // ends at its own line break instead of swallowing Birne and Kiwi.
    EXPECT_EQ(w.lvwDetail->topLevelItem(0)->text(1), QStringLiteral("\"24\" Monitor"));
    EXPECT_EQ(w.lvwDetail->topLevelItem(2)->text(1), QStringLiteral("Kiwi"));
    click(w, "cmdFinish");
    EXPECT_TRUE(w.wizPane[4]->HeaderDescription().endsWith(
        QStringLiteral("Es wurden insgesamt 3 Datensätze importiert, davon waren 0 fehlerhaft.")));
    EXPECT_EQ(articles(), 3);
}

// The error list is closed before the rows are committed: a list that
// cannot be written fails the run, and no row of it stays.
TEST_F(ImportWizardTest, UnwritableErrorListRollsTheRunBack)
{
    frmArtikelImportCSV w;
    toFinishPage(w, file("Nummer;Name;EK;VK\r\n1;Apfel;1,00;2,00\r\n2;Birne;;3,00\r\n"));
    // Another program puts a folder where the list is to appear.
    vtr::transfer::importFaults().afterRow = [](int i) {
        // The second row lacks its EK price, so the test relies on this hook being called after a
        // failed row too. mkpath makes a folder at the list's own path, which works only while no
        // file stands there, and the subfolder keeps that folder from being empty.
        if (i == 1) {
            QDir().mkpath(ImportErrorList::path() + QStringLiteral("/belegt"));
        }
    };
    click(w, "cmdFinish");
    EXPECT_EQ(w.wizPane[4]->HeaderTitle(), QStringLiteral("Fehler..."));
    EXPECT_TRUE(w.wizPane[4]->HeaderDescription().contains(QStringLiteral("Fehlercode:\r\n57 - ")))
        << w.wizPane[4]->HeaderDescription().toStdString();
    // Apfel was written without an error, but it belongs to the same transaction as the failed
    // list and goes with it.
    EXPECT_EQ(articles(), 0);
    EXPECT_TRUE(ui.ui().messages.empty()); // no question about a list that is not there
    EXPECT_EQ(w.findChild<QPushButton *>("cmdCancel")->text(), QStringLiteral("&Schließen"));
}

// A default box that starts with a value is typed over after a click and
// takes Ctrl+A; its key filter stays.
TEST_F(ImportWizardTest, DefaultBoxesAreTypedOver)
{
    frmArtikelImportCSV w;
    w.show();
    // A widget gets keyboard focus only inside the active window, and the click below has to bring
    // a real change of focus.
    QApplication::setActiveWindow(&w);
    type(w.txtFileName, file("Nummer;Name\r\n1;Apfel\r\n"));
    click(w, "cmdNext");
    click(w, "cmdNext");
    ASSERT_EQ(page(w), 2);
    QLineEdit *ek = w.defaultBox(7);
    choose(w.mappingCombo(7), 0); // "Standardwert" shows the box and gives it the focus
    ASSERT_TRUE(ek->isVisible());
    // Choosing "Standardwert" has already given the box the focus. Moving it to another combo
    // first makes the click enter the box anew, as a user's would.
    w.mappingCombo(8)->setFocus();
    // The click lands near the left edge, where a plain click would just place the cursor. Events
    // still waiting are run before the selection is read. With "0,00" selected the typed "4.5x"
    // replaces it, otherwise the keys would go in between the old digits.
    QTest::mouseClick(ek, Qt::LeftButton, {}, QPoint(3, ek->height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(ek->selectedText(), QStringLiteral("0,00"));
    QTest::keyClicks(ek, QStringLiteral("4.5x"));
    EXPECT_EQ(ek->text(), QStringLiteral("4,5"));
    // Home leaves nothing selected, so the selection checked next comes from Ctrl+A.
    QTest::keyClick(ek, Qt::Key_Home);
    QTest::keyClick(ek, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(ek->selectedText(), QStringLiteral("4,5"));
}

// The preview shows each row whole, the dots of a capital umlaut included.
TEST_F(ImportWizardTest, PreviewRowsShowCapitalUmlautsWhole)
{
    // The file gets single bytes, D6 and C4, as the Windows code page holds the two umlauts. In a
    // C++ literal a hex escape takes in every hex digit that follows; "l" and "p" are none, but a
    // word going on with a letter from a to f would need a split literal.
    frmArtikelImportCSV w;
    w.show();
    // "Öle" and "Äpfel" as a Windows file holds them.
    type(w.txtFileName, file("Nummer;Name\r\n1;\xD6le\r\n2;\xC4pfel\r\n"));
    click(w, "cmdNext");
    ASSERT_EQ(page(w), 1);
    QApplication::processEvents();
    ASSERT_EQ(w.lvwDetail->topLevelItemCount(), 2);
    EXPECT_EQ(w.lvwDetail->topLevelItem(0)->text(1), QStringLiteral("Öle"));
    EXPECT_EQ(vtr::test::clippedRows(*w.lvwDetail), QStringList());
}

// Customers and suppliers have no default values to map, so here a combo entry is the column
// itself. Customers 4 and 7 carry a discount of 150, which the row writer refuses: 10 rows, 2
// failed, 8 stored.
TEST_F(ImportWizardTest, CustomerAndSupplierWizards)
{
    QByteArray bytes = "Nr;Name;Rabatt\r\n";
    for (int i = 1; i <= 10; ++i)
        bytes += QByteArray::number(i) + ";\"Kunde " + QByteArray::number(i) + "\";"
                 + (i == 4 || i == 7 ? "150" : "5") + "\r\n";
    frmKundenImportCSV w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kundenimport"));
    EXPECT_EQ(w.cboTextBegrenzung->currentIndex(), 1);
    type(w.txtFileName, file(bytes));
    click(w, "cmdNext");
    click(w, "cmdNext");
    ASSERT_EQ(page(w), 2);
    // Fields 0 and 5 take the number, field 11 the discount and the rest the name. The postcode
    // cannot take the name, because "Kunde 1" has 7 characters and would fail every row, while
    // "10" fits.
    for (int f = 0; f < 16; ++f)
        // one column for several fields; the postcode (5 characters) from the number
        choose(w.mappingCombo(f), f == 0 || f == 5 ? 0 : f == 11 ? 2 : 1);
    click(w, "cmdNext");
    ASSERT_EQ(page(w), 3);
    ASSERT_EQ(w.lvwResult->topLevelItemCount(), 10);
    EXPECT_EQ(w.lvwResult->topLevelItem(0)->text(2), QStringLiteral("Kunde 1"));
    EXPECT_EQ(w.lvwResult->topLevelItem(0)->text(3), QStringLiteral("Kunde 1"));
    // The picture is saved for a person to look at and is not compared with another. grab()
    // delivers device pixels, so the size check expects a display scale of 1.
    const QImage shot = w.grab().toImage();
    EXPECT_TRUE(shot.save(vtr::test::reviewDir() + "/import_kunden_vorschau.png"));
    EXPECT_EQ(shot.size(), w.size());
    EXPECT_EQ(w.lvwResult->headerItem()->text(0), QStringLiteral("Kunden-Nr"));
    click(w, "cmdNext");
    click(w, "cmdFinish");
    EXPECT_TRUE(w.wizPane[4]->HeaderDescription().endsWith(
        QStringLiteral("Es wurden insgesamt 10 Datensätze importiert, davon waren 2 fehlerhaft.")));
    EXPECT_EQ(G().Datenbank->scalar("SELECT Count(*) FROM Kunden").toInt(), 8);
    EXPECT_TRUE(ui.ui().messages.empty()); // no error list for customers

    // Suppliers start without a qualifier: quotes stay in the values.
    frmLieferantenImportCSV s;
    s.show();
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Lieferantenimport"));
    EXPECT_EQ(s.cboTextBegrenzung->currentText(), QStringLiteral("keine"));
    type(s.txtFileName, file("Nr;Name\r\n\"L1\";\"Firma\"\r\n"));
    click(s, "cmdNext");
    click(s, "cmdNext");
    // With the quotes kept, "L1" has 4 characters and fits the postcode, while "Firma" with its
    // quotes has 7 and would not. The stored supplier number contains the quotes as well, so the
    // query below has to ask for them.
    for (int f = 0; f < 11; ++f)
        choose(s.mappingCombo(f), f == 0 || f == 5 ? 0 : 1);
    click(s, "cmdNext");
    EXPECT_EQ(s.lvwResult->topLevelItem(0)->text(2), QStringLiteral("\"Firma\""));
    click(s, "cmdNext");
    click(s, "cmdFinish");
    EXPECT_EQ(G().Datenbank->scalar("SELECT Name_1 FROM Lieferanten WHERE KundenNummer=?", {"\"L1\""}).toString(),
              QStringLiteral("\"Firma\""));
}

TEST_F(ImportWizardTest, MappingPagePicture)
{
    frmArtikelImportCSV w;
    w.show();
    type(w.txtFileName, file("Nummer;Name;EK;VK\r\n1;Apfel;1,00;2,00\r\n"));
    click(w, "cmdNext");
    click(w, "cmdNext");
    for (int f = 0; f < 16; ++f)
        choose(w.mappingCombo(f), mappedEntry(f));
    choose(w.mappingCombo(4), 0);
    EXPECT_TRUE(w.defaultBox(4)->isVisible());
    EXPECT_EQ(w.txtBezeichnung[11]->text(), QStringLiteral("Freifeld"));
    const QImage shot = w.grab().toImage();
    EXPECT_TRUE(shot.save(vtr::test::reviewDir() + "/import_artikel_zuordnung.png"));
    // Every mapping row lies inside the window, none under the buttons.
    const QWidget *next = w.findChild<QPushButton *>("cmdNext");
    // Captions and button may have different parents, so both points are mapped to the window
    // first. Compared are the lower edge of each caption and the upper edge of the button.
    for (QLineEdit *caption : w.txtBezeichnung)
        EXPECT_LT(caption->mapTo(&w, QPoint(0, caption->height())).y(), next->mapTo(&w, QPoint(0, 0)).y())
            << caption->text().toStdString();
}

} // namespace

namespace {

// The own-format wizard finds its columns by their header names and has no mapping page, so it is
// done after three pages: file, content and Finish on page 2. The helpers of the mapped wizards
// serve here too.
class OwnFormatImportTest : public ImportWizardTest {
protected:
    // Runs the own-format import over `path` and returns the closing text.
    QString runOwn(const QString &path, int qualifier = 1, int supplierEntry = 0,
                   std::initializer_list<const char *> tick = {})
    {
        // ASSERT needs a void function, so a page that does not turn is reported through the
        // returned text: "page 0" matches no expected ending and fails the caller's check. Each
        // call opens a new wizard, so no tick or choice carries over from an earlier run.
        frmArtikelImportOwnCSV w;
        w.show();
        type(w.txtFileName, path);
        choose(w.cboTextBegrenzung, qualifier);
        choose(w.cboLieferant, supplierEntry);
        click(w, "cmdNext");
        if (page(w) != 1)
            return "page 0";
        click(w, "cmdNext");
        if (page(w) != 2)
            return "page 1";
        // click() looks for push buttons only. The position near the corner is meant for the box
        // itself, since the middle of a wide check box may lie beside its text.
        for (const char *name : tick)
            QTest::mouseClick(w.findChild<QCheckBox *>(name), Qt::LeftButton, {}, QPoint(5, 5));
        click(w, "cmdFinish");
        return w.wizPane[2]->HeaderDescription();
    }
    static QString counts(int rows, int failed)
    {
        return QStringLiteral("Es wurden insgesamt %1 Datensätze importiert, davon waren %2 fehlerhaft.")
            .arg(rows).arg(failed);
    }
    QByteArray exported()
    {
        const QString path = dir.filePath("export.csv");
        vtr::transfer::ExportArtikel(*G().Datenbank, path, vtr::transfer::ArtikelGruppen(*G().Datenbank), true);
        return vtr::test::readFileBytes(path);
    }
    static QByteArray header(const QByteArray &names) { return names + "\r\n"; }
};

TEST_F(OwnFormatImportTest, AnExportedFileComesBackAsItWas)
{
    vtr::db::Database &db = *G().Datenbank;
    // The three articles hold what a delimited file can easily break: a line break in the long
    // text, a quote in a name and a semicolon in the free field, besides flags in differing
    // patterns.
    db.execute("INSERT INTO Artikel (Nummer, Name, LangText, WarenGruppe, Menge, Einheit, SteuerSatz, EKPreis, "
               "VKPreis, VKPreis2, VKPreis3, SollBestand, IstBestand, Aktiv, LagerAktiv, Rabatt, PreisAngabe, "
               "VolumenAngabe, SNAngabe, FreiFeld, Zusatz1, Zusatz2) VALUES "
               "('1', 'Apfel', 'Zeile 1\r\nZeile 2', 'Obst', 1, 'kg', 7, 1.5, 2, 2.1, 2.2, 5, 6, True, False, True, "
               "False, True, False, 'frei', 'a', 'b'),"
               "('2', 'Monitor 24\" Zoll', '', 'Technik', 1, 'St', 19, 100, 150, 0, 0, 0, 1, True, True, False, "
               "False, False, True, 'x;y', '', ''),"
               "('3', 'Brot', '', 'Backwaren', 1, 'St', 7, 1, 2, 0, 0, 0, 0, False, False, False, False, False, "
               "False, '', '', '')");
    // Every column is compared as text, in order of the number, so a changed field shows up
    // without being named here. The articles are still stored when their file comes back, so the
    // run updates them instead of inserting.
    const auto dump = [&] {
        QStringList rows;
        vtr::db::Recordset rs = db.openRecordset("SELECT * FROM Artikel ORDER BY Nummer", vtr::db::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.fieldCount(); ++i)
                cells << rs.value(i).toString();
            rows << cells.join('|');
        }
        return rows;
    };
    const QStringList before = dump();
    const QString path = file(exported());
    EXPECT_TRUE(runOwn(path).endsWith(counts(3, 0)));
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(ui.ui().messages.empty());

    // With a supplier every article gets a link with an empty order number.
    db.execute("INSERT INTO Lieferanten (Name_1) VALUES ('L')");
    EXPECT_TRUE(runOwn(path, 1, 1).endsWith(counts(3, 0)));
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM ArtikelLieferanten WHERE BestellNummer=''").toInt(), 3);
    EXPECT_DOUBLE_EQ(db.scalar("SELECT EKPreis FROM ArtikelLieferanten WHERE ArtikelNummer='2'").toDouble(), 100);

    // Read without a qualifier no header matches (and the long text's line
    // break ends a record): every row fails, listed with its failure text
    // and its quoted cells.
    ui.ui().answers = {vtr::ui::Answer::No};
    // The line break in the long text of article 1 makes two records of it, so three articles give
    // 4 rows. The headers keep their quotes and no longer equal "Nummer", which leaves every row
    // without a number. In the list the cell "1" has its own quotes doubled inside the outer pair,
    // hence three on each side.
    EXPECT_TRUE(runOwn(path, 0).endsWith(counts(4, 4)));
    const QByteArray list = vtr::test::readFileBytes(ImportErrorList::path());
    EXPECT_TRUE(list.contains("\r\n(3315) Die Nummer ist leer. : \"\"\"1\"\"\";"));
    EXPECT_TRUE(list.endsWith(";\r\n"));
    EXPECT_EQ(ui.ui().messages.back().title, QStringLiteral("Importfehler..."));
}

TEST_F(OwnFormatImportTest, HeadersFlagsNetPricesAndOrder)
{
    vtr::db::Database &db = *G().Datenbank;
    const QByteArray names =
        "Nummer;Name;LangText;WarenGruppe;Menge;Einheit;SteuerSatz;EKPreis;VKPreis;VKPreis2;VKPreis3;SollBestand;"
        "IstBestand;Aktiv;LagerAktiv;Rabatt;PreisAngabe;VolumenAngabe;SNAngabe;FreiFeld;Zusatz1;Zusatz2";
    // Flags are written as numbers, -1 for true and 0 for false: the first two flags are set and
    // the other four are not.
    const QByteArray row = "A;Apfel;;Obst;1;St;19;10;1;1;1;0;0;-1;-1;0;0;0;0;frei;;\r\n";
    db.execute("INSERT INTO Lieferanten (Name_1) VALUES ('L')");
    EXPECT_TRUE(runOwn(file(header(names) + row + "A;Apfel 2;;Obst;1;St;19;10;1;1;1;0;0;-1;-1;0;0;0;0;;;\r\n"), 1, 1,
                       {"chkEKNetto", "chkVKNetto"})
                    .endsWith(counts(2, 0)));
    vtr::db::Recordset rs = db.openRecordset("SELECT * FROM Artikel WHERE Nummer='A'", vtr::db::RecordsetType::Snapshot);
    EXPECT_EQ(rs.text("Name"), "Apfel 2"); // inserted, then updated
    // 10 net at 19 percent is 10 x 1.19 = 11.9, and 1 becomes 1.19. The second row starts again
    // from the price in the file, not from the stored one, so the tax is not added twice. The
    // supplier link gets the same gross price.
    EXPECT_NEAR(rs.value("EKPreis").toDouble(), 11.9, 1e-9);
    EXPECT_NEAR(rs.value("VKPreis").toDouble(), 1.19, 1e-9);
    EXPECT_TRUE(rs.value("Aktiv").toBool());
    EXPECT_TRUE(rs.value("LagerAktiv").toBool());
    EXPECT_FALSE(rs.value("Rabatt").toBool() || rs.value("PreisAngabe").toBool() || rs.value("VolumenAngabe").toBool()
                 || rs.value("SNAngabe").toBool());
    EXPECT_EQ(rs.text("FreiFeld"), QString()); // a supplier was chosen
    EXPECT_NEAR(db.scalar("SELECT EKPreis FROM ArtikelLieferanten WHERE ArtikelNummer='A'").toDouble(), 11.9, 1e-9);
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Artikel").toInt(), 1);

    // A header in other letter case is another header: the rate is missing.
    QByteArray otherCase = names;
    otherCase.replace("SteuerSatz", "Steuersatz");
    // Three answers, because each of the three runs that follow has one failed row and asks once.
    ui.ui().answers = {vtr::ui::Answer::No, vtr::ui::Answer::No, vtr::ui::Answer::No};
    EXPECT_TRUE(runOwn(file(header(otherCase) + "B;Birne;;;1;St;19;1;1;1;1;0;0;-1;-1;0;0;0;0;;;\r\n"))
                    .endsWith(counts(1, 1)));

    // Without SollBestand: new articles fail, existing ones are updated while
    // the switch stays off; columns in another order update by "Nummer".
    QByteArray noSoll = names;
    // This takes out the heading alone, so the rows below are written with one cell less too.
    // Otherwise every value after VKPreis3 would slip one column to the right.
    noSoll.replace("SollBestand;", "");
    EXPECT_TRUE(runOwn(file(header(noSoll) + "A;Apfel 3;;Obst;1;St;19;10;1;1;1;0;-1;-1;0;0;0;0;;;\r\n"
                                             "C;Neu;;Obst;1;St;19;10;1;1;1;0;-1;-1;0;0;0;0;;;\r\n"))
                    .endsWith(counts(2, 1)));
    EXPECT_EQ(db.scalar("SELECT Name FROM Artikel WHERE Nummer='A'").toString(), "Apfel 3");
    // The second row has an empty name and an empty number and fails for want of the number. Many
    // columns are absent altogether, which an update of a stored article accepts.
    EXPECT_TRUE(runOwn(file("Name;Nummer;SteuerSatz;Menge;EKPreis;VKPreis;VKPreis2;VKPreis3;IstBestand\r\n"
                            "Apfel 4;A;19;1;1;1;1;1;0\r\n;;19;1;1;1;1;1;0\r\n"))
                    .endsWith(counts(2, 1)));
    EXPECT_EQ(db.scalar("SELECT Name FROM Artikel WHERE Nummer='A'").toString(), "Apfel 4");
    // Neither B nor C was stored: A is still the one article after four runs.
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Artikel").toInt(), 1);
}

} // namespace
