#pragma once
#include "app/documents/KasseDokumente.h"

#include <QDialog>
#include <functional>

class QDateEdit;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class SettlementTill;
class WizardPane;

// The delivery notes or the offers of one day, or all of them, of every
// till, with the lines of the chosen one: loaded back into the till's open
// order with their customer, printed on their A4 layout, deleted, and
// (delivery notes) written as an exchange file. One window for both kinds;
// `frmKasseLieferung` and `frmKasseAngebote` name them.
class frmKasseDokumente : public QDialog {
    Q_OBJECT
public:
    WizardPane *wizPane;
    QLabel *lblBezeichnung;
    QDateEdit *dtDatum;
    QPushButton *cmdSuche;
    QPushButton *cmdShowAll;
    QTreeWidget *lvwAngebot;
    QTreeWidget *lvwDetail;
    QPushButton *cmdAddToOrder;
    QPushButton *cmdPrint;
    QPushButton *cmdDelete;
    QPushButton *cmdCSV = nullptr; // delivery notes only
    QPushButton *cmdCancel;

    void Form_Load();
    void cmdSuche_Click();
    void cmdShowAll_Click();
    void lvwAngebot_ItemClick(QTreeWidgetItem *Item);
    void cmdAddToOrder_Click();
    void cmdPrint_Click();
    void cmdDelete_Click();
    void cmdCSV_Click();
    void cmdCancel_Click();

protected:
    frmKasseDokumente(const DokumentArt &art, SettlementTill &till, QWidget *parent);

private:
    // LoadLieferungen / LoadAngebote: the day's documents, or all without one.
    void LoadDokumente(std::optional<QDate> tag);
    // The id of the selected row; none when there is no row or no number.
    std::optional<qint32> SelectedID() const;
    // The same, AppError 13 without one.
    qint32 RequireSelectedID() const;
    // Runs a handler; an error shows the common error box (a cancelled
    // file dialog shows nothing) and the dialog stays open.
    void guarded(const std::function<void()> &step);
    bool lieferschein() const { return m_art.Lieferschein; }

    const DokumentArt &m_art;
    SettlementTill &m_till;
};

class frmKasseLieferung : public frmKasseDokumente {
    Q_OBJECT
public:
    explicit frmKasseLieferung(SettlementTill &till, QWidget *parent = nullptr);
};

class frmKasseAngebote : public frmKasseDokumente {
    Q_OBJECT
public:
    explicit frmKasseAngebote(SettlementTill &till, QWidget *parent = nullptr);
};

// Open the lists modally over the till.
void RunKasseLieferung(SettlementTill &till);
void RunKasseAngebote(SettlementTill &till);
