// The till's pop-up menus, the switches applied to them, the menu dispatch
// and the operations that other parts of the till fill in.
#include "app/till/window/frmKasse.h"

#include "app/closing/AbschlussDruck.h"
#include "app/closing/KassenAbschluss.h"
#include "app/closing/ReportBericht.h"
#include "app/closing/Umsatz.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/till/window/KasseEntryTill.h"
#include "app/till/window/KundenKonto.h"
#include "app/till/sale/OpenOrder.h"
#include "app/till/window/ParkedOrder.h"
#include "app/till/devices/KassenLade.h"
#include "app/till/window/KasseKeys.h"
#include "app/till/window/QuickKeys.h"
#include "app/till/window/PositionEdit.h"
#include "app/till/window/frmKasseBenutzerWechsel.h"
#include "app/till/window/CashSlip.h"
#include "app/till/window/Gutschein.h"
#include "app/till/window/SettlementDocuments.h"
#include "app/till/window/KasseSettlement.h"
#include "app/till/window/VoucherPayment.h"
#include "app/till/window/StornoPosition.h"
#include "app/till/window/frmKassePfand.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Twips.h"

#include <QFrame>
#include <QLineEdit>
#include <QTreeWidget>
#include <QPushButton>

namespace {

// The key must be spelled the same in the tables, in applySwitches and in mainToolBar_ToolClick,
// since they are matched as text. Keys are read as Latin-1 but captions as UTF-8, because captions
// hold umlauts.
struct MenuTool {
    const char *key;
    const char *caption;
};

// The order here is the order in the menu. A new entry also needs a branch in
// mainToolBar_ToolClick, or its click ends at KasseTerminalTool, and a line in applySwitches if it
// is to be switchable. "FileKassenAbschluss" is the one entry without a switch.
const MenuTool FunctionTools[] = {
    {"FileChangeUser", "Benutzerwechsel"},
    {"FileKassenAbschluss", "Kasse abrechnen (Abschluss)"},
    {"FileKassenZwischenBericht", "X-Bon / Zwischenbericht"},
    {"FileShowBestand", "Kassenbestand anzeigen"},
    {"FileECFunction", "EC Terminal Funktionen"},
    {"FileGutschrift", "Gutschrift"},
    {"FileEinlage", "401-Einlage in die Kasse"},
    {"FileEntnahme", "401-Entnahme aus der Kasse"},
    {"FileOpenLade", "Kassenlade öffnen"},
    {"FileLangText", "Langtext bearbeiten"},
    {"FileNewGutschein", "Neuen Gutschein erstellen"},
    {"FileFromGutschein", "Gutschein einlösen"},
    {"FileGutscheinAuszahlung", "Gutscheinbetrag Bar auszahlen"},
    {"FileSaveTemp", "Bestellung parken"},
    {"FileLoadTemp", "geparkte Bestellung abrufen"},
    {"FileReklamation", "Warenrückgabe / Reklamation"},
    {"FileWarenankauf", "Warenankauf (Second Hand / Pfandhaus)"},
    {"FileBonHistorie", "Bon / Rechnungshistorie"},
    {"FileAngebote", "Angebotshistorie"},
    {"FileLieferscheine", "Lieferschein Historie"},
    {"FileArtikelInfo", "Artikelinfo anzeigen"},
};

// mainToolBar_ToolClick has no branches for these keys; they fall through to its last else and
// reach KasseTerminalTool.
const MenuTool ECTools[] = {
    {"ECKassenSchnitt", "Kassenschnitt"},
    {"ECStorno", "Stornieren"},
    {"ECGutschrift", "Gutschrift"},
};

// This menu has no switches for single entries. cmdAuftrag_Click opens it only while the switch
// Auftrag is on.
const MenuTool AuftragTools[] = {
    {"Auftrag_Rechnung", "Auf Rechnung"},
    {"Auftrag_Angebot", "Angebot"},
    {"Auftrag_Lieferschein", "Lieferschein"},
    {"Auftrag_RechnungFromLieferschein", "Neue Rechnung aus Lieferschein"},
    {"Auftrag_AufKundenKonto", "Bestellung auf Kundenkonto buchen"},
    {"Auftrag_KundenKonto", "Kundenkonto abrufen"},
};

// Takes the half-open range from begin to end. The numbers restart at 1 for each band, so only the
// key identifies a tool across the menus.
void addTools(vtr::ui::ToolBar &bar, const QString &band, const MenuTool *begin, const MenuTool *end)
{
    int id = 1;
    for (const MenuTool *t = begin; t != end; ++t) {
        // The EC band holds a "Gutschrift" too; its key differs from the
        // function band's, so one tool list serves both.
        vtr::ui::Tool tool(QString::fromLatin1(t->key), QString::fromUtf8(t->caption), id++);
        // The tool is defined first, because the band then refers to it by its key alone.
        bar.defineTool(tool);
        bar.addToolToBand(band, tool.key);
    }
}

} // namespace

// Must run before applySwitches, which addresses the tools by key, and before loadKartenTypen,
// which fills the card band created here. The bands come first so that the tools have somewhere to
// go.
void frmKasse::defineMenus()
{
    vtr::ui::ToolBar &bar = *mainToolBar;
    bar.addBand(QStringLiteral("popFunction"), QStringLiteral("Funktionen"));
    bar.addBand(QStringLiteral("popECTerminal"), QStringLiteral("EC Terminal"));
    bar.addBand(QStringLiteral("popAuftrag"), QStringLiteral("Auftrag"));
    bar.addBand(QStringLiteral("popKarte"), QStringLiteral("Kartenzahlung"));
    addTools(bar, QStringLiteral("popFunction"), std::begin(FunctionTools), std::end(FunctionTools));
    addTools(bar, QStringLiteral("popECTerminal"), std::begin(ECTools), std::end(ECTools));
    addTools(bar, QStringLiteral("popAuftrag"), std::begin(AuftragTools), std::end(AuftragTools));
    // Takes a copy of the tool, hangs the terminal menu below it and defines it again under the
    // same key. The pointer is used without a test, so this must stay after the function tools are
    // added and "FileECFunction" must stay in their table.
    vtr::ui::Tool ec = *bar.tool(QStringLiteral("FileECFunction"));
    ec.subBand = QStringLiteral("popECTerminal");
    bar.defineTool(ec);
    // The fixed entry of the card menu, with number 1; loadKartenTypen numbers the types from the
    // file from 2.
    vtr::ui::Tool other(QStringLiteral("FileOtherKarte"), QStringLiteral("sonstige Kreditkarte"), 1);
    bar.defineTool(other);
    bar.addToolToBand(QStringLiteral("popKarte"), other.key);
    // One handler serves all four menus and tells them apart by band and key.
    connect(mainToolBar, &vtr::ui::ToolBar::toolClick, this, &frmKasse::mainToolBar_ToolClick);
}

// Menu entries that are switched off disappear, while buttons stay in their place and are only
// disabled, so the button panel keeps its layout.
void frmKasse::applySwitches()
{
    const GlobalData &g = G();
    // BestellungParken governs both parking and fetching an order, and ZVTEnabled the entry that
    // leads to the terminal menu.
    const std::pair<const char *, bool> menuSwitches[] = {
        {"FileChangeUser", g.BenutzerWechsel},
        {"FileKassenZwischenBericht", g.ZwischenBericht},
        {"FileShowBestand", g.KassenBestand},
        {"FileGutschrift", g.Gutschrift},
        {"FileEinlage", g.Kasseneinlage},
        {"FileEntnahme", g.Kassenentnahme},
        {"FileOpenLade", g.Kassenlade},
        {"FileLangText", g.LangText},
        {"FileNewGutschein", g.GutscheinErstellen},
        {"FileFromGutschein", g.GutscheinEinloesen},
        {"FileGutscheinAuszahlung", g.GutscheinAuszahlung},
        {"FileSaveTemp", g.BestellungParken},
        {"FileLoadTemp", g.BestellungParken},
        {"FileReklamation", g.Warenrueckgabe},
        {"FileWarenankauf", g.WarenAnkauf},
        {"FileBonHistorie", g.RechnungsHistorie},
        {"FileAngebote", g.AngebotsHistorie},
        {"FileLieferscheine", g.LieferscheinHistorie},
        {"FileArtikelInfo", g.ArtikelInfo},
        {"FileECFunction", g.ZVTEnabled},
    };
    for (const auto &[key, on] : menuSwitches)
        mainToolBar->setToolVisible(QString::fromLatin1(key), on);
    cmdArtikelPreis->setEnabled(g.FreierArtikelPreis);
    cmdKunde->setEnabled(g.Kunden);
    cmdRabatt->setEnabled(g.Rabatt);
    // Disabling stops only clicks on the button, so cmdAuftrag_Click asks the same switch once
    // more.
    cmdAuftrag->setEnabled(g.Auftrag);
}

// Handles the card band first and returns, then compares the key with each known entry. The keys
// are tested one after another, so each click runs at most one action.
void frmKasse::mainToolBar_ToolClick(const vtr::ui::ToolClick &click)
{
    try {
        // The entries of the card menu carry the card types of "karten.txt";
        // whatever they are called, choosing one pays by card.
        if (click.band == QLatin1String("popKarte")) {
            // The caption becomes the card type, "sonstige Kreditkarte" included, which is the
            // caption of the fixed entry.
            PayKarte(click.caption);
            return;
        }
        const QString &k = click.key;
        const GlobalData &g = G();
        if (k == QLatin1String("FileChangeUser"))
            ChangeBenutzer();
        else if (k == QLatin1String("FileKassenAbschluss"))
            DoKassenAbschluss();
        else if (k == QLatin1String("FileKassenZwischenBericht"))
            PrintZwischenBericht();
        else if (k == QLatin1String("FileShowBestand"))
            ShowUmsatz();
        else if (k == QLatin1String("FileGutschrift"))
            BookGutschrift();
        else if (k == QLatin1String("FileEinlage"))
            BookEinlage();
        else if (k == QLatin1String("FileEntnahme"))
            BookEntnahme();
        else if (k == QLatin1String("FileOpenLade")) {
            // Tested again at the click, although applySwitches already hides the entry; the goods
            // purchase and the receipt history do the same.
            if (g.Kassenlade)
                OpenKassenLade();
        } else if (k == QLatin1String("FileLangText"))
            EditLangText();
        else if (k == QLatin1String("FileNewGutschein"))
            CreateGutschein();
        else if (k == QLatin1String("FileFromGutschein"))
            PayGutschein();
        else if (k == QLatin1String("FileGutscheinAuszahlung"))
            PayOutGutschein();
        else if (k == QLatin1String("FileSaveTemp"))
            ParkBestellung();
        else if (k == QLatin1String("FileLoadTemp"))
            LoadParkedBestellung();
        else if (k == QLatin1String("FileReklamation"))
            ShowReklamation();
        else if (k == QLatin1String("FileWarenankauf")) {
            if (g.WarenAnkauf)
                ShowWarenAnkauf();
        } else if (k == QLatin1String("FileBonHistorie")) {
            if (g.RechnungsHistorie)
                ShowBonHistorie();
        } else if (k == QLatin1String("FileAngebote"))
            ShowAngebote();
        else if (k == QLatin1String("FileLieferscheine"))
            ShowLieferscheine();
        else if (k == QLatin1String("FileArtikelInfo"))
            ShowArtikelInfo();
        else if (k == QLatin1String("Auftrag_Rechnung"))
            CreateRechnung();
        else if (k == QLatin1String("Auftrag_Angebot"))
            CreateAngebot();
        else if (k == QLatin1String("Auftrag_Lieferschein"))
            CreateLieferschein();
        else if (k == QLatin1String("Auftrag_RechnungFromLieferschein"))
            ShowRechnungFromLieferschein();
        else if (k == QLatin1String("Auftrag_AufKundenKonto"))
            BookKundenKonto();
        else if (k == QLatin1String("Auftrag_KundenKonto"))
            LoadKundenKonto();
        else
            KasseTerminalTool(*this, k); // the terminal's own entries; FileECFunction only holds them
    } catch (const std::exception &e) {
        // Errors of the actions end here as a message, because Qt does not support exceptions
        // passing out of a slot into the event loop.
        ShowErrorMessage(this, e, objectName());
    }
}

namespace {
// dx counts from the panel's left edge but y from the top of the window, both in pixels. That fits
// Form_Resize, which moves the panel sideways with the window's width and keeps its top at 90
// twips.
QPoint popupPoint(const QFrame *functionPanel, int dx, int y)
{
    // The designed point, relative to the window, turned into screen pixels.
    const QWidget *window = functionPanel->window();
    // With the panel at x = 800, a dx of 115 and a y of 168 give the window point (915, 168),
    // which is then turned into screen coordinates.
    return window->mapToGlobal(QPoint(functionPanel->x() + dx, y));
}
} // namespace

void frmKasse::cmdFunction_Click()
{
    try {
        // At 15 twips per pixel, 48 is the upper edge of the button: (90 + 630) / 15. If the
        // button moves in buildControls, this point has to move too.
        mainToolBar->popupBand(QStringLiteral("popFunction"), popupPoint(sspFunction_BG, 9, 48), this);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmKasse::cmdAuftrag_Click()
{
    // Returns without a message while the switch is off, so the method also holds when it is not
    // called by the button.
    if (!G().Auftrag)
        return;
    try {
        // 168 is the upper edge of the Auftrag button, (90 + 2430) / 15, and 115 lies one pixel
        // inside its left edge at 1710 / 15 = 114.
        mainToolBar->popupBand(QStringLiteral("popAuftrag"), popupPoint(sspFunction_BG, 115, 168), this);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmKasse::cmdKarte_Click()
{
    try {
        // With the terminal enabled there is no menu: the payment starts at once with an empty
        // card type. Otherwise the cashier picks the type, and mainToolBar_ToolClick passes it to
        // PayKarte.
        if (G().ZVTEnabled) {
            PayKarte(QString());
            return;
        }
        mainToolBar->popupBand(QStringLiteral("popKarte"), popupPoint(sspFunction_BG, 115, 235), this);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmKasse::Form_KeyUp(int KeyCode, int Shift) { KasseKeyUp(*this, KeyCode, Shift); }

// Filled in by the settlement, pads, dialogs and documents of the till.
void frmKasse::PayBar() { m_settlement->settlement().PayBar(); }
// KartenTyp is empty when cmdKarte_Click pays with the terminal enabled. This and the other
// one-line methods use m_settlement without a test, so it must be set before any button, key or
// menu can call them.
void frmKasse::PayKarte(const QString &KartenTyp) { m_settlement->settlement().PayKarte(KartenTyp); }
namespace {
// Makes a short-lived helper for one voucher action. The callbacks hold the window by reference,
// so the object must not outlive it; the callers below use it within a single statement.
VoucherPayment voucherPayment(frmKasse &kasse, KasseSettlement &settlement)
{
    return VoucherPayment(settlement, settlement.settlement(), [&kasse] { return kasse.InsertBestellung(); },
                          [&kasse](qint32 id) {
                              // The position goes from the database first and the list is loaded
                              // after it; the other way round the list would still show the
                              // removed line.
                              RemovePosition(*G().Datenbank, id);
                              kasse.LoadBestellungen();
                          });
}
} // namespace

void frmKasse::PayGutschein() { voucherPayment(*this, *m_settlement).PayGutschein(); }
void frmKasse::PayOutGutschein() { voucherPayment(*this, *m_settlement).PayOutGutschein(); }
// The leading :: in this and the following methods reaches the free function. Without it the name
// would find the member itself, which takes no such arguments.
void frmKasse::CreateGutschein()
{
    ::CreateGutschein({this, &m_settlement->mainPrinter, &m_settlement->mainProperty, [this] { InsertBestellung(); }});
}
// Deposit and withdrawal share one routine, told apart by the CashSlip value. InsertBestellung is
// handed over as a callback, so that the routine can book without knowing the window.
void frmKasse::BookEinlage() { BookCashSlip(CashSlip::Einlage, *m_settlement, [this] { InsertBestellung(); }); }
void frmKasse::BookEntnahme() { BookCashSlip(CashSlip::Entnahme, *m_settlement, [this] { InsertBestellung(); }); }
void frmKasse::ParkBestellung() { ::ParkBestellung(*m_settlement); }
void frmKasse::LoadParkedBestellung() { ::LoadParkedBestellung(*m_settlement); }
// SelectKunde goes along as a callback, so that the account routine can have a customer chosen
// through the window's own way.
void frmKasse::BookKundenKonto() { ::BookKundenKonto(*m_settlement, [this] { SelectKunde(); }); }
void frmKasse::LoadKundenKonto() { ::LoadKundenKonto(*m_settlement, [this] { SelectKunde(); }); }
void frmKasse::CreateRechnung()
{
    // Invoice, offer and delivery note differ only in this first value; the three methods
    // otherwise pass the same objects.
    CreateSettlementDocument(SettlementDocument::Rechnung, *m_settlement, m_settlement->settlement());
}
void frmKasse::CreateAngebot()
{
    CreateSettlementDocument(SettlementDocument::Angebot, *m_settlement, m_settlement->settlement());
}
void frmKasse::CreateLieferschein()
{
    CreateSettlementDocument(SettlementDocument::Lieferschein, *m_settlement, m_settlement->settlement());
}
void frmKasse::ChangeBenutzer() { KasseChangeBenutzer(this, *mainStatusBar); }
void frmKasse::DoKassenAbschluss()
{
    // Passes the number of lines now in the order list. Closing is handed over as a callback and
    // uses close(), so the window still goes through its normal close event.
    KassenAbschlussDurchfuehren(this, lvwBestellung->topLevelItemCount(), [this] { close(); });
}
// The property list comes before the printer here, while ShowWarenAnkauf passes the printer first.
void frmKasse::PrintZwischenBericht()
{
    ::PrintZwischenBericht(this, KasseDruck().mainProperty, KasseDruck().mainPrinter);
}
void frmKasse::ShowUmsatz() { ::ShowUmsatz(this); }
// PositionEdit is created for each call and gone at the end of the statement, so nothing carries
// over from one edit to the next.
void frmKasse::BookGutschrift() { PositionEdit(*this).BookGutschrift(); }
void frmKasse::BookPfand() { BookPfandPosition(*m_entryTill); }
void frmKasse::OpenKassenLade() { KasseOpenKassenLade(this, mainCom.deviceMap()); }
void frmKasse::EditLangText() { PositionEdit(*this).EditLangText(); }
void frmKasse::SelectKunde() { KasseSelectKunde(*m_settlement); }
void frmKasse::SetFreierPreis() { PositionEdit(*this).SetFreierPreis(); }
void frmKasse::SetRabatt() { PositionEdit(*this).SetRabatt(); }
void frmKasse::StornoPosition() { StornoSelectedPosition(*m_settlement, *m_entryTill); }
// The same object is passed twice because it plays both parts: it is the till for article entry
// and also the input line through which the chosen article is booked.
void frmKasse::ShowArtikelSuche() { KasseSearchArtikel(*m_entryTill, *m_entryTill); }
void frmKasse::ShowReklamation() { KasseShowReklamation(*m_settlement); }
void frmKasse::ShowWarenAnkauf()
{
    KasseShowWarenAnkauf(this, m_settlement->mainPrinter, m_settlement->mainProperty);
}
void frmKasse::ShowBonHistorie() { KasseOpenBonHistorie(*m_settlement); }
void frmKasse::ShowAngebote() { KasseShowAngebote(*m_settlement); }
void frmKasse::ShowLieferscheine() { KasseShowLieferscheine(*m_settlement); }
void frmKasse::ShowRechnungFromLieferschein() { KasseShowRechnungFromLieferschein(*m_settlement); }
void frmKasse::cmdGruppe_Click(int Index) { QuickKeyGruppeClick(*this, Index); }
// Index runs from 0 to 19, down the columns as laid out in buildControls; for cmdGruppe_Click it
// runs from 0 to 4.
void frmKasse::cmdArtikel_Click(int Index) { QuickKeyArtikelClick(*this, Index); }
bool frmKasse::QueryCloseBestellung() { return QueryCloseKasse(*m_settlement); }
