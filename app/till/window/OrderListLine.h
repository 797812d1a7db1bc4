#pragma once
// A line of the till's order list. The till reads two things from its
// lines on every press: the position's id (its key "ID…", column 0) and
// the value of its line total (the text of column 5), for the total and
// for telling whether the list still holds the stored positions. The line
// reads them once, whenever that key or text is set, instead of on every
// press from every line.
#include <QTreeWidgetItem>
#include <optional>

class OrderListLine : public QTreeWidgetItem {
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 1;
    OrderListLine() : QTreeWidgetItem(Type) {}

    void setData(int column, int role, const QVariant &value) override;

    // The id of the position its key names (0 when the key names none).
    qint32 positionId() const { return m_id; }
    // The number its line total shows; none when the text is no number.
    std::optional<double> lineTotal() const { return m_total; }

private:
    qint32 m_id = 0;
    std::optional<double> m_total;
};

// The line total and the position id of a line of the order list, read
// from its texts where it is not an OrderListLine.
std::optional<double> LineTotalOf(const QTreeWidgetItem *line);
qint32 PositionIdOf(const QTreeWidgetItem *line);
