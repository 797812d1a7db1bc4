#pragma once
#include <QDialog>
#include <QList>
#include <QObject>

class CIntelliCombo;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class WizardPane;

// The article detail dialog: one article's master data, its four prices as
// gross and net fields kept in step through the tax rate, its flags and the
// list of its suppliers. It exchanges the article with its caller through
// G().ArtikelRecord and writes nothing: on confirmation the record carries
// its supplier list too (`Lieferanten`), which the caller's writer stores
// with the article row in one transaction.
class frmArtikelDetail : public QDialog {
    Q_OBJECT
public:
    explicit frmArtikelDetail(QWidget *parent = nullptr);
    ~frmArtikelDetail() override;

    WizardPane *wizPane;
    QList<QLabel *> lblBezeichnung; // by index 0..19
    QLineEdit *txtArtikelNummer, *txtArtikelName, *txtZusatz1, *txtZusatz2, *txtMenge, *txtFreiFeld;
    QComboBox *cboWarenGruppe, *cboEinheit, *cboSteuerSatz;
    QToolButton *cmdLiefertermin, *cmdDate;
    QLineEdit *txtEKPreis, *txtEKPreisNetto, *txtVKPreis, *txtVKPreisNetto, *txtVKPreis2, *txtVKPreisNetto2,
        *txtVKPreis3, *txtVKPreisNetto3;
    QLineEdit *txtSollBestand, *txtIstBestand;
    QPlainTextEdit *txtLangText;
    QCheckBox *chkAktiv, *chkLagerAktiv, *chkRabatt, *chkPreisAngabe, *chkVolumenAngabe, *chkSNAngabe;
    QTreeWidget *lvwLieferant;
    QPushButton *cmdNewLieferant, *cmdEditLieferant, *cmdDeleteLieferant, *cmdDefaultLieferant;
    QPushButton *cmdOK, *cmdCancel;

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdNewLieferant_Click();
    void cmdEditLieferant_Click();
    void cmdDeleteLieferant_Click();
    void cmdDefaultLieferant_Click();
    void cmdDate_Click();
    void cmdLiefertermin_Click();

    // The price fields: leaving a gross or net field, applying the rate.
    // False when the text was refused (its message shown, focus back).
    bool leavePrice(QLineEdit *field);
    bool applySteuerSatz();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct PricePair {
        QLineEdit *gross, *net;
        bool netEntry;
        const QString *format;
    };
    void Form_Load();
    void LoadArtikelLieferanten();
    void UpdateLieferantButtons();
    void fillPrices();
    const PricePair *pairOf(const QLineEdit *field) const;
    void refuse(const QString &text, QWidget *focus);
    QList<PricePair> m_pairs;
    QList<CIntelliCombo *> m_intelli;
    QString m_nummerAtLoad;
    bool m_leaving = false;
};

// Shows the article detail dialog modally for G().ArtikelRecord.
void ShowArtikelDetail(QWidget *owner);
