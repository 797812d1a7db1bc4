/*
 * Turns the open order into an offer, an invoice or a delivery note, offers to print it and closes
 * the order. CreateSettlementDocument takes the same Settlement::Run as the cash and card
 * payments, so none of them can overlap. Inside it, createDocument picks texts and layout by kind,
 * has the matching writer store the document and acts on the id: -1 and 0 leave the order open,
 * any other id leads to the print question and ClearBestellung.
 */
#include "app/till/window/SettlementDocuments.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/till/sale/SaleWriter.h"
#include "app/till/window/Settlement.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"

namespace {

// The pointers refer to string literals, which live as long as the program, so the struct can be
// returned by value.
struct DocumentTexts {
    const char *kundeFehlt;
    const char *fehler;
    const char *druckTitel;
    const char *druckFrage;
    const char *vorlage;
    int art;
};

DocumentTexts textsOf(SettlementDocument kind)
{
    switch (kind) {
    case SettlementDocument::Angebot:
        return {"Sie müssen ein Kunden für das Angebot auswählen.",
                "Beim Erstellen des Angebots ist ein Fehler aufgetreten.", "Angebot drucken...",
                "Möchten Sie das Angebot jetzt ausdrucken?", "Angebot.pld", 1};
    case SettlementDocument::Rechnung:
        return {"Sie müssen ein Kunden für die Rechnung auswählen.",
                "Beim Erstellen der Rechnung ist ein Fehler aufgetreten.", "Rechnung drucken...",
                "Möchten Sie die Rechnung jetzt ausdrucken?", "Rechnung.pld", 0};
    // Leaves the switch for the return below it, so the function gives a result on every path.
    case SettlementDocument::Lieferschein:
        break;
    }
    return {"Sie müssen ein Kunden für den Lieferschein auswählen.",
            "Beim Erstellen des Lieferscheins ist ein Fehler aufgetreten.", "Lieferschein drucken...",
            "Möchten Sie den Lieferschein jetzt ausdrucken?", "Lieferschein.pld", 2};
}

qint32 writeDocument(SettlementDocument kind, SettlementTill &till)
{
    switch (kind) {
    case SettlementDocument::Angebot:
        return WriteAngebot(DocumentWriterInput::fromTill(till.owner()));
    case SettlementDocument::Rechnung:
        // SaveRechnung works from ZahlungRecord, which createDocument must have filled before this
        // call.
        return till.SaveRechnung();
    case SettlementDocument::Lieferschein:
        break;
    }
    return WriteLieferung(DocumentWriterInput::fromTill(till.owner()));
}

void createDocument(SettlementDocument kind, SettlementTill &till, Settlement &settlement)
{
    if (till.positionCount() == 0)
        return;
    GlobalData &g = G();
    const DocumentTexts t = textsOf(kind);
    // Only the invoice is checked for a customer here and needs payment data, as it is written as
    // a sale like cash and card.
    if (kind == SettlementDocument::Rechnung) {
        if (g.SitzungRecord.KundenID == 0) {
            vtr::ui::msgBox(QString::fromUtf8(t.kundeFehlt), vtr::ui::Buttons::OK, vtr::ui::Icon::Critical,
                            SystemMessageTitle, 1, till.owner());
            return;
        }
        const vtr::Currency total = Settlement::OrderTotal();
        ZahlungRecordType &z = g.ZahlungRecord;
        z.Betrag_Gesamt = total;
        z.Betrag_Gegeben = total;
        z.Betrag_Zurueck = vtr::Currency();
        z.KartenTyp.clear();
        z.ZahlArt = QStringLiteral("RECHNUNG_OFFEN");
    }

    const qint32 id = writeDocument(kind, till);
    vtr::ui::doEvents();
    // Tested apart from 0 so that the cashier does not get a second message.
    if (id == -1)
        return; // the writer has told the cashier
    if (id == 0) {
        ShowNotice(till.owner(), QString::fromUtf8(t.fehler));
        till.LoadBestellungen();
        return;
    }
    if (vtr::ui::msgBox(QString::fromUtf8(t.druckFrage), vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question,
                        QString::fromUtf8(t.druckTitel), 1, till.owner())
        == vtr::ui::Answer::Yes) {
        vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
        till.Print_Formular(id, QString::fromLatin1(t.vorlage), t.art);
        vtr::ui::doEvents();
    }
    // Reached whether or not the cashier prints: the document is stored, so the order is finished.
    // The Dokument entry also sets the hourglass back to the normal pointer.
    settlement.ClearBestellung(Settlement::Entry::Dokument);
}

} // namespace

void CreateSettlementDocument(SettlementDocument kind, SettlementTill &till, Settlement &settlement)
{
    // The writer and the print let window events run; a second click must
    // not write the same order twice.
    Settlement::Run run(settlement);
    if (!run)
        return;
    try {
        createDocument(kind, till, settlement);
    } catch (const std::exception &e) {
        // The pointer may still show the hourglass of the print.
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(till.owner(), e, QStringLiteral("frmKasse"));
    }
}
