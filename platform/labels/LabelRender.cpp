/*
 * Turns label objects into drawing operations on a page, converting millimetres to twips on the
 * way. renderLabel passes each object to renderObject, which converts its box once and then draws
 * by kind, with helpers for texts and barcodes. The document builders differ only in paper and
 * origin: a sheet places labels at the media's slots, a single label sits at the corner of a page
 * of its own size. Nothing is kept between calls; the results are the operations appended to the
 * page.
 */
#include "platform/labels/LabelRender.h"

#include "platform/labels/Barcode.h"

#include <QFontMetricsF>
#include <algorithm>

namespace vtr::labels {

namespace {

// The origin is added to the position only, never to the size. With the origin at x = 10 mm and a
// box at x = 5 mm, the left edge lies at 15 mm, about 850 twips.
QRectF toTwips(const QRectF &mm, const QPointF &originMm)
{
    return {mmToTwips(originMm.x() + mm.x()), mmToTwips(originMm.y() + mm.y()), mmToTwips(mm.width()),
            mmToTwips(mm.height())};
}

// Lines of a text object: with wrapping, the text's own line breaks and word
// wrap at the box width; without, one line. Lines below the box are dropped.
void renderText(const QString &text, const QFont &font, int align, bool wrap, const QRectF &box,
                print::Page &page)
{
    // Line height and wrapping are compared with a box in twips, so the font is measured through
    // twipFont, while the operations carry the plain font.
    const QFontMetricsF fm(print::twipFont(font));
    const double lineHeight = fm.lineSpacing();
    QStringList lines;
    if (wrap) {
        for (const QString &l : QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n')))
            lines << print::wrapWords(fm, l, box.width());
    } else {
        QString one = text;
        // The pair "\r\n" is replaced before the lone "\n"; otherwise a "\r" would stay in the
        // text and "A\r\nB" would not become "A B".
        one.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines << one;
    }
    double y = box.top();
    for (int i = 0; i < lines.size(); ++i) {
        // The first line is drawn even when the box is too low for it; half a twip of tolerance
        // absorbs rounding. With a box 500 high and lines of 240, two lines end at 480 and the
        // third, ending at 720, is dropped.
        if (i > 0 && y + lineHeight > box.bottom() + 0.5)
            break;
        // An empty line produces no operation but still takes up its height.
        if (!lines[i].isEmpty())
            page.ops.emplace_back(print::TextOp{QRectF(box.left(), y, box.width(), lineHeight), lines[i], font, align, true});
        y += lineHeight;
    }
}

void renderBarcode(const LabelObject &o, const VariableSet &vars, const QRectF &box, print::Page &page)
{
    const QString contents = vars.contents(o.variable);
    if (contents.isEmpty())
        return;
    const BarcodeShape shape = encodeBarcode(contents, o.symbology, o.humanReadable);
    const QFont font = objectFont(o);
    // The size checks also protect the divisions by shape.width and shape.barsHeight below.
    if (!shape.ok || shape.width <= 0 || shape.barsHeight <= 0) {
        // A code that cannot be encoded shows its contents instead of bars.
        const double h = QFontMetricsF(print::twipFont(font)).lineSpacing();
        // The line is centred vertically; the lower bound of 0 keeps it from starting above a box
        // that is lower than the line.
        const QRectF line(box.left(), box.top() + std::max(0.0, (box.height() - h) / 2), box.width(), h);
        page.ops.emplace_back(print::TextOp{line, contents, font, 1, true});
        return;
    }
    double textHeight = 0;
    // The readable text gets one line but at most 40 % of the height, so bars remain in a low box.
    // With a line of 240, a box of 1000 leaves 760 for bars; a box of 400 limits the text to 160
    // and leaves 240.
    if (!shape.text.isEmpty())
        textHeight = std::min(QFontMetricsF(print::twipFont(font)).lineSpacing(), box.height() * 0.4);
    const double barsArea = box.height() - textHeight;
    // Width and height are scaled separately, so the code fills its area whatever the proportions
    // of the box.
    const double sx = box.width() / shape.width;
    const double sy = barsArea / shape.barsHeight;
    for (const QRectF &r : shape.bars)
        page.ops.emplace_back(print::FillRectOp{
            QRectF(box.left() + r.x() * sx, box.top() + r.y() * sy, r.width() * sx, r.height() * sy)});
    if (textHeight > 0)
        page.ops.emplace_back(print::TextOp{QRectF(box.left(), box.top() + barsArea, box.width(), textHeight),
                                            shape.text, font, 1, true});
}

} // namespace

QFont objectFont(const LabelObject &o)
{
    QFont f(o.fontFace);
    // Qt accepts only point sizes above zero, so 0 or a negative size falls back to 10.
    f.setPointSizeF(o.fontSize > 0 ? o.fontSize : 10);
    f.setBold(o.bold);
    f.setItalic(o.italic);
    return f;
}

void renderObject(const LabelObject &o, const VariableSet &vars, const QPointF &originMm, print::Page &page)
{
    const QRectF box = toTwips(o.box, originMm);
    switch (o.kind) {
    case ObjectKind::Text:
        renderText(expandTemplate(o.textTemplate, vars), objectFont(o), static_cast<int>(o.align), o.wrap, box,
                   page);
        break;
    case ObjectKind::Barcode:
        renderBarcode(o, vars, box, page);
        break;
    case ObjectKind::Line:
        page.ops.emplace_back(print::LineOp{QLineF(box.topLeft(), box.bottomRight()), mmToTwips(o.lineWidth)});
        break;
    case ObjectKind::Frame: {
        const double w = mmToTwips(o.lineWidth);
        const QPointF c[4] = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
        // The modulo closes the frame: the fourth side runs from corner 3 back to corner 0.
        for (int i = 0; i < 4; ++i)
            page.ops.emplace_back(print::LineOp{QLineF(c[i], c[(i + 1) % 4]), w});
        break;
    }
    case ObjectKind::Picture:
        if (!o.picture.isNull() && o.picture.width() > 0 && o.picture.height() > 0) {
            // Fitted into the box, keeping its proportions, centred.
            QSizeF s = QSizeF(o.picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
            // A 400 x 200 picture in a 1000 x 1000 box grows to 1000 x 500 and starts 250 below
            // the top edge.
            const QRectF fitted(box.left() + (box.width() - s.width()) / 2, box.top() + (box.height() - s.height()) / 2,
                                s.width(), s.height());
            page.ops.emplace_back(print::PictureOp{fitted, o.picture});
        }
        break;
    }
}

void renderLabel(const Project &project, const VariableSet &vars, const QPointF &originMm, print::Page &page)
{
    for (const LabelObject &o : project.objects)
        renderObject(o, vars, originMm, page);
}

print::Document emptySheetDocument(const Project &project, const QString &name)
{
    // The document starts without pages. Engine::printOne relies on this to recognise the first
    // label, and printEnd to send nothing when no label was placed.
    print::Document doc;
    doc.name = name;
    doc.paperCode = project.media.paperCode;
    const QSizeF paper = project.media.paper();
    doc.paper = QSizeF(mmToTwips(paper.width()), mmToTwips(paper.height()));
    return doc;
}

print::Document sampleSheet(const Project &project, const VariableSet &vars)
{
    print::Document doc = emptySheetDocument(project, QStringLiteral("Vorschau"));
    doc.pages.emplace_back();
    // Uses the same slot origins as Engine::printOne, so labels in the preview lie where a print
    // would put them.
    for (int i = 0; i < project.media.labelsPerSheet(); ++i)
        renderLabel(project, vars, project.media.slot(i).topLeft(), doc.pages.back());
    return doc;
}

print::Document singleLabel(const Project &project, const VariableSet &vars)
{
    print::Document doc;
    doc.name = QStringLiteral("Etikett");
    doc.paperCode = PaperUser;
    doc.paper = QSizeF(mmToTwips(project.media.labelWidth), mmToTwips(project.media.labelHeight));
    doc.pages.emplace_back();
    renderLabel(project, vars, QPointF(0, 0), doc.pages.back());
    return doc;
}

} // namespace vtr::labels
