#pragma once
// The three export wizards ("Exportassistent"): articles of chosen goods
// groups, all customers, all staff. Each is a modal window the article,
// customer or staff window shows from its toolbar tool "FileExport":
//
//     frmArtikelExport wizard(this);   // or frmKundenExport / frmPersonalExport
//     vtr::ui::runModal(wizard);
//
// Nothing goes in or comes back; the wizards read G().Datenbank and start
// their save dialog in G().DBPfad.
#include "app/transfer/TransferWizard.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class WizardCtl;
class WizardPane;

// The "&Durchsuchen" button of every export: the save dialog for the export
// file. The chosen path, or the empty text when the user cancelled.
QString ExportSaveFileName(QWidget *owner);

class ExportWizard : public TransferWizard {
    Q_OBJECT
public:
    WizardCtl *mainWizard;
    QList<WizardPane *> wizPane;
    QTreeWidget *lvwArtikelGruppen = nullptr; // article export only
    QLineEdit *txtFileName;
    QPushButton *cmdSearch;
    QCheckBox *chkKopfZeile;
    QProgressBar *mainProgressBar;

protected:
    enum class Kind { Artikel, Kunden, Personal };
    ExportWizard(QWidget *parent, Kind kind);

private:
    int filePage() const { return m_kind == Kind::Artikel ? 2 : 1; }
    int lastPage() const { return filePage() + 1; }
    void buildGroupPage(WizardPane *pane);
    void buildFilePage(WizardPane *pane);
    void load();
    void onNext(short page);
    void onPrevious(short page);
    void onFinish();
    void onSearch();
    void writeFile();
    void info(const QString &text);

    Kind m_kind;
};

class frmArtikelExport : public ExportWizard {
    Q_OBJECT
public:
    explicit frmArtikelExport(QWidget *parent = nullptr) : ExportWizard(parent, Kind::Artikel) {}
};

class frmKundenExport : public ExportWizard {
    Q_OBJECT
public:
    explicit frmKundenExport(QWidget *parent = nullptr) : ExportWizard(parent, Kind::Kunden) {}
};

class frmPersonalExport : public ExportWizard {
    Q_OBJECT
public:
    explicit frmPersonalExport(QWidget *parent = nullptr) : ExportWizard(parent, Kind::Personal) {}
};
