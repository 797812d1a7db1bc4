#include "platform/ui/ListColumns.h"

#include "platform/ui/Twips.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>

namespace vtr::ui {

void setColumnWidths(QTreeWidget *list, const QList<int> &widthsTwips)
{
    QHeaderView *header = list->header();
    int gained = 0;
    int widest = -1;
    for (int c = 0; c < widthsTwips.size(); ++c) {
        const int designed = twips(widthsTwips[c]);
        const int width = std::max(designed, header->sectionSizeHint(c));
        gained += width - designed;
        list->setColumnWidth(c, width);
        if (widest < 0 || width > list->columnWidth(widest))
            widest = c;
    }
    if (widest >= 0 && gained > 0)
        list->setColumnWidth(widest, std::max(header->sectionSizeHint(widest), list->columnWidth(widest) - gained));
}

} // namespace vtr::ui
