/*
 * Maps released keys to till operations and menu keys to payment terminal calls. KasseKeyUp
 * chooses by key and exact modifier value and tests a switch only where the target has to be
 * guarded at this point. KasseTerminalTool first recognises the key, then checks that the terminal
 * is in use and that the cashier holds the right, and only then calls it. Both take their switches
 * from the global data at the moment of the call.
 */
#include "app/till/window/KasseKeys.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "components/utils/CSystem.h"
#include "platform/terminal/PaymentTerminal.h"

namespace {

// Compared for equality, not as bit masks, so a combination such as Ctrl+Shift (3) matches neither
// value.
constexpr int ShiftOnly = 1;
constexpr int CtrlOnly = 2;

// F8 books a free price instead of a deposit where the shop says so; the
// setting is read at every press, so a change needs no restart.
bool F8IsFreierPreis()
{
    const GlobalData &g = G();
    // Without a settings object a default-constructed one does the reading. Only the exact text
    // "1" turns the free price on.
    const CSystem sys = g.SystemObjekt ? *g.SystemObjekt : CSystem();
    return sys.ReadProfileString(QStringLiteral("SERVICE"), QStringLiteral("F8Preis"),
                                 g.AppPfad + QStringLiteral("konfig.ini"))
           == QLatin1String("1");
}

} // namespace

void KasseKeyUp(KasseKeyTill &kasse, int KeyCode, int Shift)
{
    const GlobalData &g = G();
    // Everything but Ctrl alone counts as the plain key: Ctrl+Shift+F1 gives 3 and starts the free
    // price, not the drawer.
    const bool ctrl = Shift == CtrlOnly;
    switch (KeyCode) {
    case Qt::Key_F1:
        if (!ctrl)
            kasse.SetFreierPreis();
        else if (g.Kassenlade)
            kasse.OpenKassenLade();
        break;
    case Qt::Key_F2:
        if (!ctrl)
            kasse.SetRabatt();
        else
            kasse.EditLangText();
        break;
    case Qt::Key_F3:
        kasse.ShowArtikelSuche();
        break;
    case Qt::Key_F4:
        if (!ctrl)
            kasse.SelectKunde();
        else
            kasse.EditLangText();
        break;
    case Qt::Key_F5:
        kasse.StornoPosition();
        break;
    case Qt::Key_F6:
        kasse.ParkBestellung();
        break;
    case Qt::Key_F7:
        kasse.LoadParkedBestellung();
        break;
    case Qt::Key_F8:
        if (ctrl) {
            // The switch is tested inside the Ctrl branch, so Ctrl+F8 with the history off ends
            // here and never books a deposit.
            if (g.RechnungsHistorie)
                kasse.ShowBonHistorie();
        } else if (F8IsFreierPreis()) {
            kasse.SetFreierPreis();
        } else {
            kasse.BookPfand();
        }
        break;
    case Qt::Key_F9:
        if (!ctrl)
            kasse.cmdAuftrag_Click();
        else
            kasse.ShowReklamation();
        break;
    case Qt::Key_F10:
        kasse.PayBar();
        break;
    case Qt::Key_F11:
        if (!ctrl)
            kasse.cmdKarte_Click();
        else
            kasse.ShowAngebote();
        break;
    case Qt::Key_F12:
        if (!ctrl)
            kasse.cmdExit_Click();
        else
            kasse.ShowLieferscheine();
        break;
    case Qt::Key_Escape:
        kasse.ClearKey();
        break;
    // The key left of Y on German keyboards: "<" alone, ">" with Shift.
    case Qt::Key_Less:
    case Qt::Key_Greater:
        // Other modifiers do nothing: Ctrl with this key neither opens the functions nor leaves
        // the till.
        if (Shift == ShiftOnly)
            kasse.cmdFunction_Click();
        else if (Shift == 0)
            kasse.cmdExit_Click();
        break;
    case Qt::Key_S:
        if (Shift == ShiftOnly && g.EnabledSWShortCut)
            kasse.ToggleQuickKeys();
        break;
    default:
        break;
    }
}

bool KasseTerminalTool(KasseKeyTill &kasse, const QString &key)
{
    using Operation = bool (vtr::terminal::PaymentTerminal::*)();
    // The chosen member pointer serves twice, for picking the right to check and for the call
    // itself. A new entry needs its own case in the rights test below, or it runs without one.
    Operation op = nullptr;
    if (key == QLatin1String("ECKassenSchnitt"))
        op = &vtr::terminal::PaymentTerminal::Kassenschnitt;
    else if (key == QLatin1String("ECStorno"))
        op = &vtr::terminal::PaymentTerminal::Storno;
    else if (key == QLatin1String("ECGutschrift"))
        op = &vtr::terminal::PaymentTerminal::Gutschrift;
    else
        return false;
    kasse.moveMousePointerAway();
    const GlobalData &g = G();
    // True here means "the key was ours", not that the terminal did anything.
    if (!g.ZVTEnabled || !g.ZVTObjekt)
        return true;
    const SitzungRecordType &cashier = g.SitzungRecord;
    const bool allowed = op == &vtr::terminal::PaymentTerminal::Gutschrift ? cashier.R_Rabatt
                         : op == &vtr::terminal::PaymentTerminal::Storno   ? cashier.R_RechnungEdit
                                                                           : true;
    if (!allowed) {
        ShowNotice(kasse.owner(), QStringLiteral("Sie besitzen nicht die nötigen Rechte um diese Aktion auszuführen."));
        return true;
    }
    (void)((*g.ZVTObjekt).*op)();
    return true;
}
