#pragma once
// The fixed-column import of a toy and model-railway wholesaler's article
// files ("Busch Data"): one article a line, every field at a fixed position.
// The wizard `frmArtikelImportBuschData` takes the file, the supplier (or a
// new one) and a markup for articles without a sale price, shows the lines
// in ten columns, and Finish writes them as articles.
//
//     frmArtikelImportBuschData wizard(this);
//     vtr::ui::runModal(wizard);
#include "app/transfer/TransferWizard.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class WizardPane;

namespace vtr::transfer {

// The goods group of a two-character code "10" to "89"; "Standardgruppe"
// for any other.
QString BuschGroupName(const QString &code);

// The captions of the ten preview cells, as the list and the error list
// show them.
const QStringList &BuschDataCaptions();

// The ten preview cells of every line of the file ("Bestell-Nr",
// "EAN / Artikel-Nr.", "Artikelname", "Warengruppe", "Menge", "Einheit",
// "Steuersatz", "EKPreis", "VKPreis", "Rabatt Ja/Nein"). Lines end at CR LF,
// LF or CR; the name field is in the DOS code page. A sale price that is
// missing or zero comes from the purchase price and `markupPercent`. Blank
// lines are skipped. Throws AppError 53 / 75 when the file cannot be opened,
// and BuschDataFileRefused for a line with a control character, a length
// other than 76 or at least 83 characters (a field cut off, a file cut
// short), or a quantity or price field that is not digits.
std::vector<QStringList> ReadBuschDataFile(const QString &fileName, int markupPercent);

// A file the fixed-column import refuses whole; `notice` names the line.
class BuschDataFileRefused : public std::runtime_error {
public:
    explicit BuschDataFileRefused(const QString &text);
    QString notice;
};

} // namespace vtr::transfer

// How the wizard asks for a new supplier: shows the supplier dialog over
// `owner` for G().LieferantRecord and returns true when it was confirmed.
using BuschSupplierDialog = std::function<bool(QWidget *owner)>;
void setBuschSupplierDialog(BuschSupplierDialog dialog);

class frmArtikelImportBuschData : public TransferWizard {
    Q_OBJECT
public:
    explicit frmArtikelImportBuschData(QWidget *parent = nullptr);

    WizardCtl *mainWiz;
    QList<WizardPane *> wizPane;
    QLineEdit *txtFileName;
    QPushButton *cmdOpenFile;
    QComboBox *cboLieferant;
    QPushButton *cmdNewLieferant;
    QLineEdit *txtAufschlag;
    QTreeWidget *lvwDetail;
    QCheckBox *chkVKUpdate, *chkVK2Update, *chkVK3Update, *chkEKNetto, *chkVKNetto;
    QProgressBar *mainProgressBar;
    QLabel *lblStatus;

    // The file's rows as read, as the list shows them and Finish writes
    // them.
    std::vector<QStringList> Rows;
    int SupplierId = 0;
    qint16 MarkupPercent = 0;
    int FailedRowCount = 0;

    // Fills the supplier list and selects the supplier `SelectId` (0: none).
    void FillSupplierCombo(int SelectId);

private:
    void onNext(short page);
    void onNewSupplier();
    void onFinish();
    void runFinish();
};
