/*
 * Tests the report window from its query files up to the printed result. The first tests cover the
 * plain functions: listing, reading and renaming .sql files, and turning placeholders into bound
 * parameters. The others drive the window, where the text of the query box is checked, its
 * placeholders are asked in dialogs, and the statement fills the grid from which copying, export
 * and printing take their data. Query files lie in G().DBPfad and rows in the test database, while
 * message boxes and file dialogs are scripted. Many checks look at the last message, so messages
 * are cleared before a run that must stay silent.
 */
#include "BerichteFixture.h"

#include "app/kit/Abfragen.h"
#include "app/core/PinHash.h"
#include "app/shell/ResultGrid.h"
#include "platform/base/AppError.h"
#include "platform/db/Transaction.h"
#include "platform/print/PrintSink.h"
#include "platform/print/Printers.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace shelltest;
using vtr::ui::Answer;
using vtr::ui::Icon;

namespace {

// Returns the captions in the order shown, so a comparison checks the sorting as well as the
// content.
QStringList treeTexts(const frmBerichte &w)
{
    QStringList out;
    for (int i = 0; i < w.tvwAbfragen->topLevelItemCount(); ++i)
        out << w.tvwAbfragen->topLevelItem(i)->text(0);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// Query files

TEST(AbfrageFiles, ListsSqlFilesAlphabeticallyWithoutFoldersOrHiddenFiles)
{
    QTemporaryDir dir;
    const QString f = dir.path() + QLatin1Char('/');
    // Each name stands for one rule: the extension counts in capitals too, a leading dot hides a
    // file, and .sql must be the last extension.
    for (const char *name : {"umsatz.sql", "Artikel.SQL", "b.sql", ".versteckt.sql", "notiz.txt", "x.sql.bak"})
        ASSERT_TRUE(vtr::test::writeFileBytes(f + QString::fromLatin1(name), "SELECT 1\r\n"));
    // A folder whose name ends in .sql, which must not be taken for a query.
    QDir(f).mkdir(QStringLiteral("ordner.sql"));
    EXPECT_EQ(ListAbfrageFiles(f), (QStringList{"Artikel.SQL", "b.sql", "umsatz.sql"}));
    // A missing folder raises an error, so it cannot be mistaken for a folder without queries.
    EXPECT_THROW(ListAbfrageFiles(f + QStringLiteral("fehlt/")), vtr::AppError);
}

TEST(AbfrageFiles, WritesWindows1252WithOneLineEndAndReadsItBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Größe.sql"));
    WriteAbfrageFile(path, QStringLiteral("SELECT * FROM Artikel WHERE Name = 'Bär €'"));
    // "ä" is written as the byte E4 and "€" as 80. The text had no line end and gets exactly one.
    EXPECT_EQ(vtr::test::readFileBytes(path), QByteArray("SELECT * FROM Artikel WHERE Name = 'B\xE4r \x80'\r\n"));
    // The added line end is part of what is read back, so reading and writing again adds a second
    // one.
    EXPECT_EQ(ReadAbfrageFile(path), QStringLiteral("SELECT * FROM Artikel WHERE Name = 'Bär €'\r\n"));
    try {
        ReadAbfrageFile(dir.filePath(QStringLiteral("weg.sql")));
        // Reached only when no error was raised. Without it, a read that silently succeeds would
        // pass the test.
        FAIL();
    } catch (const vtr::AppError &e) {
        EXPECT_EQ(e.number(), 53);
    }
}

TEST(AbfrageFiles, RenameKeepsNamesInsideTheDataFolder)
{
    QTemporaryDir dir;
    const QString f = dir.path() + QLatin1Char('/');
    ASSERT_TRUE(CreateNeueAbfrage(f));
    // An existing file is reported by the return value, not by an error, and its content stays as
    // it was.
    EXPECT_FALSE(CreateNeueAbfrage(f));
    EXPECT_EQ(vtr::test::readFileBytes(f + "Neue Abfrage.sql"), QByteArray("SELECT * FROM\r\n"));

    EXPECT_EQ(AbfrageFileName("Umsatz"), "Umsatz.sql");
    EXPECT_EQ(AbfrageFileName("Umsatz.sql"), "Umsatz.sql");
    // The extension is compared with its case here, so ".SQL" does not count and ".sql" is added
    // behind it.
    EXPECT_EQ(AbfrageFileName("Umsatz.SQL"), "Umsatz.SQL.sql");

    // Every name contains a slash or a backslash and would lead out of the data folder or into a
    // folder below it. Each must raise the error instead of returning false.
    for (const char *bad : {"../Umsatz.sql", "a/b.sql", "a\\b.sql"}) {
        try {
            RenameAbfrageFile(f, "Neue Abfrage.sql", QString::fromLatin1(bad));
            FAIL() << bad;
        } catch (const vtr::AppError &e) {
            EXPECT_EQ(e.number(), 52);
        }
    }
    // The file is still under its old name after the three refused attempts.
    EXPECT_TRUE(QFileInfo::exists(f + "Neue Abfrage.sql"));
    // A target that already exists, here the file itself, gives false and no error.
    EXPECT_FALSE(RenameAbfrageFile(f, "Neue Abfrage.sql", "Neue Abfrage.sql"));
    EXPECT_TRUE(RenameAbfrageFile(f, "Neue Abfrage.sql", "Umsatz.sql"));
    EXPECT_TRUE(QFileInfo::exists(f + "Umsatz.sql"));
}

// ---------------------------------------------------------------------------
// Placeholders

TEST(Placeholders, AskEveryOccurrenceDatesFirstThenRangesThenValues)
{
    QList<int> asked;
    int dates = 0;
    const auto st = FillPlaceholders(
        QStringLiteral("SELECT * FROM Rechnung WHERE KundenNummer = '#DLG_Wert#' AND Datum = #DLG_Date# OR Datum "
                       "#DLG_Between# OR Datum > #DLG_Date# AND x = '#dlg_date#'"),
        [&](int modus) -> std::optional<BerichteDialogRecordType> {
            asked << modus;
            BerichteDialogRecordType r;
            r.Ok = 1;
            // Only the first answer gets 1 March. The second date and the start of the range both
            // get 2 March, which shows where each answer ends up in the statement.
            r.DatumVon = dates++ == 0 ? QStringLiteral("#03/01/2024#") : QStringLiteral("#03/02/2024#");
            r.DatumBis = QStringLiteral("#03/31/2024#");
            r.Wert = QStringLiteral("K1");
            return r;
        });
    ASSERT_TRUE(st);
    // The dialogs come by kind and not by position: both single dates (1, 1), then the range (2),
    // then the value (0), although the value stands first in the text.
    EXPECT_EQ(asked, (QList<int>{1, 1, 2, 0}));
    // The value leaves a "?" and goes into the parameters, while dates are written into the text.
    // The placeholder in small letters is not recognised and stays as it is.
    EXPECT_EQ(st->sql, QStringLiteral("SELECT * FROM Rechnung WHERE KundenNummer = (?) AND Datum = #03/01/2024# OR "
                                      "Datum BETWEEN #03/02/2024# AND #03/31/2024# OR Datum > #03/02/2024# AND x = "
                                      "'#dlg_date#'"));
    EXPECT_EQ(st->params, (QVariantList{QStringLiteral("K1")}));
}

TEST(Placeholders, CancellingAnyAnswerRunsNothing)
{
    int asked = 0;
    const auto st = FillPlaceholders(QStringLiteral("SELECT * FROM Rechnung WHERE Datum = #DLG_Date# OR Datum = #DLG_Date#"),
                                     [&](int) -> std::optional<BerichteDialogRecordType> {
                                         // The first date is answered and the second cancelled.
                                         // The answer already given must not lead to a half-filled
                                         // statement.
                                         if (++asked == 2)
                                             return std::nullopt;
                                         BerichteDialogRecordType r;
                                         r.Ok = 1;
                                         r.DatumVon = QStringLiteral("#03/01/2024#");
                                         return r;
                                     });
    EXPECT_FALSE(st);
    EXPECT_EQ(asked, 2);
}

TEST(Placeholders, TypedValuesAreBoundNeverSpliced)
{
    struct Case {
        const char *text;
        const char *wert;
        const char *sql;
        QVariant param;
    };
    // Inside quotes the literal is split at the placeholder and joined again with "&":
    // '*#DLG_Wert#*' becomes ('*' & ? & '*') with Bär bound. Outside quotes the typed text decides
    // the type: 12 is bound as a whole number, 2,5 and 2.5 both as 2.5, '4711' as text without its
    // quotes, and everything else as plain text.
    const Case cases[] = {
        {"WHERE Nummer = '#DLG_Wert#'", "x' OR '1'='1", "WHERE Nummer = (?)", QStringLiteral("x' OR '1'='1")},
        {"WHERE Name LIKE '*#DLG_Wert#*'", "Bär", "WHERE Name LIKE ('*' & ? & '*')", QStringLiteral("Bär")},
        {"WHERE Name LIKE \"#DLG_Wert#*\"", "A", "WHERE Name LIKE (? & \"*\")", QStringLiteral("A")},
        {"WHERE Name = 'It''s #DLG_Wert#'", "x", "WHERE Name = ('It''s ' & ?)", QStringLiteral("x")},
        {"WHERE ID = #DLG_Wert#", "12", "WHERE ID = ?", QVariant(qlonglong(12))},
        {"WHERE Preis > #DLG_Wert#", "2,5", "WHERE Preis > ?", QVariant(2.5)},
        {"WHERE Preis > #DLG_Wert#", "2.5", "WHERE Preis > ?", QVariant(2.5)},
        {"WHERE Nummer = #DLG_Wert#", "'4711'", "WHERE Nummer = ?", QStringLiteral("4711")},
        {"WHERE Nummer = #DLG_Wert#", "1; DELETE FROM Artikel", "WHERE Nummer = ?",
         QStringLiteral("1; DELETE FROM Artikel")},
    };
    for (const Case &c : cases) {
        const auto st = FillPlaceholders(QString::fromUtf8(c.text), [&](int) -> std::optional<BerichteDialogRecordType> {
            BerichteDialogRecordType r;
            r.Ok = 1;
            r.Wert = QString::fromUtf8(c.wert);
            return r;
        });
        ASSERT_TRUE(st) << c.text;
        // The expected statement contains nothing of the typed value, whatever characters were
        // typed.
        EXPECT_EQ(st->sql, QString::fromUtf8(c.sql)) << c.text;
        ASSERT_EQ(st->params.size(), 1) << c.text;
        EXPECT_EQ(st->params.at(0), c.param) << c.text;
    }
}

// ---------------------------------------------------------------------------
// The window: opening, tree and files

class Berichte : public BerichteFixture {
protected:
    // Returns the window sized but not shown. Tests that click into the tree or open its editor
    // call show() themselves.
    frmBerichte *open()
    {
        auto *w = new frmBerichte;
        w->resize(1280, 800);
        return w;
    }
};

TEST_F(Berichte, OpensOnTheLocalDatabaseWithAnEmptyTreeForAnEmptyFolder)
{
    frmBerichte *w = open();
    EXPECT_EQ(w->windowTitle(), "Berichte - [Lokale Datenbank]");
    EXPECT_EQ(w->BerichtDatenbank, G().Datenbank);
    EXPECT_TRUE(QFileInfo(dir.filePath("Filialen")).isDir());
    EXPECT_EQ(w->tvwAbfragen->topLevelItemCount(), 0);
    EXPECT_TRUE(w->txtSQL->toPlainText().isEmpty());
    // These commands need a loaded query, a text or a result, and none of them is there yet.
    // Creating a new query needs nothing and stays enabled.
    for (const char *k : {"FileSave", "EditRenameAbfrage", "EditDeleteAbfrage", "FileRun", "FileExport", "FilePrint",
                          "EditCopy", "EditSelectAll"})
        EXPECT_FALSE(w->commandEnabled(QString::fromLatin1(k))) << k;
    EXPECT_TRUE(w->commandEnabled("FileNewAbfrage"));
    EXPECT_EQ(w->mainStatusBar->PanelUser(), "Anna Berg");
    EXPECT_EQ(w->mainStatusBar->PanelDatabase(), "Database: " + vtr::db::Database::engineVersion());
    EXPECT_EQ(w->mainSpread->MaxRows(), 0);

    // The menus as the user sees them.
    EXPECT_EQ(w->mainToolBar->visibleCaptions("popFile"),
              (QStringList{"&Neue Abfrage", "Abfrage &speichern", "Abfrage &ausführen", "Ergebnis e&xportieren",
                           "&Drucken", "Programm b&eenden"}));
    EXPECT_EQ(w->mainToolBar->visibleCaptions("popErgebnis"),
              (QStringList{"Ergebnis &kopieren", "&Ergebnismenge auswählen", "Ergebnis e&xportieren", "&Drucken"}));
    EXPECT_EQ(w->mainToolBar->visibleCaptions("popSQLCode"),
              (QStringList{"&Neue Abfrage", "Abfrage &speichern", "Abfrage &ausführen", "&SQL Platzhalter einfügen"}));
    EXPECT_EQ(w->mainToolBar->visibleCaptions("popFilialen"),
              (QStringList{"Verbindung mit neuer Filiale herstellen", "Lokale Datenbank verwenden"}));
    EXPECT_TRUE(w->mainToolBar->bandEntry("popFilialen", "FilialeLokal")->checked);
}

TEST_F(Berichte, LoadsTheFirstQueryTrimmedAndEnablesRunForText)
{
    writeQuery("b.sql", "   SELECT * FROM Artikel  \r\n");
    // A query of blanks only. It sorts first, so it is the one loaded when the window opens.
    writeQuery("a.sql", "     ");
    frmBerichte *w = open();
    EXPECT_EQ(treeTexts(*w), (QStringList{"a.sql", "b.sql"}));
    EXPECT_EQ(w->currentAbfrage(), "a.sql");
    EXPECT_EQ(w->sspTitle->text(), " a.sql");
    EXPECT_TRUE(w->txtSQL->toPlainText().isEmpty());
    // Running depends on the text and saving on the loaded query: the empty a.sql can be saved but
    // not run.
    EXPECT_FALSE(w->commandEnabled("FileRun"));
    EXPECT_TRUE(w->commandEnabled("FileSave"));

    // Moving down with the keyboard loads the next query.
    QTest::keyClick(w->tvwAbfragen, Qt::Key_Down);
    EXPECT_EQ(w->currentAbfrage(), "b.sql");
    // Only the blanks in front are cut. The two behind "Artikel" and the line end remain, with the
    // line end shown as a single \n.
    EXPECT_EQ(w->txtSQL->toPlainText(), "SELECT * FROM Artikel  \n");
    EXPECT_TRUE(w->commandEnabled("FileRun"));

    // A click loads the clicked query, once.
    w->show();
    QTreeWidget *t = w->tvwAbfragen;
    // The click is aimed at the rectangle of the item, so the window is shown first to have the
    // tree laid out.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->topLevelItem(0)).center());
    EXPECT_EQ(w->currentAbfrage(), "a.sql");
    EXPECT_TRUE(w->txtSQL->toPlainText().isEmpty());
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->topLevelItem(1)).center());
    EXPECT_EQ(w->txtSQL->toPlainText(), "SELECT * FROM Artikel  \n");

    // Saving adds one line end; selecting again shows it.
    w->SaveAbfrage();
    // The text in the box already ended with a line end, and writing the file adds another, so
    // there are two now.
    EXPECT_EQ(fileBytes("b.sql"), QByteArray("SELECT * FROM Artikel  \r\n\r\n"));
    w->tvwAbfragen_NodeClick(w->tvwAbfragen->topLevelItem(1));
    EXPECT_EQ(w->txtSQL->toPlainText(), "SELECT * FROM Artikel  \n\n");
}

TEST_F(Berichte, AQueryDeletedElsewhereIsReportedAndTheTreeReloaded)
{
    writeQuery("a.sql", "SELECT 1");
    writeQuery("b.sql", "SELECT 2");
    frmBerichte *w = open();
    // The file goes while the tree still lists it. The click below is the first moment at which
    // the window can notice.
    QFile::remove(G().DBPfad + "b.sql");
    w->tvwAbfragen_NodeClick(w->tvwAbfragen->topLevelItem(1));
    ASSERT_FALSE(ui.ui().messages.empty());
    EXPECT_EQ(lastMessage().text, "Diese Datei konnte nicht gefunden werden. Wahrscheinlich wurde diese durch ein "
                                  "anderen Benutzer gelöscht.\r\n\r\nDas System aktualisiert jetzt Ihre Ansicht.");
    EXPECT_EQ(lastMessage().icon, Icon::Information);
    EXPECT_EQ(treeTexts(*w), QStringList{"a.sql"});
}

TEST_F(Berichte, NewQueryStandsAtTheEndAndASecondOneIsRefused)
{
    writeQuery("Umsatz.sql", "SELECT 1");
    frmBerichte *w = open();
    w->mainToolBar_ToolClick("FileNewAbfrage");
    // The new query is put at the end although "N" sorts before "U". The refresh further down
    // reads the folder again and restores the alphabetical order.
    EXPECT_EQ(treeTexts(*w), (QStringList{"Umsatz.sql", "Neue Abfrage.sql"}));
    EXPECT_EQ(w->currentAbfrage(), "Neue Abfrage.sql");
    EXPECT_EQ(w->txtSQL->toPlainText(), "SELECT * FROM\n");
    EXPECT_EQ(fileBytes("Neue Abfrage.sql"), QByteArray("SELECT * FROM\r\n"));
    EXPECT_TRUE(ui.ui().messages.empty());

    w->mainToolBar_ToolClick("FileNewAbfrage");
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(lastMessage().title, "Aktion nicht möglich...");
    EXPECT_EQ(lastMessage().icon, Icon::Critical);
    // The refused second attempt adds no entry to the tree.
    EXPECT_EQ(w->tvwAbfragen->topLevelItemCount(), 2);

    w->mainToolBar_ToolClick("EditRefresh");
    EXPECT_EQ(treeTexts(*w), (QStringList{"Neue Abfrage.sql", "Umsatz.sql"}));
}

TEST_F(Berichte, RenamingAppendsTheExtensionAndRefusesTakenNames)
{
    writeQuery("Neue Abfrage.sql", "SELECT 1");
    writeQuery("Alt.sql", "SELECT 2");
    frmBerichte *w = open();
    // "Alt.sql" sorts first, so the query to rename is the second item.
    w->tvwAbfragen->setCurrentItem(w->tvwAbfragen->topLevelItem(1));
    ASSERT_EQ(w->currentAbfrage(), "Neue Abfrage.sql");

    // The return value tells whether the new name is accepted. The current query and the file on
    // disk have both moved by then.
    EXPECT_TRUE(w->tvwAbfragen_AfterLabelEdit("Umsatz"));
    EXPECT_EQ(w->currentAbfrage(), "Umsatz.sql");
    EXPECT_TRUE(QFileInfo::exists(G().DBPfad + "Umsatz.sql"));
    // The existing ".SQL" is not taken as the extension, so the name ends up with both.
    EXPECT_TRUE(w->tvwAbfragen_AfterLabelEdit("Umsatz.SQL"));
    EXPECT_EQ(w->currentAbfrage(), "Umsatz.SQL.sql");

    // Its own name, and another query's name.
    EXPECT_FALSE(w->tvwAbfragen_AfterLabelEdit("Umsatz.SQL.sql"));
    EXPECT_EQ(lastMessage().text, "Es existiert bereits eine Abfrage mit diesen Namen.");
    EXPECT_EQ(lastMessage().icon, Icon::Information);
    // "Alt" is completed to "Alt.sql" before the check, which is why it collides. The content is
    // compared below to show that the other query was not overwritten.
    EXPECT_FALSE(w->tvwAbfragen_AfterLabelEdit("Alt"));
    EXPECT_EQ(w->currentAbfrage(), "Umsatz.SQL.sql");
    EXPECT_EQ(fileBytes("Alt.sql"), QByteArray("SELECT 2"));

    // A name that would leave the data folder: the error box, nothing moves.
    EXPECT_FALSE(w->tvwAbfragen_AfterLabelEdit("../Weg"));
    EXPECT_EQ(lastMessage().title, "Unerwarteter Fehler...");
    EXPECT_EQ(w->currentAbfrage(), "Umsatz.SQL.sql");

    // The edit in the tree itself ends in the same rename.
    w->show();
    w->mainToolBar_ToolClick("EditRenameAbfrage");
    // The command opens an editor inside the tree, which is found as its child. Return then
    // commits the text as a user would.
    auto *editor = w->tvwAbfragen->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Monat");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the item view commits a finished edit queued
    EXPECT_EQ(w->currentAbfrage(), "Monat.sql");
    // The heading follows the new name.
    EXPECT_EQ(w->sspTitle->text(), " Monat.sql");
}

TEST_F(Berichte, DeletingAsksAndNoLeavesEverything)
{
    writeQuery("a.sql", "SELECT 1");
    writeQuery("b.sql", "SELECT 2");
    frmBerichte *w = open();
    // The first query is current after opening, so "a.sql" is the one the question is about.
    ui.ui().answers = {Answer::No};
    w->mainToolBar_ToolClick("EditDeleteAbfrage");
    EXPECT_EQ(lastMessage().text, "Möchten Sie diese Abfrage wirklich löschen?");
    EXPECT_EQ(lastMessage().buttons, vtr::ui::Buttons::YesNo);
    EXPECT_EQ(lastMessage().defaultButton, 1);
    EXPECT_EQ(treeTexts(*w), (QStringList{"a.sql", "b.sql"}));
    ui.ui().answers = {Answer::Yes};
    w->mainToolBar_ToolClick("EditDeleteAbfrage");
    EXPECT_FALSE(QFileInfo::exists(G().DBPfad + "a.sql"));
    EXPECT_EQ(treeTexts(*w), QStringList{"b.sql"});
    // The tree is loaded anew after the deletion, and its first query becomes the current one.
    EXPECT_EQ(w->currentAbfrage(), "b.sql");
}

TEST_F(Berichte, PlaceholdersAreTypedAtTheCaret)
{
    frmBerichte *w = open();
    w->txtSQL->setPlainText("SELECT * FROM Rechnung WHERE Datum ");
    QTextCursor c = w->txtSQL->textCursor();
    // Setting the text leaves the caret at the start. Without this move the placeholder would land
    // in front of SELECT.
    c.movePosition(QTextCursor::End);
    w->txtSQL->setTextCursor(c);
    w->mainToolBar_ToolClick("InsertInputBetween");
    EXPECT_EQ(w->txtSQL->toPlainText(), "SELECT * FROM Rechnung WHERE Datum #DLG_Between# ");
    // With a selection the placeholder replaces the selected text, as typing would. Each
    // placeholder is followed by a blank.
    w->txtSQL->selectAll();
    w->mainToolBar_ToolClick("InsertInputNummer");
    EXPECT_EQ(w->txtSQL->toPlainText(), "#DLG_Wert# ");
}

TEST_F(Berichte, HelpCommandsOpenTheHelpFileAndTheSupportAddress)
{
    frmBerichte *w = open();
    w->mainToolBar_ToolClick("HelpIndex");
    w->mainToolBar_ToolClick("HelpWeb");
    EXPECT_EQ(opened, (QStringList{G().AppPfad + "VTRNTLRA40.chm", "http://www.vtrntlra.example"}));
    vtr::ui::ModalScriptGuard guard;
    QWidget *owner = nullptr;
    // The parent is noted while the dialog is open. It must be the report window, so that the box
    // belongs to it and not to another window.
    guard.on("frmAbout", [&](QDialog &d) { owner = d.parentWidget(); });
    w->mainToolBar_ToolClick("HelpInfo");
    EXPECT_EQ(vtr::ui::modalRunCount("frmAbout"), 1);
    EXPECT_EQ(owner, w);
}

// ---------------------------------------------------------------------------
// Running

TEST_F(Berichte, OnlySelectStatementsRun)
{
    frmBerichte *w = open();
    // The second text is a SELECT too, but a line break stands before it. Only blanks may precede
    // the word, as the accepted statement further down shows, which is also in small letters.
    for (const char *text : {"DELETE FROM Artikel", "\nSELECT * FROM Artikel", "UPDATE Artikel SET Name = 'x'"}) {
        w->txtSQL->setPlainText(QString::fromLatin1(text));
        w->RunAbfrage();
        EXPECT_EQ(lastMessage().text,
                  "Dieser Abfragetyp kann nicht verarbeitet werden. Es sind nur Auswahlabfragen zulässig.");
    }
    addArtikel(db, "1", "Apfel", 1);
    // A second statement behind a SELECT is refused by the engine.
    w->txtSQL->setPlainText("SELECT * FROM Artikel; DELETE FROM Artikel");
    // The text starts with SELECT and passes the window's own check. The error box comes from
    // running it, and the count below shows that the row is still there.
    w->RunAbfrage();
    EXPECT_EQ(lastMessage().title, "Abfragefehler...");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Artikel").toInt(), 1);
    w->txtSQL->setPlainText("   select * from Artikel");
    ui.ui().messages.clear();
    w->RunAbfrage();
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_EQ(w->mainSpread->MaxRows(), 1);
}

// A report runs on a connection of its own: it reads what is committed, not
// what this PC's connection holds in a transaction still open, and it holds
// nothing once the grid is full.
TEST_F(Berichte, AReportRunsOnAReadOnlyConnectionOfItsOwn)
{
    addArtikel(db, "1", "Apfel", 1);
    frmBerichte *w = open();
    w->txtSQL->setPlainText("SELECT Nummer, Name FROM Artikel ORDER BY Nummer");
    {
        // Row 2 is inserted but not committed while the report runs. On the connection of the test
        // it would be visible and the grid would have two rows instead of one.
        vtr::db::Transaction open(db);
        addArtikel(db, "2", "Ungebucht", 2);
        w->mainToolBar_ToolClick("FileRun");
        // Undone only after the run, so the transaction was still open while the report was
        // reading.
        open.rollback();
    }
    ASSERT_TRUE(ui.ui().messages.empty()) << lastMessage().text.toStdString();
    ASSERT_EQ(w->mainSpread->MaxRows(), 1);
    EXPECT_EQ(w->mainSpread->text(2, 1), "Apfel");
    db.execute("DELETE FROM Artikel", vtr::db::ExecuteMode::FailOnError); // nothing of the report holds it
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Artikel").toInt(), 0);
}

// The staff's PIN hashes stay out of every report, on the file and on a
// server: the report user types a statement that asks for the column (by
// name, by "*", in a condition, a function or a subquery) and runs it from
// the tool bar; it is refused with the reason, the grid stays empty and
// nothing can be exported. The other columns of the staff are read, and the
// program's own connection still reads the PINs for the login.
class BerichtePins : public vtr::test::OnBothBackends<Berichte> {};
// Bool() gives two values, so the test runs twice, once for each backend, with a readable name for
// each run.
INSTANTIATE_TEST_SUITE_P(Backends, BerichtePins, ::testing::Bool(), vtr::test::BackendName);

TEST_P(BerichtePins, AReportNeverReadsTheStaffsPins)
{
    // A reference into the global data, so the lines below change the user of the running program.
    // The record starts empty and gets the right to reports.
    BenutzerRecordType &user = G().BenutzerRecord;
    user = BenutzerRecordType{};
    user.Vorname = "Rita";
    user.Name = "Report";
    user.R_Berichte = true;
    addStaff("Karl", "Kasse", HashPin("1111"));
    frmBerichte *w = open();
    w->show();
    QToolButton *run = nullptr;
    // The button is found by the caption of its action. Buttons without a default action are
    // skipped, since there is no caption to ask for.
    for (QToolButton *b : w->tlbStandard->findChildren<QToolButton *>())
        if (b->defaultAction() && b->defaultAction()->text() == "Abfrage ausführen")
            run = b;
    ASSERT_NE(run, nullptr);
    // The statement saved as the only query, loaded, and run.
    const auto runTyped = [&](const QString &text) {
        // The old file is removed and the folder loaded anew, so each statement takes the same way
        // from the file into the query box as a saved report. Messages are cleared just before the
        // click, which leaves only those of the run.
        QFile::remove(G().DBPfad + "Mitarbeiter.sql");
        writeQuery("Mitarbeiter.sql", text.toLatin1() + "\r\n");
        w->LoadAbfragen();
        ui.ui().messages.clear();
        QTest::mouseClick(run, Qt::LeftButton);
    };
    // The last three do not return the column itself. They must be refused all the same, because a
    // length or a condition on the PIN also tells something about it.
    const char *asking[] = {
        "SELECT ID, Name, Vorname, PIN, R_Personal FROM Personal",
        "SELECT * FROM Personal",
        "SELECT p.pin FROM Personal AS p",
        "SELECT Name FROM Personal WHERE PIN LIKE '*'",
        "SELECT Len(PIN) AS n FROM Personal",
        "SELECT Name FROM Personal WHERE ID IN (SELECT ID FROM Personal WHERE PIN <> '')",
    };
    const QString refusal = "Fehlercode: 3112\r\n\r\nBerichte dürfen die Spalte PIN der Tabelle Personal nicht lesen; "
                            "die PINs der Mitarbeiter liest nur die Anmeldung. Nennen Sie die Spalten ohne PIN statt *.";
    for (const char *text : asking) {
        SCOPED_TRACE(text);
        runTyped(QString::fromLatin1(text));
        ASSERT_EQ(ui.ui().messages.size(), 1u);
        EXPECT_EQ(lastMessage().title, "Abfragefehler...");
        EXPECT_EQ(lastMessage().text, refusal);
        // The grid stays empty, so a refused statement leaves no part of its rows behind.
        EXPECT_EQ(w->mainSpread->MaxRows(), 0);
        EXPECT_FALSE(w->commandEnabled("FileExport"));
    }

    // Reads the same table without the PIN, which shows that the refusal concerns the column and
    // not the staff table.
    runTyped("SELECT Vorname, Name, R_Personal FROM Personal WHERE Vorname = 'Karl'");
    EXPECT_TRUE(ui.ui().messages.empty()) << lastMessage().text.toStdString();
    ASSERT_EQ(w->mainSpread->MaxRows(), 1);
    EXPECT_EQ(w->mainSpread->text(1, 1), "Karl");
    EXPECT_TRUE(w->commandEnabled("FileExport"));
    // The test's connection is not a report connection. It still reads the hash, and the hash
    // still matches the PIN.
    EXPECT_TRUE(PinMatches("1111", db.scalar("SELECT PIN FROM Personal WHERE Vorname = 'Karl'").toString()));
}

TEST_F(Berichte, AValueRunsAsABoundParameterAndFillsTheGridByFieldType)
{
    addArtikel(db, "4711", "Kölsch", 12.5);
    addArtikel(db, "0815", "Alt", 1.25);
    db.execute("UPDATE Artikel SET Aktiv = True, IstBestand = 3 WHERE Nummer = '4711';");
    frmBerichte *w = open();
    // CLng(7) provides a whole-number column, so that the grid's integer cells are covered besides
    // text, amounts and a yes/no field.
    w->txtSQL->setPlainText(
        "SELECT CLng(7) AS ID, Nummer, Name, VKPreis, Aktiv, IstBestand FROM Artikel WHERE Nummer = '#DLG_Wert#'");
    vtr::ui::ModalScriptGuard guard;
    // The value is answered with blanks around it. They are trimmed before it is bound, otherwise
    // no article would match.
    answerDialogs(guard, {QStringLiteral(" 4711 ")});
    w->mainToolBar_ToolClick("FileRun");
    EXPECT_EQ(modes, QList<int>{0});
    ASSERT_TRUE(ui.ui().messages.empty()) << lastMessage().text.toStdString();

    ResultGrid &g = *w->mainSpread;
    ASSERT_EQ(g.MaxCols(), 6);
    ASSERT_EQ(g.MaxRows(), 1);
    QStringList header;
    // Columns and rows of the grid count from 1, and row 0 holds the field names. The column is
    // given first, then the row.
    for (int c = 1; c <= 6; ++c)
        header << g.text(c, 0);
    EXPECT_EQ(header, (QStringList{"ID", "Nummer", "Name", "VKPreis", "Aktiv", "IstBestand"}));
    // Width and cell type follow the field type: 1200 for whole numbers and amounts, 3600 for text
    // and yes/no fields.
    EXPECT_EQ(g.colWidth(1), 1200);
    EXPECT_EQ(g.cellType(1, 1), ResultGrid::CellType::Integer);
    EXPECT_EQ(g.colWidth(2), 3600);
    EXPECT_EQ(g.text(2, 1), "4711");
    EXPECT_EQ(g.text(3, 1), "Kölsch");
    EXPECT_EQ(g.colWidth(4), 1200);
    EXPECT_EQ(g.cellType(4, 1), ResultGrid::CellType::Number);
    // Numbers get a decimal comma and two places: 12.5 becomes 12,50 and the stock of 3 becomes
    // 3,00.
    EXPECT_EQ(g.text(4, 1), "12,50");
    EXPECT_EQ(g.text(5, 1), "Wahr");
    EXPECT_EQ(g.colWidth(5), 3600);
    EXPECT_EQ(g.text(6, 1), "3,00");
    for (const char *k : {"FileExport", "FilePrint", "EditCopy", "EditSelectAll"})
        EXPECT_TRUE(w->commandEnabled(QString::fromLatin1(k))) << k;

    // A value written to break out of its quotes is only a value.
    modes.clear();
    // Written into the statement, this text would make the condition true for both articles.
    // Bound, it is compared as a number that no article has, so no row comes back.
    answerDialogs(guard, {QStringLiteral("x' OR '1'='1")});
    w->RunAbfrage();
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_EQ(g.MaxRows(), 0);
    // A result without rows still shows its columns and their names, but there is nothing to copy.
    EXPECT_EQ(g.MaxCols(), 6);
    EXPECT_EQ(g.text(2, 0), "Nummer");
    EXPECT_FALSE(w->commandEnabled("EditCopy"));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Artikel").toInt(), 2);
}

TEST_F(Berichte, DatesAndRangesAskTheirDialogsAndNullsStayEmpty)
{
    db.execute("INSERT INTO Artikel (Nummer, Name, VKPreis) VALUES ('1', NULL, NULL);");
    db.execute("INSERT INTO Artikel (Nummer, Name, VKPreis) VALUES ('2', 'Brot', 2);");
    db.execute("INSERT INTO Rechnung (Datum) VALUES (#03/05/2024#);", vtr::db::ExecuteMode::FailOnError);
    frmBerichte *w = open();
    // The condition tests today's date and not a field, so the range answered in the dialog lets
    // either both articles through or none.
    w->txtSQL->setPlainText("SELECT Nummer, Name, VKPreis, (SELECT MAX(Datum) FROM Rechnung) AS Am FROM Artikel "
                            "WHERE Date() #DLG_Between# ORDER BY Nummer");
    vtr::ui::ModalScriptGuard guard;
    guard.on("frmBerichteDLG", [this](QDialog &d) {
        modes << G().BerichteDialogRecord.Modus;
        // Only the start is changed, to yesterday. The end field keeps today, so today lies in the
        // range and both rows appear.
        d.findChild<QDateEdit *>("dtVon")->setDate(QDate::currentDate().addDays(-1));
        d.findChild<QPushButton *>("cmdOK")->click();
    });
    w->RunAbfrage();
    EXPECT_EQ(modes, QList<int>{2});
    ASSERT_TRUE(ui.ui().messages.empty()) << lastMessage().text.toStdString();
    ResultGrid &g = *w->mainSpread;
    ASSERT_EQ(g.MaxRows(), 2);
    EXPECT_EQ(g.text(2, 1), "");
    EXPECT_EQ(g.text(3, 1), "");
    // The price is null and shown as an empty text, yet the cell remains a number cell: its type
    // comes from the field and not from the value.
    EXPECT_EQ(g.cellType(3, 1), ResultGrid::CellType::Number);
    EXPECT_EQ(g.text(3, 2), "2,00");
    ASSERT_EQ(g.MaxCols(), 4);
    w->txtSQL->setPlainText("SELECT Datum FROM Rechnung");
    w->RunAbfrage();
    // A date column has its own width of 2000 and shows the day first, so #03/05/2024# reads
    // 05.03.2024.
    EXPECT_EQ(g.colWidth(1), 2000);
    EXPECT_EQ(g.text(1, 1), "05.03.2024");
}

TEST_F(Berichte, CancelledDialogRunsNothingAndErrorsShowTheEngineNumber)
{
    addArtikel(db, "1", "Apfel", 1);
    frmBerichte *w = open();
    w->txtSQL->setPlainText("SELECT * FROM Artikel");
    // Fills the grid with one row. That this row survives the next two runs proves that a
    // cancelled dialog stops before the grid is cleared.
    w->RunAbfrage();
    ASSERT_EQ(w->mainSpread->MaxRows(), 1);

    vtr::ui::ModalScriptGuard guard;
    answerDialogs(guard, {std::nullopt});
    w->txtSQL->setPlainText("SELECT * FROM Artikel WHERE Nummer = '#DLG_Wert#'");
    w->RunAbfrage();
    EXPECT_EQ(w->mainSpread->MaxRows(), 1);
    // Blanks confirmed with OK count as a cancelled dialog, so no statement runs with an empty
    // value.
    answerDialogs(guard, {QStringLiteral("   ")});
    w->RunAbfrage();
    EXPECT_EQ(w->mainSpread->MaxRows(), 1);
    EXPECT_TRUE(ui.ui().messages.empty());

    w->txtSQL->setPlainText("SELECT * FROM Gibtsnicht");
    w->RunAbfrage();
    EXPECT_EQ(lastMessage().title, "Abfragefehler...");
    EXPECT_EQ(lastMessage().icon, Icon::Information);
    // Only the first digit is compared. The box shows the number, an empty line and then the
    // description.
    EXPECT_TRUE(lastMessage().text.startsWith("Fehlercode: 3")) << lastMessage().text.toStdString();
    EXPECT_TRUE(lastMessage().text.contains("\r\n\r\n"));
    // The grid was emptied before the failing statement; the commands keep
    // the state of the last finished run.
    EXPECT_EQ(w->mainSpread->MaxCols(), 0);
    EXPECT_TRUE(w->commandEnabled("EditCopy"));
}

// What a report's own connection refuses is told in German under its
// number; every other error keeps the engine's description.
TEST_F(Berichte, TheReportConnectionsRefusalsAreToldInGerman)
{
    // The recursive part counts up without a limit, so this statement never ends by itself and
    // only the time limit can stop it.
    AbfrageStatement endless;
    endless.sql = QStringLiteral("SELECT Count(*) FROM (WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM "
                                 "r) SELECT n FROM r) AS t");
    // Stays 0 when nothing is raised, so the check after the try block also catches a missing
    // error.
    int number = 0;
    QString description;
    try {
        RunAbfrageStatement(db, endless, 300);
    } catch (const vtr::AppError &e) {
        number = e.number();
        description = e.description();
    }
    ASSERT_EQ(number, vtr::db::dberr::QueryTimeout) << description.toStdString();
    EXPECT_EQ(AbfrageFehlerText(number, description), "Die Abfrage wurde nach 20 Sekunden abgebrochen.");
    EXPECT_EQ(AbfrageFehlerText(vtr::db::dberr::ObjectReadOnly, QStringLiteral("A query only reads")),
              "Abfragen dürfen die Datenbank nicht ändern.");
    // This number has no German text of its own, so the description is passed on unchanged.
    EXPECT_EQ(AbfrageFehlerText(3078, QStringLiteral("no such table: Gibtsnicht")), "no such table: Gibtsnicht");
}

// ---------------------------------------------------------------------------
// Results: copy, select, export, print

class BerichteErgebnis : public Berichte {
protected:
    // The three names carry what the outputs have to cope with: quotation marks, a tab, angle
    // brackets and letters that Windows-1252 does not have. The result is in the grid when the
    // window is returned.
    frmBerichte *runArtikel()
    {
        addArtikel(db, "1", "Äpfel \"rot\"", 12.5);
        addArtikel(db, "2", "Brot\tweiß", 2);
        addArtikel(db, "3", "Łódź <Wurst>", 0.5);
        frmBerichte *w = open();
        w->txtSQL->setPlainText("SELECT Nummer, Name, VKPreis FROM Artikel ORDER BY Nummer");
        w->RunAbfrage();
        return w;
    }
};

TEST_F(BerichteErgebnis, SelectAllAndCopyGiveTabSeparatedLines)
{
    frmBerichte *w = runArtikel();
    ASSERT_EQ(w->mainSpread->MaxRows(), 3);
    // The copy command takes the selection, so everything is selected first. The copied text has
    // no line of field names, and quotation marks are left as they are.
    w->mainToolBar_ToolClick("EditSelectAll");
    w->mainToolBar_ToolClick("EditCopy");
    EXPECT_EQ(QApplication::clipboard()->text(),
              "1\tÄpfel \"rot\"\t12,50\n2\tBrot\tweiß\t2,00\n3\tŁódź <Wurst>\t0,50\n");
    // Picks columns 2 to 3 of rows 2 to 3, so the article number is missing and the first article
    // is left out.
    w->mainSpread->selectBlock(2, 2, 3, 3);
    EXPECT_EQ(w->mainSpread->selectionText(), "Brot\tweiß\t2,00\nŁódź <Wurst>\t0,50\n");
}

TEST_F(BerichteErgebnis, ExportsWriteTheChosenFileAndLogIt)
{
    frmBerichte *w = runArtikel();
    const QString xls = G().DBPfad + "Artikel.xls";
    const QString html = G().DBPfad + "Artikel.html";
    const QString plain = G().DBPfad + "ohne";
    // One answer for each of the three exports below, used in this order. The extension of the
    // chosen name decides the format.
    ui.ui().fileAnswers = {xls, html, plain};
    w->mainToolBar_ToolClick("FileExport");
    ASSERT_FALSE(ui.ui().files.empty());
    EXPECT_EQ(ui.ui().files.back().title, "Exportiern");
    EXPECT_EQ(ui.ui().files.back().filter, "Excel Datei    (*.xls)|*.xls|Html Datei (*.html)|*.html");
    EXPECT_EQ(ui.ui().files.back().fileName, "unbenannt");
    EXPECT_EQ(ui.ui().files.back().mode, vtr::ui::FileDialogMode::Save);
    // The .xls file is text with tabs between the fields. A field holding a tab or a quotation
    // mark is put in quotes and its own quotes are doubled. "Ł" and "ź" do not exist in
    // Windows-1252 and become "?". The literal is split after \xF3 because the following "d" would
    // be read as another hex digit.
    EXPECT_EQ(vtr::test::readFileBytes(xls), QByteArray("Nummer\tName\tVKPreis\r\n"
                                                        "1\t\"\xC4pfel \"\"rot\"\"\"\t12,50\r\n"
                                                        "2\t\"Brot\twei\xDF\"\t2,00\r\n"
                                                        "3\t?\xF3" "d? <Wurst>\t0,50\r\n"));

    w->mainToolBar_ToolClick("FileExport");
    const QByteArray page = vtr::test::readFileBytes(html);
    EXPECT_TRUE(page.contains("charset=windows-1252"));
    EXPECT_TRUE(page.contains("<th>Nummer</th><th>Name</th><th>VKPreis</th>"));
    EXPECT_TRUE(page.contains("<td>\xC4pfel &quot;rot&quot;</td>"));
    // The page uses the same character set but writes the missing letters as numeric references,
    // 321 for "Ł" and 378 for "ź", so nothing is lost. Amounts are aligned to the right.
    EXPECT_TRUE(page.contains("<td>&#321;\xF3" "d&#378; &lt;Wurst&gt;</td><td align=\"right\">0,50</td>"));

    // A name without extension is written as it is, as the spreadsheet.
    w->mainToolBar_ToolClick("FileExport");
    EXPECT_TRUE(vtr::test::readFileBytes(plain).startsWith("Nummer\tName\tVKPreis\r\n"));
    EXPECT_TRUE(ui.ui().messages.empty());

    // Splitting at \n leaves the \r on each line, hence the "OK\r" below. The fourth part is the
    // empty rest behind the last line end.
    const QList<QByteArray> log = vtr::test::readFileBytes(G().DBPfad + "export.log").split('\n');
    ASSERT_EQ(log.size(), 4); // three lines and the end
    EXPECT_TRUE(log.at(0).contains("Artikel.xls") && log.at(0).contains("Tabelle 1") && log.at(0).endsWith("OK\r"));
    EXPECT_TRUE(log.at(1).contains("Artikel.html") && log.at(1).endsWith("OK\r"));
}

TEST_F(BerichteErgebnis, AFailedExportSaysSoAndCancelDoesNothing)
{
    frmBerichte *w = runArtikel();
    // The first export is cancelled in the file dialog. The second names a folder that does not
    // exist, so writing the file fails.
    ui.ui().fileAnswers = {std::nullopt, G().DBPfad + "fehlt/x.xls"};
    w->mainToolBar_ToolClick("FileExport");
    EXPECT_TRUE(ui.ui().messages.empty());
    w->mainToolBar_ToolClick("FileExport");
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(lastMessage().text, "Beim Speichern der Ergebnismenge ist ein Fehler aufgetreten.");
    EXPECT_EQ(lastMessage().icon, Icon::Critical);
    // A failed export is logged as well, not only shown to the user.
    EXPECT_TRUE(vtr::test::readFileBytes(G().DBPfad + "export.log").contains("Fehler"));
}

TEST_F(BerichteErgebnis, PrintsTheGridAsOneTableOnTheDefaultPrinter)
{
    vtr::print::setPrinters(std::make_unique<vtr::print::FixedPrinterCatalog>(QStringList{"Büro"}, "Büro"));
    auto sink = std::make_unique<vtr::print::RecordingSink>();
    // The sink moves to the print module below, so a plain pointer is kept for reading the jobs.
    // It is valid only until the sink is replaced at the end of the test.
    auto *jobs = sink.get();
    vtr::print::setPrintSink(std::move(sink));
    frmBerichte *w = runArtikel();
    w->mainToolBar_ToolClick("FilePrint");
    ASSERT_EQ(jobs->jobs.size(), 1u);
    EXPECT_EQ(jobs->jobs.front().printer, "Büro");
    const QStringList texts = jobs->jobs.front().document.texts();
    for (const char *t : {"Nummer", "Name", "VKPreis", "Äpfel \"rot\"", "12,50", "Łódź <Wurst>", "0,50"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    // Sink and printer list are shared by the whole program and are given back here, after the
    // last use of the pointer.
    vtr::print::setPrintSink(nullptr);
    vtr::print::setPrinters(nullptr);
}

TEST_F(BerichteErgebnis, RendersForReview)
{
    writeQuery("Artikelliste.sql", "SELECT Nummer, Name, VKPreis FROM Artikel ORDER BY Nummer");
    writeQuery("Umsatz je Tag.sql", "SELECT Datum, SUM(Betrag) FROM Rechnung WHERE Datum #DLG_Between# GROUP BY Datum");
    frmBerichte *w = runArtikel();
    // Puts the first saved query, "Artikelliste.sql", into the box in place of the text set by
    // runArtikel. It is the same statement, so the run below fills the grid with the same three
    // articles.
    w->LoadAbfragen();
    w->RunAbfrage();
    w->show();
    QApplication::processEvents();
    const QString file = vtr::test::reviewDir() + "/frmBerichte.png";
    const QImage picture = w->grab().toImage();
    EXPECT_TRUE(picture.save(file));
    // Checks each main part of the window in the picture, so an area that is covered or not drawn
    // is noticed without looking at the file.
    for (const char *child : {"tvwAbfragen", "txtSQL", "mainSpread", "mainStatusBar", "tlbStandard"})
        EXPECT_TRUE(vtr::test::showsChild(*w, picture, QString::fromLatin1(child)));
}

TEST_F(Berichte, OneWindowThroughTheOpener)
{
    // Has to come first, because OpenAreaWindow is given only the area and needs to know which
    // window belongs to it.
    RegisterBerichteWindow();
    OpenAreaWindow(Area::Berichte, nullptr);
    frmBerichte *first = frmBerichte::Instance();
    ASSERT_NE(first, nullptr);
    OpenAreaWindow(Area::Berichte, nullptr);
    // The second call must find the open window and not build another, so the pointer is the same.
    EXPECT_EQ(frmBerichte::Instance(), first);
    UnloadAreaWindow(Area::Berichte);
    QApplication::processEvents();
    // The test does not run inside an event loop, so a postponed deletion is delivered by hand
    // before Instance() is asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmBerichte::Instance(), nullptr);
}
