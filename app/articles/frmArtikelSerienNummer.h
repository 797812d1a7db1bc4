#pragma once
#include <QDialog>
#include <QString>
#include <functional>


class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class WizardPane;

// The serial or contract numbers of one article (table
// ArtikelSerienNummern): listed, added, their purchase date changed, and
// removed, each change written at once. The article is the one selected in
// the article window, or, while G().SNAusWarenEingang is set, the goods
// receipt's current article.
class frmArtikelSerienNummer : public QDialog {
    Q_OBJECT
public:
    explicit frmArtikelSerienNummer(QWidget *parent = nullptr);

    WizardPane *wizPane;
    QTreeWidget *lvwDetail;
    QPushButton *cmdAdd, *cmdEdit, *cmdRemove, *cmdCancel;

    const QString &artikelNummer() const { return artikelNummer_; }

    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdRemove_Click();

private:
    void Form_Load();
    void LoadSerienNummern();
    void lvwDetail_ItemClick(QTreeWidgetItem *item);
    // Finds the row of the selected number in the list recordset; false
    // (after the vanished-row notice and a rebuild) when it is gone.
    bool findSelectedRow();

    QString artikelNummer_;
};

// Entry of one serial number and its purchase date, exchanged through
// G().SerienNummerRecord; a number that exists is shown with its field
// disabled, so only the date can change.
class frmArtikelSerienNummerInput : public QDialog {
    Q_OBJECT
public:
    explicit frmArtikelSerienNummerInput(QWidget *parent = nullptr);

    WizardPane *wizPane;
    QLabel *lblSNNummer, *lblEKDatum;
    QLineEdit *txtSNNummer;
    QDateEdit *dtEKDatum;
    QPushButton *cmdOK, *cmdCancel;

    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void Form_Load();
};

// The goods receipt's current article number, read by the serial-number
// dialog while G().SNAusWarenEingang is set; the goods receipt sets it.
void setWarenEingangArtikelNummer(std::function<QString()> current);

// Shows the serial-number dialog modally.
void ShowArtikelSerienNummer(QWidget *owner);
