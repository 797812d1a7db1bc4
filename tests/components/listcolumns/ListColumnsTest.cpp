#include "components/listcolumns/CDialog.h"
#include "tests/support/ScriptedUi.h"
#include "components/listcolumns/ColumnList.h"
#include "components/listcolumns/frmListenEinstellung.h"
#include "components/listcolumns/sevGrid.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/odbc/Odbc.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "tests/platform/odbc/SqliteOdbc.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const char *kNoneShown = "Sie müssen mindestens ein Eintrag auswählen, damit Ihre Änderung gespeichert werden kann.";

// A host's settings table with four shown, three hidden and two internal
// columns; `Feld` is a field of the host the dialog must not touch.
struct ListColumnsTest : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db.open(vtr::test::sqliteConnectionString(dir.filePath("host.db")));
        db.execute("CREATE TABLE ListeArtikel (Visible INTEGER, Alias TEXT, Pos INTEGER, Description TEXT, "
                   "Intern INTEGER, Feld TEXT)");
        const struct {
            int visible;
            const char *alias;
            int pos;
            QVariant description;
            int intern;
        } rows[] = {
            {-1, "Nummer", 1, "Artikelnummer", 0}, {-1, "Name", 2, QVariant(), 0},
            {-1, "Preis", 3, "Verkaufspreis", 0},  {-1, "Menge", 4, QVariant(), 0},
            {0, "Zusatz", -1, "Zusatzfeld", 0},    {0, "Bestand", -1, QVariant(), 0},
            {0, "Kunde's Feld", -1, "Mit Apostroph", 0},         {-1, "ID", 0, QVariant(), -1},
            {0, "Geheim", -1, QVariant(), -1},
        };
        for (const auto &r : rows)
            db.execute("INSERT INTO ListeArtikel (Visible, Alias, Pos, Description, Intern, Feld) "
                       "VALUES (?, ?, ?, ?, ?, ?)",
                       {r.visible, QString::fromUtf8(r.alias), r.pos, r.description, r.intern,
                        QStringLiteral("bleibt")});
    }

    // Runs the dialog; `drive` works it while it is open.
    void run(const std::function<void(frmListenEinstellung &)> &drive)
    {
        vtr::ui::ModalScriptGuard modal;
        modal.on("frmListenEinstellung", [&](QDialog &d) { drive(static_cast<frmListenEinstellung &>(d)); });
        dialog.ShowDialog(db, QStringLiteral("ListeArtikel"));
    }

    // "Alias:Visible:Pos" of every row: shown ones by position, then hidden
    // ones by alias.
    std::string table()
    {
        std::string out;
        for (const auto &row : db.query("SELECT Alias, Visible, Pos, Feld FROM ListeArtikel "
                                        "ORDER BY Visible, Pos, Alias")
                                   .rows) {
            EXPECT_EQ(row[3].toString(), "bleibt");
            out += QStringLiteral("%1:%2:%3 ").arg(row[0].toString(), row[1].toString(), row[2].toString()).toStdString();
        }
        return out;
    }

    static QStringList aliases(const sevGrid *grid)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->cell(r, "Alias").toString();
        return out;
    }

    static void select(sevGrid *grid, const QString &alias)
    {
        const int row = grid->findRow("Alias", alias);
        ASSERT_GE(row, 0) << alias.toStdString();
        grid->selectRow(row);
    }

    QTemporaryDir dir;
    vtr::odbc::Connection db;
    CDialog dialog;
};

const std::string kStart = "ID:-1:0 Nummer:-1:1 Name:-1:2 Preis:-1:3 Menge:-1:4 "
                           "Bestand:0:-1 Geheim:0:-1 Kunde's Feld:0:-1 Zusatz:0:-1 ";

} // namespace

TEST_F(ListColumnsTest, TheDialogListsHiddenAndShownColumnsWithItsTexts)
{
    run([&](frmListenEinstellung &d) {
        EXPECT_EQ(d.windowTitle(), "Listeneinstellungen");
        EXPECT_EQ(d.wizPane->HeaderTitle(), "Datenbankfelder verwalten...");
        EXPECT_EQ(d.wizPane->HeaderDescription(),
                  QString::fromUtf8("Fügen Sie Datenbankfelder hinzu, oder entfernen Sie Datenbankfelder aus Ihrer "
                                    "Liste. Sie können die Reihenfolge ändern, indem Sie die Schaltflächen Aufwärts "
                                    "und Abwärts verwenden."));
        EXPECT_EQ(d.sevSource->Caption(), " Nicht angezeigte Felder");
        EXPECT_EQ(d.sevDest->Caption(), " Angezeigte Felder");
        const std::pair<QPushButton *, const char *> buttons[] = {{d.cmdAdd, "&Einfügen >>"},
                                                                  {d.cmdRemove, "<< Ent&fernen"},
                                                                  {d.cmdUp, "&Aufwärts"},
                                                                  {d.cmdDown, "A&bwärts"},
                                                                  {d.cmdOK, "&Schließen"}};
        for (const auto &[button, text] : buttons)
            EXPECT_EQ(button->text(), QString::fromUtf8(text));
        ASSERT_EQ(d.sevSource->columnCount(), 4);
        EXPECT_EQ(d.sevSource->columnCaption(1), "Feldname");
        EXPECT_EQ(d.sevSource->columnWidthTwips(1), 3115);
        EXPECT_EQ(d.sevSource->columnCaption(3), "Info");
        EXPECT_TRUE(d.sevSource->table()->isColumnHidden(3));
        ASSERT_EQ(d.sevDest->columnCount(), 3);
        EXPECT_EQ(d.sevDest->columnWidthTwips(1), 2765);
        EXPECT_TRUE(d.sevDest->table()->isColumnHidden(2));

        // Internal columns appear in neither list.
        EXPECT_EQ(aliases(d.sevSource), (QStringList{"Bestand", "Kunde's Feld", "Zusatz"}));
        EXPECT_EQ(aliases(d.sevDest), (QStringList{"Nummer", "Name", "Preis", "Menge"}));
        EXPECT_EQ(d.sevSource->currentRow(), 0);
        EXPECT_EQ(d.sevDest->currentRow(), 0);
        EXPECT_EQ(d.sevDest->table()->verticalHeaderItem(3)->text(), "4");
        // Descriptions of the hidden list's current column; empty ones say so.
        EXPECT_EQ(d.lblInfo->text(), "Keine Beschreibung vorhanden.");
        select(d.sevSource, "Zusatz");
        EXPECT_EQ(d.lblInfo->text(), "Zusatzfeld");
        select(d.sevSource, "Kunde's Feld");
        EXPECT_EQ(d.lblInfo->text(), "Mit Apostroph");
        // The scheme styled the grids.
        EXPECT_EQ(d.sevDest->SelectionBackColor(), dialog.Color()->property("TitleBackColor").toUInt());

        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        EXPECT_TRUE(d.grab().save(vtr::test::reviewDir() + "/listcolumns_frmListenEinstellung.png"));
    });
    EXPECT_EQ(table(), kStart);
}

TEST_F(ListColumnsTest, ShowingAColumnAppendsItAndSelectsIt)
{
    run([&](frmListenEinstellung &d) {
        select(d.sevSource, "Zusatz");
        QTest::mouseClick(d.cmdAdd, Qt::LeftButton);
        EXPECT_EQ(aliases(d.sevSource), (QStringList{"Bestand", "Kunde's Feld"}));
        EXPECT_EQ(aliases(d.sevDest), (QStringList{"Nummer", "Name", "Preis", "Menge", "Zusatz"}));
        EXPECT_EQ(d.sevDest->currentRow(), 4);
        // A click in the check column of the hidden list shows that column too.
        d.sevSource->table()->cellClicked(0, 0);
        EXPECT_EQ(aliases(d.sevDest).last(), "Bestand");
        // The description follows the column now under the selection.
        EXPECT_EQ(d.lblInfo->text(), "Mit Apostroph");
    });
    EXPECT_EQ(table(), "ID:-1:0 Nummer:-1:1 Name:-1:2 Preis:-1:3 Menge:-1:4 Zusatz:-1:5 Bestand:-1:6 "
                       "Geheim:0:-1 Kunde's Feld:0:-1 ");
}

TEST_F(ListColumnsTest, HidingRenumbersTheRestAndSelectsTheColumnInTheHiddenList)
{
    run([&](frmListenEinstellung &d) {
        select(d.sevDest, "Name");
        QTest::mouseClick(d.cmdRemove, Qt::LeftButton);
        EXPECT_EQ(aliases(d.sevDest), (QStringList{"Nummer", "Preis", "Menge"}));
        EXPECT_EQ(aliases(d.sevSource), (QStringList{"Bestand", "Kunde's Feld", "Name", "Zusatz"}));
        EXPECT_EQ(d.sevSource->currentRow(), 2);
        // An alias with an apostrophe, hidden by a click in the check column.
        select(d.sevSource, "Kunde's Feld");
        QTest::mouseClick(d.cmdAdd, Qt::LeftButton);
        const int row = d.sevDest->findRow("Alias", "Kunde's Feld");
        ASSERT_EQ(row, 3);
        d.sevDest->table()->cellClicked(row, 0);
        EXPECT_EQ(d.sevSource->cell(d.sevSource->currentRow(), "Alias"), "Kunde's Feld");
        EXPECT_EQ(d.lblInfo->text(), "Mit Apostroph");
    });
    EXPECT_EQ(table(), "ID:-1:0 Nummer:-1:1 Preis:-1:2 Menge:-1:3 "
                       "Bestand:0:-1 Geheim:0:-1 Kunde's Feld:0:-1 Name:0:-1 Zusatz:0:-1 ");
}

TEST_F(ListColumnsTest, UpAndDownSwapNeighboursAndStopAtTheEnds)
{
    run([&](frmListenEinstellung &d) {
        d.sevDest->selectRow(0);
        QTest::mouseClick(d.cmdUp, Qt::LeftButton);
        d.sevDest->selectRow(3);
        QTest::mouseClick(d.cmdDown, Qt::LeftButton);
        EXPECT_EQ(aliases(d.sevDest), (QStringList{"Nummer", "Name", "Preis", "Menge"}));
        d.sevDest->selectRow(0);
        QTest::mouseClick(d.cmdDown, Qt::LeftButton);
        QTest::mouseClick(d.cmdDown, Qt::LeftButton);
        EXPECT_EQ(d.sevDest->currentRow(), 2);
        EXPECT_EQ(aliases(d.sevDest), (QStringList{"Name", "Preis", "Nummer", "Menge"}));
        select(d.sevDest, "Menge");
        QTest::mouseClick(d.cmdUp, Qt::LeftButton);
        EXPECT_EQ(d.sevDest->currentRow(), 2);
        EXPECT_EQ(d.sevDest->table()->verticalHeaderItem(2)->text(), "3");
    });
    EXPECT_EQ(table(), "ID:-1:0 Name:-1:1 Preis:-1:2 Menge:-1:3 Nummer:-1:4 "
                       "Bestand:0:-1 Geheim:0:-1 Kunde's Feld:0:-1 Zusatz:0:-1 ");
}

TEST_F(ListColumnsTest, EmptyListsChangeNothingAndClosingNeedsOneShownColumn)
{
    vtr::ui::ScriptedUiGuard guard;
    run([&](frmListenEinstellung &d) {
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(d.cmdAdd, Qt::LeftButton);
        QTest::mouseClick(d.cmdAdd, Qt::LeftButton); // nothing left to show
        EXPECT_EQ(d.sevSource->rowCount(), 0);
        for (int i = 0; i < 7; ++i)
            QTest::mouseClick(d.cmdRemove, Qt::LeftButton);
        QTest::mouseClick(d.cmdRemove, Qt::LeftButton); // nothing left to hide
        QTest::mouseClick(d.cmdUp, Qt::LeftButton);
        QTest::mouseClick(d.cmdDown, Qt::LeftButton);
        EXPECT_EQ(d.sevDest->rowCount(), 0);
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(guard.ui().messages.size(), 1u);
        EXPECT_EQ(guard.ui().messages[0].text, QString::fromUtf8(kNoneShown));
        EXPECT_EQ(guard.ui().messages[0].title, "Systemmeldung...");
        EXPECT_EQ(guard.ui().messages[0].icon, vtr::ui::Icon::Information);
        d.sevSource->selectRow(0);
        QTest::mouseClick(d.cmdAdd, Qt::LeftButton);
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(guard.ui().messages.size(), 1u);
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM ListeArtikel WHERE Visible=-1 AND Intern=0").rows[0][0].toInt(), 1);
    EXPECT_EQ(db.query("SELECT Alias FROM ListeArtikel WHERE Intern=-1 ORDER BY Alias").rows.size(), 2);
}

TEST_F(ListColumnsTest, ASaveThatFindsItsRowChangedIsReportedAndTheListsReadAnew)
{
    vtr::ui::ScriptedUiGuard guard;
    run([&](frmListenEinstellung &d) {
        // Another user moved the column meanwhile.
        db.execute("UPDATE ListeArtikel SET Pos = 9 WHERE Alias = 'Nummer'");
        d.sevDest->selectRow(0);
        QTest::mouseClick(d.cmdDown, Qt::LeftButton);
        ASSERT_EQ(guard.ui().messages.size(), 1u);
        EXPECT_TRUE(guard.ui().messages[0].text.startsWith("-2147217864\t"));
        EXPECT_EQ(aliases(d.sevDest), (QStringList{"Name", "Preis", "Menge", "Nummer"}));
        // A failing click in a grid ends without a message.
        db.execute("UPDATE ListeArtikel SET Pos = 8 WHERE Alias = 'Nummer'");
        d.sevDest->table()->cellClicked(3, 0);
        EXPECT_EQ(guard.ui().messages.size(), 1u);
    });
}

TEST_F(ListColumnsTest, AMissingTableGoesBackToTheHostWithoutADialog)
{
    vtr::ui::ModalScriptGuard modal;
    modal.on("frmListenEinstellung", [](QDialog &) { FAIL() << "dialog shown"; });
    EXPECT_THROW(dialog.ShowDialog(db, QStringLiteral("KeineTabelle")), vtr::AppError);
    EXPECT_EQ(vtr::ui::modalRunCount("frmListenEinstellung"), 0);
}

TEST_F(ListColumnsTest, VersionAndMembersByName)
{
    EXPECT_EQ(dialog.Version(), "1.0.41");
    EXPECT_EQ(dialog.property("Version").toString(), "1.0.41");
    EXPECT_NE(dialog.property("Color").value<QObject *>(), nullptr);
    // Without a scheme the dialog keeps its design colours.
    dialog.setColor(nullptr);
    run([&](frmListenEinstellung &d) { EXPECT_EQ(d.wizPane->HeaderBackColor(), vtr::controls::SysWindow); });
    // The lists stay open after the dialog closed.
    ASSERT_NE(dialog.shownList(), nullptr);
    EXPECT_TRUE(dialog.shownList()->isOpen());
    EXPECT_EQ(dialog.shownList()->count(), 4);
}
