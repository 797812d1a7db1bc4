#pragma once
#include "app/contacts/LieferantenStore.h" // the supplier row writers the callers of the dialog use
#include "app/core/GlobalData.h"
#include "app/kit/AddressFields.h"

#include <QDialog>
#include <QList>

class CIntelliCombo;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class WizardPane;
namespace vtr::db {
class Database;
}

// The supplier detail dialog: one supplier's fifteen texts, exchanged with
// the caller through G().LieferantRecord. It reads Lieferanten only for its
// two choice lists (salutations and countries in use) and writes no table:
// the caller stores the row when OK is 1.
class frmLieferantDetail : public QDialog, public AddressFields {
    Q_OBJECT
public:
    explicit frmLieferantDetail(QWidget *parent = nullptr);
    ~frmLieferantDetail() override;

    WizardPane *wizPane;
    QList<QLabel *> lblBezeichnung; // the customer-number label is element 6
    // the address block (AddressFields) with e-mail and bank, and
    QLineEdit *txtInternet;
    QPushButton *cmdOK, *cmdCancel;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    QList<CIntelliCombo *> m_intelli;
};

// Shows the supplier detail dialog modally for G().LieferantRecord; true
// when the user saved (LieferantRecord.OK is 1).
bool ShowLieferantDetail(QWidget *owner);
