#pragma once
// A printed document read back as the rows a reader sees, and the amounts
// and rates in its cells, for tests that check printed figures.
#include "platform/base/Currency.h"
#include "platform/print/Document.h"
#include "platform/print/PrintSurface.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <optional>
#include <ostream>
#include <variant>

// Printed rows show one per line in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList &lines, std::ostream *os)
{
    *os << "\n  " << lines.join(QStringLiteral("\n  ")).toStdString();
}
QT_END_NAMESPACE

namespace vtr::test {

// The document as rows: the texts of one line joined by "|", "*" before a
// bold row, "|" before a row whose first table cell is empty, "--" for a
// rule.
inline QStringList PrintedRows(const vtr::print::Document &doc)
{
    QStringList out;
    for (const vtr::print::Page &page : doc.pages) {
        double y = -1;
        for (const vtr::print::Op &op : page.ops) {
            if (const auto *t = std::get_if<vtr::print::TextOp>(&op)) {
                const QString text = t->text;
                if (!out.isEmpty() && std::fabs(t->box.y() - y) < 1 && !out.last().startsWith("--")) {
                    out.last() += QLatin1Char('|') + text;
                } else {
                    // A row whose first cell is empty starts further right.
                    const bool ohneErsteZelle =
                        t->clip && t->box.x() > doc.margins.left + vtr::print::PrintSurface::CellPadX + 5;
                    out << (t->font.bold() ? QStringLiteral("*") : QString())
                            + (ohneErsteZelle ? QStringLiteral("|") : QString()) + text;
                    y = t->box.y();
                }
            } else if (std::holds_alternative<vtr::print::LineOp>(op)) {
                out << QStringLiteral("--");
            }
        }
    }
    return out;
}

// The rows from the one equal to `von` to the one before `bis` (or the end,
// also when `bis` is empty or missing); nothing without `von`.
inline QStringList PrintedSection(const QStringList &rows, const QString &von, const QString &bis = QString())
{
    const auto a = rows.indexOf(von);
    if (a < 0)
        return {};
    const auto b = bis.isEmpty() ? rows.size() : rows.indexOf(bis, a + 1);
    return rows.mid(a, (b < 0 ? rows.size() : b) - a);
}

// A printed amount ("1.234,56 €", "-0,07 EUR", "8,49"): German digits with
// optional thousands points, then optionally a blank and a symbol. Nothing
// when the cell is no amount.
inline std::optional<vtr::Currency> PrintedAmount(const QString &cell)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(-?)([0-9.]*[0-9])(?:,([0-9]{1,4}))?(?:\\s+\\S*)?\\s*$"));
    const QRegularExpressionMatch m = re.match(cell);
    if (!m.hasMatch())
        return std::nullopt;
    QString ganz = m.captured(2);
    ganz.remove(QLatin1Char('.'));
    QString bruch = m.captured(3);
    bruch = bruch.leftJustified(4, QLatin1Char('0'));
    bool ok1 = false, ok2 = false;
    const qint64 raw = ganz.toLongLong(&ok1) * 10000 + bruch.toLongLong(&ok2);
    if (!ok1 || !ok2)
        return std::nullopt;
    return vtr::Currency::fromRaw(m.captured(1).isEmpty() ? raw : -raw);
}

// A printed tax rate ("19,0", "  7,0%", "19,0 %") in percent; nothing when
// the cell is no rate.
inline std::optional<double> PrintedRate(const QString &cell)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(-?[0-9]+)(?:,([0-9]+))?\\s*%?\\s*$"));
    const QRegularExpressionMatch m = re.match(cell);
    if (!m.hasMatch())
        return std::nullopt;
    return (m.captured(1) + QLatin1Char('.') + (m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2)))
        .toDouble();
}

} // namespace vtr::test
