// The fixed-column import: fields at their positions, the preview cells,
// the row writer and the wizard as a user drives it.
#include "TransferFixture.h"

#include "app/core/GlobalData.h"
#include "app/core/NewDatabase.h"
#include "app/transfer/BuschDataImport.h"
#include "app/transfer/CsvPreview.h"
#include "app/transfer/ImportRows.h"
#include "components/wizard/WizardCtl.h"
#include "components/wizard/WizardPane.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ScriptedUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <map>

using namespace vtr::transfer;

namespace {

// A line with fields at their first (1-based) positions, spaces between.
QByteArray buschLine(std::map<int, QByteArray> fields, int length = 83)
{
    // The keys are the columns where the fields begin. The two prices fill 70 to 76 and 77 to 83,
    // so a full line has 83 characters and one without the sale price 76. Prices are written in
    // cents without a separator: 0001000 is 10,00.
    const std::map<int, QByteArray> defaults = {{8, "ORD-1"}, {19, "Lok"}, {48, "4001234567890"}, {62, "11"},
                                                {64, "0001"}, {68, "1"}, {69, "1"}, {70, "0001000"}, {77, "0001500"}};
    QByteArray line(length, ' ');
    // A default is filled in just where the caller gave nothing; fields is a copy, so the caller's
    // map does not change.
    for (const auto &[at, text] : defaults)
        if (!fields.count(at))
            fields[at] = text;
    // Overwrites as many characters as the text has, which keeps the later columns in place.
    // Columns count from 1 and the array from 0, hence the - 1.
    for (const auto &[at, text] : fields)
        line.replace(at - 1, text.size(), text);
    // With a length of 76 the default sale price is appended behind the end by the loop and cut
    // off again here.
    return line.left(length);
}

class BuschDataImportTest : public TransferFixture {
protected:
    void TearDown() override
    {
        // The supplier dialog set by a test is kept outside the fixture, so it is removed here
        // before the next test can meet it.
        setBuschSupplierDialog({});
        TransferFixture::TearDown();
    }
    // Reads a file of one line and returns its cells: 0 order number, 1 EAN, 2 name, 3 group, 4
    // quantity, 5 unit, 6 tax rate, 7 purchase price, 8 sale price, 9 discount.
    QStringList cells(const QByteArray &line, int markup = 25)
    {
        const std::vector<QStringList> rows = ReadBuschDataFile(file(line + "\r\n"), markup);
        // If there is not exactly one row, the count goes into the first cell, so a failing
        // comparison tells what was read.
        return rows.size() == 1 ? rows[0] : QStringList{"<" + QString::number(rows.size()) + " rows>"};
    }
};

TEST_F(BuschDataImportTest, TheCellsOfALine)
{
    struct Case {
        const char *name;
        QByteArray line;
        int cell;
        QString expected;
    };
    // An EAN of zeros or blanks is replaced by the order number, while leading zeros of a real one
    // stay. A sale price that is zero, blank or cut off is worked out from the purchase price:
    // 10,00 plus 25 percent is 12,50, and 8,00 gives 10,00. Without a purchase price it stays
    // empty. An unknown tax code gives 19, an unknown group the standard group, and an empty
    // discount counts as Ja.
    const std::vector<Case> cases = {
        {"EAN zeros", buschLine({{48, "0000000000000"}}), 1, "ORD-1"},
        {"EAN blank", buschLine({{48, "             "}}), 1, "ORD-1"},
        {"EAN letters", buschLine({{48, "ABC          "}}), 1, "ABC"},
        {"EAN leading zeros", buschLine({{48, "0400123456789"}}), 1, "0400123456789"},
        {"group 10", buschLine({{62, "10"}}), 3, "Modellbahn /techn. Zubhör I u.0"},
        {"group 89", buschLine({{62, "89"}}), 3, "Taschen, Koffer, Körbe"},
        {"group 09", buschLine({{62, "09"}}), 3, "Standardgruppe"},
        {"group 90", buschLine({{62, "90"}}), 3, "Standardgruppe"},
        {"group blank 5", buschLine({{62, " 5"}}), 3, "Standardgruppe"},
        {"group letters", buschLine({{62, "ab"}}), 3, "Standardgruppe"},
        {"group empty", buschLine({{62, "  "}}), 3, "Standardgruppe"},
        {"quantity 0012", buschLine({{64, "0012"}}), 4, "12"},
        {"quantity empty", buschLine({{64, "    "}}), 4, ""},
        {"unit", buschLine({}), 5, "Stück"},
        {"tax 1", buschLine({{69, "1"}}), 6, "19"},
        {"tax 2 is the reduced rate", buschLine({{69, "2"}}), 6, "7"},
        {"tax 3", buschLine({{69, "3"}}), 6, "0,0"},
        {"tax empty", buschLine({{69, " "}}), 6, "19"},
        {"tax letter", buschLine({{69, "x"}}), 6, "19"},
        {"purchase price", buschLine({{70, "0001000"}}), 7, "10,00"},
        {"sale price from the markup", buschLine({{70, "0001000"}, {77, "0000000"}}), 8, "12,50"},
        {"sale price empty", buschLine({{70, "0001000"}, {77, "       "}}), 8, "12,50"},
        {"both prices empty", buschLine({{70, "       "}, {77, "       "}}), 8, ""},
        {"line of 76 characters", buschLine({{70, "0000800"}}, 76), 8, "10,00"},
        {"discount 1", buschLine({{68, "1"}}), 9, "Ja"},
        {"discount 0", buschLine({{68, "0"}}), 9, "Nein"},
        {"discount empty", buschLine({{68, " "}}), 9, "Ja"},
        {"DOS name", buschLine({{19, "M\x81ller Lok"}}), 2, QStringLiteral("Müller Lok")},
        {"order number", buschLine({{8, "  1234567  "}}), 0, "1234567"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cells(c.line).value(c.cell), c.expected) << c.name;

    // A blank line is skipped; LF and CR end lines as CR LF does.
    const std::vector<QStringList> rows = ReadBuschDataFile(
        file(buschLine({}) + "\n\n" + buschLine({}) + "\r   \r" + buschLine({}) + "\r\n"), 25);
    // Five lines go in; the empty one and the one of three spaces are dropped.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_THROW(ReadBuschDataFile(dir.filePath("fehlt.txt"), 25), vtr::AppError);
}

TEST_F(BuschDataImportTest, WritingNewAndExistingArticles)
{
    // The number equals the default EAN of buschLine(), so the row below finds this article and
    // updates it.
    db().execute("INSERT INTO Artikel (Nummer, Name, VKPreis, VKPreis2, Rabatt, LangText, IstBestand, Aktiv, "
                 "Zusatz1, FreiFeld) VALUES ('4001234567890', 'alt', 1, 1, False, 'lang', 5, False, 'z', 'frei')");
    // The two switches are set against each other: VKPreis must keep its 1, while VKPreis2 takes
    // the 15,00 from the file (0001500).
    BuschImportSwitches s;
    s.vkUpdate = false;
    s.vk2Update = true;
    const QStringList existing = cells(buschLine({}));
    ImportBuschRow(db(), existing, s);
    vtr::db::Recordset a = db().openRecordset("SELECT * FROM Artikel WHERE Nummer='4001234567890'",
                                              vtr::db::RecordsetType::Snapshot);
    EXPECT_EQ(a.text("Name"), "Lok");
    EXPECT_DOUBLE_EQ(a.value("VKPreis").toDouble(), 1);
    EXPECT_DOUBLE_EQ(a.value("VKPreis2").toDouble(), 15);
    // The row says Ja for the discount, but an existing article keeps its own setting.
    EXPECT_FALSE(a.value("Rabatt").toBool());
    EXPECT_EQ(a.text("LangText"), "lang");
    EXPECT_DOUBLE_EQ(a.value("IstBestand").toDouble(), 5);
    EXPECT_FALSE(a.value("Aktiv").toBool());
    EXPECT_EQ(a.text("Zusatz1"), "z");
    EXPECT_EQ(a.text("FreiFeld"), "frei");

    // A new article: the net sale price derived from the markup, the order
    // number in the free field without a supplier.
    BuschImportSwitches net;
    net.vkNetto = true;
    ImportBuschRow(db(), cells(buschLine({{48, "NEU"}, {77, "0000000"}})), net);
    vtr::db::Recordset n = db().openRecordset("SELECT * FROM Artikel WHERE Nummer='NEU'", vtr::db::RecordsetType::Snapshot);
    // Purchase price 10,00 plus 25 percent is 12,50 net, and 12,50 * 1,19 = 14,875 with the tax of
    // 19 percent. The result is stored unrounded, hence the narrow tolerance.
    EXPECT_NEAR(n.value("VKPreis").toDouble(), 14.875, 1e-9);
    EXPECT_NEAR(n.value("VKPreis3").toDouble(), 14.875, 1e-9);
    EXPECT_EQ(n.text("FreiFeld"), "ORD-1");
    EXPECT_TRUE(n.value("Rabatt").toBool());
    EXPECT_TRUE(n.value("LagerAktiv").toBool());

    db().execute("INSERT INTO Lieferanten (Name_1) VALUES ('Gross')");
    BuschImportSwitches linked;
    // With a supplier the order number goes into the link row and the free field stays empty, the
    // reverse of the article before.
    linked.supplierId = db().scalar("SELECT Max(LieferantID) FROM Lieferanten").toInt();
    ImportBuschRow(db(), cells(buschLine({{48, "MIT"}})), linked);
    EXPECT_EQ(db().scalar("SELECT FreiFeld FROM Artikel WHERE Nummer='MIT'").toString(), "");
    EXPECT_EQ(db().scalar("SELECT BestellNummer FROM ArtikelLieferanten WHERE ArtikelNummer='MIT'").toString(), "ORD-1");
    // An empty quantity fails the row.
    EXPECT_THROW(ImportBuschRow(db(), cells(buschLine({{48, "LEER"}, {64, "    "}})), s), vtr::AppError);
}

TEST_F(BuschDataImportTest, WizardMarkupSupplierAndRun)
{
    frmArtikelImportBuschData w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Artikelimport Busch Data Format"));
    EXPECT_EQ(w.txtAufschlag->text(), "25");
    const auto next = [&] { QTest::mouseClick(w.findChild<QPushButton *>("cmdNext"), Qt::LeftButton); };

    next();
    EXPECT_EQ(ui.ui().texts().last(), QStringLiteral("Sie müssen eine gültige Busch Data Datei auswählen."));
    // This name passes the check for an empty box; the failure comes when the file is opened, as
    // the common error box instead of the wizard's own notice.
    QTest::keyClicks(w.txtFileName, dir.filePath("fehlt.txt"));
    next();
    EXPECT_EQ(w.mainWiz->PaneNumber(), 0);
    EXPECT_EQ(ui.ui().messages.back().title, QStringLiteral("Unerwarteter Fehler..."));
    EXPECT_TRUE(ui.ui().messages.back().text.contains("53 - "));

    // A2 has no quantity. Reading lets a blank one pass, so the row shows up in the preview and
    // fails later, when it is written.
    w.txtFileName->setText(file(buschLine({{48, "A1"}}) + "\r\n" + buschLine({{48, "A2"}, {64, "    "}}) + "\r\n"));
    // The markup is typed over after a click.
    QApplication::setActiveWindow(&w);
    // The click lands near the left edge, where it would merely place the cursor if the box did
    // not select its text. The events are processed before the selection is read.
    QTest::mouseClick(w.txtAufschlag, Qt::LeftButton, {}, QPoint(3, w.txtAufschlag->height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(w.txtAufschlag->selectedText(), QStringLiteral("25"));
    // 40000 is a number and is refused all the same, with the message that plain text gets.
    for (const char *bad : {"40000", "viel"}) {
        w.txtAufschlag->setText(bad);
        next();
        EXPECT_EQ(ui.ui().texts().last(),
                  QStringLiteral("Sie müssen ein gültigen Aufschlag bei nichtangabe des VK Preises eingeben."));
        EXPECT_EQ(w.focusWidget(), w.txtAufschlag);
    }
    // Halves go to the even neighbour: 12,5 becomes 12 and 13,5 becomes 14. Back returns to the
    // first page, so that the next round can press Next there again.
    for (const auto &[typed, taken] : {std::pair{"12,5", 12}, std::pair{"13,5", 14}}) {
        w.txtAufschlag->setText(typed);
        next();
        EXPECT_EQ(w.MarkupPercent, taken);
        QTest::mouseClick(w.findChild<QPushButton *>("cmdBack"), Qt::LeftButton);
    }

    // A new supplier is written at once and chosen; it stays when the
    // wizard is cancelled later.
    setBuschSupplierDialog([](QWidget *) {
        // Stands in for the real dialog: it fills the global supplier record and reports the entry
        // as accepted through OK and the return value.
        G().LieferantRecord.Name_1 = "Neu GmbH";
        G().LieferantRecord.KundenNummer = "K-9";
        G().LieferantRecord.OK = 1;
        return true;
    });
    QTest::mouseClick(w.cmdNewLieferant, Qt::LeftButton);
    EXPECT_EQ(w.cboLieferant->currentText(), QStringLiteral("Neu GmbH"));
    // The script above sets neither Land nor Anrede, so both values are filled in elsewhere before
    // the row is written.
    EXPECT_EQ(db().scalar("SELECT Land FROM Lieferanten WHERE Name_1='Neu GmbH'").toString(), "Deutschland");
    EXPECT_EQ(db().scalar("SELECT Anrede FROM Lieferanten WHERE Name_1='Neu GmbH'").toString(), "Firma");

    // The loop above left 13,5 in the box.
    w.txtAufschlag->setText("25");
    next();
    ASSERT_EQ(w.mainWiz->PaneNumber(), 1);
    EXPECT_EQ(w.lvwDetail->topLevelItemCount(), 2);
    const QImage shot = w.grab().toImage();
    EXPECT_TRUE(shot.save(vtr::test::reviewDir() + "/import_busch_vorschau.png"));
    EXPECT_EQ(w.lvwDetail->headerItem()->text(1), QStringLiteral("EAN / Artikel-Nr."));
    next();
    // The failed row makes the wizard ask a question at the end, so the answer has to be waiting
    // before Finish is clicked.
    ui.ui().answers = {vtr::ui::Answer::No};
    QTest::mouseClick(w.findChild<QPushButton *>("cmdFinish"), Qt::LeftButton);
    // Two rows in the run, one of them failed: A2 with its empty quantity.
    EXPECT_EQ(w.wizPane[2]->HeaderDescription(), ImportClosingText(2, 1));
    EXPECT_EQ(ui.ui().messages.back().text.contains("Die Datensätze wurden im CSV Format"), true);
    // The failed row is saved with its cells in preview order, the order number first and the EAN
    // second.
    EXPECT_TRUE(vtr::test::readFileBytes(ImportErrorList::path()).contains("\"ORD-1\";\"A2\";"));
    // A1 alone has a link; the failed A2 left none.
    EXPECT_EQ(db().scalar("SELECT Count(*) FROM ArtikelLieferanten").toInt(), 1);
    QTest::mouseClick(w.findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
    // The supplier from the dialog is still there after the wizard is closed, since it was not
    // part of the run.
    EXPECT_EQ(db().scalar("SELECT Count(*) FROM Lieferanten").toInt(), 1);
}

// A file that holds anything an article line does not is refused whole,
// naming the line, and the wizard stays on its first page with nothing
// shown or written.
TEST_F(BuschDataImportTest, GarbageIsRefusedWithTheLine)
{
    const QByteArray good = buschLine({});
    // Builds the complete message from the line number, counted from 1, and the reason. The reason
    // is filled in last, so nothing inside it can be taken for a place marker.
    const auto notice = [](int line, const QString &what) {
        return QStringLiteral("Diese Datei kann nicht gelesen werden: Zeile %1 %2. Es wurden keine Daten übernommen.")
            .arg(line)
            .arg(what);
    };
    struct Case {
        const char *name;
        QByteArray bytes;
        QString message;
    };
    // The NUL text needs its length of 4, or it would end after "Lo". A line of 80 characters is
    // refused because the sale price would be cut: columns 77 to 80 hold 0001 of 0001500, which
    // would read as a far smaller price. 1e30 and 1e+300 fit their columns and are valid
    // floating-point texts, so the fields must be checked for plain digits.
    const std::vector<Case> cases = {
        {"NUL in the name", good + "\r\n" + buschLine({{19, QByteArray("Lo\0k", 4)}}) + "\r\n",
         notice(2, "enthält ein Steuerzeichen")},
        {"tab in a field", buschLine({{30, "\t"}}) + "\r\n", notice(1, "enthält ein Steuerzeichen")},
        {"line too short", good + "\r\n" + good.left(60) + "\r\n",
         notice(2, "ist 60 Zeichen lang (eine Artikelzeile hat 76 oder mindestens 83 Zeichen)")},
        {"file cut inside the sale price", good + "\r\n" + good.left(80),
         notice(2, "ist 80 Zeichen lang (eine Artikelzeile hat 76 oder mindestens 83 Zeichen)")},
        {"quantity with an exponent", buschLine({{64, "1e30"}}) + "\r\n", notice(1, "hat im Feld Menge \"1e30\" keine Zahl")},
        {"price with an exponent", buschLine({{70, "1e+300"}}) + "\r\n",
         notice(1, "hat im Feld EK Preis \"1e+300\" keine Zahl")},
        {"negative sale price", buschLine({{77, "-000150"}}) + "\r\n",
         notice(1, "hat im Feld VK Preis \"-000150\" keine Zahl")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Must throw; if it returns, the next line reports the case as failed. An exception of
            // another type is not caught here and fails the test as well.
            ReadBuschDataFile(file(c.bytes), 25);
            ADD_FAILURE() << "not refused";
        } catch (const BuschDataFileRefused &e) {
            EXPECT_EQ(e.notice, c.message);
        }
    }
    // Longer lines than the sale price are read as before.
    EXPECT_EQ(ReadBuschDataFile(file(good + "  Rest\r\n"), 25).size(), 1u);

    frmArtikelImportBuschData w;
    w.show();
    // The first line is good and the second is not, so the empty list below shows that the good
    // line was not taken either.
    w.txtFileName->setText(file(good + "\r\n" + buschLine({{64, "1e30"}}) + "\r\n"));
    QTest::mouseClick(w.findChild<QPushButton *>("cmdNext"), Qt::LeftButton);
    EXPECT_EQ(w.mainWiz->PaneNumber(), 0);
    // Asserted because back() needs at least one message.
    ASSERT_FALSE(ui.ui().messages.empty());
    EXPECT_EQ(ui.ui().messages.back().text, notice(2, "hat im Feld Menge \"1e30\" keine Zahl"));
    // A refused file is shown as a notice with the information icon, and the focus goes back to
    // the file name so that another file can be chosen.
    EXPECT_EQ(ui.ui().messages.back().icon, vtr::ui::Icon::Information);
    EXPECT_EQ(w.focusWidget(), w.txtFileName);
    EXPECT_EQ(w.lvwDetail->topLevelItemCount(), 0);
    EXPECT_EQ(db().scalar("SELECT Count(*) FROM Artikel").toInt(), 0);
}

} // namespace
