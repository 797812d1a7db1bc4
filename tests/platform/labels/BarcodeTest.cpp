/*
 * Checks how contents become a bar pattern and how a barcode object ends up on a page. The first
 * test runs a table through encodeBarcode, covering the choice made for Automatic and the refusal
 * of contents that a forced symbology cannot hold. The second goes one level up: renderObject
 * looks up the variable, encodes its contents and leaves bars and text in page.ops, which the test
 * then inspects.
 */
#include "platform/labels/Barcode.h"
#include "platform/labels/LabelRender.h"

#include <gtest/gtest.h>

using namespace vtr::labels;
using vtr::print::FillRectOp;
using vtr::print::TextOp;

TEST(Barcodes, AutomaticRuleAndForcedSymbologies)
{
    const struct {
        const char *contents;
        Symbology requested;
        bool ok;
        Symbology used;
        // EAN-13 is 95 modules wide: guards of 3, 5 and 3 plus 12 digits of 7. EAN-8 is 67: the
        // same guards plus 8 digits of 7.
        int modules; // 0: not checked
    } cases[] = {
        {"4006381333931", Symbology::Automatic, true, Symbology::Ean13, 95},
        {"96385074", Symbology::Automatic, true, Symbology::Ean8, 67},
        {"4006381333932", Symbology::Automatic, true, Symbology::Code128, 0}, // wrong check digit
        {"10025", Symbology::Automatic, true, Symbology::Code128, 0},
        {"ABC-Äpfel 1", Symbology::Automatic, true, Symbology::Code128, 0},
        {"4006381333932", Symbology::Ean13, false, Symbology::Ean13, 0},
        {"10025", Symbology::Ean8, false, Symbology::Ean8, 0},
        {"ABC-1", Symbology::Code39, true, Symbology::Code39, 0},
        {"äöü", Symbology::Code39, false, Symbology::Code39, 0},
    };
    for (const auto &c : cases) {
        const BarcodeShape s = encodeBarcode(QString::fromUtf8(c.contents), c.requested, true);
        EXPECT_EQ(s.ok, c.ok) << c.contents << " " << s.error.toStdString();
        // A refused code still reports the symbology that was asked for, so rows with ok false are
        // checked here too.
        EXPECT_EQ(s.symbology, c.used) << c.contents;
        if (c.modules) {
            EXPECT_EQ(s.modules, c.modules) << c.contents;
        }
        if (c.ok) {
            EXPECT_FALSE(s.bars.empty()) << c.contents;
            EXPECT_FALSE(s.text.isEmpty()) << c.contents;
        }
    }
    // Code 128 keeps the umlaut in its human-readable text.
    EXPECT_EQ(encodeBarcode("ABC-Äpfel 1", Symbology::Automatic, true).text, "ABC-Äpfel 1");
    EXPECT_TRUE(encodeBarcode("10025", Symbology::Automatic, false).text.isEmpty());
}

TEST(Barcodes, BarsAreFilledRectanglesInsideTheBoxAndAFailedCodeShowsItsText)
{
    VariableSet vars;
    vars.define("Barcode", "4006381333931", VariableType::Barcode);
    LabelObject o;
    o.kind = ObjectKind::Barcode;
    o.variable = "Barcode";
    o.box = QRectF(5, 10, 40, 20);
    o.fontSize = 8;

    vtr::print::Page page;
    renderObject(o, vars, QPointF(70, 37), page);
    // The object's box shifted by the origin given to renderObject: 70 + 5 = 75 mm and 37 + 10 =
    // 47 mm, size unchanged.
    const QRectF box(mmToTwips(75), mmToTwips(47), mmToTwips(40), mmToTwips(20));
    int bars = 0;
    QString text;
    for (const auto &op : page.ops) {
        if (const auto *r = std::get_if<FillRectOp>(&op)) {
            ++bars;
            // Half a twip of slack on each side allows for rounding in the conversion from
            // millimetres.
            EXPECT_TRUE(box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r->box)) << r->box.x() << "," << r->box.y();
        } else if (const auto *t = std::get_if<TextOp>(&op)) {
            text = t->text;
            EXPECT_TRUE(box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(t->box));
        } else {
            ADD_FAILURE() << "only bars and text";
        }
    }
    EXPECT_EQ(bars, 30); // EAN-13: 3 + 3 guard bars and 2 bars per each of 12 digits
    EXPECT_EQ(text, "4006381333931");

    // Forced EAN-13 with a wrong check digit: the contents as plain text, no bars.
    vars.define("Barcode", "4006381333932", VariableType::Barcode);
    // With Automatic these digits would fall back to Code 128 and still give bars, so only a
    // forced symbology reaches the failure path.
    o.symbology = Symbology::Ean13;
    page.ops.clear();
    renderObject(o, vars, QPointF(0, 0), page);
    ASSERT_EQ(page.ops.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<TextOp>(page.ops[0]));
    EXPECT_EQ(std::get<TextOp>(page.ops[0]).text, "4006381333932");

    // An undefined variable draws nothing.
    o.variable = "Fehlt";
    page.ops.clear();
    renderObject(o, vars, QPointF(0, 0), page);
    EXPECT_TRUE(page.ops.empty());
}
