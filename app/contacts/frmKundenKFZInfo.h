#pragma once
#include <QDialog>

class QPushButton;
class WizardPane;
class sevText;

// The vehicle dialog: one vehicle of a customer, exchanged with its caller
// through G().KundenKFZInfoRecord. It reads and writes no table and checks
// nothing but the date; Escape cancels and Enter does not save.
class frmKundenKFZInfo : public QDialog {
    Q_OBJECT
public:
    explicit frmKundenKFZInfo(QWidget *parent = nullptr);

    WizardPane *wizPane;
    sevText *txtKennzeichen, *txtHalter, *txtTUEV, *txtAU, *txtSchlussel2, *txtSchlussel3, *txtMarke, *txtTyp,
        *txtFahrgestellNr, *txtKW, *txtHubraum, *txtErstzulassung;
    QPushButton *cmdOK, *cmdCancel;

    void cmdOK_Click();
    void reject() override;

private:
    void Form_Load();
};
