#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class WizardPane;
class frmArtikel;

// Order proposals: every stock-kept article below its target stock, with
// the difference as the quantity and its purchase value; narrowed to one
// supplier's links it shows that supplier's order number and price. Lines
// can be edited and removed and the proposal printed; nothing is written.
class frmArtikelBestellVorschlag : public QDialog {
    Q_OBJECT
public:
    explicit frmArtikelBestellVorschlag(frmArtikel &owner);

    WizardPane *wizPane;
    QComboBox *cboLieferant;
    QTreeWidget *lvwArtikel;
    QLineEdit *txtMenge;
    QLineEdit *txtEinheit;
    QPushButton *cmdOK;
    QPushButton *cmdDelete;
    QPushButton *cmdPrint;
    QPushButton *cmdCancel;
    QLabel *lblWert;

    void LoadLieferantAuswahl();
    void LoadBestellVorschlag(int LieferantID);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cboLieferant_Click();
    void lvwArtikel_ItemClick(QTreeWidgetItem *item);
    void cmdOK_Click();
    void cmdDelete_Click();
    void cmdPrint_Click();
    void showTotal();
    void setEditable(bool any);

    frmArtikel &m_owner;
};

void ShowArtikelBestellVorschlag(frmArtikel &owner);
