#pragma once
#include "app/contacts/DialogPicture.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class WizardPane;

// The refusal when the last staff member with access to the staff window
// would be deleted, lose that right or be locked.
inline const QString LetzterVerwalterText = QStringLiteral(
    "ACHTUNG: Dies ist der letzte Mitarbeiter der Zugriff auf die Mitarbeiterverwaltung hat. Der Zugriff wird "
    "verweigert.");

// The staff detail dialog: one staff member's master data, PIN, lock and
// nine rights, exchanged with its caller through G().PersonalRecord. It
// writes no table and no file; it reads only, at OK, whether the edit would
// take staff management from its last holder, and then refuses it with the
// delete's reason and stays open with what was typed. The PIN field always opens empty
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
