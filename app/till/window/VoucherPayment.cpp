#include "app/till/window/VoucherPayment.h"
#include "app/core/PrintedSums.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/till/window/Settlement.h"
#include "app/till/dialogs/frmKasseTotal.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/terminal/PaymentTerminal.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"

#include <cmath>
#include <optional>

using vtr::Currency;

namespace {

const QString CrLf = QStringLiteral("\r\n");

vtr::db::Database &db()
{
    if (!G().Datenbank)
        throw vtr::AppError(91, QStringLiteral("frmKasse"),
                            QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
    return *G().Datenbank;
}


QString changedElsewhereText()
{
    return QStringLiteral("Das Guthaben des Gutscheins wurde inzwischen an einer anderen Stelle verändert. "
                          "Bitte geben Sie die Gutscheinnummer erneut ein.");
}

struct Voucher {
    qint32 GutscheinID = 0;
    QVariant storedBetrag; // as read, to see whether it changed meanwhile
    Currency Betrag;
    Currency SteuerSatz;
    QString WarenGruppe;
};

// A voucher that an open, parked or account order still sells: its sale is
// not written yet, so its balance is not paid for.
bool soldInAnOpenOrder(qint32 gutscheinId)
{
    const QString nr = QString::number(gutscheinId);
    for (const char *table : {"Bestellung", "TMPOrder", "KundenKontoOrder"}) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ArtikelNummer = '401-Gutschein' "
                                           "AND Trim(SNNummer) = ?")
                                .arg(QLatin1String(table));
        if (db().scalar(sql, {nr}).toInt() > 0)
            return true;
    }
    return false;
}

// Gives a redeemed amount back to the voucher (a relative change, so that
// whatever else happened to the balance meanwhile stays).
void creditVoucher(qint32 gutscheinId, Currency amount)
{
    db().execute(QStringLiteral("UPDATE Gutscheine SET Betrag = Betrag + ? WHERE GutscheinID = ?"),
                 {QVariant::fromValue(amount.toDouble()), gutscheinId}, vtr::db::ExecuteMode::FailOnError);
}

// The voucher number asked, the voucher found and its balance checked; no
// value (after the message, if any) when there is nothing to redeem.
std::optional<Voucher> askVoucher(QWidget *owner)
{
    const QString answer = vtr::ui::inputBox(QStringLiteral("Bitte geben Sie die gewünschte Gutscheinnummer ein."),
                                             QStringLiteral("Gutscheinnummer"), QString(), owner);
    const std::optional<double> number = vtr::text::parseGermanNumber(answer.trimmed());
    if (!number)
        return std::nullopt;
    // A whole number, halves to the even neighbour.
    const double rounded = std::nearbyint(*number);
    if (rounded > 2147483647.0 || rounded < -2147483648.0)
        throw vtr::AppError(vtr::err::Overflow, QStringLiteral("frmKasse"), QStringLiteral("Überlauf"));
    Voucher v;
    v.GutscheinID = static_cast<qint32>(rounded);

    vtr::db::Recordset rs = db().openRecordset(
        QStringLiteral("SELECT GutscheinID, Betrag, SteuerSatz, WarenGruppe FROM Gutscheine WHERE GutscheinID = ?"),
        {v.GutscheinID});
    if (rs.eof()) {
        ShowNotice(owner, QStringLiteral("Der Gutschein mit der Nummer ") + answer
                           + QStringLiteral(" konnte nicht gefunden werden."));
        return std::nullopt;
    }
    if (soldInAnOpenOrder(v.GutscheinID)) {
        ShowNotice(owner, QStringLiteral("Der Gutschein mit der Nummer ") + answer
                           + QStringLiteral(" ist noch nicht bezahlt. Er kann erst eingelöst werden, wenn der Verkauf "
                                            "abgerechnet ist."));
        return std::nullopt;
    }
    v.storedBetrag = rs.value(QStringLiteral("Betrag"));
    v.Betrag = v.storedBetrag.isNull() ? Currency() : Currency::fromDouble(v.storedBetrag.toDouble());
    v.SteuerSatz = Currency::fromDouble(rs.value(QStringLiteral("SteuerSatz")).toDouble());
    v.WarenGruppe = rs.value(QStringLiteral("WarenGruppe")).toString();
    if (v.Betrag <= Currency()) {
        ShowNotice(owner, QStringLiteral("Es befindet sich auf diesen Gutschein kein Guthaben mehr."));
        return std::nullopt;
    }
    return v;
}

// Sets the voucher's balance, but only while it still holds the balance
// read at the start; false when another till or window got there first.
bool debitVoucher(const Voucher &v, Currency newBalance)
{
    return db().execute(QStringLiteral("UPDATE Gutscheine SET Betrag = ? WHERE GutscheinID = ? AND Betrag = ?"),
                        {QVariant::fromValue(newBalance.toDouble()), v.GutscheinID, v.storedBetrag})
           == 1;
}

ArtikelRecordType voucherArtikel(const QString &nummer, const QString &name, const QString &warenGruppe,
                                 const QString &langText, const QString &einheit, Currency preis,
                                 Currency steuerSatz)
{
    ArtikelRecordType a = G().ArtikelRecord;
    a.Nummer = nummer;
    a.Name = name;
    a.WarenGruppe = warenGruppe;
    a.LangText = langText;
    a.Buchungs_Menge = 1;
    a.Menge = 1.0;
    a.Einheit = einheit;
    a.EKPreis = Currency();
    a.VKPreis = a.VKPreis2 = a.VKPreis3 = preis;
    a.SteuerSatz = steuerSatz;
    a.Aktiv = true;
    a.Rabatt = a.PreisAngabe = a.VolumenAngabe = a.SNAngabe = a.LagerAktiv = false;
    a.SollBestand = a.IstBestand = 0;
    a.SNNummer.clear();
    a.Zusatz1.clear();
    a.Zusatz2.clear();
    return a;
}

void fillPayment(Currency rest, bool cash)
{
    ZahlungRecordType &z = G().ZahlungRecord;
    z.Bezahlt = 0;
    z.Betrag_Gesamt = rest;
    z.Betrag_Gegeben = rest;
    z.Betrag_Zurueck = Currency();
    z.ZahlArt = cash ? QStringLiteral("BAR") : QStringLiteral("KARTE");
    z.KartenTyp = cash ? QString() : QStringLiteral("sonstige Kreditkarten");
}

} // namespace

VoucherPayment::VoucherPayment(SettlementTill &till, Settlement &settlement, std::function<bool()> insertBestellung,
                               std::function<void(qint32)> removePosition)
    : m_till(till),
      m_settlement(settlement),
      m_insertBestellung(std::move(insertBestellung)),
      m_removePosition(std::move(removePosition))
{
}

void VoucherPayment::PayGutschein()
{
    if (!G().GutscheinEinloesen)
        return;
    Settlement::Run run(m_settlement);
    if (!run)
        return;
    try {
        payGutschein();
    } catch (const std::exception &e) {
        ShowErrorMessage(m_till.owner(), e, QStringLiteral("frmKasse"));
    }
}

void VoucherPayment::PayOutGutschein()
{
    if (!G().GutscheinAuszahlung)
        return;
    Settlement::Run run(m_settlement);
    if (!run)
        return;
    try {
        payOutGutschein();
    } catch (const std::exception &e) {
        ShowErrorMessage(m_till.owner(), e, QStringLiteral("frmKasse"));
    }
}

qint32 VoucherPayment::bookPosition()
{
    const QString maschine = G().SitzungRecord.Maschine;
    const QString last = QStringLiteral("SELECT MAX(ID) FROM Bestellung WHERE Maschine = ?");
    const qint32 before = db().scalar(last, {maschine}).toInt();
    if (!m_insertBestellung())
        return 0;
    // The booking reports its own failures; only a stored row counts.
    const qint32 id = db().scalar(last, {maschine}).toInt();
    return id > before ? id : 0;
}

void VoucherPayment::print(qint32 RechnungID)
{
    GlobalData &g = G();
    const qint32 remembered = g.DruckModus;
    if (g.DruckModus != 0)
        AskPrintTarget(m_till.owner());
    const qint32 chosen = g.DruckModus;
    g.DruckModus = remembered;
    // Always the Windows receipt printer or the A4 cash receipt.
    if (chosen == 2)
        m_till.Print_Formular(RechnungID, QString::fromLatin1(QuittungVorlage), 0);
    else if (chosen == 1)
        m_till.Print_BON(RechnungID);
}

void VoucherPayment::payGutschein()
{
    GlobalData &g = G();
    QWidget *owner = m_till.owner();
    if (m_till.positionCount() == 0) {
        ShowNotice(owner, QStringLiteral("Sie müssen zuerst eine Position buchen bevor Sie den Betrag von einem "
                                      "Gutschein abbuchen können."));
        return;
    }
    const std::optional<Voucher> voucher = askVoucher(owner);
    if (!voucher)
        return;

    const Currency total = Settlement::OrderTotal();
    const Currency used = total >= voucher->Betrag ? voucher->Betrag : total;
    const Currency newBalance = voucher->Betrag - used;
    const QString nr = QString::number(voucher->GutscheinID);
    g.ArtikelRecord = voucherArtikel(
        QStringLiteral("401-Gutschein"), QStringLiteral("Gutscheinerlös Nr. ") + nr, voucher->WarenGruppe,
        QStringLiteral("Erlös aus Gutschein Nr. ") + nr + CrLf + QStringLiteral("Aktuelles Guthaben: ")
            + vtr::text::vbFormat(newBalance, vtr::AmountTextPattern()) + QLatin1Char(' ') + g.WaehrungsSymbol,
        QStringLiteral("Stück"), -used, voucher->SteuerSatz);
    // Without its position there is nothing to redeem: nothing debited,
    // nothing charged, nothing written.
    const qint32 position = bookPosition();
    if (position == 0)
        return;

    // The voucher is checked and debited before any payment for the rest
    // is asked; every way out below that writes no sale gives it back.
    if (!debitVoucher(*voucher, newBalance)) {
        ShowNotice(owner, changedElsewhereText());
        m_removePosition(position);
        return;
    }
    bool debited = true;
    const auto undo = [&] {
        if (debited)
            creditVoucher(voucher->GutscheinID, used);
        debited = false;
        m_removePosition(position);
    };
    try {
        const Currency rest = Settlement::OrderTotal();
        const QString shownRest = vtr::text::vbFormat(rest, vtr::AmountTextPattern());
        m_settlement.SetLCDBetrag(CustomerDisplay::Payment::Voucher, shownRest, rest);

        const bool cash =
            vtr::ui::msgBox(QStringLiteral("Möchten Sie die eventuell anfallende Differenz als Barzahlung verbuchen?")
                                + CrLf + CrLf
                                + QStringLiteral("Wählen Sie Nein, wenn diese per Kreditkarte verrechnet werden soll."),
                            vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, QStringLiteral("Zahlart..."), 1, owner)
            == vtr::ui::Answer::Yes;
        fillPayment(rest, cash);
        ZahlungRecordType &z = g.ZahlungRecord;

        bool charged = false;
        if (cash) {
            m_till.OpenKassenLade();
            if (!g.ShowWechselgeldDialog) {
                vtr::ui::doEvents();
                fillPayment(rest, true);
            } else {
                {
                    frmKasseTotal pad(owner);
                    vtr::ui::runModal(pad);
                }
                if (z.Bezahlt == 0) {
                    undo();
                    return;
                }
            }
        } else if (!g.ZVTEnabled) {
            if (vtr::ui::msgBox(Settlement::ManualCardText(rest, vtr::AmountTextPattern()), vtr::ui::Buttons::OKCancel,
                                vtr::ui::Icon::Information, QStringLiteral("Kreditkartenbuchung..."), 1, owner)
                != vtr::ui::Answer::OK) {
                undo();
                return;
            }
        } else {
            m_till.moveMousePointerAway();
            QString kartenName;
            if (!m_settlement.ChargeTerminal(z.Betrag_Gesamt, kartenName)) {
                undo();
                return;
            }
            charged = true;
            z.KartenTyp = kartenName;
        }

        const qint32 RechnungID = m_till.SaveRechnung();
        vtr::ui::doEvents();
        if (RechnungID == 0) {
            if (charged) {
                // The card is charged: the order stays as it was paid, the
                // redemption with it, and the charge is kept for it.
                ShowNotice(owner, Settlement::ChargedNotWrittenText(z.Betrag_Gesamt));
                m_till.LoadBestellungen();
            } else {
                ShowNotice(owner, Settlement::ErrorText());
                undo();
            }
            return;
        }
        print(RechnungID);
        m_settlement.ClearBestellung(Settlement::Entry::Gutschein);
    } catch (...) {
        try {
            undo();
        } catch (const std::exception &) {
            // The first error is the one the cashier is told about.
        }
        throw;
    }
}

void VoucherPayment::payOutGutschein()
{
    GlobalData &g = G();
    QWidget *owner = m_till.owner();
    if (m_till.positionCount() > 0) {
        ShowNotice(owner, QStringLiteral("Sie müssen zuerst die Positionen abrechnen, bevor Sie den Gutschein "
                                      "einlösen können."));
        return;
    }
    const std::optional<Voucher> voucher = askVoucher(owner);
    if (!voucher)
        return;

    g.ArtikelRecord = voucherArtikel(QStringLiteral("401-Entnahme"), QStringLiteral("Gutscheinauszahlung"),
                                     QStringLiteral("Gutscheinauszahlung"), QString(), QStringLiteral("x"),
                                     voucher->Betrag, Currency());
    // Without its position nothing is paid out: the voucher keeps its
    // balance, no receipt is written and the drawer stays shut.
    const qint32 position = bookPosition();
    if (position == 0)
        return;

    ZahlungRecordType &z = g.ZahlungRecord;
    z.Bezahlt = 0;
    // The withdrawal's total is its line as the till shows it.
    z.Betrag_Gesamt = Settlement::OrderTotal();
    z.Betrag_Gegeben = Currency();
    z.Betrag_Zurueck = Currency();
    z.ZahlArt = QStringLiteral("ENTNAHME");
    // A payout is never a card payment.
    z.KartenTyp.clear();

    qint32 RechnungID = 0;
    bool changed = false;
    {
        // The voucher and its receipt are one write; its error box comes
        // after the rollback, so no till waits while it is open.
        vtr::db::Transaction transaction(db());
        try {
            if (!debitVoucher(*voucher, Currency())) {
                changed = true;
            } else {
                RechnungID = m_till.SaveRechnung();
                if (RechnungID != 0)
                    transaction.commit();
            }
        } catch (const std::exception &e) {
            transaction.rollback();
            RechnungID = 0;
            ShowErrorMessage(owner, e, QStringLiteral("frmKasse"));
        }
    }
    vtr::ui::doEvents();
    if (RechnungID != 0) {
        // Printed after the commit: the withdrawal stands whatever the print.
        m_till.OpenKassenLade();
        print(RechnungID);
    } else {
        ShowNotice(owner, changed ? changedElsewhereText()
                               : QStringLiteral("Beim Erstellen des Beleges ist ein Fehler aufgetreten."));
        m_removePosition(position);
    }
    m_settlement.ClearBestellung(Settlement::Entry::Auszahlung);
}
