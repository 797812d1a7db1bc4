#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class WizardPane;
class frmArtikel;

// Stock-taking: the stock-kept articles of one goods group (or of all) with
// their target and current stock and the stock value at net sale and net
// purchase price. A counted quantity is set ("Verbuchen") or added ("Dazu
// Buchen") to the article's stock; "Korrektur" sets every negative stock of
// the table to zero; the list prints on the article window's print surface.
class frmArtikelInventur : public QDialog {
    Q_OBJECT
public:
    explicit frmArtikelInventur(frmArtikel &owner);

    WizardPane *wizPane;
    QComboBox *cboWarenGruppe;
    QTreeWidget *lvwArtikel;
    QLineEdit *txtArtikelNummer;
    QPushButton *cmdSearch;
    QLineEdit *txtMenge;
    QPushButton *cmdBuchen;
    QPushButton *cmdAdd;
    QPushButton *cmdKorrektur;
    QPushButton *cmdRefresh;
    QPushButton *cmdPrint;
    QPushButton *cmdCancel;
    QLineEdit *txtWW;
    QLineEdit *txtWWEK;
    QCheckBox *chkVK;
    QCheckBox *chkEK;

    void LoadWarenGruppen();
    void LoadInventurListe(const QString &WarenGruppe);
    void UpdateWarenwert();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cboWarenGruppe_Click();
    void lvwArtikel_ItemClick(QTreeWidgetItem *item);
    void book(bool add);
    void cmdSearch_Click();
    void cmdKorrektur_Click();
    void cmdPrint_Click();
    void setRowStock(QTreeWidgetItem *item, const QVariant &stock);

    frmArtikel &m_owner;
    bool m_loading = false;
};

void ShowArtikelInventur(frmArtikel &owner);
