#pragma once
#include "app/articles/WarenAnkauf.h"
#include "app/kit/AddressFields.h"

#include <QDialog>
#include <memory>
#include <vector>

class CIntelliCombo;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class WizardPane;
namespace vtr::print { class PrintSurface; }
namespace vtr::proplist { class PropertyList; }

// The goods purchase window: buys articles in from a seller. The upper half
// picks a stored seller or takes a new one, the lower half queues one
// checked article at a time in the purchase list; "&Speichern" stores the
// seller and every queued article and prints the purchase receipt through
// the till's print surface and layout store. Cancel, Escape and the close
// box drop everything without a question. No button is the default button.
class frmWarenAnkauf : public QDialog, public AddressFields {
    Q_OBJECT
public:
    frmWarenAnkauf(vtr::print::PrintSurface &mainPrinter, vtr::proplist::PropertyList &mainProperty,
                   QWidget *parent = nullptr);
    ~frmWarenAnkauf() override;

    WizardPane *wizPane;
    // seller panel
    QComboBox *cboLieferant; // key "ID_" + LieferantID on Qt::UserRole
    QPushButton *cmdNewLieferant;
    // and the address block (AddressFields) with bank, without e-mail
    // article panel
    QLineEdit *txtArtikelNummer, *txtArtikelName, *txtZusatz1, *txtZusatz2, *txtMenge, *txtFreiFeld, *txtEKPreis,
        *txtVKPreis, *txtAnzahl, *txtSNNummer;
    QPlainTextEdit *txtLangText;
    QComboBox *cboEinheit, *cboWarenGruppe, *cboSteuerSatz;
    QPushButton *cmdLiefertermin, *cmdDate;
    QCheckBox *chkAktiv, *chkRabatt, *chkPreisAngabe, *chkVolumenAngabe, *chkSNAngabe, *chkLagerHaltung;
    QPushButton *cmdOKNew, *cmdOK, *cmdCancel;
    // The label array; lblBezeichnung(15) and lblBezeichnung(23) change by setting.
    QLabel *lblBezeichnung(int index) const;

    // The purchase list (never shown).
    WarenAnkaufListe lvwArtikel;
    qint32 SelectedLieferantID() const { return m_selectedLieferantID; }

    void FillSellerCombo();
    void cboLieferant_Click();
    void cmdNewLieferant_Click();
    void cmdOKNew_Click();
    void cmdOK_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void proposeNumber();
    void resetArticle();
    WarenAnkaufVerkaeufer seller() const;
    QWidget *widgetOf(WarenAnkaufFeld feld) const;

    vtr::print::PrintSurface &m_printer;
    vtr::proplist::PropertyList &m_property;
    qint32 m_selectedLieferantID = 0;
    std::vector<QLabel *> m_labels;
    std::vector<std::unique_ptr<CIntelliCombo>> m_intelli;
};

// Shows the goods purchase window modally, owned by `owner` (the till).
void RunWarenAnkauf(QWidget *owner, vtr::print::PrintSurface &mainPrinter, vtr::proplist::PropertyList &mainProperty);
