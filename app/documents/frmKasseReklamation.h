#pragma once
#include "app/documents/Reklamation.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class SettlementTill;
class WizardPane;

// Returns at the till: the cashier finds a sale by its receipt number or by
// a serial number sold on it, ticks the lines that come back and books them
// back: stock up again, serial numbers unsold and, with a payout from the
// till, a return receipt with negative amounts, the drawer, the amount to
// pay out and the receipt's print. What the booking writes lives in
// `Reklamation`; the window wires keys, list and messages to it.
class frmKasseReklamation : public QDialog {
    Q_OBJECT
public:
    // `till` opens the drawer and prints the return receipt.
    explicit frmKasseReklamation(SettlementTill &till, QWidget *parent = nullptr);

    WizardPane *wizPane;
    QLabel *lblBezeichnung[2];
    QLineEdit *txtSuchBegriff;
    QPushButton *cmdSuche;
    QLineEdit *txtSerienNummer;
    QPushButton *cmdSearchSerienNummer;
    QTreeWidget *lvwDetail;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void Form_Load();
    void cmdSuche_Click();
    void cmdSearchSerienNummer_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    const Reklamation &reklamation() const { return m_reklamation; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Rows from the positions; rows whose serial number is `auswahl`
    // (exactly) are selected.
    void FillList(const QString &auswahl = QString());
    // cmdOK, selection and focus after a search that loaded.
    void AfterLoad();
    void Hinweis(const QString &text);
    void Print(qint32 RechnungID);

    SettlementTill &m_till;
    Reklamation m_reklamation;
};

// Opens the returns dialog modally over the till.
void RunKasseReklamation(SettlementTill &till);
