#pragma once
// The BNN import: article files of the natural-food wholesale trade
// ("*.bnn", ";"-separated, 69 or 70 fields a line) become articles of one
// chosen supplier. The wizard `frmArtikelImportBNN` ("BNN Schnittstelle...")
// takes the file, the supplier and the three rates the file's tax codes
// stand for; its progress window `frmArtikelImportBNNReadData` reads the
// file; Finish writes the listed rows.
//
//     frmArtikelImportBNN wizard(this);
//     vtr::ui::runModal(wizard);
#include "app/transfer/TransferWizard.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class WizardCtl;
class WizardPane;

namespace vtr::transfer {

// The goods group of a BNN group code (the first two characters of the
// field); "Standardgruppe" for any other.
QString BnnGroupName(const QString &code);

// The rows of a BNN file as the list shows them: number, name, long text,
// group, order number, purchase and sale price ("###0.00"), unit, rate
// ("0.0"); the name is cut to 30 characters, the other texts stay whole.
// `rates` are the texts of the three rate boxes (codes 1, 2, 3; any other
// code takes the second). Lines end at CR LF, LF or CR. A file that cannot
// be opened gives the rows read so far (none). Finish writes each row with
// WriteBnnArticle (ImportRows.h).
std::vector<QStringList> ReadBnnFile(const QString &fileName, const QStringList &rates);

} // namespace vtr::transfer

// The small window that reads the file half a second after it opens and
// closes itself; a double click closes it before.
class frmArtikelImportBNNReadData : public QDialog {
    Q_OBJECT
public:
    frmArtikelImportBNNReadData(QWidget *parent, std::function<void()> read);
    QLabel *lblInfo;
    QTimer *mainTimer;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_read;
};

class frmArtikelImportBNN : public TransferWizard {
    Q_OBJECT
public:
    explicit frmArtikelImportBNN(QWidget *parent = nullptr);

    WizardCtl *mainWizard;
    QList<WizardPane *> wizPane;
    QLineEdit *txtFileName;
    QPushButton *cmdBNNOpen;
    QComboBox *cboLieferant;
    QLineEdit *txtSteuerSatz_1, *txtSteuerSatz_2, *txtSteuerSatz_3;
    QLabel *lblSteuerInfo;
    QTreeWidget *lvwBNN;
    QLabel *lblDataCount;
    QProgressBar *mainProgressBar;

    // The rows read from the file, as the list shows them and Finish
    // writes them.
    std::vector<QStringList> Rows;
    int LieferantID = 0;
    int ErrorCount = 0;

private:
    void load();
    void onNext(short page);
    void onFinish();
    void info(const QString &text, QWidget *focus);
};
