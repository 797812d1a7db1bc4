/*
 * Declares the dialog that changes many article prices by one percentage.
 */
#pragma once
#include "app/articles/ArtikelPreisUpdate.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class WizardPane;

// The bulk price update dialog.
class frmArtikelPreisUpdate : public QDialog {
    Q_OBJECT
public:
    explicit frmArtikelPreisUpdate(QWidget *parent = nullptr);

    WizardPane *wizPane;
    // Index 0 is goods group, 1 is supplier; the same index goes to optWahl_Click.
    QRadioButton *optWahl[2];
    QLabel *lblBezeichnung;
    QComboBox *cboListe;
    QLineEdit *txtProzent;
    // Index 0 is the purchase price, 1 the sales price.
    QRadioButton *optPreis[2];
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void optWahl_Click(int index);
    void cmdOK_Click();
};

// Shows the dialog modally, owned by `owner`.
void ShowArtikelPreisUpdate(QWidget *owner);
