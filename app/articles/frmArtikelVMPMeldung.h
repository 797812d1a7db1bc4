#pragma once
#include <QDate>
#include <QDialog>
#include <QStringList>

class QDateEdit;
class QPushButton;
class QTreeWidget;
class WizardPane;

// One line of the press sales report file from the six list cells (EAN,
// name, receipt, date, time, quantity) and the shop's customer number at
// the wholesaler: the number cut or padded to 13, five blanks, the customer
// number to 10 digits, the receipt to 6, ddmmyyyy, hhmmss and the quantity
// rounded to 3 digits (number formats never cut; "-001" for -1). No CR LF.
QString VMPZeile(const QStringList &cells, const QString &kundenNummer);

// The proposed file name: "VMP_" + supplier name + "_" + ddmmyyyy, with
// characters that file names cannot hold replaced by "_".
QString VMPDateiName(const QString &name, const QDate &day);

// The press sales report of the supplier in G().VMPLieferantRecord: the
// day's sale lines of its articles, saved as the wholesaler's report file.
class frmArtikelVMPMeldung : public QDialog {
    Q_OBJECT
public:
    explicit frmArtikelVMPMeldung(QWidget *parent = nullptr);

    WizardPane *wizPane;
    QDateEdit *dtDatum;
    QPushButton *cmdSuche;
    QTreeWidget *lvwDetail;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;

    void LoadVMPBuchungen();
    void cmdSave_Click();
};

// Shows the press sales report modally, owned by `owner`.
void ShowArtikelVMPMeldung(QWidget *owner);
