#pragma once
// The three delimited import wizards with a column mapping: articles
// ("Artikelimport"), customers ("Kundenimport") and suppliers
// ("Lieferantenimport"). Each is a modal window the article or customer
// window shows from its toolbar:
//
//     frmArtikelImportCSV wizard(this);   // or frmKundenImportCSV / frmLieferantenImportCSV
//     vtr::ui::runModal(wizard);
//
// Five pages: the file, the file's content, the field mapping, the rows as
// they will be imported, and the Finish run. Nothing goes in or comes back;
// the wizards read and write G().Datenbank.
#include "app/transfer/ImportRows.h"
#include "app/transfer/TransferWizard.h"

#include <QList>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class WizardCtl;
class WizardPane;

struct ImportFieldDef;

class ImportWizard : public TransferWizard {
    Q_OBJECT
public:
    // Articles with a column mapping, articles in the system's own format
    // (each field from the column of its name), customers, suppliers.
    enum class Kind { Artikel, ArtikelEigen, Kunden, Lieferanten };

    WizardCtl *mainWiz;
    QList<WizardPane *> wizPane;
    QLineEdit *txtFileName;
    QPushButton *cmdOpenFile;
    QComboBox *cboTrennZeichen;
    QComboBox *cboTextBegrenzung;
    QComboBox *cboLieferant = nullptr; // articles only
    QTreeWidget *lvwDetail;
    QList<QLineEdit *> txtBezeichnung;
    QList<QLabel *> lblBezeichnung;
    QTreeWidget *lvwResult = nullptr; // not in the own-format import
    QProgressBar *mainProgressBar;
    QLabel *lblStatus;
    // Articles only: the flags of new articles and the switches of the run.
    QCheckBox *chkAktiv = nullptr, *chkLagerAktiv = nullptr, *chkRabatt = nullptr, *chkPreisAngabe = nullptr,
              *chkVolumenAngabe = nullptr, *chkSNAngabe = nullptr;
    QGroupBox *fraUpdate = nullptr;
    QCheckBox *chkVKUpdate = nullptr, *chkVK2Update = nullptr, *chkVK3Update = nullptr,
              *chkSollBestandUpdate = nullptr, *chkIstBestandUpdate = nullptr;
    QCheckBox *chkVKNetto = nullptr, *chkEKNetto = nullptr;

    // The file's rows as read (shown in lvwDetail) and, in a mapped import,
    // the rows the mapping makes of them (shown in lvwResult): Finish writes
    // these, and the error list takes its lines from them.
    vtr::transfer::ImportTable Preview;
    vtr::transfer::ImportTable Result;

    int SupplierId = 0;
    int FailedRowCount = 0;

    // The mapping combo and the default box (none for some fields) of a
    // field, in the order of the result list.
    QComboBox *mappingCombo(int field) const { return m_combos.at(field); }
    QLineEdit *defaultBox(int field) const { return m_defaults.at(field); }

    // Fills the supplier choice: "keine Lieferantenzurodnung" (key "ID0"),
    // then the suppliers by `Name_1`.
    void FillSupplierCombo();
    void FillMappingCombos();
    bool ValidateMapping();
    void BuildImportResult();

protected:
    ImportWizard(QWidget *parent, Kind kind);

private:
    const std::vector<ImportFieldDef> &fields() const;
    bool articles() const { return m_kind == Kind::Artikel || m_kind == Kind::ArtikelEigen; }
    bool mapped() const { return m_kind != Kind::ArtikelEigen; }
    int lastPage() const { return mapped() ? 4 : 2; }
    bool hasDefaultEntry(int field) const;
    void buildFilePage(WizardPane *pane);
    void buildMappingPage(WizardPane *pane);
    void buildFinishPage(WizardPane *pane);
    void load();
    void onNext(short page);
    void onPrevious(short page);
    void onFinish();
    void onComboActivated(int field, int index);
    void runFinish();

    Kind m_kind;
    std::vector<QComboBox *> m_combos;
    std::vector<QLineEdit *> m_defaults;
};

class frmArtikelImportCSV : public ImportWizard {
    Q_OBJECT
public:
    explicit frmArtikelImportCSV(QWidget *parent = nullptr) : ImportWizard(parent, Kind::Artikel) {}
};

class frmArtikelImportOwnCSV : public ImportWizard {
    Q_OBJECT
public:
    explicit frmArtikelImportOwnCSV(QWidget *parent = nullptr) : ImportWizard(parent, Kind::ArtikelEigen) {}
};

class frmKundenImportCSV : public ImportWizard {
    Q_OBJECT
public:
    explicit frmKundenImportCSV(QWidget *parent = nullptr) : ImportWizard(parent, Kind::Kunden) {}
};

class frmLieferantenImportCSV : public ImportWizard {
    Q_OBJECT
public:
    explicit frmLieferantenImportCSV(QWidget *parent = nullptr) : ImportWizard(parent, Kind::Lieferanten) {}
};
