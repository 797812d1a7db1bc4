#pragma once
#include "app/kit/KeyPad.h"

#include <QString>

class QLabel;
class QTimer;

// The payment pad of a cash sale: shows the amount to pay
// (ZahlungRecord.Betrag_Gesamt), takes the amount given and shows the
// change. Confirming writes a cash payment into ZahlungRecord (Bezahlt 1,
// Betrag_Gegeben, Betrag_Zurueck, ZahlArt "BAR", KartenTyp empty); it
// writes no sale. Escape cancels (Bezahlt 0), but only for a cashier with
// the right R_KassenAbschluss. With EnabledAutoClose on, the pad confirms
// itself once, 5 seconds after it opened; with AHVerkaufAktiv on, the key
// "Ausser Haus" confirms the payment as a take-away sale at the reduced
// rate.
class frmKasseTotal : public KeyPad {
    Q_OBJECT
public:
    explicit frmKasseTotal(QWidget *parent = nullptr);

    QLineEdit *txtSumme;
    QLineEdit *txtGegeben;
    QLineEdit *txtBack;
    QLabel *lblSumme;
    QLabel *lblGegeben;
    QLabel *lblBack;
    QPushButton *cmdBar;
    QPushButton *cmdAHVerkauf;
    QTimer *mainTimer;

protected:
    void Confirm() override;
    void Cancel() override;
    void Clear() override; // "C": the amount to pay again
    void showEvent(QShowEvent *event) override;

private:
    void ShowChange();
    // The payment as the pad would confirm it; no value (after the stop
    // message and with the amount to pay entered again) when the amount
    // given is short.
    struct Payment {
        vtr::Currency gegeben;
        vtr::Currency zurueck;
    };
    std::optional<Payment> CheckPayment();
    void Pay(const Payment &payment);
    void AusserHaus();
    void TimerFired();

    bool m_started = false;
};

