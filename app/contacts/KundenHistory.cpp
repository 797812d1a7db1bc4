// The customer window's six history views: a customer's purchases by article
// and by day, vehicles, monthly turnover, booked receipts and open account
// invoices, each read with one query into the history list.
#include "app/contacts/KundenOperations.h"
#include "app/core/PrintedSums.h"
#include "app/contacts/KundenStore.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "platform/base/AppError.h"
#include "platform/base/Currency.h"
#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/ListColumns.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <map>

namespace {

// Vertical centring is part of each value because setTextAlignment replaces the whole alignment,
// not just its horizontal part.
constexpr Qt::Alignment L = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment R = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment C = Qt::AlignHCenter | Qt::AlignVCenter;

// The order of the columns is a contract with the view functions below: their `cells` must return
// texts in the same order. Money columns stand last, because runView places the totals by counting
// from the end. The table is built on first use and lives on, so references into it stay valid.
const std::map<QString, std::vector<kunden::Column>> &columnTable()
{
    static const std::map<QString, std::vector<kunden::Column>> table = {
        {QStringLiteral("Artikel"),
         {{"Artikelnummer", 1800, L}, {"Artikelname", 3000, L}, {"Menge", 2000, L},
          {"Netto Gesamt", 1600, R}, {"Ust Gesamt", 1600, R}, {"Brutto Gesamt", 1600, R}}},
        {QStringLiteral("ArtikelDatum"),
         {{"Datum", 1200, L}, {"Artikelnummer", 1800, L}, {"Artikelname", 3000, L}, {"Menge", 2000, L},
          {"Netto Gesamt", 1200, R}, {"Ust Gesamt", 1200, R}, {"Brutto Gesamt", 1400, R}}},
        {QStringLiteral("KFZInfo"),
         {{"Kennzeichen", 1500, L}, {"TÜV Termin", 1100, R}, {"AU Termin", 1000, R}, {"Schl. zu 2", 1500, R},
          {"Schl. zu 3", 1500, R}, {"Marke", 2100, L}, {"Typ", 2100, L}, {"Fahrgestell-Nr.", 1800, L},
          {"PS / KW", 900, L}, {"Hubraum", 900, R}, {"Erstzulassung", 1200, R}}},
        {QStringLiteral("MonatsUmsatz"),
         {{"Monat", 2400, L}, {"Netto Gesamt", 1600, R}, {"Ust Gesamt", 1600, R}, {"Brutto Gesamt", 1600, R}}},
        {QStringLiteral("Reg_Gebucht"),
         {{"Reg-Nummer", 1800, L}, {"Datum / Zeit", 2000, L}, {"Kunde", 3000, L}, {"Zahlart", 2000, C},
          {"Betrag", 1600, R}}},
        {QStringLiteral("Reg_Offen"),
         {{"Reg-Nummer", 1800, L}, {"Datum / Zeit", 2000, L}, {"Kunde", 3000, L}, {"Betrag", 1600, R}}},
    };
    return table;
}

// Two overloads with one pattern: result rows pass the field's QVariant, totals pass a Currency,
// and both look the same in the list.
QString amountText(const QVariant &value)
{
    return vtr::text::vbFormat(value, vtr::AmountTextPattern()) + QLatin1Char(' ') + G().WaehrungsSymbol;
}
QString amountText(vtr::Currency value)
{
    return vtr::text::vbFormat(value, vtr::AmountTextPattern()) + QLatin1Char(' ') + G().WaehrungsSymbol;
}

// Three pieces of 500 g each read "3 x 500 g": AnzahlGesamt, Anzahl, Einheit.
QString quantityText(const vtr::db::Recordset &rs)
{
    return rs.text(QStringLiteral("AnzahlGesamt")) + QStringLiteral(" x ") + rs.text(QStringLiteral("Anzahl")) +
           QLatin1Char(' ') + rs.text(QStringLiteral("Einheit"));
}

// A Null date gives an empty cell.
QString dateText(const vtr::db::Recordset &rs, const QString &field)
{
    const QVariant v = rs.value(field);
    return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
}

QString receiptTimeText(const vtr::db::Recordset &rs)
{
    // The time can arrive as a plain time or as a date with time; of the latter only the time part
    // is used. A Null time leaves nothing after the " - " separator.
    const QVariant t = rs.value(QStringLiteral("Zeit"));
    const QString time = t.isNull() ? QString()
                         : t.typeId() == QMetaType::QTime ? t.toTime().toString(QStringLiteral("HH:mm:ss"))
                                                          : t.toDateTime().time().toString(QStringLiteral("HH:mm:ss"));
    return dateText(rs, QStringLiteral("Datum")) + QStringLiteral(" - ") + time;
}

} // namespace

namespace kunden {

const std::vector<Column> &StatusColumns(const QString &tabKey)
{
    // An unknown key gets this empty list instead of an error. It is static because the function
    // returns a reference.
    static const std::vector<Column> none;
    const auto it = columnTable().find(tabKey);
    return it == columnTable().end() ? none : it->second;
}

// Has to run with the same key before a view is loaded: runView takes alignments from the column
// table but sets neither captions nor the column count.
void SetStatusColumns(QTreeWidget *list, const QString &tabKey)
{
    // Emptied first, so rows of the previous view never stand under the new captions.
    list->clear();
    const std::vector<Column> &columns = StatusColumns(tabKey);
    list->setColumnCount(int(columns.size()));
    QStringList captions;
    for (const Column &c : columns)
        captions << QString::fromUtf8(c.caption);
    list->setHeaderLabels(captions);
    QList<int> widths;
    for (int i = 0; i < int(columns.size()); ++i) {
        widths << columns[i].width;
        list->headerItem()->setTextAlignment(i, columns[i].align);
    }
    vtr::ui::setColumnWidths(list, widths);
}

} // namespace kunden

// One view: its tab key (for the cell alignments), the rows it reads, how a
// result row becomes cells, which money it adds up, and its totals row.
struct KundenOperations::View {
    QString tab;
    KundenVerlauf rows;
    // Must return one text per column of `tab`, in the order of the column table.
    std::function<QStringList(const vtr::db::Recordset &)> cells;
    // May stay unset; the rows then carry no key.
    std::function<QString(const vtr::db::Recordset &)> key;
    // Decides which fields the query must deliver: Netto and Brutto for NetGross, Betrag_Gesamt
    // for Amount. With None there is no totals row.
    Money money = Money::None;
    QString totalsKey, totalsTag;
};

// Shared by all six views: it empties the list, turns each result row into an item while adding up
// the money, and then appends the totals. Exceptions end here in the error box, and rows listed
// before the failure stay in the list.
void KundenOperations::runView(const View &view)
{
    QTreeWidget *list = host_.historyList();
    const std::vector<kunden::Column> &columns = kunden::StatusColumns(view.tab);
    try {
        list->clear();
        // Paint the emptied list now; pending input waits until the view is
        // complete, so no click can start a second load in the middle.
        list->viewport()->repaint();
        // Without a selected customer the list simply stays empty, with no message.
        QTreeWidget *customers = host_.customerList();
        if (customers->topLevelItemCount() == 0 || !customers->currentItem())
            return;
        const int id = selectedKundenID();
        vtr::Currency net, gross, amount;
        vtr::db::Recordset rs =
            OeffneKundenVerlauf(*G().Datenbank, view.rows, id);
        while (!rs.eof()) {
            // Passing the list as parent appends the item and hands its ownership to the list.
            auto *item = new QTreeWidgetItem(list, view.cells(rs));
            if (view.key)
                item->setData(0, kunden::KeyRole, view.key(rs));
            // Column 0 is skipped because it is left-aligned in each view, which is the default.
            for (int i = 1; i < int(columns.size()); ++i)
                item->setTextAlignment(i, columns[i].align);
            if (view.money == Money::NetGross) {
                // Each step is rounded to four decimals, so the running sum stays at that
                // precision however many rows follow.
                net = (net + rs.currency(QStringLiteral("Netto"))).rounded(4);
                gross = (gross + rs.currency(QStringLiteral("Brutto"))).rounded(4);
            } else if (view.money == Money::Amount) {
                amount = (amount + rs.currency(QStringLiteral("Betrag_Gesamt"))).rounded(4);
            }
            rs.moveNext();
        }
        // Checked after the loop, so a customer without purchases or receipts gets an empty list
        // and no lone totals row.
        if (view.money != Money::None && list->topLevelItemCount() > 0) {
            QStringList cells;
            for (std::size_t i = 0; i < columns.size(); ++i)
                cells << QString();
            // Counting from the end fits views of different width: net, tax and gross go to cells
            // 3 to 5 of six article columns, 4 to 6 of seven with the date, and 1 to 3 of four
            // monthly ones.
            const int n = int(columns.size());
            if (view.money == Money::NetGross) {
                cells[n - 3] = amountText(net);
                // The tax total is the difference of the two sums: net 100 and gross 119 give 19.
                // Adding up the displayed tax cells could differ by rounding.
                cells[n - 2] = amountText(gross - net);
                cells[n - 1] = amountText(gross);
            } else {
                cells[n - 1] = amountText(amount);
            }
            auto *totals = new QTreeWidgetItem(list, cells);
            if (!view.totalsKey.isEmpty())
                totals->setData(0, kunden::KeyRole, view.totalsKey);
            // The tag marks the row as a sum. MarkPaid looks at it to tell the totals of the
            // receipt views from a real invoice.
            totals->setData(0, kunden::TagRole, view.totalsTag);
            QFont bold = list->font();
            bold.setBold(true);
            for (int i = 1; i < n; ++i) {
                totals->setTextAlignment(i, columns[i].align);
                if (!cells[i].isEmpty())
                    totals->setFont(i, bold);
            }
        }
        if (view.tab == QLatin1String("KFZInfo")) {
            // The edit and delete tools follow whether a vehicle is listed, and the first one is
            // selected so that there is a current row to work on.
            const bool any = list->topLevelItemCount() > 0;
            host_.setToolEnabled(QStringLiteral("EditKFZEdit"), any);
            host_.setToolEnabled(QStringLiteral("EditKFZDelete"), any);
            if (any)
                list->setCurrentItem(list->topLevelItem(0));
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(host_.hostWindow(), e, QStringLiteral("frmKunden"));
    }
}

namespace {

// `withDate` puts the day in front and thereby shifts the other cells by one, as the
// "ArtikelDatum" columns expect.
QStringList articleCells(const vtr::db::Recordset &rs, bool withDate)
{
    QStringList cells;
    if (withDate)
        cells << dateText(rs, QStringLiteral("Datum"));
    // Net and gross are formatted as the query delivers them. Tax is not read but worked out as
    // gross minus net, in which a Null counts as 0.
    const QVariant netto = rs.value(QStringLiteral("Netto"));
    const QVariant brutto = rs.value(QStringLiteral("Brutto"));
    cells << rs.text(QStringLiteral("ArtikelNummer")) << rs.text(QStringLiteral("ArtikelName")) << quantityText(rs)
          << amountText(netto) << amountText(brutto.toDouble() - netto.toDouble()) << amountText(brutto);
    return cells;
}

// Receipt 1204 gets the key "ID_1204". MarkPaid passes 3, the length of this prefix, to GetKeyID,
// so the two must change together.
QString receiptKey(const vtr::db::Recordset &rs)
{
    return QStringLiteral("ID_") + rs.text(QStringLiteral("RechnungID"));
}

} // namespace

// The two article views: per article, or per day and article.
void KundenOperations::runArticleView(bool perDay)
{
    // No `key` is set, so article rows cannot be traced back to a record from the list.
    View v;
    v.tab = perDay ? QStringLiteral("ArtikelDatum") : QStringLiteral("Artikel");
    v.rows = perDay ? KundenVerlauf::ArtikelDatum : KundenVerlauf::Artikel;
    v.cells = [perDay](const vtr::db::Recordset &rs) { return articleCells(rs, perDay); };
    v.money = Money::NetGross;
    v.totalsTag = QStringLiteral("SUMM");
    runView(v);
}

void KundenOperations::LoadStatusArtikel()
{
    runArticleView(false);
}

void KundenOperations::LoadStatusArtikelDatum()
{
    runArticleView(true);
}

void KundenOperations::LoadStatusKFZInfo()
{
    View v;
    v.tab = QStringLiteral("KFZInfo");
    v.rows = KundenVerlauf::KFZInfo;
    // Ten fields go in as stored text and the first registration is added as a formatted date,
    // which fills the eleven columns in table order.
    v.cells = [](const vtr::db::Recordset &rs) {
        QStringList cells;
        for (const char *f : {"Kennzeichen", "TUEV", "AU", "Schluessel2", "Schluessel3", "Marke", "Typ",
                              "FahrgestellNr", "KW", "Hubraum"})
            cells << rs.text(QString::fromLatin1(f));
        cells << dateText(rs, QStringLiteral("Erstzulassung"));
        return cells;
    };
    // The prefix here is "ID" without the underscore of the receipt keys: vehicle 7 becomes "ID7".
    v.key = [](const vtr::db::Recordset &rs) { return QStringLiteral("ID") + rs.text(QStringLiteral("ID")); };
    runView(v);
}

void KundenOperations::LoadStatusMonatsUmsatz()
{
    View v;
    v.tab = QStringLiteral("MonatsUmsatz");
    v.rows = KundenVerlauf::MonatsUmsatz;
    // The month is shown as the query returns it; tax is again gross minus net.
    v.cells = [](const vtr::db::Recordset &rs) {
        const QVariant netto = rs.value(QStringLiteral("Netto"));
        const QVariant brutto = rs.value(QStringLiteral("Brutto"));
        return QStringList{rs.text(QStringLiteral("Monat")), amountText(netto),
                           amountText(brutto.toDouble() - netto.toDouble()), amountText(brutto)};
    };
    v.money = Money::NetGross;
    v.totalsTag = QStringLiteral("SUMME");
    runView(v);
}

// The two receipt views: the booked receipts (every payment kind but the
// open account invoice, shown in its own column) or the open invoices.
void KundenOperations::runReceiptView(bool open)
{
    View v;
    v.tab = open ? QStringLiteral("Reg_Offen") : QStringLiteral("Reg_Gebucht");
    v.rows = open ? KundenVerlauf::RegOffen : KundenVerlauf::RegGebucht;
    v.cells = [open](const vtr::db::Recordset &rs) {
        QStringList cells{rs.text(QStringLiteral("RechnungID")), receiptTimeText(rs), rs.text(QStringLiteral("Kunde"))};
        // Open invoices have no payment column, so their rows have four cells instead of five. The
        // amount stays last in both, where runView puts the total.
        if (!open)
            cells << rs.text(QStringLiteral("ZahlArt"));
        cells << amountText(rs.currency(QStringLiteral("Betrag_Gesamt")));
        return cells;
    };
    v.key = receiptKey;
    v.money = Money::Amount;
    // The totals row gets a key in the form of a receipt key, with the number 0.
    v.totalsKey = QStringLiteral("ID_0");
    v.totalsTag = QStringLiteral("SUMME");
    runView(v);
}

void KundenOperations::LoadStatusRegGebucht()
{
    runReceiptView(false);
}

void KundenOperations::LoadStatusRegOffen()
{
    runReceiptView(true);
}

// The keys are those of the column table. A key that matches none loads nothing and leaves the
// list as it is, so a new view needs an entry in both places.
void KundenOperations::LoadStatus(const QString &tabKey)
{
    if (tabKey == QLatin1String("Artikel"))
        LoadStatusArtikel();
    else if (tabKey == QLatin1String("ArtikelDatum"))
        LoadStatusArtikelDatum();
    else if (tabKey == QLatin1String("KFZInfo"))
        LoadStatusKFZInfo();
    else if (tabKey == QLatin1String("MonatsUmsatz"))
        LoadStatusMonatsUmsatz();
    else if (tabKey == QLatin1String("Reg_Gebucht"))
        LoadStatusRegGebucht();
    else if (tabKey == QLatin1String("Reg_Offen"))
        LoadStatusRegOffen();
}

// Works on the selected row of the open invoices. It takes the invoice number from the row's key,
// marks that invoice in the database and reads the view again.
void KundenOperations::MarkPaid()
{
    try {
        QTreeWidgetItem *row = host_.historyList()->currentItem();
        // Thrown inside the try block, so a missing selection shows up in the error box below like
        // a database error.
        if (!row)
            throw vtr::AppError(91, QStringLiteral("frmKunden"),
                                QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
        // The totals row stands for no invoice, so it is passed over without a message.
        if (row->data(0, kunden::TagRole).toString() == QLatin1String("SUMME"))
            return;
        const int id = GetKeyID(row->data(0, kunden::KeyRole).toString(), 3);
        // Only an invoice that is still open changes; one changed on another
        // PC meanwhile stays as it is.
        MarkiereRechnungBezahlt(*G().Datenbank, id);
        // Reading again brings list and total in line with the database. If marking fails, this is
        // skipped and the list stays; an error while reading is reported by runView itself.
        LoadStatusRegOffen();
    } catch (const std::exception &e) {
        ShowErrorMessage(host_.hostWindow(), e, QStringLiteral("frmKunden"));
    }
}
