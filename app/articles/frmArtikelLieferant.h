#pragma once
#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class WizardPane;

// The supplier row dialog of an article: which supplier, the supplier's
// order number and the net purchase price, exchanged with the article
// detail dialog through G().ArtikelLieferantRecord. It never writes the
// article's supplier rows; a supplier created from it ("Neuer Lieferant")
// is added to Lieferanten at once and stays even when the dialog is
// cancelled.
class frmArtikelLieferant : public QDialog {
    Q_OBJECT
public:
    explicit frmArtikelLieferant(QWidget *parent = nullptr);

    WizardPane *wizPane;
    QList<QLabel *> lblBezeichnung; // by index 0..6
    QComboBox *cboLieferant;
    QLineEdit *txtBestellNr, *txtEKPreis;
    QPushButton *cmdNew, *cmdOK, *cmdCancel;

    void cmdNew_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void Form_Load();
    void LoadLieferanten();
};

// Shows the supplier row dialog modally for G().ArtikelLieferantRecord.
void ShowArtikelLieferant(QWidget *owner);
