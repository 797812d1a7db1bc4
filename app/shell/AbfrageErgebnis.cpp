#include "app/shell/AbfrageErgebnis.h"

#include "app/shell/ResultGrid.h"
#include "platform/text/VbFormat.h"

#include <QVariant>
#include <vector>

namespace {

enum class Kind { Unknown, Whole, Decimal, Date, Other };

Kind kindOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return Kind::Whole;
    case QMetaType::Double:
    case QMetaType::Float: return Kind::Decimal;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: return Kind::Date;
    default: return Kind::Other;
    }
}

int widthOf(Kind k)
{
    switch (k) {
    case Kind::Whole:
    case Kind::Decimal: return 1200;
    case Kind::Date: return 2000;
    default: return 3600;
    }
}

QString textOf(const QVariant &v, const QString &vkPreisFormat)
{
    if (v.isNull())
        return {};
    switch (kindOf(v)) {
    case Kind::Whole: return QString::number(v.toLongLong());
    case Kind::Decimal: return vtr::text::vbFormat(v, vkPreisFormat);
    default: break;
    }
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (v.typeId() == QMetaType::QByteArray)
        return QString();
    return vtr::text::vbFormat(v);
}

} // namespace

void FillResultGrid(ResultGrid &grid, const AbfrageErgebnis &result, int decimalStellen, const QString &vkPreisFormat)
{
    const int fields = int(result.Felder.size());
    std::vector<Kind> kinds(size_t(fields), Kind::Unknown);
    const int rows = int(result.Zeilen.size());
    // The column's type: that of its first value that is not Null.
    int unknown = fields;
    for (size_t r = 0; r < result.Zeilen.size() && unknown > 0; ++r)
        for (int f = 0; f < fields; ++f)
            if (kinds[size_t(f)] == Kind::Unknown) {
                const QVariant v = result.Zeilen[r].value(f);
                if (!v.isNull()) {
                    kinds[size_t(f)] = kindOf(v);
                    --unknown;
                }
            }
    grid.setMaxRows(rows);
    grid.setMaxCols(fields);
    const int cols = grid.MaxCols();
    for (int c = 1; c <= cols; ++c) {
        grid.setText(c, 0, result.Felder.value(c - 1));
        grid.setColWidth(c, widthOf(kinds[size_t(c - 1)]));
    }
    for (int r = 1; r <= rows; ++r) {
        const QVariantList &row = result.Zeilen[size_t(r - 1)];
        for (int c = 1; c <= cols; ++c) {
            const Kind k = kinds[size_t(c - 1)];
            const QVariant v = row.value(c - 1);
            if (k == Kind::Whole)
                grid.setCellType(c, r, ResultGrid::CellType::Integer);
            else if (k == Kind::Decimal)
                grid.setCellType(c, r, ResultGrid::CellType::Number, decimalStellen);
            else
                grid.setCellType(c, r, ResultGrid::CellType::StaticText);
            grid.setText(c, r, textOf(v, vkPreisFormat));
        }
    }
}
