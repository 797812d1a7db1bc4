/*
 * Runs the till operations that open another window: changing the cashier, picking a customer,
 * searching an article, and the document and purchase windows. Windows are reached through
 * replaceable function slots in two static tables, and an empty slot ends in a "not yet available"
 * notice. The slots return nothing, so customer and article choices come back through the shared
 * records in G(), which are prepared before the window opens and read after it closes. The till's
 * display is then refreshed through the role interfaces passed in.
 */
#include "app/till/window/frmKasseBenutzerWechsel.h"

#include "app/articles/frmWarenAnkauf.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/kit/WindowOpeners.h"
#include "app/till/dialogs/frmDesktopLogin.h"
#include "app/core/KundenFelder.h"
#include "app/till/window/ArticleEntryTill.h"
#include "app/till/window/InputLine.h"
#include "app/till/window/Settlement.h"
#include "app/till/dialogs/frmKasseArtikelSuche.h"
#include "app/till/dialogs/frmKasseKundenSuche.h"
#include "components/bars/VTRNStatusBar.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"


namespace {

// Runs one procedure of the till; an unexpected error ends it with the box.
template <typename F>
void guarded(QWidget *owner, F &&f)
{
    // An exception skips the rest of the procedure, not just the failing step: when a document
    // window throws, the refresh of the order after it does not run. Only exceptions derived from
    // std::exception are caught here.
    try {
        f();
    } catch (const std::exception &e) {
        ShowTillErrorMessage(owner, e, QStringLiteral("frmKasse"));
    }
}

void showWindow(const std::function<void(QWidget *)> &window, QWidget *owner)
{
    // Calling an empty std::function would throw std::bad_function_call, so the slot is tested
    // first.
    if (window)
        window(owner);
    else
        ShowNotYetAvailable(owner);
}

void showDocument(const std::function<void(SettlementTill &)> &window, SettlementTill &till)
{
    if (window)
        window(till);
    else
        ShowNotYetAvailable(till.owner());
}

// Offers and delivery notes have put their lines into the open order and
// their customer into SitzungRecord.
void refreshAfterDocument(OrderTill &till)
{
    // The requery comes before LoadBestellungen, so that the list is built after the till has been
    // told the order changed. It also runs when the cashier chose nothing, because the document
    // window reports no result.
    till.requeryOrder();
    till.WriteKundenZeile();
    till.LoadBestellungen();
}

// The flag stays raised exactly as long as the dialog shows, also when
// showing it fails.
struct BenutzerWechselFlag {
    BenutzerWechselFlag() { G().BenutzerWechselAktiv = true; }
    ~BenutzerWechselFlag() { G().BenutzerWechselAktiv = false; }
};

} // namespace

// Built on the first call and returned by reference, so a slot assigned by another module stays in
// force for later calls.
KasseFenster &kasseFenster()
{
    // The till's own searches are built in; the other windows plug in.
    static KasseFenster f = [] {
        KasseFenster k;
        k.KundenSuche = [](QWidget *owner) { RunKundenSuche(owner); };
        // The search text is read from ArtikelRecord when the slot is called, so the caller must
        // fill Nummer beforehand.
        k.ArtikelSuche = [](QWidget *owner) { RunArtikelSuche(owner, G().ArtikelRecord.Nummer); };
        k.WarenAnkauf = &RunWarenAnkauf;
        return k;
    }();
    return f;
}

KasseDokumentFenster &kasseDokumentFenster()
{
    // The slots start out empty; until one is assigned, its operation only shows the notice.
    static KasseDokumentFenster f;
    return f;
}

void KasseChangeBenutzer(QWidget *owner, VTRNStatusBar &statusBar)
{
    if (!G().BenutzerWechsel)
        return;
    guarded(owner, [&] {
        {
            // Declared before the dialog and therefore destroyed after it. The inner block ends
            // here on purpose: the flag is down again before the status bar and the area windows
            // are handled.
            BenutzerWechselFlag flag;
            frmDesktopLogin dialog(owner);
            vtr::ui::runModal(dialog);
        }
        const SitzungRecordType &s = G().SitzungRecord;
        statusBar.setPanelUser(s.Vorname + QLatin1Char(' ') + s.Name);
        // The back office on this PC now acts with the new cashier's rights:
        // an area window left open that the cashier has no right to closes.
        const std::pair<Area, bool> areas[] = {
            {Area::Artikel, s.R_Artikel}, {Area::Personal, s.R_Personal},
            {Area::Kunden, s.R_Kunden},   {Area::Berichte, s.R_Berichte}};
        // With R_Kunden false and the other three rights true, for example, only the Kunden window
        // is unloaded.
        for (const auto &[area, right] : areas)
            if (!right)
                UnloadAreaWindow(area);
    });
}

void KasseSelectKunde(OrderTill &till)
{
    if (!G().Kunden)
        return;
    guarded(till.owner(), [&] {
        // The session is set to the standard customer before the search, and Status is zeroed so
        // that a nonzero value afterwards can only come from the search. With Status still 0, the
        // customer line and the order list are not reloaded.
        SetzeStandardkunde(G().SitzungRecord);
        G().SitzungRecord.Name_2.clear();
        G().SitzungRecord.Status = 0;
        showWindow(kasseFenster().KundenSuche, till.owner());
        till.moveMousePointerAway();
        if (G().SitzungRecord.Status != 0) {
            till.WriteKundenZeile();
            till.LoadBestellungen();
        }
    });
}

void KasseSearchArtikel(ArticleEntryTill &entry, InputLineTill &line)
{
    guarded(entry.owner(), [&] {
        ArtikelRecordType &a = G().ArtikelRecord;
        // Clears the shared record so that nothing of the previous article remains. OK starts at 0
        // and serves as the search's answer.
        a = ArtikelRecordType{};
        a.New = false;
        a.OK = 0;
        // The typed text seeds both number and name: with "4711" in the input line, both fields
        // hold "4711" and the built-in search starts with it.
        a.Nummer = entry.inputText();
        a.Name = entry.inputText();
        a.Menge = 1;
        a.Einheit = QStringLiteral("Stück");
        a.Aktiv = true;
        a.LagerAktiv = true;
        a.IstBestand = 0;
        showWindow(kasseFenster().ArtikelSuche, entry.owner());
        entry.moveMousePointerAway();
        if (G().ArtikelRecord.OK != 0) {
            // A hit takes the same path as a typed number: it goes into the input line and Enter
            // is triggered. The quantity field is left untouched here; without a hit both fields
            // are emptied.
            entry.setInputText(G().ArtikelRecord.Nummer);
            line.Enter();
        } else {
            entry.setInputText(QString());
            entry.setQuantityText(QString());
        }
    });
}

void KasseShowAngebote(SettlementTill &till)
{
    if (!G().AngebotsHistorie)
        return;
    guarded(till.owner(), [&] {
        showDocument(kasseDokumentFenster().Angebote, till);
        refreshAfterDocument(till);
    });
}

void KasseShowLieferscheine(SettlementTill &till)
{
    if (!G().LieferscheinHistorie)
        return;
    guarded(till.owner(), [&] {
        showDocument(kasseDokumentFenster().Lieferscheine, till);
        refreshAfterDocument(till);
    });
}

void KasseShowReklamation(SettlementTill &till)
{
    if (!G().Warenrueckgabe)
        return;
    guarded(till.owner(), [&] {
        // Two separate gates: a disabled feature returns silently above, while a cashier without
        // the right gets a message.
        if (G().SitzungRecord.R_RechnungEdit)
            showDocument(kasseDokumentFenster().Reklamation, till);
        else
            vtr::ui::msgBox(QStringLiteral("Sie besitzen nicht die nötigen Rechte um diese Aktion auszuführen."),
                            vtr::ui::Buttons::OK, vtr::ui::Icon::Information, QStringLiteral("Systemmedlung..."), 1,
                            till.owner());
    });
}

void KasseShowRechnungFromLieferschein(SettlementTill &till)
{
    guarded(till.owner(), [&] {
        showDocument(kasseDokumentFenster().RechnungFromLieferschein, till);
        // Goes through the till's own ChangeBenutzer, so an override there takes effect.
        if (G().AbfrageLoginProOrder)
            till.ChangeBenutzer();
    });
}

void KasseOpenBonHistorie(SettlementTill &till)
{
    showDocument(kasseDokumentFenster().BonHistorie, till);
}

void KasseShowWarenAnkauf(QWidget *owner, vtr::print::PrintSurface &printer, vtr::proplist::PropertyList &property)
{
    if (!G().WarenAnkauf)
        return;
    guarded(owner, [&] {
        // This slot takes the printer and the property list as well, so it cannot go through
        // showWindow and repeats the empty test itself.
        if (kasseFenster().WarenAnkauf)
            kasseFenster().WarenAnkauf(owner, printer, property);
        else
            ShowNotYetAvailable(owner);
    });
}
