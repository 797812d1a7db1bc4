#pragma once
#include "app/articles/WarenEingangStore.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class WizardPane;
class sevText;

// Goods receipt: an article looked up by its number (or by supplier and the
// supplier's order number) gets the received quantity added to its stock and,
// when typed, a new purchase and sale price. Every booking since the dialog
// opened is listed; closing offers to print the list.
class frmArtikelWarenEingang : public QDialog {
    Q_OBJECT
public:
    explicit frmArtikelWarenEingang(QWidget *parent = nullptr);

    // The article number of the last lookup (kept when it was not found);
    // the serial-number dialog reads it while booking.
    QString CurrentArtikelNummer() const { return m_current; }
    void setCurrentArtikelNummer(const QString &nummer) { m_current = nummer; }

    WizardPane *wizPane;
    QList<QLabel *> lblBezeichnung;
    QLineEdit *txtArtikelNummer, *txtArtikelName, *txtEinheit, *txtEKPreis, *txtVKPreis, *txtSollBestand,
        *txtIstBestand, *txtMenge;
    QCheckBox *chkLieferant;
    QComboBox *cboLieferant;
    sevText *txtNewEKPreis, *txtNewVKPreis;
    QPushButton *cmdOK, *cmdCancel, *cmdCSV;
    QLabel *sspArtBild;
    QTreeWidget *lvwDetail;

    void FindArtikel(const QString &S);
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void LoadLieferanten();
    void chkLieferant_Click();
    void clearArticle();
    void PrintWareneingangsliste();

    WarenEingangStore m_store;
    QString m_current;
    bool m_found = false;      // an article is shown: m_shown is its row
    bool m_bySupplier = false; // the shown article came from a supplier link (the store's current link)
    WarenEingangArtikel m_shown;
    bool m_ekChanged = false, m_vkChanged = false;
};

// Plugs the goods receipt into the article window's tool "FileWarenEingang".
void RegisterArtikelWarenEingang();
