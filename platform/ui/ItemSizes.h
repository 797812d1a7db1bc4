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

namespace vtr::ui {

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
