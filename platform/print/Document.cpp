#include "platform/print/Document.h"

#include <QStringList>
#include <cmath>

namespace vtr::print {

namespace {
QString n(double v) { return QString::number(std::lround(v)); }

QString fontText(const QFont &f)
{
    QString s = QStringLiteral("\"%1\" %2").arg(f.family(), QString::number(f.pointSizeF()));
    if (f.bold())
        s += QStringLiteral(" bold");
    if (f.italic())
        s += QStringLiteral(" italic");
    if (f.underline())
        s += QStringLiteral(" underline");
    return s;
}
} // namespace

QFont twipFont(const QFont &font)
{
    QFont f = font;
    const double pt = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pt * 20.0))));
    return f;
}

QString Document::dump() const
{
    QStringList out;
    out << QStringLiteral("document \"%1\" paper %2 %3x%4 margins %5 %6 %7 %8 pages %9")
               .arg(name)
               .arg(paperCode)
               .arg(n(paper.width()), n(paper.height()), n(margins.left), n(margins.top),
                    n(margins.right), n(margins.bottom))
               .arg(pages.size());
    for (size_t p = 0; p < pages.size(); ++p) {
        out << QStringLiteral("page %1").arg(p + 1);
        for (const Op &op : pages[p].ops) {
            if (const auto *t = std::get_if<TextOp>(&op)) {
                out << QStringLiteral("text %1,%2 %3x%4 align %5%6 font %7 \"%8\"")
                           .arg(n(t->box.x()), n(t->box.y()), n(t->box.width()), n(t->box.height()))
                           .arg(t->align)
                           .arg(t->clip ? QStringLiteral(" cell") : QString())
                           .arg(fontText(t->font), t->text);
            } else if (const auto *l = std::get_if<LineOp>(&op)) {
                out << QStringLiteral("line %1,%2 %3,%4 width %5")
                           .arg(n(l->line.x1()), n(l->line.y1()), n(l->line.x2()), n(l->line.y2()),
                                n(l->width));
            } else if (const auto *pic = std::get_if<PictureOp>(&op)) {
                out << QStringLiteral("picture %1,%2 %3x%4 (%5x%6 px)")
                           .arg(n(pic->box.x()), n(pic->box.y()), n(pic->box.width()),
                                n(pic->box.height()))
                           .arg(pic->image.width())
                           .arg(pic->image.height());
            } else if (const auto *r = std::get_if<FillRectOp>(&op)) {
                out << QStringLiteral("fill %1,%2 %3x%4")
                           .arg(n(r->box.x()), n(r->box.y()), n(r->box.width()), n(r->box.height()));
            }
        }
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QStringList Document::texts() const
{
    QStringList out;
    for (const Page &p : pages)
        for (const Op &op : p.ops)
            if (const auto *t = std::get_if<TextOp>(&op))
                out << t->text;
    return out;
}

} // namespace vtr::print
