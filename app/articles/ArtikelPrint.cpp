/*
 * Prints two tables on the article window's print surface, an article list and a sales report,
 * both for the node currently selected in the group tree. Both run in the same order: query a
 * snapshot for the node, stop with a notice if it has no rows, show the print dialog, then draw
 * inside printDocument. pageSetup supplies the usable width, startList the heading and column
 * titles, and row one line of cells. One format string per document keeps titles, body rows and
 * totals in the same columns. Exceptions are caught in the two entry points and shown as a
 * message.
 */
#include "app/articles/ArtikelPrint.h"

#include "app/articles/ArtikelTreeNodes.h"
#include "app/articles/frmArtikel.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/kit/frmBerichteDLG.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/print/PrintSurface.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Messages.h"

#include <QDate>
#include <QTreeWidget>

using vtr::text::vbFormat;

namespace {

// Two decimals, at least one digit before the separator and no grouping of thousands: 1234.5 gains
// a trailing zero and its four leading digits stay together.
const QString Amount = QStringLiteral("###0.00");

// `column` has to be a column name or alias of the open query, written in plain ASCII because it
// is converted as Latin-1.
QString amount(const vtr::db::Recordset &rs, const char *column)
{
    return vbFormat(rs.value(QString::fromLatin1(column)), Amount);
}

// No pattern is passed, so a quantity of 3 is not padded to two decimals as the amounts are.
QString plain(const QVariant &v)
{
    return vbFormat(v);
}

// A4 with the margins; returns the page width less the left and right margins.
double pageSetup(vtr::print::PrintSurface &p, double leftRight, double topBottom)
{
    p.setMarginTop(topBottom);
    p.setMarginLeft(leftRight);
    p.setMarginRight(leftRight);
    p.setMarginBottom(topBottom);
    p.setPaperSize(vtr::print::PaperA4);
    // Read after the paper size is set, so the width belongs to A4. The callers subtract their
    // fixed columns from it and give the rest to the article name.
    return p.pageWidth() - p.marginLeft() - p.marginRight();
}

// The document, its title paragraph and the column titles; leaves 9 points, bold off.
void startList(vtr::print::PrintSurface &p, const QString &name, const QString &title, const QString &format,
               const QString &titles)
{
    p.startDoc();
    p.setDocumentName(name);
    p.setFontName(QStringLiteral("Arial"));
    p.setFontSize(12);
    p.setFontBold(true);
    p.setTextAlign(0);
    p.paragraph(title + QStringLiteral("\r\n\r\n"));
    p.setFontSize(9);
    // The titles are a closed table of their own. They line up with the later rows only because
    // the callers pass the same format string to row().
    p.startTable();
    p.setTableBorder(6);
    p.addTable(format, QString(), titles);
    p.endTable();
    // The font setting stays on the surface until it is changed; without this the body rows would
    // come out bold too.
    p.setFontBold(false);
}

// Every line is a complete table, which lets the border differ: 5 for body rows, 2 for the totals.
// `body` holds the cells separated by "|", in the column order of `format`.
void row(vtr::print::PrintSurface &p, int border, const QString &format, const QString &body)
{
    p.startTable();
    p.setTableBorder(border);
    p.addTable(format, QString(), body);
    p.endTable();
}

void info(frmArtikel &w, const QString &text, const QString &title)
{
    vtr::ui::msgBox(text, vtr::ui::Buttons::OK, vtr::ui::Icon::Information, title, 1, &w);
}

// "#mm/dd/yyyy#" as the date-range dialog hands it back.
QDate jetDate(const QString &literal)
{
    // The month comes first: "#02/01/yyyy#" is the first of February. Once the "#" signs are gone,
    // the text must have a two-digit month and day and a four-digit year; anything else raises
    // error 13 instead of reaching the query as an invalid date.
    QString t = literal;
    t.remove(QLatin1Char('#'));
    const QDate d = QDate::fromString(t, QStringLiteral("MM/dd/yyyy"));
    if (!d.isValid())
        throw vtr::AppError(13, QStringLiteral("frmArtikel"), QStringLiteral("Typen unverträglich"));
    return d;
}

} // namespace

void PrintArtikelListe(frmArtikel &w)
{
    try {
        const QTreeWidgetItem *node = w.tvwGruppe->currentItem();
        // Both the query and the title come from the node, so nothing can be printed without one.
        // The throw lands in the catch below and is shown as a message.
        if (!node)
            throw vtr::AppError(91, QStringLiteral("frmArtikel"),
                                QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
        const QString tag = ArtikelNodeTag(node);
        const bool supplier = tag == QLatin1String("CHILD_LIEF");
        vtr::db::Recordset rs;
        // The tag picks the query. "CHILD" takes the node's own text as the goods group,
        // "CHILD_LIEF" lists the articles linked to one supplier with that supplier's purchase
        // price and order number, and any other node lists all articles. An article linked twice
        // to the supplier appears twice, in the order of its links.
        if (tag == QLatin1String("CHILD"))
            rs = G().Datenbank->openRecordset(
                QStringLiteral("SELECT Nummer, Name, EKPreis, VKPreis, IstBestand FROM Artikel WHERE WarenGruppe = ? "
                               "ORDER BY Name ASC;"),
                vtr::db::RecordsetType::Snapshot, {node->text(0)});
        else if (supplier)
            rs = G().Datenbank->openRecordset(
                QStringLiteral("SELECT Artikel.Nummer, Artikel.Name, ArtikelLieferanten.BestellNummer, "
                               "ArtikelLieferanten.EKPreis, Artikel.VKPreis, Artikel.IstBestand FROM Artikel INNER JOIN "
                               "ArtikelLieferanten ON Artikel.Nummer = ArtikelLieferanten.ArtikelNummer WHERE "
                               "ArtikelLieferanten.LieferantID = ? ORDER BY Artikel.Name ASC, ArtikelLieferanten.rowid ASC;"),
                vtr::db::RecordsetType::Snapshot, {GetKeyID(ArtikelNodeKey(node), 4)});
        else
            rs = G().Datenbank->openRecordset(
                QStringLiteral("SELECT Nummer, Name, EKPreis, VKPreis, IstBestand FROM Artikel ORDER BY Name ASC;"),
                vtr::db::RecordsetType::Snapshot);
        // Tested before the print dialog, so that the user is not asked for a printer when there
        // is nothing to print.
        if (rs.eof()) {
            info(w, QStringLiteral("Es stehen keine Artikel zum drucken bereit."), QStringLiteral("Artikelliste..."));
            return;
        }
        vtr::print::PrintSurface &p = w.mainPrinter;
        if (!p.printDialog(2))
            return;
        // The lambda captures the recordset, the node and the flags by reference, so it may run
        // only while this function is still active.
        vtr::print::printDocument(w.mainPrinter, [&] {
            const double width = pageSetup(p, 250, 500);
            // The name column takes what the fixed ones leave: 1500 + 1500 + 1200 + 1200 + 800 =
            // 6200 with the order number, 4700 without it. A usable width of 11400 gives the name
            // 5200 or 6700. A change to a fixed width must also change the number subtracted.
            const QString format =
                supplier ? QStringLiteral("<1500|<1500|<%1|>1200|>1200|>800;").arg(qRound64(width - 6200))
                         : QStringLiteral("<1500|<%1|>1200|>1200|>800;").arg(qRound64(width - 4700));
            startList(p, QStringLiteral("Artikelliste"),
                      QStringLiteral("Artikelliste ") + node->text(0), format,
                      supplier ? QStringLiteral("Art-Nr.|Bestell-Nr|Art-Name|VKBrutto|EKPreis|Best.")
                               : QStringLiteral("Art-Nr.|Art-Name|VKBrutto|EKPreis|Best."));
            for (; !rs.eof(); rs.moveNext()) {
                QStringList cells{rs.text(QStringLiteral("Nummer"))};
                if (supplier)
                    cells << rs.text(QStringLiteral("BestellNummer"));
                // The queries return the same column names, so only the order number needs a case
                // of its own. The order of the cells must follow the titles: sale price before
                // purchase price.
                cells << rs.text(QStringLiteral("Name")) << amount(rs, "VKPreis") << amount(rs, "EKPreis")
                      << plain(rs.value(QStringLiteral("IstBestand")));
                row(p, 5, format, cells.join(QLatin1Char('|')));
            }
        });
    } catch (const std::exception &e) {
        ShowErrorMessage(&w, e, w.objectName());
    }
}

void PrintVerkaufsbericht(frmArtikel &w)
{
    try {
        const std::optional<BerichteDialogRecordType> range = AskBerichteDialog(2, &w);
        if (!range)
            return;
        const QTreeWidgetItem *node = w.tvwGruppe->currentItem();
        if (!node)
            throw vtr::AppError(91, QStringLiteral("frmArtikel"),
                                QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
        const QDate von = jetDate(range->DatumVon);
        const QDate bis = jetDate(range->DatumBis);
        // The net and gross sale prices are part of the grouping, so an article sold at two prices
        // gives one row for each. The period is half open: "<" with the day after `bis` takes in
        // bookings at any time of the last day, which "<=" with `bis` at midnight would lose.
        vtr::db::Recordset rs = G().Datenbank->openRecordset(
            QStringLiteral(
                "SELECT RechnungsDetail.ArtikelNummer, RechnungsDetail.ArtikelName, RechnungsDetail.WarenGruppe, "
                "Sum(RechnungsDetail.Buchungs_Menge) AS Anzahl, RechnungsDetail.VKPreis_Netto AS VKNetto, "
                "Sum(RechnungsDetail.Buchungs_Menge*RechnungsDetail.VKPreis_Netto) AS VKNetto_Gesamt, "
                "ArtikelLieferanten.BestellNummer AS BestellNr, RechnungsDetail.VKPreis_Brutto AS VKBrutto, "
                "ArtikelLieferanten.EKPreis AS EKPreis FROM (RechnungsDetail INNER JOIN ArtikelLieferanten ON "
                "RechnungsDetail.ArtikelNummer = ArtikelLieferanten.ArtikelNummer) INNER JOIN Artikel ON "
                "Artikel.Nummer = ArtikelLieferanten.ArtikelNummer WHERE ArtikelLieferanten.LieferantID = ? AND "
                "RechnungsDetail.Datum >= ? AND RechnungsDetail.Datum < ? GROUP BY Artikel.SollBestand, "
                "Artikel.IstBestand, RechnungsDetail.ArtikelNummer, RechnungsDetail.ArtikelName, "
                "RechnungsDetail.WarenGruppe, RechnungsDetail.VKPreis_Netto, RechnungsDetail.VKPreis_Brutto, "
                "ArtikelLieferanten.EKPreis, ArtikelLieferanten.BestellNummer;"),
            vtr::db::RecordsetType::Snapshot, {GetKeyID(ArtikelNodeKey(node), 4), von, bis.addDays(1)});
        if (rs.eof()) {
            info(w, QStringLiteral("Es stehen für diesen Zeitraum keine Buchungen bereit."),
                 QStringLiteral("Verkaufsbericht..."));
            return;
        }
        vtr::print::PrintSurface &p = w.mainPrinter;
        if (!p.printDialog(2))
            return;
        vtr::print::printDocument(w.mainPrinter, [&] {
            // The eight fixed columns add up to 9500; the article name gets the rest. pageSetup is
            // called within this expression, so margins and paper are set before startList opens
            // the document.
            const QString format = QStringLiteral("<1500|<1000|<%1|<1600|>800|>1000|>1000|>1000|>1600;")
                                       .arg(qRound64(pageSetup(p, 500, 500) - 9500));
            startList(p, QStringLiteral("Verkaufsbericht"),
                      QStringLiteral("Verkaufsbericht ") + node->text(0) + QStringLiteral(" (") + range->Zeitraum +
                          QStringLiteral(")"),
                      format,
                      QStringLiteral("Art-Nr.|Best-Nr|Art-Name|Warengruppe|Anzahl|VKNetto|VKN Ges|VKBrutto|EKPreis / "
                                     "Ges."));
            double anzahl = 0;
            vtr::Currency netto, nettoGesamt, brutto, ek, ekGesamt;
            // A Null amount counts as zero in the totals, so one missing price does not disturb
            // the sums.
            auto money = [&rs](const char *c) {
                const QString name = QString::fromLatin1(c);
                return rs.isNull(name) ? vtr::Currency() : vtr::Currency::fromDouble(rs.value(name).toDouble());
            };
            for (; !rs.eof(); rs.moveNext()) {
                const double menge = rs.value(QStringLiteral("Anzahl")).toDouble();
                const vtr::Currency preis = money("EKPreis");
                // Purchase value of the row, price times quantity: 2.50 at a quantity of 3 gives
                // 7.50. It is shown after the slash in the last column and added to ekGesamt.
                const vtr::Currency ekZeile = vtr::Currency::fromDouble(preis.toDouble() * menge);
                row(p, 5, format,
                    QStringList{rs.text(QStringLiteral("ArtikelNummer")), rs.text(QStringLiteral("BestellNr")),
                                rs.text(QStringLiteral("ArtikelName")), rs.text(QStringLiteral("WarenGruppe")),
                                plain(rs.value(QStringLiteral("Anzahl"))), amount(rs, "VKNetto"),
                                amount(rs, "VKNetto_Gesamt"), amount(rs, "VKBrutto"),
                                amount(rs, "EKPreis") + QStringLiteral(" / ") + vbFormat(ekZeile, Amount)}
                        .join(QLatin1Char('|')));
                // netto, brutto and ek add up the unit prices, once per row whatever the quantity.
                // Only nettoGesamt and ekGesamt are weighted by quantity.
                netto += money("VKNetto");
                nettoGesamt += money("VKNetto_Gesamt");
                brutto += money("VKBrutto");
                ek += preis;
                anzahl += menge;
                ekGesamt += ekZeile;
            }
            p.setFontBold(true);
            // Four blank cells move the sums to the fifth column, so that the quantity total
            // stands under "Anzahl" and the others under their own titles.
            row(p, 2, format,
                QStringLiteral(" | | | |") + plain(anzahl) + QLatin1Char('|') + vbFormat(netto, Amount) +
                    QLatin1Char('|') + vbFormat(nettoGesamt, Amount) + QLatin1Char('|') + vbFormat(brutto, Amount) +
                    QLatin1Char('|') + vbFormat(ek, Amount) + QStringLiteral(" / ") + vbFormat(ekGesamt, Amount));
        });
    } catch (const std::exception &e) {
        ShowErrorMessage(&w, e, w.objectName());
    }
}
