#include "app/documents/DocumentList.h"

#include "platform/text/VbFormat.h"
#include "platform/ui/Twips.h"

#include <QTreeWidget>

QTreeWidget *MakeDocumentList(QWidget *parent, const QString &name, const QStringList &headers,
                              const QList<int> &rightAligned, const QList<int> &widths)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHeaderLabels(headers);
    for (int c : rightAligned)
        list->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    for (int c = 0; c < widths.size(); ++c)
        list->setColumnWidth(c, vtr::ui::twips(widths[c]));
    return list;
}

void AlignDocumentCells(QTreeWidgetItem *item, const QList<int> &rightAligned)
{
    for (int c : rightAligned)
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

QString DocumentMengeText(double BuchungsMenge, double Menge)
{
    using vtr::text::vbFormat;
    if (Menge > 1)
        return vbFormat(BuchungsMenge) + QStringLiteral("x ") + vbFormat(Menge);
    return vbFormat(BuchungsMenge);
}
