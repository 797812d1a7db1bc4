#pragma once
#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class SettlementTill;
class WizardPane;

// The receipts of one day, or all receipts, of every till sharing the
// database (any row of Rechnung: sales, invoices, returns, deposits), with
// the lines of the selected one. A receipt is printed again on the A4 form
// (invoices at once, others after the print-target question) or on the
// receipt printer, or deleted with its lines by a cashier with the setup
// right, unless a till closing has taken it in. Deleting gives back no
// stock, serial numbers or vouchers.
class frmKasseBonHistorie : public QDialog {
    Q_OBJECT
public:
    // `till` prints the receipts.
    explicit frmKasseBonHistorie(SettlementTill &till, QWidget *parent = nullptr);

    WizardPane *wizPane;
    QLabel *lblBezeichnung;
    QDateEdit *dtDatum;
    QPushButton *cmdSuche;
    QPushButton *cmdShowAll;
    QTreeWidget *lvwRechnung;
    QTreeWidget *lvwDetail;
    QPushButton *cmdPrint;
    QPushButton *cmdDelete;
    QPushButton *cmdCancel;

    void Form_Load();
    void cmdSuche_Click();
    void cmdShowAll_Click();
    void lvwRechnung_ItemClick(QTreeWidgetItem *Item);
    void cmdPrint_Click();
    void cmdDelete_Click();
    void cmdCancel_Click();

private:
    // Fills the receipt list: the day in dtDatum, or all receipts.
    void LoadRechnungen(bool alle);
    qint32 SelectedRechnungID() const;

    SettlementTill &m_till;
    bool m_alle = false;
};

// Opens the receipt history modally over the till.
void KasseShowBonHistorie(SettlementTill &till);
