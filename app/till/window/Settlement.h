#pragma once
// Settling the open order of the till: in cash (PayBar) and by card
// (PayKarte), with the amount on the customer display, the written sale,
// the receipt by the print mode, and the close that readies the till for
// the next customer.
#include "app/till/devices/CustomerDisplay.h"
#include "app/till/window/OrderTill.h"
#include "platform/base/Currency.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// What the settlement needs of the till window beyond its open order
// (OrderTill). The till implements it on its own controls; tests give a
// small one of their own.
class SettlementTill : public OrderTill {
public:
    // The order total as the total field shows it (VKPreisFormat), and the
    // field itself.
    virtual QString shownTotal() = 0;
    virtual void setShownTotal(const QString &text) = 0;
    virtual CustomerDisplay &display() = 0;
    // The selected position on the customer display.
    virtual void showSelectedPosition() = 0;
    virtual void OpenKassenLade() = 0;

    // Writes the open order as a sale from ZahlungRecord; the new
    // RechnungID, or 0 after the writer's own error box.
    virtual qint32 SaveRechnung() = 0;
    virtual void Print_BON(qint32 RechnungID) = 0;
    virtual void Print_BON_Direct(qint32 RechnungID) = 0;
    virtual void Print_Formular(qint32 ID, const QString &Vorlage, int Art) = 0;

    // Pieces of the close (with those of OrderTill).
    virtual void ChangeBenutzer() = 0;
    virtual void FocusInput() = 0;
};

// The print-target question: sets DruckModus to 0, 1 or 2 as the cashier
// chooses. Until the print-target dialog is there, the stand-in keeps to
// the dialog's contract for a cashier who closes it at once: DruckModus 0,
// nothing printed. The dialog (or a test) installs itself here; an empty
// function puts the stand-in back.
using PrintTargetQuestion = std::function<void(QWidget *owner)>;
void setPrintTargetQuestion(PrintTargetQuestion question);
void AskPrintTarget(QWidget *owner);

// The layout of the A4 cash receipt.
inline constexpr const char *QuittungVorlage = "Quittung.pld";

class Settlement {
public:
    explicit Settlement(SettlementTill &till) : m_till(till) {}

    // Which entry closes a sale; the steps of the close differ by entry.
    enum class Entry { Bar, Karte, Dokument, Gutschein, Auszahlung };

    // Cash: amount on the display, drawer, payment pad (or exact payment),
    // sale, print by DruckModus, close. An empty order does nothing.
    void PayBar();
    // Card: amount on the display, the payment confirmed by hand (KartenTyp
    // is the type chosen from the card menu) or charged on the payment
    // terminal (its card name is the type), sale, print, close. The drawer
    // stays shut.
    void PayKarte(const QString &KartenTyp);

    // "Zu zahlender Betrag:" and the amount on the customer display; a
    // display that does not open is skipped.
    void SetLCDBetrag(CustomerDisplay::Payment payment, const QString &shownTotal, vtr::Currency total);
    // The close of a settled sale (its order rows went with the sale's
    // transaction): the walk-in customer back, the order list reloaded.
    void ClearBestellung(Entry entry);

    // True while a settlement runs (a second one is refused meanwhile).
    bool running() const { return m_running; }

    // One settlement at a time across every entry (cash, card, voucher
    // redemption and payout, documents): a Run that finds another one
    // running is false and the entry does nothing. The pads, the terminal
    // and the writers let window events run, so a queued click or key must
    // not start a second settlement of the same order.
    class Run {
    public:
        explicit Run(Settlement &settlement);
        ~Run();
        Run(const Run &) = delete;
        Run &operator=(const Run &) = delete;
        explicit operator bool() const { return m_owner; }

    private:
        Settlement &m_settlement;
        bool m_owner;
    };

    // A card charged on the terminal whose sale could not be written: the
    // next card payment of the same order asks before it charges again.
    // The charge belongs to the order it paid (its positions' ids): it is
    // dropped when that order is settled any other way, voided or parked,
    // and never offered to another order.
    struct OpenCharge {
        vtr::Currency Betrag;
        QString KartenName;
        QList<qint32> Positionen;
    };
    const std::optional<OpenCharge> &openCharge() const;

    // A kept charge survives the program: it is written to a small file in
    // the data folder the moment the terminal confirms it and removed once
    // its order is settled or gone. At the next start of the same till,
    // while its order is still open, the cashier is told the charged amount
    // and can have the sale written from the kept order at once (Yes) or
    // keep the charge for the next card payment (No).
    void OfferKeptCharge();
    // The file of this till's kept charge.
    static QString KeptChargeFile();

    // Charges `amount` on the payment terminal, or takes the kept charge of
    // this order when the cashier says so; false when nothing is to be
    // written (refused, or the cashier declined). From the moment the
    // terminal confirms, the charge is kept until a sale is written.
    bool ChargeTerminal(vtr::Currency amount, QString &kartenName);

    // The amount to pay: the stored open order of this till, summed as the
    // order list shows it (never the total label's text).
    static vtr::Currency OrderTotal();

    // The order total read from the total field's text.
    static vtr::Currency ShownTotalValue(const QString &text);
    // The amount charged on the terminal: two decimals, halves to even.
    static vtr::Currency TerminalAmount(vtr::Currency total);

    static QString ErrorText();          // the write failure
    static QString ChargedNotWrittenText(vtr::Currency charged);
    static QString ManualCardText(vtr::Currency total, const QString &vkPreisFormat);

private:
    void payBar();
    void payKarte(const QString &KartenTyp);
    // The receipt by DruckModus; from a card entry the hourglass shows.
    void printByDruckModus(qint32 RechnungID, bool hourglass);
    void printTo(qint32 RechnungID, qint32 mode);
    // Drops a kept charge whose order is no longer open.
    void dropForeignCharge() const;
    // Writes the kept charge to its file, or removes the file when there is
    // none.
    void storeCharge() const;
    void writeKeptCharge();

    SettlementTill &m_till;
    bool m_running = false;
    vtr::Currency m_gesamtCopy; // Betrag_Gesamt as first set by PayBar
    mutable std::optional<OpenCharge> m_openCharge;
};
