#pragma once
#include "app/core/GlobalData.h"
#include "app/till/sale/OpenOrder.h"
#include "platform/base/Currency.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <functional>
#include <vector>

class QWidget;

// The document writers of the till: a settled sale (`Rechnung` with its
// `RechnungsDetail` lines), an offer (`Angebote`, `AngebotsDetail`) and a
// delivery note (`Lieferung`, `LieferungDetail`), each written from this
// till's open order in `Bestellung`.
//
// Each writer runs in one database transaction: the head row, every line,
// the stock changes and the serial-number marks are saved together or not
// at all. Every value reaches the database as a bound parameter. Stock moves
// are relative updates inside the database (IstBestand = IstBestand - n), so
// sales of one article at several tills sharing the database all count. The
// writers ask nothing and print nothing; the rows of the open order a writer
// consumed are removed in its transaction, so a sale and the removal of its
// order stand together. Printing and putting back the walk-in customer are
// the caller's steps, after the commit.

// The net unit price of a line: the price charged divided by
// (SteuerSatz / 100 + 1), in double precision, unrounded.
double NetUnitPrice(vtr::Currency vkPreisRabatt, double steuerSatz);

// The order total as the till shows it and every printout of the sale
// adds it up: the sum of the line totals, each the count times the price
// charged rounded to `amountDecimals` (vtr::AmountDecimals).
vtr::Currency OpenOrderTotal(const std::vector<OpenOrderRow> &rows, int amountDecimals);

// The total of the stored open order of `maschine`, as the till's list
// shows it (OpenOrderTotal over ReadOpenOrder). Every settlement takes the
// amount to pay from here, never from a label's text.
vtr::Currency StoredOrderTotal(vtr::db::Database &db, const QString &maschine, int amountDecimals);

// The refusal of a sale whose loaded delivery note was invoiced meanwhile
// (at another PC or by the invoice wizard): title and text.
inline constexpr const char *LieferscheinVerrechnetTitel = "Aktion nicht möglich...";
QString LieferscheinVerrechnetText(qint32 LieferungID);

// Everything a writer needs besides the database's own rows.
struct DocumentWriterInput {
    vtr::db::Database db;  // the open shop database
    QString Maschine;      // the till's computer name: whose open order is written
    qint32 PersonalID = 0; // the cashier logged in at the till
    qint32 KundenID = 0;   // the chosen customer; 0 the walk-in customer
    QString Kunde;         // the customer's first name line (SitzungRecord.Name_1)

    // Sale only: the payment. A position that came from a delivery note
    // (its `LieferungID`, kept with the row wherever the order went: parked,
    // on a customer's account, over a restart) moves no stock and no serial
    // number, its goods left with the note; every note one of whose rows is
    // sold must still be open (`InRechnung` = 0) inside the sale's
    // transaction and is marked invoiced, else the sale is refused
    // (`LieferscheinVerrechnetText`) and nothing is written.
    ZahlungRecordType Zahlung;

    // Offer and delivery note: how the till rounds and shows its line
    // totals, so the stored total is the one the till showed.
    int DecimalStellen = 2;
    QString VKPreisFormat = QStringLiteral("###0.00");
    int AmountDecimals = 2; // vtr::AmountDecimals of the till's settings

    // Sale only: refuse a payment whose Betrag_Gesamt is not the total of
    // the stored lines (see WriteRechnung). On for the running till.
    bool CheckPaidTotal = false;

    // Owner of the messages and the error box.
    QWidget *Owner = nullptr;

    // The input of the running till: the open database, the cashier and
    // customer of `SitzungRecord`, the payment of `ZahlungRecord` and the
    // price format from the global data block.
    static DocumentWriterInput fromTill(QWidget *owner);
};

// Writes the open order as a sale. Returns the new `RechnungID` (the receipt
// number), or 0 after an unexpected error, which the common error box has
// then shown; nothing of the sale is then stored. Inside a transaction of
// the caller the error is raised instead, so that the box is shown only
// after that transaction has ended. With `CheckPaidTotal`, a
// sale that pays the open order (cash, card, on account) is refused when
// its `Betrag_Gesamt` is not
// the total of the stored lines (as the till shows it, or that rounded to
// two decimals): the order changed after the amount was taken.
qint32 WriteRechnung(const DocumentWriterInput &input);

// Writes the open order as an offer (no stock change). Returns the new
// `AngebotID`; -1 when no customer is chosen (after telling the user;
// nothing written); 0 after an unexpected error (nothing written).
qint32 WriteAngebot(const DocumentWriterInput &input);

// Writes the open order as a delivery note and lowers the stock of every
// line. Returns the new `LieferungID`; -1 when no customer is chosen; 0
// after an unexpected error (nothing written, no stock moved).
qint32 WriteLieferung(const DocumentWriterInput &input);

// The steps of a writer (each statement of its transaction, the commit):
// a probe installed here sees each one, so a test can stop the program at
// any of them. Without a probe nothing happens.
void setSaleWriterProbe(std::function<void(const char *step)> probe);
void SaleWriterStep(const char *step);

// The supplier order number written with a line when the article has no
// supplier link.
inline constexpr const char *KeineBestellNummer = "nicht verfügbar";

// The supplier order number of an article: the first supplier link's, or
// KeineBestellNummer when the article has none.
QString supplierOrderNumber(vtr::db::Database &db, const QString &artikelNummer);
