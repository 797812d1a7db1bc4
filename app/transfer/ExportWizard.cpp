/*
 * Runs the three export wizards from one class, whose kind decides the number of pages, the texts
 * and the export called at the end. The constructor builds the pages and load() fills them; after
 * that the signals of the wizard control drive everything. Next checks the page being left before
 * it moves on, and Finish gathers the ticked groups, the file name and the header choice and hands
 * them to the export functions. These report back through callbacks that move the progress bar,
 * and the last page shows the outcome.
 */
#include "app/transfer/ExportWizard.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/transfer/ExportFile.h"
#include "components/wizard/ControlDesign.h"
#include "components/wizard/WizardCtl.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

using vtr::ui::twips;

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Joins number and description in one line under "Fehlercode:", for example "75 - " followed by
// the error's description.
QString failureText(const vtr::AppError &e)
{
    return QStringLiteral("Beim Exportieren Ihrer Daten ist ein Fehler aufgetreten. ") + CrLf + CrLf
        + QStringLiteral("Fehlercode:") + CrLf + QString::number(e.number()) + QStringLiteral(" - ")
        + e.description();
}

QLabel *label(QWidget *pane, const QString &text, int left, int top)
{
    auto *l = new QLabel(text, pane);
    vtr::controls::moveTwips(l, left, top, 3000, 255);
    return l;
}

} // namespace

// A cancelled dialog arrives as an AppError and is turned into the empty text; any other error
// goes on to the caller.
QString ExportSaveFileName(QWidget *owner)
{
    vtr::ui::FileRequest request;
    request.mode = vtr::ui::FileDialogMode::Save;
    request.title = QStringLiteral("Exportiern");
    request.filter = QStringLiteral("CSV Datei    (*.csv)|*.csv");
    request.fileName = QStringLiteral("unbenannt.csv");
    request.initDir = G().DBPfad;
    request.owner = owner;
    try {
        return vtr::ui::fileDialog(request);
    } catch (const vtr::AppError &e) {
        if (e.number() != vtr::err::DialogCancelled)
            throw;
    }
    return QString();
}

// The page numbers come from m_kind, which is set before this body runs. createFrame() has to come
// before any use of wizPane, and load() last, since it writes to the pages and the group list
// built here.
ExportWizard::ExportWizard(QWidget *parent, Kind kind) : TransferWizard(parent), m_kind(kind)
{
    setObjectName(kind == Kind::Artikel  ? QStringLiteral("frmArtikelExport")
                  : kind == Kind::Kunden ? QStringLiteral("frmKundenExport")
                                         : QStringLiteral("frmPersonalExport"));
    setWindowTitle(QStringLiteral("Exportassistent"));
    setFixedSize(twips(8370), twips(5910));

    // The article export has the pages 0 to 3 (welcome, groups, file, finish), so lastPage() + 1
    // is 4; the other two lack the group page and get 3.
    mainWizard = createFrame("mainWizard", lastPage() + 1, wizPane);
    if (kind == Kind::Artikel) {
        wizPane[1]->setHeaderTitle(QStringLiteral("Artikelgruppen..."));
        wizPane[1]->setHeaderDescription(
            QStringLiteral("Wählen Sie die Artikelgruppen aus, aus denen die Artikel exportiert werden sollen."));
        // Only this call sets lvwArtikelGruppen. It stays null for customers and staff, which is
        // why the focus code tests it.
        buildGroupPage(wizPane[1]);
    }
    wizPane[filePage()]->setHeaderTitle(QStringLiteral("Dateiname..."));
    wizPane[filePage()]->setHeaderDescription(QStringLiteral(
        "Wählen Sie ein Verzeichnis aus und geben Sie ein Dateinamen für die Exportdatei ein."));
    buildFilePage(wizPane[filePage()]);

    // Lies on the last page and stays hidden until onFinish() starts the run.
    mainProgressBar = new QProgressBar(wizPane[lastPage()]);
    mainProgressBar->setObjectName(QStringLiteral("mainProgressBar"));
    mainProgressBar->setTextVisible(false);
    vtr::controls::moveTwips(mainProgressBar, 240, 4200, 7800, 300);
    mainProgressBar->hide();

    connect(mainWizard, &WizardCtl::NextClick, this, &ExportWizard::onNext);
    connect(mainWizard, &WizardCtl::PreviousClick, this, &ExportWizard::onPrevious);
    connect(mainWizard, &WizardCtl::FinishClick, this, &ExportWizard::onFinish);
    connect(mainWizard, &WizardCtl::CloseClick, this, &QDialog::reject);
    connect(cmdSearch, &QPushButton::clicked, this, &ExportWizard::onSearch);
    load();
}

void ExportWizard::buildGroupPage(WizardPane *pane)
{
    label(pane, QStringLiteral("Verfügbare Artikelgruppen"), 240, 1080);
    lvwArtikelGruppen = new QTreeWidget(pane);
    lvwArtikelGruppen->setObjectName(QStringLiteral("lvwArtikelGruppen"));
    lvwArtikelGruppen->setRootIsDecorated(false);
    lvwArtikelGruppen->setColumnCount(1);
    lvwArtikelGruppen->setHeaderLabels({QStringLiteral("Artikelgruppe")});
    vtr::controls::moveTwips(lvwArtikelGruppen, 240, 1380, 7800, 3600);
}

void ExportWizard::buildFilePage(WizardPane *pane)
{
    label(pane, QStringLiteral("Dateiname"), 240, 1080);
    txtFileName = new QLineEdit(pane);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    vtr::controls::moveTwips(txtFileName, 240, 1380, 6300, 315);
    cmdSearch = new QPushButton(QStringLiteral("&Durchsuchen"), pane);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    // Push buttons in a QDialog are auto-default; without this, Enter in the file name box could
    // press the search button and open the dialog.
    cmdSearch->setAutoDefault(false);
    vtr::controls::moveTwips(cmdSearch, 6660, 1350, 1380, 375);
    chkKopfZeile = new QCheckBox(QStringLiteral("Feldnamen als erste Zeile einfügen"), pane);
    chkKopfZeile->setObjectName(QStringLiteral("chkKopfZeile"));
    chkKopfZeile->setChecked(true);
    vtr::controls::moveTwips(chkKopfZeile, 240, 1920, 6000, 255);
}

// Sets the texts that depend on the kind, shows the first page and, for articles, reads the goods
// groups into the list.
void ExportWizard::load()
{
    const QString what = m_kind == Kind::Artikel  ? QStringLiteral("Artikeldaten")
                         : m_kind == Kind::Kunden ? QStringLiteral("Kundendaten")
                                                  : QStringLiteral("Mitarbeiterdaten");
    const QString task = m_kind == Kind::Artikel
        ? QStringLiteral("Dabei werden Sie aufgefordert, Artikelgruppen und Datenbankfelder der Tabelle Artikel "
                         "auszuwählen.")
        : QStringLiteral("Dabei werden Sie aufgefordert, einen Dateinamen als Ziel auszuwählen.");
    wizPane[0]->setHeaderTitle(QStringLiteral("Willkommen..."));
    wizPane[0]->setHeaderDescription(QStringLiteral("Dieser Assistent hilft Ihnen beim Exportieren Ihrer ") + what
                                     + QStringLiteral(". ") + task + CrLf + CrLf);
    wizPane[lastPage()]->setHeaderTitle(QStringLiteral("Fertigstellen..."));
    wizPane[lastPage()]->setHeaderDescription(
        QStringLiteral("Der Assistent hat nun alle benötigten Daten.") + CrLf + CrLf
        + QStringLiteral("Klicken Sie auf Fertigstellen, ")
        + (m_kind == Kind::Artikel ? QStringLiteral("um die ausgewählten Artikelgruppen und Artikel zu exportieren.")
                                   : QStringLiteral("um Ihre ") + what + QStringLiteral(" zu exportieren.")));
    mainWizard->setPaneNumber(0);
    if (m_kind != Kind::Artikel)
        return;
    try {
        const QVariantList groups = vtr::transfer::ArtikelGruppen(*G().Datenbank);
        for (const QVariant &group : groups) {
            // The text is only for display. The original value is kept under Qt::UserRole, so a
            // missing group shows as an empty line yet reaches ExportArtikel() as null and selects
            // the articles without a group.
            auto *row = new QTreeWidgetItem(lvwArtikelGruppen, {group.toString()});
            row->setData(0, Qt::UserRole, group);
            // All groups start ticked, so going straight through exports every article that the
            // groups cover.
            row->setCheckState(0, Qt::Checked);
        }
    } catch (const vtr::AppError &e) {
        // The groups are read completely before the first row is added, so a failed reading leaves
        // the list empty. The message replaces the welcome text because page 0 is the one on show.
        wizPane[0]->setHeaderTitle(QStringLiteral("Initialisierungsfehler..."));
        wizPane[0]->setHeaderDescription(
            QStringLiteral("Beim Initialisieren des Assistenten ist ein Fehler aufgetreten.") + CrLf + CrLf
            + QStringLiteral("Sollte dieses Problem weiterhin bestehen, wenden Sie sich an Ihren Systemadministrator.")
            + CrLf + CrLf + CrLf + QStringLiteral("Fehlercode: ") + QString::number(e.number()) + CrLf
            + e.description());
        mainWizard->Error();
    }
}

void ExportWizard::info(const QString &text)
{
    ShowNotice(this, text);
}

// `page` is the page being left. A failed check returns before NextPane(), so the wizard stays
// where it is and the focus goes to the control that needs input.
void ExportWizard::onNext(short page)
{
    if (m_kind == Kind::Artikel && page == 1) {
        // One ticked group is enough; an empty list fails the check as well.
        bool ticked = false;
        for (int i = 0; i < lvwArtikelGruppen->topLevelItemCount(); ++i)
            ticked = ticked || lvwArtikelGruppen->topLevelItem(i)->checkState(0) == Qt::Checked;
        if (!ticked) {
            info(QStringLiteral("Sie müssen mindestens 1 Artikelgruppe auswählen."));
            lvwArtikelGruppen->setFocus();
            return;
        }
    } else if (page == filePage()) {
        // A name of blanks only counts as empty. Nothing else about the path is checked here; a
        // path that can't be written shows up during the run.
        if (txtFileName->text().trimmed().isEmpty()) {
            info(QStringLiteral("Sie müssen ein Dateinamen auswählen."));
            txtFileName->setFocus();
            return;
        }
    }
    if (page >= lastPage())
        return;
    mainWizard->NextPane();
    // Compares with the page just entered: for articles that is leaving page 1, for the others
    // page 0. Leaving page 0 of the article export puts the focus in the group list instead.
    if (page + 1 == filePage())
        txtFileName->setFocus();
    else if (page == 0 && lvwArtikelGruppen)
        lvwArtikelGruppen->setFocus();
}

// Going back needs no checks. From the last page the focus returns to the file name, and from the
// file page to the group list if there is one.
void ExportWizard::onPrevious(short page)
{
    if (page <= 0)
        return;
    mainWizard->PreviousPane();
    if (page == lastPage())
        txtFileName->setFocus();
    else if (page == filePage() && lvwArtikelGruppen)
        lvwArtikelGruppen->setFocus();
}

// An empty result means that no file was chosen and leaves the name already in the box. Errors are
// shown here, since exceptions must not pass through Qt's signal delivery.
void ExportWizard::onSearch()
{
    try {
        const QString path = ExportSaveFileName(this);
        if (!path.isEmpty())
            txtFileName->setText(path);
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// Both handlers fall through to the common end, so a failed export also leaves the writing state
// and reports Finished() to the wizard control, with the error as the page text.
void ExportWizard::onFinish()
{
    setWriting(true);
    mainProgressBar->show();
    WizardPane *last = wizPane[lastPage()];
    try {
        writeFile();
        mainProgressBar->hide();
        last->setHeaderTitle(QStringLiteral("Vorgang abgeschlossen..."));
        last->setHeaderDescription(QStringLiteral("Der Assistent hat den Vorgang erfolreich abgeschlossen."));
    } catch (const vtr::AppError &e) {
        last->setHeaderTitle(QStringLiteral("Fehler..."));
        last->setHeaderDescription(failureText(e));
    } catch (const std::exception &e) {
        last->setHeaderTitle(QStringLiteral("Fehler..."));
        // Wrapped in an AppError with number 5 so that failureText() can present it in the same
        // form as the others.
        last->setHeaderDescription(failureText(vtr::AppError(5, objectName(), QString::fromLocal8Bit(e.what()))));
    }
    // Events still waiting are handled while the writing state is on; it ends only after that.
    vtr::ui::doEvents();
    setWriting(false);
    mainWizard->Finished();
}

// Turns the page inputs into one export call. Exceptions are left to onFinish(), which shows them.
void ExportWizard::writeFile()
{
    const QString path = txtFileName->text();
    vtr::transfer::ExportProgress progress;
    // Called once for each selection that has rows, so in the article export the bar refills for
    // every such group. The range becomes 0 to the row count, which lets step set the number of
    // finished records directly.
    progress.start = [this](int total) {
        mainProgressBar->setRange(0, total);
        mainProgressBar->setValue(0);
        vtr::ui::doEvents();
    };
    // The export runs in the window's own thread; without handling events after each record the
    // bar would not repaint until the end.
    progress.step = [this](int done) {
        mainProgressBar->setValue(done);
        vtr::ui::doEvents();
    };
    vtr::db::Database &db = *G().Datenbank;
    const bool header = chkKopfZeile->isChecked();
    switch (m_kind) {
    case Kind::Artikel: {
        // Collected in list order, which is the ascending order of ArtikelGruppen() and becomes
        // the order of the groups in the file.
        QVariantList groups;
        for (int i = 0; i < lvwArtikelGruppen->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = lvwArtikelGruppen->topLevelItem(i);
            if (row->checkState(0) == Qt::Checked)
                groups << row->data(0, Qt::UserRole);
        }
        vtr::transfer::ExportArtikel(db, path, groups, header, progress);
        break;
    }
    case Kind::Kunden:
        vtr::transfer::ExportKunden(db, path, header, progress);
        break;
    case Kind::Personal:
        vtr::transfer::ExportPersonal(db, path, header, progress);
        break;
    }
}
