#pragma once
#include <QDialog>

class CIntelliCombo;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class WizardPane;

// Names a free amount booked at the till: the position's name, goods group
// and tax rate, in FreierArtikelRecord (OK 1 when confirmed). Enter is the
// OK button, Escape cancels.
class frmKasseFreierArtikel : public QDialog {
    Q_OBJECT
public:
    explicit frmKasseFreierArtikel(QWidget *parent = nullptr);

    WizardPane *wizPane;
    QGroupBox *fraDaten;
    QLineEdit *txtName;
    QComboBox *cboWarenGruppe;
    QComboBox *cboSteuerSatz;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void reject() override; // Cancel and Escape: OK 0

private:
    void Form_Load();
    void cmdOK_Click();

    CIntelliCombo *m_intelliSteuer;
    CIntelliCombo *m_intelliGruppe;
};
