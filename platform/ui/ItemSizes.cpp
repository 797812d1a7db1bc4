#include "platform/ui/ItemSizes.h"

#include <QAbstractItemView>
#include <algorithm>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QProxyStyle>
#include <QStyleOptionViewItem>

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

// The platform's style, with item rows as high as ListRowRoom says.
class ListRowStyle : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_ItemViewItem)
            if (const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
                item && (item->features & QStyleOptionViewItem::HasDisplay))
                s.setHeight(std::max(s.height(), QFontMetrics(item->font).height() + ListRowRoom(item->font)));
        return s;
    }
};

} // namespace

int ListRowRoom(const QFont &font)
{
    // Asked for every row laid out: measured once per font.
    static QHash<QString, int> known;
    const QString key = font.key();
    if (const auto it = known.constFind(key); it != known.constEnd())
        return *it;
    const QFontMetrics fm(font);
    const QRect ink = fm.tightBoundingRect(QStringLiteral("ÄÖÜÅÉÇgjpqy"));
    const int over = std::max({0, -ink.top() - fm.ascent(), ink.bottom() + 1 - fm.descent()});
    known.insert(key, 2 * over);
    return 2 * over;
}

void UseListRowsForTheirFont()
{
    QApplication::setStyle(new ListRowStyle);
}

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
