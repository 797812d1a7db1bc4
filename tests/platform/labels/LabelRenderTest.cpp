#include "platform/labels/LabelRender.h"

#include <gtest/gtest.h>

using namespace vtr::labels;
using vtr::print::LineOp;
using vtr::print::PictureOp;
using vtr::print::TextOp;

TEST(LabelRender, ObjectsLandInTheirBoxesAtTheLabelsPlace)
{
    VariableSet vars;
    vars.define("Artikelname", "Holzeisenbahn mit drei Wagen und Schienenkreis", VariableType::Text);
    LabelObject t;
    t.kind = ObjectKind::Text;
    t.box = QRectF(2, 3, 30, 9); // room for two lines of 10 pt (about 4.2 mm each)
    t.textTemplate = "{Artikelname}";
    t.align = Align::Centre;
    const QPointF origin(70, 37); // second column, second row
    const QRectF box(mmToTwips(72), mmToTwips(40), mmToTwips(30), mmToTwips(9));

    vtr::print::Page one;
    renderObject(t, vars, origin, one);
    ASSERT_EQ(one.ops.size(), 1u); // one line, cut at the box's width when drawn
    const auto &line = std::get<TextOp>(one.ops[0]);
    EXPECT_EQ(line.box.topLeft(), box.topLeft());
    EXPECT_DOUBLE_EQ(line.box.width(), box.width());
    EXPECT_TRUE(line.clip);
    EXPECT_EQ(line.align, 1);

    t.wrap = true;
    vtr::print::Page wrapped;
    renderObject(t, vars, origin, wrapped);
    ASSERT_EQ(wrapped.ops.size(), 2u); // the rest does not fit below the box
    for (const auto &op : wrapped.ops)
        EXPECT_LE(std::get<TextOp>(op).box.bottom(), box.bottom() + 0.5);
    EXPECT_TRUE(std::get<TextOp>(wrapped.ops[0]).text.startsWith("Holzeisenbahn"));

    LabelObject frame;
    frame.kind = ObjectKind::Frame;
    frame.box = QRectF(0, 0, 10, 5);
    LabelObject pic;
    pic.kind = ObjectKind::Picture;
    pic.box = QRectF(0, 0, 20, 20);
    pic.picture = QImage(40, 20, QImage::Format_RGB32);
    vtr::print::Page shapes;
    renderObject(frame, vars, QPointF(0, 0), shapes);
    renderObject(pic, vars, QPointF(0, 0), shapes);
    ASSERT_EQ(shapes.ops.size(), 5u);
    EXPECT_EQ(std::get<LineOp>(shapes.ops[1]).line, QLineF(mmToTwips(10), 0, mmToTwips(10), mmToTwips(5)));
    const QRectF fitted = std::get<PictureOp>(shapes.ops[4]).box; // 2:1, centred in the square
    EXPECT_NEAR(fitted.width(), mmToTwips(20), 0.01);
    EXPECT_NEAR(fitted.height(), mmToTwips(10), 0.01);
    EXPECT_NEAR(fitted.top(), mmToTwips(5), 0.01);
}
