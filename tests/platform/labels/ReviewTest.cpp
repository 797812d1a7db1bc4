// Pictures for a reviewer: a sheet of article labels and the designer.
#include "platform/labels/Designer.h"
#include "platform/labels/Engine.h"
#include "platform/labels/PrintOptionsDialog.h"
#include "platform/print/PrintSink.h"
#include "platform/print/Printers.h"
#include "platform/print/Render.h"
#include "platform/ui/Modal.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vtr::labels;

namespace {

Project articleProject()
{
    Project p;
    auto text = [](QRectF box, QString tmpl, double size, bool bold, Align align = Align::Left) {
        LabelObject t;
        t.kind = ObjectKind::Text;
        t.box = box;
        t.textTemplate = std::move(tmpl);
        t.fontSize = size;
        t.bold = bold;
        t.align = align;
        return t;
    };
    p.objects.push_back(text(QRectF(3, 2.5, 64, 5), "{Artikelname}", 10, true));
    p.objects.push_back(text(QRectF(3, 7.5, 64, 4), "Art.-Nr. {Artikel-Nr}  ·  {Einheit}", 7, false));
    p.objects.push_back(text(QRectF(36, 13, 31, 8), "{VKPreis1} €", 18, true, Align::Right));
    LabelObject b;
    b.kind = ObjectKind::Barcode;
    b.box = QRectF(3, 13, 32, 20);
    b.variable = "Barcode";
    b.fontSize = 7;
    p.objects.push_back(b);
    LabelObject f;
    f.kind = ObjectKind::Frame;
    f.box = QRectF(1, 1, 68, 35);
    f.lineWidth = 0.2;
    p.objects.push_back(f);
    return p;
}

void defineArticle(LabelEngine &e, const QString &name, const QString &number, const QString &ean,
                   const QString &price)
{
    e.defineVariable("Barcode", ean, VariableType::Barcode);
    e.defineVariable("Artikel-Nr", number, VariableType::Text);
    e.defineVariable("Artikelname", name, VariableType::Text);
    e.defineVariable("Einheit", "1 Stück", VariableType::Text);
    e.defineVariable("VKPreis1", price, VariableType::Numeric);
}

// Share of dark pixels in a part of an image.
double darkShare(const QImage &img, const QRect &area)
{
    int dark = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x, ++all)
            dark += qGray(img.pixel(x, y)) < 128;
    return all ? double(dark) / all : 0;
}

} // namespace

TEST(LabelReview, SheetOfArticleLabels)
{
    auto sink = std::make_unique<vtr::print::RecordingSink>();
    auto *recorder = sink.get();
    vtr::print::setPrintSink(std::move(sink));
    vtr::print::setPrinters(std::make_unique<vtr::print::FixedPrinterCatalog>(QStringList{"PDF"}, "PDF"));
    QTemporaryDir dir;
    const QString path = dir.filePath("Warenetikett.lbl");
    ProjectFormat::write(path, articleProject());

    vtr::ui::ModalScriptGuard modal;
    modal.on("dlgEtikettAusgabe", [](QDialog &d) {
        auto &o = static_cast<PrintOptionsDialog &>(d);
        EXPECT_EQ(o.lblPrompt->text(), "Wählen Sie eine Ausgabe für den Druck aus.");
        EXPECT_EQ(o.cboPrinter->currentText(), "PDF");
        EXPECT_TRUE(o.grab().save(QDir(vtr::test::reviewDir()).filePath("labels_options.png")));
        QTest::mouseClick(o.cmdOK, Qt::LeftButton);
    });
    Engine engine;
    engine.printStart(1, path, 256, 2, nullptr, "");
    ASSERT_EQ(engine.printOptions(nullptr, "Wählen Sie eine Ausgabe für den Druck aus."), 0);
    const struct {
        const char *name, *number, *ean, *price;
    } rows[] = {{"Apfelsaft naturtrüb 1 l", "1001", "4006381333931", "1,49"},
                {"Holzeisenbahn Lok", "ABC-1", "4006381333931", "24,95"},
                {"Größe M Pullover", "PU-M", "96385074", "39,00"},
                {"Schokolade Zartbitter", "2002", "4006381333932", "1,99"},
                {"Kaffeebecher", "KB-12", "", "6,50"}};
    for (const auto &r : rows) {
        defineArticle(engine, QString::fromUtf8(r.name), r.number, r.ean, r.price);
        engine.printOne();
    }
    engine.printEnd(0);
    ASSERT_EQ(recorder->jobs.size(), 1u);
    const vtr::print::Document &doc = recorder->jobs[0].document;
    const QImage img = vtr::print::renderPageImage(doc, 0, 150);
    ASSERT_TRUE(img.save(QDir(vtr::test::reviewDir()).filePath("labels_sheet.png")));
    ASSERT_TRUE(vtr::print::writePdf(doc, QDir(vtr::test::reviewDir()).filePath("labels_sheet.pdf")));

    // Slot areas in pixels at 150 dpi: the barcode of label 1 is dense, the
    // sixth slot (no label) is white, and the text of label 1 stands at its top.
    const double px = 150 / 25.4;
    const QRect bars1(qRound(5 * px), qRound(14 * px), qRound(28 * px), qRound(12 * px));
    const QRect slot6(qRound((140 + 3) * px), qRound((37 + 3) * px), qRound(64 * px), qRound(31 * px));
    EXPECT_GT(darkShare(img, bars1), 0.3);
    EXPECT_EQ(darkShare(img, slot6), 0.0);
    EXPECT_TRUE(doc.texts().contains("Apfelsaft naturtrüb 1 l"));
    EXPECT_TRUE(doc.texts().contains("24,95 €"));
    EXPECT_TRUE(doc.texts().contains("4006381333932")); // wrong check digit: Code 128 with its text

    vtr::print::setPrintSink(nullptr);
    vtr::print::setPrinters(nullptr);
}

TEST(LabelReview, DesignerWindow)
{
    VariableSet vars;
    vars.define("Barcode", "4006381333931", VariableType::Barcode);
    vars.define("Artikel-Nr", "ABC-1", VariableType::Text);
    vars.define("Artikelname", "Holzeisenbahn Lok", VariableType::Text);
    vars.define("Einheit", "1 Stück", VariableType::Text);
    vars.define("VKPreis1", "24,95", VariableType::Numeric);
    DesignerModel model(articleProject(), vars);
    DesignerDialog dialog(nullptr, "Design", model, QDir::temp().filePath("unused.lbl"));
    dialog.show();
    QTest::mouseClick(dialog.picLabel, Qt::LeftButton, {},
                      dialog.picLabel->toPixels(QPointF(10, 20)).toPoint()); // the barcode
    ASSERT_EQ(model.selected(), 3);
    QApplication::processEvents();
    const QImage shot = dialog.grab().toImage();
    ASSERT_TRUE(shot.save(QDir(vtr::test::reviewDir()).filePath("labels_designer.png")));
    const QImage canvas = dialog.picLabel->grab().toImage();
    EXPECT_GT(darkShare(canvas, QRect(dialog.picLabel->toPixels(QPointF(5, 14)).toPoint(),
                                      dialog.picLabel->toPixels(QPointF(33, 25)).toPoint())),
              0.3);
    EXPECT_EQ(dialog.lstVariables->count(), 5);
    EXPECT_EQ(dialog.cboVariable->currentText(), "Barcode");
    dialog.hide();
}
