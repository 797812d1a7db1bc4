#include "app/documents/DocumentList.h"

#include "platform/text/VbFormat.h"
#include "platform/ui/Twips.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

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
    // A column is at least as wide as its header text; what the columns
    // gain the widest one gives up, so the list keeps its designed width.
    int gained = 0;
    int widest = -1;
    for (int c = 0; c < widths.size(); ++c) {
        const int designed = vtr::ui::twips(widths[c]);
        const int width = std::max(designed, list->header()->sectionSizeHint(c));
        gained += width - designed;
        list->setColumnWidth(c, width);
        if (widest < 0 || width > list->columnWidth(widest))
            widest = c;
    }
    if (widest >= 0 && gained > 0)
        list->setColumnWidth(widest, std::max(list->header()->sectionSizeHint(widest),
                                              list->columnWidth(widest) - gained));
    return list;
}

void AlignDocumentCells(QTreeWidgetItem *item, const QList<int> &rightAligned)
{
    for (int c : rightAligned)
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

DatumSuche MakeDatumSuche(QWidget *pane, const QString &showAllCaption, int showAllWidthTwips)
{
    using vtr::ui::twipsRect;
    DatumSuche d;
    d.lblBezeichnung = new QLabel(QStringLiteral("Datum auswählen"), pane);
    d.lblBezeichnung->setObjectName(QStringLiteral("lblBezeichnung"));
    d.lblBezeichnung->setGeometry(twipsRect(240, 1170, 1700, 285));
    d.dtDatum = new QDateEdit(pane);
    d.dtDatum->setObjectName(QStringLiteral("dtDatum"));
    d.dtDatum->setCalendarPopup(true);
    d.dtDatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d.dtDatum->setGeometry(twipsRect(1980, 1110, 1560, 330));
    d.cmdSuche = new QPushButton(QStringLiteral("&Suchen"), pane);
    d.cmdSuche->setObjectName(QStringLiteral("cmdSuche"));
    d.cmdSuche->setGeometry(twipsRect(3600, 1080, 1300, 390));
    d.cmdShowAll = new QPushButton(showAllCaption, pane);
    d.cmdShowAll->setObjectName(QStringLiteral("cmdShowAll"));
    d.cmdShowAll->setGeometry(twipsRect(5000, 1080, showAllWidthTwips, 390));
    return d;
}

QString DocumentMengeText(double BuchungsMenge, double Menge)
{
    using vtr::text::vbFormat;
    if (Menge > 1)
        return vbFormat(BuchungsMenge) + QStringLiteral("x ") + vbFormat(Menge);
    return vbFormat(BuchungsMenge);
}
