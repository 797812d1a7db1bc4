#pragma once
#include "app/contacts/DialogPicture.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class WizardPane;

// The staff detail dialog: one staff member's master data, PIN, lock and
// nine rights, exchanged with its caller through G().PersonalRecord. It
// reads and writes no table and no file. The PIN field always opens empty
// (the stored value is a hash and is never shown); what is typed comes back
// trimmed in PersonalRecord.PIN for the caller to hash.
class frmPersonalDetail : public QDialog, public contacts::DialogPicture {
    Q_OBJECT
public:
    explicit frmPersonalDetail(QWidget *parent = nullptr);

    WizardPane *wizPane;
    QLineEdit *txtName, *txtVorName, *txtStrasse, *txtPLZ, *txtOrt, *txtTelefon, *txtMobil, *txtEMail, *txtPIN;
    QCheckBox *chkGesperrt, *chkArtikel, *chkKunden, *chkPersonal, *chkBerichte, *chkSetup, *chkSystemExit,
        *chkRabatt, *chkKassenAbschluss, *chkRechnungEdit;
    // the picture part (DialogPicture), and
    QPushButton *cmdOK, *cmdCancel;

    void cmdOK_Click();
    void cmdCancel_Click();
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
};
