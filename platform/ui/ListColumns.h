#pragma once
// Column widths of report-style lists.
#include <QList>

class QTreeWidget;

namespace vtr::ui {

// Gives the list's columns their designed widths (twips), each at least as
// wide as its header text needs; what the columns gain the widest one gives
// up (never below its own header text), so the list keeps its width.
void setColumnWidths(QTreeWidget *list, const QList<int> &widthsTwips);

} // namespace vtr::ui
