#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <QStringList>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <variant>
#include <vector>

namespace vtr::print {

// The display list of one printed document. Every length is in twips
// (1/1440 inch), measured from the top left corner of the paper.

// One line of text in its box; `clip` cuts it to the box (table cells).
struct TextOp {
    QRectF box;
    QString text;
    QFont font;
    int align = 0; // 0 left, 1 centred, 2 right within the box
    bool clip = false;
};

struct LineOp {
    QLineF line;
    double width = 10; // twips
};

// A filled black rectangle with exact edges (barcode bars): a thick line
// would grow by its square caps and a picture would blur.
struct FillRectOp {
    QRectF box;
};

struct PictureOp {
    QRectF box;
    QImage image;
};

using Op = std::variant<TextOp, LineOp, PictureOp, FillRectOp>;

struct Page {
    std::vector<Op> ops;
};

struct Margins {
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct Document {
    QString name;
    QSizeF paper;    // twips
    int paperCode = 9;
    Margins margins; // as set when the document was started
    std::vector<Page> pages;

    int pageCount() const { return static_cast<int>(pages.size()); }
    // A readable listing of every page and operation, coordinates rounded to
    // whole twips; tests compare it.
    QString dump() const;
    // Just the texts, in drawing order, one per line.
    QStringList texts() const;
};

// The font as a size in twips, for measuring and drawing in twip coordinates.
QFont twipFont(const QFont &font);

// Greedy word wrap of one line of text at `width` (in the metrics' units);
// words wider than the width stay whole on a line of their own.
QStringList wrapWords(const QFontMetricsF &fm, const QString &line, double width);

} // namespace vtr::print
