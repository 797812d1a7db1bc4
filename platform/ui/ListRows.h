#pragma once
// Rows of a long list made apart from it and handed to it in one go: a row
// added to a shown list announces every text, icon and value set on it
// afterwards, one insertion per row. The rows made so far are handed over
// also when the fill ends early (an error while reading), so they stay
// listed as before.
#include <QList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace vtr::ui {

struct PendingRows {
    QTreeWidget *list;
    QList<QTreeWidgetItem *> items;
    // A new row, listed at the next flush.
    QTreeWidgetItem *add()
    {
        items << new QTreeWidgetItem;
        return items.back();
    }
    void flush()
    {
        list->addTopLevelItems(items);
        items.clear();
    }
    ~PendingRows() { flush(); }
};

} // namespace vtr::ui
