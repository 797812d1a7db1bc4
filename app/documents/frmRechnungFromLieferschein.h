#pragma once
#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QTreeWidget;
class SettlementTill;
class WizardCtl;
class WizardPane;

// The invoice wizard: a customer with open delivery notes, some of its
// notes ticked, one open invoice written from them (and printed on the A4
// form printer when asked). What Finish writes lives in
// RechnungFromLieferschein.h.
class frmRechnungFromLieferschein : public QDialog {
    Q_OBJECT
public:
    explicit frmRechnungFromLieferschein(SettlementTill &till, QWidget *parent = nullptr);

    WizardCtl *mainWizard;
    QList<WizardPane *> wizPane; // by page number
    QLabel *lblBezeichnung;
    QComboBox *cboKunden;
    QTreeWidget *lvwLieferschein;
    QCheckBox *chkPrint;

    void Form_Load();
    void mainWizard_NextClick(short nAktPane);
    void mainWizard_PreviousClick(short nAktPane);
    void mainWizard_FinishClick();

private:
    void FillKunden();
    void FillLieferscheine(int kundenID);
    void Fehler(int nummer, const QString &beschreibung);

    SettlementTill &m_till;
    QString m_kunde; // the customer text of the last note listed
    int m_kundenID = 0;
};

// Opens the wizard modally over the till.
void RunRechnungFromLieferschein(SettlementTill &till);
