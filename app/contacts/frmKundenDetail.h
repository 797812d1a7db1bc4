#pragma once
#include "app/contacts/DialogPicture.h"
#include "app/kit/AddressFields.h"

#include <QDialog>
#include <functional>

class CIntelliCombo;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class WizardPane;

// The customer dialog: one customer's master data, exchanged with its caller
// through G().KundenRecord. It reads table Kunden only for its two choice
// lists and the uniqueness check of the customer number and writes no table
// and no file. Escape cancels; no button is the default, so Enter saves
// nothing.
class frmKundenDetail : public QDialog, public AddressFields, public contacts::DialogPicture {
    Q_OBJECT
public:
    explicit frmKundenDetail(QWidget *parent = nullptr);
    ~frmKundenDetail() override;

    WizardPane *wizPane;
    // the address block (AddressFields) with e-mail, then
    QLineEdit *txtMobil, *txtRabatt, *txtFreiFeld;
    QCheckBox *chkGesperrt, *chkEKPreis;
    QComboBox *cboPreisGruppe;
    QPlainTextEdit *txtLangText;
    // the picture part (DialogPicture), and
    QPushButton *cmdOK, *cmdCancel;

    void cmdOK_Click();
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    CIntelliCombo *m_anrede = nullptr;
    CIntelliCombo *m_land = nullptr;
};

// The customer detail dialog for a new customer, as the till's customer search opens it:
// KundenRecord in, `OK` 1 with the confirmed values out. The customer
// window's record operations open it through here too; tests plug in a
// stand-in.
void RunKundenDetailDialog(QWidget *owner);
void SetKundenDetailOpener(std::function<void(QWidget *)> opener);
