#include "app/documents/DocumentList.h"

#include "platform/text/VbFormat.h"
#include "platform/ui/ListColumns.h"
#include "platform/ui/Twips.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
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
    vtr::ui::setColumnWidths(list, widths);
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
