/*
 * Takes the stored rows of a till's open order through payment, writing of the sale, receipt and
 * close. Each path fills the shared G().ZahlungRecord first, because SaveRechnung builds the sale
 * from it; a RechnungID of 0 ends the path with the order reloaded, anything else leads to
 * printByDruckModus and then ClearBestellung. A Run guard spans each path, since dialogs and
 * doEvents let further clicks in. The card path also keeps a confirmed terminal charge in
 * m_openCharge and mirrors it to a file, so that a charge without a written sale outlives a
 * failure or a restart and is asked about before the card is charged again.
 */
#include "app/till/window/Settlement.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/PrintedSums.h"
#include "app/till/window/frmKasse.h"
#include "app/till/sale/SaleWriter.h"
#include "app/till/dialogs/frmKasseTotal.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/terminal/PaymentTerminal.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"

#include <QFile>

using vtr::Currency;
using vtr::text::vbFormat;

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The function-local static is built on first use, so a question can be installed from any
// start-up code without depending on the order in which globals are initialised.
PrintTargetQuestion &printTargetQuestion()
{
    static PrintTargetQuestion question;
    return question;
}

// Turns a closed database into an exception instead of a null dereference. Inside PayBar, PayKarte
// and OfferKeptCharge it ends as an error box; callers of the public OrderTotal must be ready to
// catch it themselves.
vtr::db::Database &db()
{
    if (!G().Datenbank)
        throw vtr::AppError(91, QStringLiteral("frmKasse"),
                            QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
    return *G().Datenbank;
}

// The ids of this till's open positions.
QList<qint32> openPositionIds()
{
    QList<qint32> ids;
    for (const OpenOrderRow &row : ReadOpenOrder(db(), G().SitzungRecord.Maschine))
        ids << row.ID;
    return ids;
}

void reportUnexpected(QWidget *owner, const std::exception &e)
{
    ShowErrorMessage(owner, e, QStringLiteral("frmKasse"));
}

} // namespace

void setPrintTargetQuestion(PrintTargetQuestion question)
{
    // An empty function is a valid value here: AskPrintTarget tests for it and then falls back to
    // DruckModus 0.
    printTargetQuestion() = std::move(question);
}

void AskPrintTarget(QWidget *owner)
{
    if (printTargetQuestion()) {
        printTargetQuestion()(owner);
        return;
    }
    // The dialog sets DruckModus to 0 when it opens; closed at once, that
    // is what it leaves.
    G().DruckModus = 0;
}

// m_owner is taken from the flag before the body sets it, so the first Run becomes the owner and
// one made while it lives does not.
Settlement::Run::Run(Settlement &settlement) : m_settlement(settlement), m_owner(!settlement.m_running)
{
    if (m_owner)
        m_settlement.m_running = true;
}

Settlement::Run::~Run()
{
    // Only the owner clears the flag. A refused Run that goes out of scope must leave it set, or
    // the settlement still running would lose its protection.
    if (m_owner)
        m_settlement.m_running = false;
}

Currency Settlement::OrderTotal()
{
    const GlobalData &g = G();
    return StoredOrderTotal(db(), g.SitzungRecord.Maschine, vtr::AmountDecimals(g.DecimalStellen, g.RoundDecimal));
}

// This getter can read the database, drop the charge and delete its file, because the order may
// have been voided or parked since the last look. The reference points at the member itself, so
// copy the value before calling anything that may reset it.
const std::optional<Settlement::OpenCharge> &Settlement::openCharge() const
{
    dropForeignCharge();
    return m_openCharge;
}

// Keeps the charge as long as at least one of its positions is still open. With Positionen 11,12
// and open rows 12,15 it stays; with only row 15 open it is dropped and the file removed. A charge
// without positions matches nothing and is dropped as well. Const because openCharge() calls it,
// hence the mutable member.
void Settlement::dropForeignCharge() const
{
    // Without a database nobody can tell whether the order is still open, so the charge is kept
    // rather than lost.
    if (!m_openCharge || !G().Datenbank)
        return;
    const QList<qint32> open = openPositionIds();
    for (qint32 id : m_openCharge->Positionen)
        if (open.contains(id))
            return;
    m_openCharge.reset();
    storeCharge();
}

// DBPfad is joined without a separator and so has to end with one. With DBPfad "C:/data/" and a
// Maschine "KASSE1" that fileNamePart leaves as it is, the result is
// "C:/data/kartenzahlung-KASSE1.txt".
QString Settlement::KeptChargeFile()
{
    const GlobalData &g = G();
    return g.DBPfad + QStringLiteral("kartenzahlung-") + vtr::db::Database::fileNamePart(g.SitzungRecord.Maschine)
           + QStringLiteral(".txt");
}

// Has to be called after every change of m_openCharge, or a restart would offer an outdated
// charge. A charge that cannot be saved throws error 75, but m_openCharge stays set, so the
// running program still knows of it.
void Settlement::storeCharge() const
{
    const QString path = KeptChargeFile();
    if (!m_openCharge) {
        QFile::remove(path);
        return;
    }
    QStringList ids;
    for (qint32 id : m_openCharge->Positionen)
        ids << QString::number(id);
    // One key=value pair per line, read back by OfferKeptCharge; the keys must match there. The
    // amount is stored as the raw integer of Currency, so it returns exactly, without decimal
    // separators or rounding. Two positions give "Positionen=11,12".
    const QString text = QStringLiteral("Maschine=") + G().SitzungRecord.Maschine + QLatin1Char('\n')
                         + QStringLiteral("Betrag=") + QString::number(m_openCharge->Betrag.raw()) + QLatin1Char('\n')
                         + QStringLiteral("KartenName=") + m_openCharge->KartenName + QLatin1Char('\n')
                         + QStringLiteral("Positionen=") + ids.join(QLatin1Char(',')) + QLatin1Char('\n');
    if (!vtr::text::replaceFile(path, text.toUtf8()))
        throw vtr::AppError(75, QStringLiteral("frmKasse"),
                            QStringLiteral("Die Kartenzahlung kann nicht vorgemerkt werden: ") + path);
}

void Settlement::OfferKeptCharge()
{
    try {
        QFile file(KeptChargeFile());
        // No file is the normal case: there is no charge to offer.
        if (!file.open(QIODevice::ReadOnly))
            return;
        OpenCharge kept;
        QString maschine;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            // Splitting at the first "=" lets a card name contain further ones. Lines without "=",
            // such as the empty piece after the last line break, are skipped.
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            const QString key = line.left(eq), value = line.mid(eq + 1);
            if (key == QLatin1String("Maschine"))
                maschine = value;
            else if (key == QLatin1String("Betrag"))
                kept.Betrag = Currency::fromRaw(value.toLongLong());
            else if (key == QLatin1String("KartenName"))
                kept.KartenName = value;
            else if (key == QLatin1String("Positionen"))
                for (const QString &id : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                    kept.Positionen << id.toInt();
        }
        // Closed before dropForeignCharge may remove the same file, as Windows can refuse to
        // delete a file that is still open.
        file.close();
        // The name inside the file decides, not just the file name. A file of another till is left
        // untouched and its charge is not taken over.
        if (maschine != G().SitzungRecord.Maschine)
            return;
        m_openCharge = kept;
        dropForeignCharge(); // its order was written or is gone: nothing to offer
        if (!m_openCharge)
            return;
        const vtr::ui::Answer answer = vtr::ui::msgBox(
            QStringLiteral("Bei der letzten Abrechnung an dieser Kasse wurde die Karte mit ")
                + vbFormat(kept.Betrag, QStringLiteral("###0.00"))
                + QStringLiteral(" € belastet, die Rechnung aber nicht erstellt.") + CrLf + CrLf
                + QStringLiteral("Ja: Rechnung jetzt aus der offenen Bestellung mit dieser Kartenzahlung erstellen.")
                + CrLf
                + QStringLiteral("Nein: Die Zahlung bleibt vorgemerkt; bei der nächsten Kartenzahlung wird "
                                 "nachgefragt."),
            vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, SystemMessageTitle, 1, m_till.owner());
        // On any other answer m_openCharge and the file both stay, and ChargeTerminal asks again
        // at the next card payment.
        if (answer == vtr::ui::Answer::Yes)
            writeKeptCharge();
    } catch (const std::exception &e) {
        reportUnexpected(m_till.owner(), e);
    }
}

void Settlement::writeKeptCharge()
{
    Run run(*this);
    if (!run || !m_openCharge)
        return;
    // A copy, because m_openCharge can change while SaveRechnung and doEvents run, and the failure
    // text below still needs the amount.
    const OpenCharge charge = *m_openCharge;
    ZahlungRecordType &z = G().ZahlungRecord;
    z.Bezahlt = 0;
    // The sale gets the amount the card was really charged with, not a newly computed order total,
    // so that sale and card booking agree.
    z.Betrag_Gesamt = charge.Betrag;
    z.Betrag_Gegeben = charge.Betrag;
    z.Betrag_Zurueck = Currency();
    z.ZahlArt = QStringLiteral("KARTE");
    z.KartenTyp = charge.KartenName;
    const qint32 RechnungID = m_till.SaveRechnung();
    vtr::ui::doEvents();
    // The kept charge is not touched here: the sale is still missing, so the next card payment
    // must be able to find it.
    if (RechnungID == 0) {
        ShowNotice(m_till.owner(), ChargedNotWrittenText(charge.Betrag));
        m_till.LoadBestellungen();
        return;
    }
    printByDruckModus(RechnungID, true);
    ClearBestellung(Entry::Karte);
}

// Reads German notation, so "12,35" gives 12.35. Text that is no number, an empty one included,
// throws a type mismatch instead of counting as zero.
Currency Settlement::ShownTotalValue(const QString &text)
{
    const auto value = vtr::text::parseGermanNumber(text);
    if (!value)
        throw vtr::AppError(vtr::err::TypeMismatch, QStringLiteral("frmKasse"), QStringLiteral("Typen unverträglich"));
    return Currency::fromDouble(*value);
}

// payKarte writes this same value into the sale. Halves go to the even digit: 12.345 is charged as
// 12.34, 12.355 as 12.36.
Currency Settlement::TerminalAmount(Currency total)
{
    return total.rounded(2);
}

QString Settlement::ErrorText()
{
    return QStringLiteral("Beim Erstellen der Rechnung ist ein Fehler aufgetreten.");
}

QString Settlement::ChargedNotWrittenText(Currency charged)
{
    return ErrorText() + CrLf + CrLf + QStringLiteral("Die Karte wurde bereits mit ")
           + vbFormat(charged, QStringLiteral("###0.00")) + QStringLiteral(" € belastet. Die Bestellung bleibt offen; "
                                                                           "beim nächsten Versuch wird vor einer "
                                                                           "erneuten Belastung nachgefragt.");
}

QString Settlement::ManualCardText(Currency total, const QString &vkPreisFormat)
{
    return QStringLiteral("OK, Zahlung erfolgt mit Kreditkarte!") + CrLf + CrLf + QStringLiteral("Gesamtsumme: ")
           + vbFormat(total, vkPreisFormat) + QStringLiteral(" €") + CrLf + CrLf
           + QStringLiteral("Buchen Sie diesen Betrag jetzt über das Zahlungsverkehrsterminal. Warten Sie bis der "
                            "Betrag gebucht wurde und bestätigen Sie mit OK.");
}

void Settlement::SetLCDBetrag(CustomerDisplay::Payment payment, const QString &shownTotal, Currency total)
{
    // A display that cannot be opened is skipped inside; a write that fails
    // is the caller's unexpected error.
    m_till.display().ShowAmountToPay(payment, shownTotal, total);
}

// ---------------------------------------------------------------------------
// Cash

void Settlement::PayBar()
{
    // The pad and the writer let window events run; a click or key that
    // arrives meanwhile must not start a second settlement of the same order.
    Run run(*this);
    if (!run)
        return;
    // The Run lives outside the try block, so it still holds while the error box is open and no
    // second settlement can start behind it.
    try {
        payBar();
    } catch (const std::exception &e) {
        reportUnexpected(m_till.owner(), e);
    }
}

void Settlement::payBar()
{
    if (m_till.positionCount() == 0)
        return;
    GlobalData &g = G();
    m_till.moveMousePointerAway();

    // What the sale writes is what the order holds: the stored rows, not
    // the label.
    const Currency total = OrderTotal();
    const QString shown = vbFormat(total, vtr::AmountTextPattern());
    ZahlungRecordType &z = g.ZahlungRecord;
    // Must be cleared before the pad opens: a 0 left afterwards is read as a payment the cashier
    // broke off.
    z.Bezahlt = 0;
    z.Betrag_Gesamt = g.RoundDecimal ? ShownTotalValue(vbFormat(total, QStringLiteral("###0.00"))) : total;
    z.Betrag_Gegeben = Currency();
    z.Betrag_Zurueck = Currency();
    z.ZahlArt.clear();
    // Kept because Betrag_Gesamt may be overwritten below, while ClearBestellung can show this
    // first amount in the total field after the sale.
    m_gesamtCopy = z.Betrag_Gesamt;

    SetLCDBetrag(CustomerDisplay::Payment::Cash, shown, total);
    m_till.OpenKassenLade();
    vtr::ui::doEvents();

    if (!g.ShowWechselgeldDialog) {
        // Paid exactly: the total as shown, not rounded.
        z.Betrag_Gesamt = total;
        z.Betrag_Gegeben = total;
        z.Betrag_Zurueck = Currency();
        z.ZahlArt = QStringLiteral("BAR");
        z.KartenTyp.clear();
    } else {
        {
            // The inner block destroys the pad before the sale is written.
            frmKasseTotal pad(m_till.owner());
            vtr::ui::runModal(pad);
        }
        if (z.Bezahlt == 0) {
            // The payment was broken off, so the amount to pay has to leave the customer display.
            // The count is asked again because events ran while the pad was open.
            if (m_till.positionCount() > 0)
                m_till.showSelectedPosition();
            else
                m_till.display().SetLCDDefault();
            return;
        }
    }

    const qint32 RechnungID = m_till.SaveRechnung();
    vtr::ui::doEvents();
    // Nothing was written, so ClearBestellung is skipped and the order is reloaded for another
    // try.
    if (RechnungID == 0) {
        ShowNotice(m_till.owner(), ErrorText());
        m_till.LoadBestellungen();
        return;
    }
    printByDruckModus(RechnungID, false);
    ClearBestellung(Entry::Bar);
}

// ---------------------------------------------------------------------------
// Card

void Settlement::PayKarte(const QString &KartenTyp)
{
    Run run(*this);
    if (!run)
        return;
    try {
        payKarte(KartenTyp);
    } catch (const std::exception &e) {
        reportUnexpected(m_till.owner(), e);
    }
}

// Both ways of card payment meet at SaveRechnung. By hand, the cashier's OK is the confirmation
// and the menu's KartenTyp is stored; on the terminal, ChargeTerminal must return true first and
// supplies the card name.
void Settlement::payKarte(const QString &KartenTyp)
{
    if (m_till.positionCount() == 0)
        return;
    GlobalData &g = G();
    const Currency total = OrderTotal();
    const QString shown = vbFormat(total, vtr::AmountTextPattern());
    ZahlungRecordType &z = g.ZahlungRecord;
    z.Bezahlt = 0;
    z.Betrag_Gesamt = total;
    z.Betrag_Gegeben = total;
    z.Betrag_Zurueck = Currency();
    z.ZahlArt = QStringLiteral("KARTE");
    z.KartenTyp.clear();

    SetLCDBetrag(CustomerDisplay::Payment::Card, shown, total);

    bool charged = false;
    if (!g.ZVTEnabled) {
        const vtr::ui::Answer answer =
            vtr::ui::msgBox(ManualCardText(total, vtr::AmountTextPattern()), vtr::ui::Buttons::OKCancel,
                            vtr::ui::Icon::Information, QStringLiteral("Kreditkartenbuchung..."), 1, m_till.owner());
        if (answer != vtr::ui::Answer::OK)
            return;
        z.KartenTyp = KartenTyp;
    } else {
        // The sale is written with the amount the card was charged with.
        const Currency amount = TerminalAmount(total);
        m_till.moveMousePointerAway();
        QString kartenName;
        // False means no sale may be written: the terminal refused, or the cashier declined in the
        // question about an earlier charge.
        if (!ChargeTerminal(amount, kartenName)) {
            m_till.LoadBestellungen();
            return;
        }
        // Decides which failure text appears below: once the terminal has charged, the cashier
        // must learn that the money is already taken.
        charged = true;
        z.Betrag_Gesamt = amount;
        z.Betrag_Gegeben = amount;
        z.KartenTyp = kartenName;
    }

    const qint32 RechnungID = m_till.SaveRechnung();
    vtr::ui::doEvents();
    if (RechnungID == 0) {
        ShowNotice(m_till.owner(), charged ? ChargedNotWrittenText(z.Betrag_Gesamt) : ErrorText());
        m_till.LoadBestellungen();
        return;
    }
    printByDruckModus(RechnungID, true);
    ClearBestellung(Entry::Karte);
}

bool Settlement::ChargeTerminal(Currency amount, QString &kartenName)
{
    GlobalData &g = G();
    // Run first, so that a charge whose order is gone does not raise a question about the present
    // order.
    dropForeignCharge();
    if (m_openCharge) {
        // The card was charged before but the sale was never written. The
        // cashier decides whether that charge pays this order; the card is
        // never charged twice without being asked.
        const QString earlier = vbFormat(m_openCharge->Betrag, QStringLiteral("###0.00")) + QStringLiteral(" €");
        // An equal amount can pay this order, so Yes takes the kept charge over and No charges
        // again. With 20.00 kept and 25.00 due it cannot, so the other branch only asks whether to
        // charge the 25.00, and anything but Yes stops.
        if (m_openCharge->Betrag == amount) {
            const vtr::ui::Answer answer = vtr::ui::msgBox(
                QStringLiteral("Für diese Bestellung wurde die Karte bereits mit ") + earlier
                    + QStringLiteral(" belastet, die Rechnung aber nicht erstellt.") + CrLf + CrLf
                    + QStringLiteral("Ja: Rechnung mit dieser Kartenzahlung erstellen (keine erneute Belastung).")
                    + CrLf + QStringLiteral("Nein: Karte erneut belasten."),
                vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, SystemMessageTitle, 1, m_till.owner());
            if (answer == vtr::ui::Answer::Yes) {
                kartenName = m_openCharge->KartenName;
                // The terminal is not called. The kept charge stays until ClearBestellung, so a
                // sale that fails once more can still be tried again.
                return true;
            }
        } else {
            const vtr::ui::Answer answer = vtr::ui::msgBox(
                QStringLiteral("Eine frühere Kartenzahlung über ") + earlier
                    + QStringLiteral(" wurde nicht verbucht.") + CrLf + CrLf
                    + QStringLiteral("Soll die Karte jetzt mit ")
                    + vbFormat(amount, QStringLiteral("###0.00")) + QStringLiteral(" € belastet werden?"),
                vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, SystemMessageTitle, 2, m_till.owner());
            if (answer != vtr::ui::Answer::Yes)
                return false;
        }
        m_openCharge.reset();
        storeCharge();
    }
    if (!g.ZVTObjekt)
        throw vtr::AppError(91, QStringLiteral("frmKasse"),
                            QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
    // A refused payment leaves before anything is remembered, so no charge is kept for money that
    // was not taken.
    if (!g.ZVTObjekt->Bezahlen(amount))
        return false;
    // Remembered before anything else can fail: from here on the card is
    // charged.
    m_openCharge = OpenCharge{amount, QString(), openPositionIds()};
    storeCharge();
    kartenName = g.ZVTObjekt->KartenName();
    m_openCharge->KartenName = kartenName;
    // Saved a second time to add the card name, which a sale written after a restart takes as its
    // KartenTyp.
    storeCharge();
    return true;
}

// ---------------------------------------------------------------------------
// Printing and close

void Settlement::printTo(qint32 RechnungID, qint32 mode)
{
    switch (mode) {
    case 2:
        m_till.Print_Formular(RechnungID, QString::fromLatin1(QuittungVorlage), 0);
        break;
    case 1:
        // A till set up for the direct receipt printer has no Windows
        // receipt printer to print to.
        if (G().PrintDirectIO)
            m_till.Print_BON_Direct(RechnungID);
        else
            m_till.Print_BON(RechnungID);
        break;
    // Mode 0, the cashier's choice of no receipt, ends here, as does any other value without a
    // case.
    default:
        break;
    }
}

void Settlement::printByDruckModus(qint32 RechnungID, bool hourglass)
{
    GlobalData &g = G();
    if (g.DruckModus == 3) {
        // Mode 3 means "ask each time", but the question writes its answer into the same
        // DruckModus. The 3 is put back before printing, so the next sale asks again; with an
        // answer of 1, this receipt prints by mode 1 and DruckModus is 3 afterwards.
        const qint32 remembered = g.DruckModus;
        AskPrintTarget(m_till.owner());
        // Set only after the question, so the cashier answers it with the normal pointer.
        // ClearBestellung sets the pointer back for card sales.
        if (hourglass)
            vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
        const qint32 chosen = g.DruckModus;
        g.DruckModus = remembered;
        printTo(RechnungID, chosen);
        return;
    }
    if (hourglass)
        vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    printTo(RechnungID, g.DruckModus);
}

// Call it only once the sale is written: it forgets a kept charge and brings back the walk-in
// customer. The order of steps matters, as the reload follows the requery and the customer reset,
// and the cash entry's total and focus come last.
void Settlement::ClearBestellung(Entry entry)
{
    GlobalData &g = G();
    // The order is settled (or was none): a charge kept for it is done.
    // Its rows went with the sale's own transaction; a position booked
    // since then stays.
    if (m_openCharge) {
        m_openCharge.reset();
        storeCharge();
    }
    m_till.requeryOrder();
    // A payout keeps the customer chosen for the order; the other entries go back to the walk-in
    // customer.
    if (entry != Entry::Auszahlung) {
        frmKasse::ResetKunde();
        // After a sale the second name line goes too.
        g.SitzungRecord.Name_2.clear();
        m_till.WriteKundenZeile();
    }
    if (entry != Entry::Dokument)
        m_till.moveMousePointerAway();
    m_till.LoadBestellungen();
    if (entry == Entry::Karte || entry == Entry::Dokument)
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    if (g.AbfrageLoginProOrder)
        m_till.ChangeBenutzer();
    if (entry == Entry::Bar) {
        // Done after LoadBestellungen, so that the reload cannot replace the amount just paid in
        // the total field.
        if (g.EnabledAutoClose)
            m_till.setShownTotal(vbFormat(m_gesamtCopy, vtr::AmountTextPattern()));
        vtr::ui::doEvents();
        m_till.FocusInput();
    }
}
