#include "platform/ui/ItemSizes.h"

#include <QAbstractItemView>
#include <QEvent>

namespace vtr::ui {

namespace {

// Kept sizes at the most; past it they are worked out afresh.
constexpr size_t MaxKnown = 64;

// Everything of an item's style option that its size hint reads.
bool sameForSize(const QStyleOptionViewItem &a, const QStyleOptionViewItem &b)
{
    return a.text == b.text && a.font == b.font && a.icon.cacheKey() == b.icon.cacheKey()
           && a.rect == b.rect && a.state == b.state && a.direction == b.direction && a.features == b.features
           && a.decorationSize == b.decorationSize && a.decorationPosition == b.decorationPosition
           && a.decorationAlignment == b.decorationAlignment && a.displayAlignment == b.displayAlignment
           && a.textElideMode == b.textElideMode && a.checkState == b.checkState
           && a.viewItemPosition == b.viewItemPosition && a.showDecorationSelected == b.showDecorationSelected
           && a.index.column() == b.index.column() && a.styleObject == b.styleObject && a.widget == b.widget;
}

} // namespace

RememberedSizeDelegate::RememberedSizeDelegate(QAbstractItemView *view) : QStyledItemDelegate(view)
{
    view->installEventFilter(this);
    view->setItemDelegate(this);
}

QSize RememberedSizeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // An item that gives its own size is asked every time, as by the
    // standard delegate.
    if (index.data(Qt::SizeHintRole).isValid())
        return QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    for (const Known &k : m_known) {
        if (sameForSize(k.option, opt))
            return k.size;
    }
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (m_known.size() >= MaxKnown)
        m_known.clear();
    m_known.push_back({opt, size});
    return size;
}

bool RememberedSizeDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // The delegate's own filter is for its editors; the view's events only
    // tell when the kept sizes go.
    if (watched != parent())
        return QStyledItemDelegate::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
    case QEvent::ScreenChangeInternal:
    case QEvent::Polish:
        m_known.clear();
        break;
    default:
        break;
    }
    return false;
}

} // namespace vtr::ui
