// The article list print and the supplier sales report, read from the
// recorded print jobs.
#include "ArtikelFixture.h"

#include "app/kit/frmBerichteDLG.h"
#include "platform/base/AppError.h"
#include "platform/print/PrintSink.h"
#include "platform/print/Printers.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/ToolBar.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <map>

using namespace articlestest;

namespace {

// The table cells of a document, row by row, placed in the columns the
// title row sets up (an empty cell draws nothing and stays "").
struct Table {
    // Both vectors are filled once, from the first row, and share one index per column. columnX
    // holds the left edge of the text box and not of the column itself, which is what later cells
    // are compared with.
    std::vector<double> columnX, columnWidth;
    std::vector<QStringList> rows;
};

// Rebuilds the table from the drawn texts, since a document knows no cells. Texts without a clip
// box are passed over, and the topmost remaining row sets up the columns, so a title row must have
// a text in every column. A table title that drew nothing for one column would leave that column
// out of all rows.
Table tableOf(const vtr::print::Document &doc)
{
    std::map<long, std::vector<const vtr::print::TextOp *>> byY;
    // The key is the rounded height plus 100000 per page, so the sorted map yields page by page
    // and top to bottom. A cell at 1200 on the second page gets 101200 and comes after everything
    // on the first, as long as no page is 100000 units high.
    for (const auto &page : doc.pages)
        for (const auto &op : page.ops)
            if (const auto *t = std::get_if<vtr::print::TextOp>(&op); t && t->clip)
                byY[std::lround(t->box.y()) + 100000L * (&page - &doc.pages[0])].push_back(t);
    Table table;
    for (const auto &[y, cells] : byY) {
        if (table.columnX.empty()) {
            for (const auto *c : cells) {
                table.columnX.push_back(c->box.x());
                // The text box is narrower than its column by the padding on both sides, so that
                // is added back to compare with the widths the print code sets.
                table.columnWidth.push_back(c->box.width() + 2 * vtr::print::PrintSurface::CellPadX);
            }
        }
        // The row starts with an empty string per column, so a cell that drew nothing keeps its
        // place instead of shifting its neighbours to the left.
        QStringList row(int(table.columnX.size()));
        // A cell belongs to the column whose left edge differs by less than one unit, which
        // absorbs rounding. A cell that fits no column is dropped without a failure, and shows up
        // as a missing text in the compared rows.
        for (const auto *c : cells)
            for (size_t i = 0; i < table.columnX.size(); ++i)
                if (qAbs(table.columnX[i] - c->box.x()) < 1)
                    row[int(i)] = c->text;
        table.rows.push_back(row);
    }
    return table;
}

} // namespace

class ArtikelPrintTest : public ArtikelFixture {
protected:
    // The base fixture comes first, because confirmPrint registers its answer with the fixture's
    // dialogs. Each test then starts with an empty recorder and a print dialog that is confirmed.
    void SetUp() override
    {
        ArtikelFixture::SetUp();
        auto sink = std::make_unique<vtr::print::RecordingSink>();
        // The raw pointer has to be taken before the move, which leaves sink empty. It may be used
        // only while this sink stays installed.
        recorder = sink.get();
        vtr::print::setPrintSink(std::move(sink));
        // The default printer differs from the one confirmPrint chooses, so the tests can tell a
        // dialog that offers the default from one that remembers the last choice.
        vtr::print::setPrinters(
            std::make_unique<vtr::print::FixedPrinterCatalog>(QStringList{"Laser", "PDF"}, QStringLiteral("Laser")));
        vtr::ui::installPrintDialog();
        confirmPrint(true);
    }
    // The print hooks are global, so they are taken back here, before the base fixture goes, or
    // they would reach into the next test.
    void TearDown() override
    {
        vtr::print::PrintSurface::setPrintDialogHandler({});
        vtr::print::setPrintSink(nullptr);
        vtr::print::setPrinters(nullptr);
        ArtikelFixture::TearDown();
    }
    // Registers the answer to the print dialog rather than giving it: the lambda runs when the
    // form opens the dialog. A later call replaces the earlier answer, which the test of cancelled
    // dialogs relies on.
    void confirmPrint(bool ok, const QString &printer = QStringLiteral("PDF"))
    {
        dialogs.on(QStringLiteral("PrintDialog"), [this, ok, printer](QDialog &d) {
            auto &p = static_cast<vtr::ui::PrintDialog &>(d);
            // Read before the next line changes the choice, or the list would show the printer the
            // test picked and not the one the dialog offered.
            preselected << p.cboPrinter->currentText();
            p.cboPrinter->setCurrentIndex(p.cboPrinter->findText(printer));
            QTest::mouseClick(ok ? p.cmdOK : p.cmdCancel, Qt::LeftButton);
        });
    }
    void pickDays(const QDate &von, const QDate &bis, bool ok = true)
    {
        // The dates are captured by value, because the dialog opens only after this method has
        // returned.
        dialogs.on(QStringLiteral("frmBerichteDLG"), [=](QDialog &d) {
            auto &f = static_cast<frmBerichteDLG &>(d);
            f.dtVon->setDate(von);
            f.dtBis->setDate(bis);
            QTest::mouseClick(ok ? f.cmdOK : f.cmdCancel, Qt::LeftButton);
        });
    }
    // The assertion ends this helper only; the calling test runs on with the old selection after a
    // failure.
    void select(frmArtikel &w, const QString &text)
    {
        QTreeWidgetItem *node = nodeByText(w.tvwGruppe, text);
        ASSERT_TRUE(node) << text.toStdString();
        w.tvwGruppe->setCurrentItem(node);
    }
    // The net price comes before the gross price in the parameters, but after it in the statement.
    // The name is made from the number, "Name 1" for article 1, so a report shows whether it takes
    // the name from the sales line or from the article.
    void sale(const QString &nummer, const QString &datum, double menge, double netto, double brutto)
    {
        db.execute(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, Maschine, Datum, Zeit, ArtikelNummer, "
                                  "ArtikelName, WarenGruppe, Buchungs_Menge, Menge, VKPreis_Brutto, VKPreis_Netto) "
                                  "VALUES (1, 'K1', ?, '10:00:00', ?, ?, 'Obst', ?, 1, ?, ?)"),
                   {datum, nummer, QStringLiteral("Name ") + nummer, menge, brutto, netto},
                   vtr::db::ExecuteMode::FailOnError);
    }
    vtr::print::RecordingSink *recorder = nullptr;
    QStringList preselected; // the printer each print dialog offered first
};

// On a server too, where two links of one article tie on the name and stay
// in the order they were made.
class ArtikelPrintOnBoth : public vtr::test::OnBothBackends<ArtikelPrintTest> {};
INSTANTIATE_TEST_SUITE_P(Backends, ArtikelPrintOnBoth, ::testing::Bool(), vtr::test::BackendName);

TEST_P(ArtikelPrintOnBoth, ArticleListsOfAllArticlesAndOfASupplier)
{
    addArtikel(QStringLiteral("2"), QStringLiteral("Obst"), QStringLiteral("Birne"), 2.5, 7, 1.25);
    addArtikel(QStringLiteral("1"), QStringLiteral("Obst"), QStringLiteral("Apfel"), 1, 3.5);
    // An unknown purchase price has to print as an empty cell and not as 0,00.
    db.execute(QStringLiteral("UPDATE Artikel SET EKPreis = Null WHERE Nummer = '1'"), vtr::db::ExecuteMode::FailOnError);
    const int id = addLieferant(QStringLiteral("Grosso"));
    link(QStringLiteral("1"), id, QStringLiteral("B-1"), 0.4);
    link(QStringLiteral("1"), id, QStringLiteral("B-2"), 0.45);
    link(QStringLiteral("2"), id, QString(), 1.1);
    db.execute(QStringLiteral("UPDATE ArtikelLieferanten SET BestellNummer = Null WHERE ArtikelNummer = '2'"),
               vtr::db::ExecuteMode::FailOnError);
    frmArtikel w;

    select(w, QStringLiteral("alle Warengruppen"));
    w.mainToolBar->click(QStringLiteral("tbDefault"), QStringLiteral("FilePrint"));
    ASSERT_EQ(recorder->jobs.size(), 1u);
    const vtr::print::Document &all = recorder->jobs[0].document;
    EXPECT_EQ(recorder->jobs[0].printer, "PDF");
    EXPECT_EQ(all.name, "Artikelliste");
    EXPECT_EQ(all.paperCode, 9);
    EXPECT_EQ(all.margins.left, 250);
    EXPECT_EQ(all.margins.top, 500);
    EXPECT_TRUE(all.texts().contains("Artikelliste alle Warengruppen"));
    const Table five = tableOf(all);
    // The name column takes what the others leave: 1500 + 1200 + 1200 + 800 is 4700, and 500 more
    // is twice the left margin of 250, together 5200.
    EXPECT_EQ(five.columnWidth, (std::vector<double>{1500, all.paper.width() - 5200, 1200, 1200, 800}));
    EXPECT_EQ(five.rows, (std::vector<QStringList>{{"Art-Nr.", "Art-Name", "VKBrutto", "EKPreis", "Best."},
                                                   {"1", "Apfel", "1,00", "", "3,5"},
                                                   {"2", "Birne", "2,50", "1,25", "7"}}));

    select(w, QStringLiteral("Grosso"));
    w.mainToolBar->click(QStringLiteral("tbDefault"), QStringLiteral("FilePrint"));
    ASSERT_EQ(recorder->jobs.size(), 2u);
    const Table six = tableOf(recorder->jobs[1].document);
    // The order number column adds 1500 to the 5200 taken off above, hence 6700. The purchase
    // prices now come from the supplier links: Birne shows 1,10 here and 1,25 in the list before.
    EXPECT_EQ(six.columnWidth,
              (std::vector<double>{1500, 1500, recorder->jobs[1].document.paper.width() - 6700, 1200, 1200, 800}));
    EXPECT_EQ(six.rows,
              (std::vector<QStringList>{{"Art-Nr.", "Bestell-Nr", "Art-Name", "VKBrutto", "EKPreis", "Best."},
                                        {"1", "B-1", "Apfel", "1,00", "0,40", "3,5"},
                                        {"1", "B-2", "Apfel", "1,00", "0,45", "3,5"},
                                        {"2", "", "Birne", "2,50", "1,10", "7"}}));
    // First the default printer, then the one chosen before.
    EXPECT_EQ(preselected, (QStringList{"Laser", "PDF"}));
}

TEST_F(ArtikelPrintTest, NothingToPrintAndCancelledDialogsPrintNothing)
{
    frmArtikel w;
    select(w, QStringLiteral("alle Lieferanten"));
    w.mainToolBar->click(QStringLiteral("tbDefault"), QStringLiteral("FilePrint"));
    EXPECT_EQ(messageTexts(), QStringList{"Es stehen keine Artikel zum drucken bereit."});
    EXPECT_EQ(ui.ui().messages.back().title, "Artikelliste...");
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("PrintDialog")), 0);

    addArtikel(QStringLiteral("1"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
    link(QStringLiteral("1"), addLieferant(QStringLiteral("Grosso")), QStringLiteral("B"), 1);
    sale(QStringLiteral("1"), QStringLiteral("2026-03-05"), 1, 1, 1.19);
    // The supplier was added after the form had built its tree, so its node must be loaded before
    // it can be selected.
    w.FillGruppenTree();
    confirmPrint(false);
    w.mainToolBar->click(QStringLiteral("tbDefault"), QStringLiteral("FilePrint"));
    select(w, QStringLiteral("Grosso"));
    pickDays(QDate(2026, 3, 5), QDate(2026, 3, 5));
    w.mainToolBar->click(QStringLiteral("popLieferant"), QStringLiteral("LieferantPrintVMP"));
    // One run for the article list and one for the sales report, both cancelled.
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("PrintDialog")), 2);
    confirmPrint(true);
    pickDays(QDate(2026, 3, 5), QDate(2026, 3, 5), false);
    w.mainToolBar->click(QStringLiteral("popLieferant"), QStringLiteral("LieferantPrintVMP"));
    // Still two: cancelling the choice of days ends the report before the print dialog opens.
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("PrintDialog")), 2);
    EXPECT_TRUE(recorder->jobs.empty());
    // The one message is that of the empty list at the start; a cancelled dialog shows none.
    EXPECT_EQ(messageTexts().size(), 1);

    // A day without sales, and a node without a supplier number.
    pickDays(QDate(2026, 3, 6), QDate(2026, 3, 6));
    w.mainToolBar->click(QStringLiteral("popLieferant"), QStringLiteral("LieferantPrintVMP"));
    select(w, QStringLiteral("Obst"));
    pickDays(QDate(2026, 3, 5), QDate(2026, 3, 5));
    w.mainToolBar->click(QStringLiteral("popLieferant"), QStringLiteral("LieferantPrintVMP"));
    EXPECT_EQ(messageTexts().mid(1), (QStringList{"Es stehen für diesen Zeitraum keine Buchungen bereit.",
                                                  "Es stehen für diesen Zeitraum keine Buchungen bereit."}));
    EXPECT_EQ(ui.ui().messages.back().title, "Verkaufsbericht...");
    EXPECT_TRUE(recorder->jobs.empty());
}

TEST_F(ArtikelPrintTest, SalesReportOfOneDayByPriceWithTotals)
{
    addArtikel(QStringLiteral("1"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
    addArtikel(QStringLiteral("2"), QStringLiteral("Obst"), QStringLiteral("Birne"));
    const int id = addLieferant(QStringLiteral("Grosso"));
    link(QStringLiteral("1"), id, QStringLiteral("B-1"), 0.5);
    sale(QStringLiteral("1"), QStringLiteral("2026-03-05"), 1, 1.0, 1.19);
    sale(QStringLiteral("1"), QStringLiteral("2026-03-05"), 1, 1.0, 1.19);
    sale(QStringLiteral("1"), QStringLiteral("2026-03-05"), 1, 1.5, 1.79);
    sale(QStringLiteral("1"), QStringLiteral("2026-03-04"), 5, 1.0, 1.19); // the day before
    sale(QStringLiteral("2"), QStringLiteral("2026-03-05"), 9, 1.0, 1.19); // another supplier's article
    frmArtikel w;
    select(w, QStringLiteral("Grosso"));
    // The same day for start and end covers that whole day, as both ends count.
    pickDays(QDate(2026, 3, 5), QDate(2026, 3, 5));
    w.mainToolBar->click(QStringLiteral("popLieferant"), QStringLiteral("LieferantPrintVMP"));
    ASSERT_EQ(recorder->jobs.size(), 1u);
    const vtr::print::Document &doc = recorder->jobs[0].document;
    EXPECT_EQ(doc.name, "Verkaufsbericht");
    EXPECT_EQ(doc.margins.left, 500);
    EXPECT_TRUE(doc.texts().contains("Verkaufsbericht Grosso (05.03.2026 - 05.03.2026)"))
        << doc.texts().join('\n').toStdString();
    Table t = tableOf(doc);
    // The 1000 is twice the left margin of 500, and 9500 is the width of the other eight columns.
    EXPECT_EQ(t.columnWidth[2], doc.paper.width() - 1000 - 9500);
    // The order of the lines between the title and the totals is left open, so they are sorted
    // before comparing; the two outer rows stay in place and must both exist. Equal in the first
    // four cells, the lines fall in order of their count, "1" before "2".
    std::sort(t.rows.begin() + 1, t.rows.end() - 1);
    // The two equal sales share a line, 2 times 1,00 making 2,00, and the sale at 1,50 gets its
    // own. The totals add up the printed lines, unit prices included: 1,50 + 1,00 is 2,50, while
    // the amounts 1,50 + 2,00 make 3,50.
    EXPECT_EQ(t.rows, (std::vector<QStringList>{
                          {"Art-Nr.", "Best-Nr", "Art-Name", "Warengruppe", "Anzahl", "VKNetto", "VKN Ges",
                           "VKBrutto", "EKPreis / Ges."},
                          {"1", "B-1", "Name 1", "Obst", "1", "1,50", "1,50", "1,79", "0,50 / 0,50"},
                          {"1", "B-1", "Name 1", "Obst", "2", "1,00", "2,00", "1,19", "0,50 / 1,00"},
                          {"", "", "", "", "3", "2,50", "3,50", "2,98", "1,00 / 1,50"}}));
}

TEST_F(ArtikelPrintTest, APrinterErrorDropsTheDocumentAndShowsTheErrorBox)
{
    struct FailingSink : vtr::print::PrintSink {
        void print(const vtr::print::Document &, const QString &, const vtr::print::ProgressFn &) override
        {
            throw vtr::AppError(vtr::print::ErrPrinter, QStringLiteral("vtr_print"), QStringLiteral("kein Drucker"));
        }
    };
    // This takes the place of the recording sink, so recorder must not be used from here on.
    vtr::print::setPrintSink(std::make_unique<FailingSink>());
    addArtikel(QStringLiteral("1"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
    frmArtikel w;
    select(w, QStringLiteral("Obst"));
    w.mainToolBar->click(QStringLiteral("tbDefault"), QStringLiteral("FilePrint"));
    EXPECT_EQ(ui.ui().messages.size(), 1u);
    // The error must leave no half-finished document in the form's printer, where the next print
    // would meet it.
    EXPECT_EQ(w.mainPrinter.document(), nullptr);
}
