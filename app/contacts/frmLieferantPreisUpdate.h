#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class WizardPane;

// The supplier price update: raises or lowers, in one step, the purchase
// prices one supplier charges for all its articles (its `ArtikelLieferanten`
// links). Works directly on the database and exchanges nothing with its
// caller; stays open after each change. Escape closes it; no button is the
// default button.
class frmLieferantPreisUpdate : public QDialog {
    Q_OBJECT
public:
    explicit frmLieferantPreisUpdate(QWidget *parent = nullptr);

    WizardPane *wizPane;
    QComboBox *cboListe; // suppliers by Name_1, key "ID" + LieferantID on Qt::UserRole
    QLineEdit *txtProzent;
    QPushButton *cmdAnheben, *cmdReduzieren, *cmdCancel;

    void cmdAnheben_Click() { change(true); }
    void cmdReduzieren_Click() { change(false); }

private:
    void Form_Load();
    void change(bool anheben);
};
