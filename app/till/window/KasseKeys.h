#pragma once
#include <QString>

class QWidget;

// What the keys start in the till window: its operations (the same ones
// its buttons and menus start) and the input line's own keys.
class KasseKeyTill {
public:
    virtual ~KasseKeyTill() = default;
    virtual void SetFreierPreis() = 0;
    virtual void OpenKassenLade() = 0;
    virtual void SetRabatt() = 0;
    virtual void EditLangText() = 0;
    virtual void ShowArtikelSuche() = 0;
    virtual void SelectKunde() = 0;
    virtual void StornoPosition() = 0;
    virtual void ParkBestellung() = 0;
    virtual void LoadParkedBestellung() = 0;
    virtual void ShowBonHistorie() = 0;
    virtual void BookPfand() = 0;
    virtual void cmdAuftrag_Click() = 0;
    virtual void ShowReklamation() = 0;
    virtual void PayBar() = 0;
    virtual void cmdKarte_Click() = 0;
    virtual void ShowAngebote() = 0;
    virtual void cmdExit_Click() = 0;
    virtual void ShowLieferscheine() = 0;
    virtual void cmdFunction_Click() = 0;
    // Esc: the input line's clear key.
    virtual void ClearKey() = 0;
    // Shift+S: the keyboard between the input line and the quick keys
    // (ToggleQuickKeyAccess).
    virtual void ToggleQuickKeys() = 0;
    virtual void moveMousePointerAway() = 0;
    // The window that owns the till's refusals.
    virtual QWidget *owner() = 0;
};

// The till's keyboard switchboard: the function keys, Esc, the "<>" key and
// Shift+S, acted on when the key is released. KeyCode is the key as the
// window saw it, Shift the modifier bits 1 Shift, 2 Ctrl, 4 Alt; "with Ctrl"
// means Ctrl alone. Keys run the members of the till directly, so a key acts
// while its button is disabled and the member's own switch test decides;
// where the key itself guards its target, the switch is tested here. All
// other keys are left to the focused control.
void KasseKeyUp(KasseKeyTill &kasse, int KeyCode, int Shift);

// The payment terminal's own menu entries (end of day, void, refund). True
// when `key` is one of them; the terminal is called only while it is in use,
// and its result is not used. Money leaves through the refund and the void:
// the refund needs the cashier's right of the till's own credit note
// (`R_Rabatt`), the void that of editing receipts (`R_RechnungEdit`); without
// it the cashier is told so and the terminal is not called.
bool KasseTerminalTool(KasseKeyTill &kasse, const QString &key);
