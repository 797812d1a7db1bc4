#pragma once
// Pieces the till's document dialogs share: their report-style lists and
// the quantity text of a document line.
#include <QList>
#include <QString>
#include <QStringList>

class QDateEdit;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// A report-style list without tree decoration, one row selected at a time;
// `rightAligned` are the columns whose header and cells stand right,
// `widths` the column widths in twips.
QTreeWidget *MakeDocumentList(QWidget *parent, const QString &name, const QStringList &headers,
                              const QList<int> &rightAligned, const QList<int> &widths);
// Aligns those cells of a row to the right.
void AlignDocumentCells(QTreeWidgetItem *item, const QList<int> &rightAligned);

// The day row above a document list: "Datum auswählen", the date picker
// `dtDatum`, "&Suchen" (`cmdSuche`) and the show-all button `cmdShowAll`
// with its caption.
struct DatumSuche {
    QLabel *lblBezeichnung;
    QDateEdit *dtDatum;
    QPushButton *cmdSuche;
    QPushButton *cmdShowAll;
};
DatumSuche MakeDatumSuche(QWidget *pane, const QString &showAllCaption, int showAllWidthTwips);

// The quantity of a document line: "2x 6" for a count of 2 with a quantity
// per unit above 1, otherwise the count alone; numbers as plain numbers.
QString DocumentMengeText(double BuchungsMenge, double Menge);
