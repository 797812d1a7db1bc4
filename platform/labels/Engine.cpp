/*
 * Keeps the current variables and at most one open print job, and builds that job's document label
 * by label before it goes to the print sink. A job runs from printStart through printOptions,
 * which may be left out, and one printOne per label to printEnd. Each printOne reads the variables
 * as they stand at that moment, so callers redefine them between labels. The job's next slot links
 * the steps: printOptions sets where the first label goes and printOne advances it. Cancelling,
 * ending and restarting all clear the job through dropJob.
 */
#include "platform/labels/Engine.h"

#include "platform/base/AppError.h"
#include "platform/labels/Designer.h"
#include "platform/labels/LabelRender.h"
#include "platform/labels/PrintOptionsDialog.h"
#include "platform/labels/ProgressBox.h"
#include "platform/labels/ProjectLookup.h"
#include "platform/print/PrintPreview.h"
#include "platform/print/PrintSink.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/Printers.h"
#include "platform/ui/Modal.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtr::labels {

namespace {

const QString Source = QStringLiteral("Etikett");

void requireLabelKind(int projectKind)
{
    if (projectKind != ProjectKindLabel)
        throw AppError(err::InvalidProcedureCall, Source,
                       QStringLiteral("Unbekannte Projektart %1").arg(projectKind));
}

// The preview of a finished job, with the choice to print it after all.
class PreviewDialog : public QDialog {
public:
    PreviewDialog(QWidget *parent, const print::Document &doc) : QDialog(parent)
    {
        setObjectName(QStringLiteral("dlgEtikettVorschau"));
        setWindowTitle(QStringLiteral("Vorschau"));
        resize(760, 900);
        surface.setEndedDocument(doc);
        mainPrinterView = new print::PrintPreview(this);
        mainPrinterView->setObjectName(QStringLiteral("mainPrinterView"));
        mainPrinterView->setSurface(&surface);
        cmdPrint = new QPushButton(QStringLiteral("Drucken"), this);
        cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
        cmdClose = new QPushButton(QStringLiteral("Schließen"), this);
        cmdClose->setObjectName(QStringLiteral("cmdClose"));
        // Accepting is what makes showPreview print; "Schließen" or closing the window rejects,
        // and the job ends without output.
        connect(cmdPrint, &QPushButton::clicked, this, &QDialog::accept);
        connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(cmdPrint);
        buttons->addWidget(cmdClose);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(mainPrinterView, 1);
        layout->addLayout(buttons);
    }
    print::PrintSurface surface;
    print::PrintPreview *mainPrinterView;
    QPushButton *cmdPrint;
    QPushButton *cmdClose;
};

} // namespace

Engine::Engine() = default;

Engine::~Engine()
{
    // The program's engine may outlive the application object at exit; a
    // widget is only deleted while there is one.
    if (QCoreApplication::instance())
        delete m_progress.data();
}

void Engine::withholdDesignerAction(int action)
{
    m_withheld.push_back(action);
}

void Engine::beginDefinitions()
{
    // Labels already placed in an open job keep their contents, because their pages hold the
    // expanded texts and bars rather than references to the variables.
    m_vars.clear();
}

void Engine::defineVariable(const QString &name, const QString &contents, VariableType type)
{
    if (name.isEmpty())
        throw AppError(err::InvalidProcedureCall, Source, QStringLiteral("Variable ohne Namen"));
    m_vars.define(name, contents, type);
}

void Engine::design(QWidget *parent, const QString &title, int projectKind, const QString &projectFile)
{
    requireLabelKind(projectKind);
    // The designer saves over the file it found, under that file's own name,
    // and creates the given name only when no file matches.
    const QString found = findProjectPath(projectFile);
    const Project project = found.isEmpty() ? defaultProject(m_vars) : ProjectFormat::read(found);
    // The model takes the project and the variables by value, so nothing done in the designer
    // reaches m_vars. It is declared before the dialog because the dialog keeps a reference to it
    // and must be destroyed first.
    DesignerModel model(project, m_vars);
    DesignerDialog dialog(parent, title, model, found.isEmpty() ? projectFile : found);
    ui::runModal(dialog);
}

void Engine::printStart(int projectKind, const QString &projectFile, int printOptions, int progressKind,
                        QWidget *parent, const QString &title)
{
    // This comes before the checks, so a start that fails on the kind or the file has still ended
    // the previous job.
    dropJob();
    requireLabelKind(projectKind);
    const QString found = findProjectPath(projectFile);
    if (found.isEmpty())
        throw AppError(ErrProjectNotFound, Source,
                       QStringLiteral("Die Etikettvorlage \"%1\" wurde nicht gefunden.").arg(projectFile));
    // The job is built in a local and moved into m_job last; if reading the project throws, no
    // half-filled job is left open.
    Job job;
    job.project = ProjectFormat::read(found);
    job.printOptions = printOptions; // kept; no option changes the job
    job.progressKind = progressKind; // kept; the box is always the small one
    job.parent = parent;
    job.title = title;
    job.doc = emptySheetDocument(job.project, QFileInfo(found).completeBaseName());
    const QStringList names = print::printers().printerNames();
    // The printer confirmed last is taken while it is still in the list, then the first one
    // listed, and the PDF printer when the list is empty. This choice stands if printOptions is
    // not called.
    job.printer = names.contains(m_lastPrinter) ? m_lastPrinter
                                                : (names.isEmpty() ? print::PdfPrinterName : names.first());
    m_job = std::move(job);
}

int Engine::printOptions(QWidget *parent, const QString &prompt)
{
    if (!m_job)
        throw AppError(err::InvalidProcedureCall, Source, QStringLiteral("Es wurde kein Druckauftrag begonnen."));
    PrintOptionsDialog dialog(parent, prompt, print::printers().printerNames(), m_job->printer,
                              m_job->project.media.labelsPerSheet());
    if (ui::runModal(dialog) != QDialog::Accepted) {
        dropJob();
        return 1;
    }
    m_job->printer = dialog.printer();
    // The dialog counts positions from 1, slots count from 0: position 5 becomes slot 4.
    m_job->nextSlot = dialog.firstPosition() - 1;
    m_job->preview = dialog.preview();
    m_lastPrinter = m_job->printer;
    return 0;
}

void Engine::printProgress(const QString &text, int percent)
{
    // Works without a job too, then with no parent and an empty title. The QPointer becomes null
    // if the box is deleted elsewhere, and the next call creates a new one.
    if (!m_progress)
        m_progress = new ProgressBox(m_job ? m_job->parent.data() : nullptr, m_job ? m_job->title : QString());
    m_progress->showProgress(text, percent);
}

void Engine::printOne()
{
    if (!m_job)
        throw AppError(err::InvalidProcedureCall, Source, QStringLiteral("Es wurde kein Druckauftrag begonnen."));
    Job &job = *m_job;
    const Media &media = job.project.media;
    // The first label opens a page but keeps the slot chosen in the options; a full sheet opens a
    // page and starts again at slot 0. With 24 labels per sheet and first position 23, the first
    // two labels take slots 22 and 23 of page one and the third takes slot 0 of page two.
    if (job.doc.pages.empty() || job.nextSlot >= media.labelsPerSheet()) {
        job.doc.pages.emplace_back();
        if (job.nextSlot >= media.labelsPerSheet())
            job.nextSlot = 0;
    }
    renderLabel(job.project, m_vars, media.slot(job.nextSlot).topLeft(), job.doc.pages.back());
    ++job.nextSlot;
}

void Engine::printEnd(int)
{
    if (!m_job)
        return;
    // The job is over whatever happens while it goes out.
    Job job = std::move(*m_job);
    // Clearing first means that an exception from the sink or the preview leaves no open job. The
    // local copy still carries the document and the printer.
    dropJob();
    if (job.doc.pages.empty())
        return;
    if (job.preview) {
        showPreview(job);
        return;
    }
    print::printSink().print(job.doc, job.printer, {});
}

void Engine::showPreview(Job &job)
{
    PreviewDialog dialog(job.parent, job.doc);
    if (ui::runModal(dialog) == QDialog::Accepted)
        print::printSink().print(job.doc, job.printer, {});
}

void Engine::dropJob()
{
    m_job.reset();
    if (m_progress) {
        // deleteLater waits for the event loop, so the box is hidden now. Clearing the pointer at
        // once lets the next job create a box with its own parent and title.
        m_progress->hide();
        m_progress->deleteLater();
        m_progress = nullptr;
    }
}

} // namespace vtr::labels
