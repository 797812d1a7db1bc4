#include "app/till/frmKasseBenutzerWechsel.h"

#include "app/contacts/frmWarenAnkauf.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/kit/WindowOpeners.h"
#include "app/till/frmDesktopLogin.h"
#include "app/till/frmKasse.h"
#include "app/till/frmKasseArtikelSuche.h"
#include "app/till/frmKasseKundenSuche.h"
#include "components/bars/VTRNStatusBar.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"

#include <QLineEdit>

namespace {

// Runs one procedure of the till; an unexpected error ends it with the box.
template <typename F>
void guarded(frmKasse &kasse, F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        ShowTillErrorMessage(&kasse, e, QStringLiteral("frmKasse"));
    }
}

void showWindow(const std::function<void(QWidget *)> &window, frmKasse &kasse)
{
    if (window)
        window(&kasse);
    else
        ShowNotYetAvailable(&kasse);
}

void showDocument(const std::function<void(SettlementTill &)> &window, frmKasse &kasse, SettlementTill &till)
{
    if (window)
        window(till);
    else
        ShowNotYetAvailable(&kasse);
}

// Offers and delivery notes have put their lines into the open order and
// their customer into SitzungRecord.
void refreshAfterDocument(frmKasse &kasse)
{
    kasse.rsBestellung.requery();
    kasse.WriteKundenZeile();
    kasse.LoadBestellungen();
}

// The flag stays raised exactly as long as the dialog shows, also when
// showing it fails.
struct BenutzerWechselFlag {
    BenutzerWechselFlag() { G().BenutzerWechselAktiv = true; }
    ~BenutzerWechselFlag() { G().BenutzerWechselAktiv = false; }
};

} // namespace

KasseFenster &kasseFenster()
{
    // The till's own searches are built in; the other windows plug in.
    static KasseFenster f = [] {
        KasseFenster k;
        k.KundenSuche = [](QWidget *owner) { RunKundenSuche(owner); };
        k.ArtikelSuche = [](QWidget *owner) { RunArtikelSuche(owner, G().ArtikelRecord.Nummer); };
        k.WarenAnkauf = &RunWarenAnkauf;
        return k;
    }();
    return f;
}

KasseDokumentFenster &kasseDokumentFenster()
{
    static KasseDokumentFenster f;
    return f;
}

void KasseChangeBenutzer(frmKasse &kasse)
{
    if (!G().BenutzerWechsel)
        return;
    guarded(kasse, [&] {
        {
            BenutzerWechselFlag flag;
            frmDesktopLogin dialog(&kasse);
            vtr::ui::runModal(dialog);
        }
        const SitzungRecordType &s = G().SitzungRecord;
        kasse.mainStatusBar->setPanelUser(s.Vorname + QLatin1Char(' ') + s.Name);
    });
}

void KasseSelectKunde(frmKasse &kasse)
{
    if (!G().Kunden)
        return;
    guarded(kasse, [&] {
        frmKasse::ResetKunde();
        G().SitzungRecord.Name_2.clear();
        G().SitzungRecord.Status = 0;
        showWindow(kasseFenster().KundenSuche, kasse);
        kasse.moveMousePointerAway();
        if (G().SitzungRecord.Status != 0) {
            kasse.WriteKundenZeile();
            kasse.LoadBestellungen();
        }
    });
}

void KasseSearchArtikel(frmKasse &kasse)
{
    guarded(kasse, [&] {
        ArtikelRecordType &a = G().ArtikelRecord;
        a = ArtikelRecordType{};
        a.New = false;
        a.OK = 0;
        a.Nummer = kasse.txtInput->text();
        a.Name = kasse.txtInput->text();
        a.Menge = 1;
        a.Einheit = QStringLiteral("Stück");
        a.Aktiv = true;
        a.LagerAktiv = true;
        a.IstBestand = 0;
        showWindow(kasseFenster().ArtikelSuche, kasse);
        kasse.moveMousePointerAway();
        if (G().ArtikelRecord.OK != 0) {
            kasse.txtInput->setText(G().ArtikelRecord.Nummer);
            kasse.cmdEnter_Click();
        } else {
            kasse.txtInput->clear();
            kasse.txtMal->clear();
        }
    });
}

void KasseShowAngebote(frmKasse &kasse, SettlementTill &till)
{
    if (!G().AngebotsHistorie)
        return;
    guarded(kasse, [&] {
        showDocument(kasseDokumentFenster().Angebote, kasse, till);
        refreshAfterDocument(kasse);
    });
}

void KasseShowLieferscheine(frmKasse &kasse, SettlementTill &till)
{
    if (!G().LieferscheinHistorie)
        return;
    guarded(kasse, [&] {
        showDocument(kasseDokumentFenster().Lieferscheine, kasse, till);
        refreshAfterDocument(kasse);
    });
}

void KasseShowReklamation(frmKasse &kasse, SettlementTill &till)
{
    if (!G().Warenrueckgabe)
        return;
    guarded(kasse, [&] {
        if (G().SitzungRecord.R_RechnungEdit)
            showDocument(kasseDokumentFenster().Reklamation, kasse, till);
        else
            vtr::ui::msgBox(QStringLiteral("Sie besitzen nicht die nötigen Rechte um diese Aktion auszuführen."),
                            vtr::ui::Buttons::OK, vtr::ui::Icon::Information, QStringLiteral("Systemmedlung..."), 1,
                            &kasse);
    });
}

void KasseShowRechnungFromLieferschein(frmKasse &kasse, SettlementTill &till)
{
    guarded(kasse, [&] {
        showDocument(kasseDokumentFenster().RechnungFromLieferschein, kasse, till);
        if (G().AbfrageLoginProOrder)
            kasse.ChangeBenutzer();
    });
}

void KasseOpenBonHistorie(frmKasse &kasse, SettlementTill &till)
{
    showDocument(kasseDokumentFenster().BonHistorie, kasse, till);
}

void KasseShowWarenAnkauf(frmKasse &kasse, vtr::print::PrintSurface &printer, vtr::proplist::PropertyList &property)
{
    if (!G().WarenAnkauf)
        return;
    guarded(kasse, [&] {
        if (kasseFenster().WarenAnkauf)
            kasseFenster().WarenAnkauf(&kasse, printer, property);
        else
            ShowNotYetAvailable(&kasse);
    });
}
