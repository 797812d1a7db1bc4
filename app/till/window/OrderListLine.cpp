/*
 * Keeps the position id and the line total as parsed values beside the item's texts. Writes to the
 * key or the total column pass through setData, which parses them again; the two free functions
 * return those values, or parse the texts of a plain item.
 */
#include "app/till/window/OrderListLine.h"

#include "app/core/Helpers.h"
#include "platform/text/VbFormat.h"

namespace {

constexpr int KeyColumn = 0;
constexpr int TotalColumn = 5;
constexpr int KeyPrefixLength = 2; // "ID"

std::optional<double> totalText(const QTreeWidgetItem *line)
{
    return vtr::text::parseGermanNumber(line->text(TotalColumn));
}

qint32 keyId(const QTreeWidgetItem *line)
{
    return GetKeyID(line->data(KeyColumn, Qt::UserRole).toString(), KeyPrefixLength);
}

} // namespace

void OrderListLine::setData(int column, int role, const QVariant &value)
{
    // The base class stores the value first, because keyId and totalText read it back from the
    // item.
    QTreeWidgetItem::setData(column, role, value);
    if (column == KeyColumn && role == Qt::UserRole)
        m_id = keyId(this);
    // The display and the edit text are one text in a tree item.
    if (column == TotalColumn && (role == Qt::DisplayRole || role == Qt::EditRole))
        m_total = totalText(this);
}

std::optional<double> LineTotalOf(const QTreeWidgetItem *line)
{
    // type() makes the static_cast valid: OrderListLine's constructor sets this type.
    if (line->type() == OrderListLine::Type)
        return static_cast<const OrderListLine *>(line)->lineTotal();
    return totalText(line);
}

qint32 PositionIdOf(const QTreeWidgetItem *line)
{
    if (line->type() == OrderListLine::Type)
        return static_cast<const OrderListLine *>(line)->positionId();
    return keyId(line);
}
