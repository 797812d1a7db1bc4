#include "platform/base/AppError.h"
#include "platform/print/PrintPreview.h"
#include "platform/print/PrintSink.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/Printers.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vtr::print;

namespace {

// Every test prints into a recorder instead of a printer.
class PrintSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto sink = std::make_unique<RecordingSink>();
        recorder = sink.get();
        setPrintSink(std::move(sink));
        surface.setDevice(QStringLiteral("Testdrucker"));
        surface.setPaperSize(PaperA4);
        surface.setMarginLeft(1088);
        surface.setMarginTop(544);
        surface.setMarginRight(816);
        surface.setMarginBottom(544);
    }
    void TearDown() override { setPrintSink(nullptr); }

    std::vector<const TextOp *> texts(int page = 0) const
    {
        std::vector<const TextOp *> out;
        for (const Op &op : surface.document()->pages.at(page).ops)
            if (const auto *t = std::get_if<TextOp>(&op))
                out.push_back(t);
        return out;
    }

    PrintSurface surface;
    RecordingSink *recorder = nullptr;
};

} // namespace

TEST_F(PrintSurfaceTest, AbortPrintsNothingAndPrintGivesOneJob)
{
    surface.startDoc();
    surface.text(QStringLiteral("verworfen"));
    surface.abortDoc();
    EXPECT_EQ(surface.document(), nullptr);
    EXPECT_THROW(surface.printDoc(), vtr::AppError);
    EXPECT_TRUE(recorder->jobs.empty());

    surface.setDocumentName(QStringLiteral("Rechnung"));
    surface.startDoc();
    surface.text(QStringLiteral("gedruckt"));
    EXPECT_THROW(surface.printDoc(), vtr::AppError) << "an open document is not printed";
    surface.endDoc();
    surface.printDoc();
    ASSERT_EQ(recorder->jobs.size(), 1u);
    EXPECT_EQ(recorder->jobs[0].printer, QStringLiteral("Testdrucker"));
    EXPECT_EQ(recorder->jobs[0].document.name, QStringLiteral("Rechnung"));
    EXPECT_EQ(recorder->jobs[0].document.texts(), QStringList{QStringLiteral("gedruckt")});
}

TEST_F(PrintSurfaceTest, DrawingWithoutADocumentIsAnError)
{
    EXPECT_THROW(surface.text(QStringLiteral("x")), vtr::AppError);
    EXPECT_THROW(surface.addTable(QStringLiteral("<10mm"), {}, QStringLiteral("x")), vtr::AppError);
}

TEST_F(PrintSurfaceTest, StartPlacesThePositionInsideTheMargins)
{
    surface.startDoc();
    EXPECT_DOUBLE_EQ(surface.currentX(), 1088);
    EXPECT_DOUBLE_EQ(surface.currentY(), 544);
    EXPECT_DOUBLE_EQ(surface.pageWidth(), 11906);
    EXPECT_DOUBLE_EQ(surface.pageHeight(), 16838);
}

TEST_F(PrintSurfaceTest, PaperCodesAndUserDefinedSize)
{
    surface.setPaperSize(PaperA5);
    surface.startDoc();
    EXPECT_DOUBLE_EQ(surface.pageWidth(), 8391);
    surface.setPaperSize(PaperUser);
    surface.setPaperWidth(10 * 480.0);
    surface.setPaperHeight(15 * 480.0);
    surface.startDoc();
    EXPECT_EQ(surface.document()->paper, QSizeF(4800, 7200));
    EXPECT_EQ(surface.document()->paperCode, PaperUser);
    EXPECT_THROW(surface.setPaperSize(4), vtr::AppError);
}

TEST_F(PrintSurfaceTest, CrLfEndsTheLineAndReturnsToTheLeftMargin)
{
    surface.startDoc();
    surface.setCurrentX(3000);
    surface.setCurrentY(2000);
    surface.text(QStringLiteral("Erste\r\nZweite"));
    const auto t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0]->box.topLeft(), QPointF(3000, 2000));
    EXPECT_DOUBLE_EQ(t[1]->box.x(), 1088);
    EXPECT_GT(t[1]->box.y(), 2000 + 150);
    // no CR LF: the next text follows on the same line
    const double y = surface.currentY();
    surface.text(QStringLiteral(" weiter"));
    EXPECT_DOUBLE_EQ(texts().back()->box.y(), y);
    EXPECT_GT(texts().back()->box.x(), t[1]->box.right() - 1);
}

TEST_F(PrintSurfaceTest, CrLfInACellGivesTwoLinesInThatCell)
{
    surface.startDoc();
    surface.setCurrentY(3000);
    surface.addTable(QStringLiteral("<20mm|<60mm"), QString(), QStringLiteral("Anz|Artikelname\r\nLangtext"));
    const auto t = texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1]->text, QStringLiteral("Artikelname"));
    EXPECT_EQ(t[2]->text, QStringLiteral("Langtext"));
    EXPECT_DOUBLE_EQ(t[1]->box.x(), t[2]->box.x());
    EXPECT_GT(t[2]->box.y(), t[1]->box.y());
    EXPECT_GT(surface.currentY(), t[2]->box.bottom()) << "the position lies below the table";
    EXPECT_DOUBLE_EQ(surface.currentX(), 1088);
}

TEST_F(PrintSurfaceTest, TablesStackAndFollowTheAlignment)
{
    surface.startDoc();
    surface.setCurrentY(4624);
    surface.setFontSize(9);
    surface.setTextAlign(2);
    for (const char *row : {"Rechnung Nr:|1234", "Kunden Nr:|"}) {
        surface.startTable();
        surface.setTableBorder(0);
        surface.addTable(QStringLiteral("<25mm|>30mm"), QString(), QString::fromUtf8(row));
        surface.endTable();
    }
    const auto t = texts();
    ASSERT_EQ(t.size(), 3u);
    const double right = 11906 - 816;
    // value column flush with the right margin, label column 55 mm left of it
    EXPECT_NEAR(t[1]->box.right(), right - PrintSurface::CellPadX, 0.5);
    EXPECT_NEAR(t[0]->box.x(), right - 55 * TwipsPerMm + PrintSurface::CellPadX, 0.5);
    EXPECT_EQ(t[1]->align, 2);
    EXPECT_GT(t[2]->box.y(), t[0]->box.y()) << "rows stack downwards";
}

TEST_F(PrintSurfaceTest, LongCellTextWrapsInsideItsColumn)
{
    surface.startDoc();
    const double y0 = surface.currentY();
    surface.addTable(QStringLiteral("<10mm|<30mm"), QString(), QStringLiteral("1|ein recht langer Artikelname mit Zusatz"));
    const double oneRow = surface.currentY() - y0;
    const auto t = texts();
    ASSERT_GE(t.size(), 3u) << "the name cell takes several lines";
    for (size_t i = 1; i < t.size(); ++i) {
        EXPECT_DOUBLE_EQ(t[i]->box.x(), t[1]->box.x());
        EXPECT_LE(QFontMetricsF(twipFont(t[i]->font)).horizontalAdvance(t[i]->text), t[i]->box.width() + 0.5);
    }
    surface.addTable(QStringLiteral("<10mm|<30mm"), QString(), QStringLiteral("1|kurz"));
    EXPECT_LT(surface.currentY() - y0 - oneRow, oneRow) << "a one-line row is lower";
}

TEST_F(PrintSurfaceTest, ZeroWidthColumnKeepsItsCellButShowsNothing)
{
    surface.startDoc();
    surface.addTable(QStringLiteral("<0mm|<10mm"), QString(), QStringLiteral("1040|2"));
    const auto t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0]->text, QStringLiteral("1040"));
    EXPECT_DOUBLE_EQ(t[0]->box.width(), 0);
    EXPECT_TRUE(t[0]->clip);
}

TEST_F(PrintSurfaceTest, BorderStylesDrawTheirLines)
{
    const std::pair<int, size_t> expected[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 4}, {5, 1}, {7, 5}};
    for (auto [style, lines] : expected) {
        SCOPED_TRACE(style);
        surface.startDoc();
        surface.setTableBorder(style);
        surface.addTable(QStringLiteral("<20mm|>20mm"), QString(), QStringLiteral("a|b"));
        size_t n = 0;
        for (const Op &op : surface.document()->pages[0].ops)
            n += std::holds_alternative<LineOp>(op);
        EXPECT_EQ(n, lines);
    }
}

TEST_F(PrintSurfaceTest, ADocumentThatOverflowsAPageContinuesOnTheNext)
{
    surface.startDoc();
    surface.setCurrentY(12000);
    surface.setTableBorder(7);
    for (int i = 1; i <= 40; ++i)
        surface.addTable(QStringLiteral("<20mm|<80mm"), QString(), QStringLiteral("%1|Zeile %1").arg(i));
    const Document *doc = surface.document();
    ASSERT_EQ(doc->pageCount(), 2);
    // nothing crosses the bottom margin, the second page starts at the top margin
    for (const TextOp *t : texts(0))
        EXPECT_LE(t->box.bottom(), 16838 - 544);
    const auto second = texts(1);
    ASSERT_FALSE(second.empty());
    EXPECT_NEAR(second.front()->box.y(), 544 + PrintSurface::CellPadY, 0.5);
    EXPECT_EQ(doc->texts().size(), 80);

    // text lines break over pages the same way
    surface.startDoc();
    surface.setCurrentY(16000);
    surface.text(QStringLiteral("a\r\nb\r\nc\r\nd\r\ne"));
    EXPECT_EQ(surface.document()->pageCount(), 2);
}

TEST_F(PrintSurfaceTest, LongTextWrapsAtTheRightMargin)
{
    surface.startDoc();
    QString longText;
    for (int i = 0; i < 40; ++i)
        longText += QStringLiteral("Wort%1 ").arg(i);
    surface.text(longText);
    const auto t = texts();
    ASSERT_GE(t.size(), 2u);
    for (const TextOp *op : t)
        EXPECT_LE(op->box.right(), 11906 - 816 + 0.5);
    EXPECT_DOUBLE_EQ(t[1]->box.x(), 1088);
}

TEST_F(PrintSurfaceTest, TabsStopEveryHalfInchFromTheLeftMargin)
{
    surface.startDoc();
    surface.text(QStringLiteral("Bank:\t\tIhr Bankname"));
    const auto t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_DOUBLE_EQ(t[1]->box.x(), 1088 + 2 * PrintSurface::TabStop);
}

TEST_F(PrintSurfaceTest, FontSettingsStayBetweenDocuments)
{
    surface.setFontName(QStringLiteral("Arial"));
    surface.setFontSize(12);
    surface.setFontBold(true);
    surface.startDoc();
    surface.text(QStringLiteral("fett"));
    surface.endDoc();
    surface.startDoc();
    surface.text(QStringLiteral("noch fett"));
    EXPECT_TRUE(texts()[0]->font.bold());
    EXPECT_DOUBLE_EQ(surface.fontSize(), 12);
}

TEST_F(PrintSurfaceTest, PictureAtItsOwnSize)
{
    QImage img(200, 164, QImage::Format_RGB32);
    img.setDotsPerMeterX(3780); // 96 dpi
    img.setDotsPerMeterY(3780);
    surface.startDoc();
    surface.drawPicture(img, 8160, 272);
    const auto *p = std::get_if<PictureOp>(&surface.document()->pages[0].ops[0]);
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->box.width(), 3000, 2);
    EXPECT_NEAR(p->box.height(), 2460, 2);
    EXPECT_EQ(p->box.topLeft(), QPointF(8160, 272));
}

TEST(PdfPrinter, WritesOneFileIntoItsFolder)
{
    QTemporaryDir dir;
    setPrintSink(nullptr);
    setPdfFolder(dir.path());
    PrintSurface surface;
    surface.setDevice(PdfPrinterName);
    surface.setDocumentName(QStringLiteral("Rechnung 12/3"));
    surface.startDoc();
    surface.text(QStringLiteral("PDF-Test"));
    surface.endDoc();
    surface.printDoc();
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("Rechnung 12_3_")));
    EXPECT_TRUE(vtr::test::readFileBytes(dir.filePath(files[0])).startsWith("%PDF"));
    setPdfFolder(QString());
}

TEST(PdfPrinter, UnknownPrinterIsRefused)
{
    setPrintSink(nullptr);
    setPrinters(std::make_unique<FixedPrinterCatalog>(QStringList{PdfPrinterName}, PdfPrinterName));
    PrintSurface surface;
    surface.setDevice(QStringLiteral("Gibt es nicht"));
    surface.startDoc();
    surface.endDoc();
    try {
        surface.printDoc();
        FAIL() << "printed on a printer that is not installed";
    } catch (const vtr::AppError &e) {
        EXPECT_EQ(e.number(), ErrPrinter);
    }
    setPrinters(nullptr);
}

TEST(PrintPreviewWidget, ShowsPagesZoomAndProgress)
{
    auto sink = std::make_unique<RecordingSink>();
    setPrintSink(std::move(sink));
    PrintSurface surface;
    PrintPreview preview;
    preview.resize(600, 800);
    preview.setSurface(&surface);
    EXPECT_EQ(preview.pageText(), QStringLiteral("Seite 0 von 0"));
    surface.startDoc();
    surface.setCurrentY(16000);
    surface.text(QStringLiteral("a\r\nb\r\nc"));
    surface.endDoc();
    EXPECT_EQ(preview.pageCount(), 2);
    EXPECT_EQ(preview.pageText(), QStringLiteral("Seite 1 von 2"));
    preview.setPage(5);
    EXPECT_EQ(preview.page(), 2);

    const double whole = preview.scale();
    preview.setZoomMode(PrintPreview::ZoomMode::PageWidth);
    EXPECT_GE(preview.scale(), whole);
    surface.setZoom(100.0);
    preview.setZoomMode(PrintPreview::ZoomMode::Percent);
    EXPECT_NEAR(preview.scale(), 96.0 / 1440.0, 1e-9);
    EXPECT_EQ(printingPageText(1, 2), QStringLiteral("Drucke Seite 1 von 2"));
    surface.printDoc(); // the preview's progress handler runs without a printer
    EXPECT_NE(preview.findChild<QWidget *>(QStringLiteral("cmdZoomGanzeSeite")), nullptr);
    setPrintSink(nullptr);
}

TEST_F(PrintSurfaceTest, TextsOfOneLineShareTheirBaseline)
{
    surface.startDoc();
    surface.setCurrentY(3000);
    surface.setFontSize(8);
    surface.text(QStringLiteral("klein "));
    surface.setFontSize(20);
    surface.text(QStringLiteral("GROSS\r\n"));
    const auto t = texts();
    ASSERT_EQ(t.size(), 2u);
    const double base0 = t[0]->box.y() + QFontMetricsF(twipFont(t[0]->font)).ascent();
    const double base1 = t[1]->box.y() + QFontMetricsF(twipFont(t[1]->font)).ascent();
    EXPECT_NEAR(base0, base1, 0.01);
    EXPECT_DOUBLE_EQ(t[1]->box.y(), 3000);
    EXPECT_NEAR(surface.currentY(), 3000 + QFontMetricsF(twipFont(t[1]->font)).lineSpacing(), 0.01)
        << "the line is as tall as its largest font";
}

TEST_F(PrintSurfaceTest, FilledRectanglesListRenderWithExactEdgesAndPrintFromABuiltDocument)
{
    Document doc;
    doc.name = QStringLiteral("Etiketten");
    doc.paper = QSizeF(1440, 1440);
    doc.pages.emplace_back();
    doc.pages[0].ops.emplace_back(FillRectOp{QRectF(100, 200, 300, 500)});
    EXPECT_TRUE(doc.dump().contains(QStringLiteral("\nfill 100,200 300x500\n")));

    // At 144 dpi a twip is a tenth of a pixel: the bar covers exactly 30 x 50 pixels.
    const QImage img = renderPageImage(doc, 0, 144);
    auto black = [&](int x, int y) { return img.pixelColor(x, y) == QColor(Qt::black); };
    auto white = [&](int x, int y) { return img.pixelColor(x, y) == QColor(Qt::white); };
    EXPECT_TRUE(black(10, 20) && black(39, 69) && black(25, 45));
    EXPECT_TRUE(white(9, 45) && white(40, 45) && white(25, 19) && white(25, 70));

    surface.setEndedDocument(doc);
    EXPECT_TRUE(surface.isDocEnded());
    surface.printDoc();
    ASSERT_EQ(recorder->jobs.size(), 1u);
    EXPECT_EQ(recorder->jobs[0].document.dump(), doc.dump());
}
