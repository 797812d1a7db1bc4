#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class WizardPane;
namespace vtr::db {
class Database;
}

// Raises or lowers the purchase or sale price of every article of a goods
// group, or of every article that has a supplier row of one supplier, by a
// factor (p / 100 + 1). By group the purchase price changes only where it is
// above 0; by supplier the purchase price is recomputed from that
// supplier's own price where that is above 0 (the first such row of an
// article, in table order), and the sale price of each of the supplier's
// articles is changed once.
struct PreisUpdate {
    bool nachLieferant = false;
    QString warenGruppe;
    int lieferantID = 0;
    bool ekPreis = false;
    double factor = 1;
};
void UpdateArtikelPreise(vtr::db::Database &db, const PreisUpdate &update);

// The bulk price update dialog.
class frmArtikelPreisUpdate : public QDialog {
    Q_OBJECT
public:
    explicit frmArtikelPreisUpdate(QWidget *parent = nullptr);

    WizardPane *wizPane;
    QRadioButton *optWahl[2];
    QLabel *lblBezeichnung;
    QComboBox *cboListe;
    QLineEdit *txtProzent;
    QRadioButton *optPreis[2];
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void optWahl_Click(int index);
    void cmdOK_Click();
};

// Shows the dialog modally, owned by `owner`.
void ShowArtikelPreisUpdate(QWidget *owner);
