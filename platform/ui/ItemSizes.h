#pragma once
// The item delegate of a list whose row heights are laid out again on
// every row added (a till's order list): the size of an item is worked out
// by laying out its text, which takes far longer than the rest of adding a
// row. This delegate draws and edits as the standard one and keeps the
// sizes it worked out, each under everything the size depends on (text,
// font, icon, alignment, the view's item features and state), so an item
// seen before is not measured again. What it keeps is dropped when the
// list's style, style sheet, font or screen changes.
#include <QStyledItemDelegate>
#include <vector>

class QAbstractItemView;
class QFont;

namespace vtr::ui {

// How much higher than the font's line a list row is made so that its text
// shows whole: capital umlauts ("Ö", "Ä", "Ü") rise above the ascent of
// common fonts (DejaVu Sans by two pixels at 9 points), and a row only as
// high as the line cuts their dots off. Twice the overshoot, since the text
// stands in the middle of its row; 0 for a font that keeps its marks inside
// its line.
int ListRowRoom(const QFont &font);
// Makes the program's style give every list item (tree, list and table
// views, the items of list boxes) that much more height. Called once at
// start, after the application object exists.
void UseListRowsForTheirFont();

class RememberedSizeDelegate : public QStyledItemDelegate {
public:
    // Becomes the item delegate of `view`.
    explicit RememberedSizeDelegate(QAbstractItemView *view);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Known {
        QStyleOptionViewItem option;
        QSize size;
    };
    mutable std::vector<Known> m_known;
};

} // namespace vtr::ui
