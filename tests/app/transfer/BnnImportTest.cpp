// The BNN import: reading the wholesale trade's files, writing their rows,
// and the wizard as a user drives it.
#include "TransferFixture.h"

#include "app/core/GlobalData.h"
#include "app/core/NewDatabase.h"
#include "app/transfer/BnnImport.h"
#include "app/transfer/ImportRows.h"
#include "components/wizard/WizardCtl.h"
#include "components/wizard/WizardPane.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ScriptedUi.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <map>

using namespace vtr::transfer;

namespace {

// One BNN line of `count` fields with the given ones set.
QByteArray bnnLine(std::map<int, QByteArray> fields, int count = 70)
{
    // The list has exactly the asked number of fields, empty at first. The index checks let a
    // short line drop a field instead of writing past the end.
    QList<QByteArray> f(count);
    const std::map<int, QByteArray> defaults = {{0, "B-1"}, {4, "4001"}, {6, "Apfel"}, {7, "lang"}, {16, "0305"},
                                                {23, "kg"}, {33, "1"}, {35, "2,50"}, {37, "1,20"}};
    for (const auto &[i, v] : defaults)
        if (i < count)
            f[i] = v;
    // Written after the defaults so that the caller's value wins: {4, "4002"} replaces the article
    // number 4001.
    for (const auto &[i, v] : fields)
        if (i < count)
            f[i] = v;
    // No line end is added; callers append the one they want to test.
    return f.join(';');
}

class BnnImportTest : public TransferFixture {
protected:
    std::vector<QStringList> read(const QByteArray &bytes)
    {
        // The tax code in the file picks from this list by position: 1 gives 7,0, 2 gives 19,0 and
        // 3 gives 5,5. Three different rates make a wrong pick visible.
        return ReadBnnFile(file(bytes, QStringLiteral("artikel.bnn")), {"7,0", "19,0", "5,5"});
    }
};

TEST_F(BnnImportTest, ReadingTheLines)
{
    // column counts the cells of the row that was read, not the BNN fields. Field 4 comes out in
    // column 0, field 6 in 1, field 16 in 3, field 0 in 4, field 37 in 5, field 35 in 6 and field
    // 33 in 8.
    struct Case {
        const char *name;
        QByteArray line;
        int column;       // -1: the line is skipped
        QString expected; // that column's text
    };
    // 69 and 70 fields are read, 68 and 71 are skipped. The number "0" is skipped, but " 0" passes
    // and comes out trimmed as "0". A group must match its code exactly, so " 03" falls back to
    // the standard group, and a tax code other than 1 to 3 falls back to the second rate. A price
    // that is no number becomes 0,00, and 1,236 is rounded to 1,24.
    const std::vector<Case> cases = {
        {"68 fields", bnnLine({}, 68), -1, {}},
        {"71 fields", bnnLine({}, 71), -1, {}},
        {"69 fields", bnnLine({}, 69), 0, "4001"},
        {"number 0", bnnLine({{4, "0"}}), -1, {}},
        {"number blank", bnnLine({{4, "  "}}), -1, {}},
        {"number ' 0'", bnnLine({{4, " 0"}}), 0, "0"},
        {"group 0305", bnnLine({{16, "0305"}}), 3, "Obst, Gemüse, Sprossen, Pilze"},
        {"group ' 03'", bnnLine({{16, " 03"}}), 3, "Standardgruppe"},
        {"group 21", bnnLine({{16, "21"}}), 3, "Standardgruppe"},
        {"group empty", bnnLine({{16, ""}}), 3, "Standardgruppe"},
        {"tax 1", bnnLine({{33, "1"}}), 8, "7,0"},
        {"tax 2", bnnLine({{33, "2"}}), 8, "19,0"},
        {"tax 3", bnnLine({{33, "3"}}), 8, "5,5"},
        {"tax empty", bnnLine({{33, ""}}), 8, "19,0"},
        {"tax 0", bnnLine({{33, "0"}}), 8, "19,0"},
        {"tax 4", bnnLine({{33, "4"}}), 8, "19,0"},
        {"price no number", bnnLine({{37, "abc"}}), 5, "0,00"},
        {"price three decimals", bnnLine({{35, "1,236"}}), 6, "1,24"},
        {"DOS letters", bnnLine({{6, "K\x94" "s\x81" "\x84" "\xE1"}}), 1, "Kösüäß"},
        {"quotes removed", bnnLine({{6, "\"Apfel\""}}), 1, "Apfel"},
        {"order number", bnnLine({{0, " B-7 "}}), 4, "B-7"},
    };
    for (const Case &c : cases) {
        const std::vector<QStringList> rows = read(c.line + "\r\n");
        if (c.column < 0) {
            EXPECT_TRUE(rows.empty()) << c.name;
            continue;
        }
        // Asserted because rows[0] on an empty result would be undefined behaviour.
        ASSERT_EQ(rows.size(), 1u) << c.name;
        EXPECT_EQ(rows[0].value(c.column), c.expected) << c.name;
    }
    // Every line end counts, LF alone too.
    EXPECT_EQ(read(bnnLine({{4, "1"}}) + "\n" + bnnLine({{4, "2"}}) + "\r" + bnnLine({{4, "3"}}) + "\r\n").size(), 3u);
}

TEST_F(BnnImportTest, WritingUpdatesOnlyTheFileFields)
{
    db().execute("INSERT INTO Lieferanten (Name_1) VALUES ('Bio')");
    const int supplier = db().scalar("SELECT Max(LieferantID) FROM Lieferanten").toInt();
    // Menge, IstBestand, Aktiv and Zusatz1 get values unlike those of a new article, so that an
    // overwrite would show below.
    db().execute("INSERT INTO Artikel (Nummer, Name, Menge, IstBestand, Aktiv, Zusatz1) "
                 "VALUES ('4001', 'alt', 3, 9, False, 'z')");
    db().execute("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer, EKPreis) "
                 "VALUES ('4001', ?, 'ALT', 1)", {supplier});
    // A second link of the same article to another supplier. The import runs for the first
    // supplier and must leave this one at ANDERS.
    db().execute("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer, EKPreis) "
                 "VALUES ('4001', ?, 'ANDERS', 1)", {supplier + 1});
    const std::vector<QStringList> rows = read(bnnLine({{6, "Apfel neu"}}) + "\r\n" + bnnLine({{4, "4002"}}) + "\r\n"
                                               + bnnLine({{4, "4002"}, {6, "Birne zweit"}}) + "\r\n");
    ASSERT_EQ(rows.size(), 3u);
    // RunImport calls the function once for each row index and counts a row whose writer throws as
    // failed, instead of passing the exception on.
    const ImportRunResult r = RunImport(db(), 3, [&](int i) {
        WriteBnnArticle(db(), rows[size_t(i)], supplier);
        return RowOutcome::Written;
    });
    EXPECT_EQ(r.failed, 0);
    vtr::db::Recordset a = db().openRecordset("SELECT * FROM Artikel WHERE Nummer='4001'", vtr::db::RecordsetType::Snapshot);
    // Name, group, price and tax rate come from the file; from Menge down to Zusatz1 the article
    // keeps what it had.
    EXPECT_EQ(a.text("Name"), "Apfel neu");
    EXPECT_EQ(a.text("WarenGruppe"), "Obst, Gemüse, Sprossen, Pilze");
    EXPECT_DOUBLE_EQ(a.value("VKPreis").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(a.value("SteuerSatz").toDouble(), 7.0);
    EXPECT_DOUBLE_EQ(a.value("Menge").toDouble(), 3);
    EXPECT_DOUBLE_EQ(a.value("IstBestand").toDouble(), 9);
    EXPECT_FALSE(a.value("Aktiv").toBool());
    EXPECT_EQ(a.text("Zusatz1"), "z");
    EXPECT_EQ(db().scalar("SELECT BestellNummer FROM ArtikelLieferanten WHERE LieferantID=?", {supplier}).toString(), "B-1");
    EXPECT_EQ(db().scalar("SELECT BestellNummer FROM ArtikelLieferanten WHERE LieferantID=?", {supplier + 1}).toString(),
              "ANDERS");
    // The second 4002 updated the article its first occurrence wrote.
    EXPECT_EQ(db().scalar("SELECT Count(*) FROM Artikel WHERE Nummer='4002'").toInt(), 1);
    vtr::db::Recordset b = db().openRecordset("SELECT * FROM Artikel WHERE Nummer='4002'", vtr::db::RecordsetType::Snapshot);
    EXPECT_EQ(b.text("Name"), "Birne zweit");
    // The file line sets neither Rabatt nor Menge: a new article starts with the discount allowed
    // and a quantity of 1.
    EXPECT_TRUE(b.value("Rabatt").toBool());
    EXPECT_DOUBLE_EQ(b.value("Menge").toDouble(), 1);

    // A number, unit or order number longer than its column fails its row
    // instead of being stored cut (and found by no later import).
    const std::vector<QStringList> lang = read(bnnLine({{4, QByteArray(31, '7')}}) + "\r\n" +
                                               bnnLine({{4, "4003"}, {23, QByteArray(21, 'k')}}) + "\r\n" +
                                               bnnLine({{4, "4004"}, {0, QByteArray(51, 'b')}}) + "\r\n");
    // Reading does not check lengths, so the three rows arrive here and fail when they are
    // written.
    ASSERT_EQ(lang.size(), 3u);
    EXPECT_EQ(lang[0][0].size(), 31); // the list shows it whole
    const ImportRunResult l = RunImport(db(), 3, [&](int i) {
        WriteBnnArticle(db(), lang[size_t(i)], supplier);
        return RowOutcome::Written;
    });
    // Each row fails on its own and the run goes on to the next. The article count stays at 2
    // (4001 and 4002), so a failed row leaves no article behind.
    EXPECT_EQ(l.failed, 3);
    EXPECT_EQ(db().scalar("SELECT Count(*) FROM Artikel").toInt(), 2);
}

TEST_F(BnnImportTest, WizardChecksReadsOnceAndWrites)
{
    // The supplier must exist before the wizard is built: its box then has an entry, and Next
    // passes without a choice by the user.
    db().execute("INSERT INTO Lieferanten (Name_1) VALUES ('Bio')");
    frmArtikelImportBNN w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("BNN Schnittstelle..."));
    EXPECT_EQ(w.txtSteuerSatz_1->text(), "7,0");
    EXPECT_EQ(w.txtSteuerSatz_2->text(), "19,0");
    EXPECT_EQ(w.txtSteuerSatz_3->text(), "7,0");
    const auto next = [&] { QTest::mouseClick(w.findChild<QPushButton *>("cmdNext"), Qt::LeftButton); };

    next();
    EXPECT_EQ(ui.ui().texts().last(), QStringLiteral("Sie müssen eine gültige BNN Datei auswählen."));
    QTest::keyClicks(w.txtFileName, file(bnnLine({}) + "\n" + bnnLine({{4, "4002"}}) + "\n", "artikel.bnn"));
    // One box at a time is spoiled and then restored, so the focus shows that the wizard points at
    // the very box that is wrong.
    for (QLineEdit *box : {w.txtSteuerSatz_1, w.txtSteuerSatz_2, w.txtSteuerSatz_3}) {
        const QString before = box->text();
        box->setText("abc");
        next();
        EXPECT_EQ(w.mainWizard->PaneNumber(), 0);
        EXPECT_EQ(ui.ui().texts().last(), QStringLiteral("Sie müssen ein gültigen Steuersatz eingeben."));
        EXPECT_EQ(w.focusWidget(), box);
        box->setText(before);
    }
    next();
    ASSERT_EQ(w.mainWizard->PaneNumber(), 1);
    EXPECT_EQ(w.lvwBNN->topLevelItemCount(), 2);
    EXPECT_EQ(w.lblDataCount->text(), QStringLiteral("Es wurden 2 Datensätze für den Import aufbereitet."));
    // Back and on again reads the file afresh: each article once.
    QTest::mouseClick(w.findChild<QPushButton *>("cmdBack"), Qt::LeftButton);
    next();
    EXPECT_EQ(w.lvwBNN->topLevelItemCount(), 2);
    const QImage shot = w.grab().toImage();
    EXPECT_TRUE(shot.save(vtr::test::reviewDir() + "/import_bnn_liste.png"));
    EXPECT_EQ(w.lvwBNN->topLevelItem(0)->text(3), QStringLiteral("Obst, Gemüse, Sprossen, Pilze"));
    // Leads from the list to the last page, where Finish starts the writing.
    next();
    QTest::mouseClick(w.findChild<QPushButton *>("cmdFinish"), Qt::LeftButton);
    EXPECT_EQ(w.wizPane[2]->HeaderTitle(), QStringLiteral("Vorgang abgeschlossen..."));
    // The first number is the count of rows in the run, the second the count of failed ones.
    EXPECT_EQ(w.wizPane[2]->HeaderDescription(), ImportClosingText(2, 0));
    EXPECT_EQ(db().scalar("SELECT Count(*) FROM Artikel").toInt(), 2);
    // One link per article, to the supplier the wizard had chosen.
    EXPECT_EQ(db().scalar("SELECT Count(*) FROM ArtikelLieferanten").toInt(), 2);
}

// Next without any supplier says what to do first; a failure of the run
// that is not the database's own shows the common error box as well, and
// the run leaves nothing.
TEST_F(BnnImportTest, NoSupplierAndAnyFailureOfTheRun)
{
    // Built while the supplier table is empty. The file itself is good, so the missing supplier is
    // the one reason left for Next to refuse.
    frmArtikelImportBNN w;
    w.show();
    const auto next = [&] { QTest::mouseClick(w.findChild<QPushButton *>("cmdNext"), Qt::LeftButton); };
    QTest::keyClicks(w.txtFileName, file(bnnLine({}) + "\n" + bnnLine({{4, "4002"}}) + "\n", "artikel.bnn"));
    next();
    EXPECT_EQ(w.mainWizard->PaneNumber(), 0);
    // Comparing the whole list also proves that no other box came up before this one.
    EXPECT_EQ(ui.ui().texts(), QStringList{QStringLiteral("Legen Sie zuerst einen Lieferanten an.")});
    EXPECT_EQ(w.focusWidget(), w.cboLieferant);

    db().execute("INSERT INTO Lieferanten (Name_1) VALUES ('Bio')");
    // A second wizard, built now that the supplier is there; the first one loaded its box without
    // it.
    frmArtikelImportBNN v;
    v.show();
    QTest::keyClicks(v.txtFileName, w.txtFileName->text());
    // One click leads to the list, the second to the last page.
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(v.findChild<QPushButton *>("cmdNext"), Qt::LeftButton);
    ASSERT_EQ(v.mainWizard->PaneNumber(), 2);
    // The fault strikes at index 1, the second and last row, when the first has already gone
    // through. The count of 0 articles below therefore shows that the whole run is undone, not
    // just the failing row.
    importFaults().afterRow = [](int i) {
        if (i == 1)
            throw std::runtime_error("kein Speicher");
    };
    // Drops the supplier notice from above, so that the size check counts the boxes of the run
    // alone.
    ui.ui().messages.clear();
    QTest::mouseClick(v.findChild<QPushButton *>("cmdFinish"), Qt::LeftButton);
    EXPECT_EQ(v.wizPane[2]->HeaderTitle(), QStringLiteral("Fehler..."));
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Unerwarteter Fehler..."));
    EXPECT_TRUE(ui.ui().messages[0].text.endsWith(QStringLiteral("5 - kein Speicher")));
    EXPECT_EQ(db().scalar("SELECT Count(*) FROM Artikel").toInt(), 0);
    // After a failed run nothing is left to cancel, so the button now offers to close.
    EXPECT_EQ(v.findChild<QPushButton *>("cmdCancel")->text(), QStringLiteral("&Schließen"));
}

} // namespace
