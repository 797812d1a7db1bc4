/*
 * The window of the backup program: two options, a start button and a closing button. Starting
 * leads through BackupDatabase() or RestoreDatabase() into runOnChosenFile(), which asks for a
 * file, locks the window, lets BackupRestore do the work and shows the outcome. Errors arrive
 * there as exceptions and go to the message routine of the chosen operation. The work runs in the
 * window's own thread, so the window is repainted only where events are processed explicitly.
 */
#include "tools/backup/frmMain.h"
#include "tools/backup/MaintenanceFiles.h"
#include "tools/backup/MaintenanceWindow.h"

#include "app/core/DatabaseLocation.h"
#include "app/core/ErrorBox.h"
#include "app/core/Startup.h"
#include "app/kit/DialogControls.h"
#include "components/wizard/ControlDesign.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Twips.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using vtr::AppError;
using vtr::ui::twips;
namespace err = vtr::err;
namespace ui = vtr::ui;

namespace {

const QString BackupTitle = QStringLiteral("Datenbanksicherung...");
const QString NotPossible = QStringLiteral("Wiederherstellung nicht möglich...");

} // namespace

namespace tlrabackup {

frmMain::frmMain(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Datenbank Dienstprogramm"));
    setFixedSize(twips(6840), twips(3840));

    QVBoxLayout *layout = AddDialogHeader(this, QStringLiteral("Datenbanksicherung..."),
                                          QStringLiteral("Sichert oder stellt Ihre Datenbank wieder her."), &wizPane);
    layout->setSpacing(0);

    auto *options = new QVBoxLayout;
    options->setContentsMargins(twips(480), twips(360), twips(480), 0);
    options->setSpacing(twips(120));
    const QString captions[2] = {QStringLiteral("Datenbank in ein Verzeichnis sichern"),
                                 QStringLiteral("Datenbank wiederherstellen")};
    for (int i = 0; i < 2; ++i) {
        optSelect[i] = new QRadioButton(captions[i], this);
        optSelect[i]->setObjectName(QStringLiteral("optSelect"));
        // Both options carry the same object name; the index tells them apart.
        vtr::controls::setControlIndex(optSelect[i], i);
        options->addWidget(optSelect[i]);
    }
    // Backup is preselected, so pressing Enter right after opening never starts a restore.
    optSelect[0]->setChecked(true);
    layout->addLayout(options);
    layout->addStretch(1);

    const auto foot = vtr::maintenance::AddFootButtons(this, layout, QStringLiteral("&Starten"), "cmdStart",
                                                       QStringLiteral("B&eenden"), "cmdCancel");
    cmdStart = foot.action;
    cmdCancel = foot.close;
    // Only the start button is connected here; AddFootButtons() has already tied the closing
    // button to reject().
    connect(cmdStart, &QPushButton::clicked, this, &frmMain::cmdStart_Click);

    // Has to be set before the first call of work(), which hands it to BackupRestore.
    m_appPath = ProgramFolder();
    optSelect[0]->setFocus();
}

frmMain::~frmMain() = default;

void frmMain::cmdStart_Click()
{
    if (optSelect[0]->isChecked())
        BackupDatabase();
    else if (optSelect[1]->isChecked())
        RestoreDatabase();
}

BackupRestore &frmMain::work()
{
    // Created at first use and kept for later runs. As runOnChosenFile() calls this inside its try
    // block, a failure here is shown like any other.
    if (!m_work)
        m_work = std::make_unique<BackupRestore>(m_appPath);
    return *m_work;
}

void frmMain::setBusy(bool busy)
{
    if (busy) {
        ui::setPointer(ui::Pointer::Hourglass);
        cmdStart->setEnabled(false);
        cmdCancel->setEnabled(false);
        // Lets the hourglass and the disabled buttons appear before the long operation blocks the
        // window.
        ui::doEvents();
    } else {
        // Events are processed while the buttons are still disabled, so clicks made during the
        // work come to nothing instead of starting a second run.
        ui::doEvents();
        ui::setPointer(ui::Pointer::Normal);
        cmdStart->setEnabled(true);
        cmdCancel->setEnabled(true);
    }
}

void frmMain::BackupDatabase()
{
    // Proposes a name with today's date; the user may choose another.
    runOnChosenFile(
        ui::FileDialogMode::Save, BackupRestore::DefaultBackupName(today()),
        [](BackupRestore &w, const QString &target) { w.Backup(target); },
        QStringLiteral("Ihre Datenbanksicherung wurde erfolgreich ausgeführt."), &frmMain::showBackupError);
}

void frmMain::RestoreDatabase()
{
    // No name is proposed, as the user has to pick an existing backup.
    runOnChosenFile(
        ui::FileDialogMode::Open, QString(), [](BackupRestore &w, const QString &source) { w.Restore(source); },
        QStringLiteral("Ihre Datenbank wurde erfolgreich wiederhergestellt."), &frmMain::showRestoreError);
}

void frmMain::runOnChosenFile(ui::FileDialogMode mode, const QString &fileName, const FileOperation &operation,
                              const QString &doneText, void (frmMain::*showError)(const AppError &))
{
    // Tells the handler whether the window is locked, since an error can also come before the work
    // starts, for instance from the file dialog.
    bool busy = false;
    try {
        BackupRestore &w = work();
        // A backup of a database that is not there is refused before a file
        // is asked for; a restore may well replace a missing file.
        if (mode == ui::FileDialogMode::Save && !w.Location().server && !QFileInfo::exists(w.DatabaseFile())) {
            ui::msgBox(vtr::core::MissingDatabaseText(w.DatabaseFile(), vtr::maintenance::KonfigPath(w.ProgramFolder())),
                       ui::Buttons::OK, ui::Icon::Exclamation, BackupTitle);
            return;
        }
        ui::FileRequest request;
        request.mode = mode;
        request.filter = vtr::maintenance::DatabaseFilter;
        request.fileName = fileName;
        request.initDir = w.DataFolder(); // the shop's data folder, not wherever the program was started
        request.owner = this;
        // The name is not tested for being empty: a cancelled dialog is handled as the error
        // DialogCancelled, which both message routines pass over silently.
        const QString file = ui::fileDialog(request);

        // The flag is set before setBusy() runs, so the window is unlocked even if an exception
        // comes out of that call.
        setBusy(busy = true);
        operation(w, file);
        // Unlocked before the success message, so the pointer is normal while the box waits for an
        // answer.
        setBusy(busy = false);
        ui::msgBox(doneText, ui::Buttons::OK, ui::Icon::Information, BackupTitle);
    } catch (...) {
        // The same holds for errors: the window is released first, then the message appears.
        if (busy)
            setBusy(false);
        (this->*showError)(vtr::maintenance::CaughtError(QStringLiteral("TLRABackup")));
    }
}

void frmMain::showBackupError(const AppError &e)
{
    // Turns the expected errors into advice: a database in use means that stations must be closed.
    // Any other number goes to the general error box with its own text.
    switch (e.number()) {
    case err::DialogCancelled:
        return;
    case err::DbInUse:
    case err::DbOpenedExclusively:
        ui::msgBox(QStringLiteral("Die Sicherung Ihrer Datenbank ist fehlgeschlagen, da diese bereits von einem "
                                  "anderen Benutzer verwendet wird.\r\n"
                                  "Stellen Sie sicher, dass alle Stationen geschlossen sind und wiederholen Sie "
                                  "den Vorgang."),
                   ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Sicherung nicht möglich..."));
        return;
    default:
        ShowErrorMessage(nullptr, e);
    }
}

void frmMain::showRestoreError(const AppError &e)
{
    switch (e.number()) {
    case err::DialogCancelled:
        return;
    case err::DbInUse:
    case err::DbOpenedExclusively:
    // Unlike in a backup, a denied replacement is treated as a database in use, because here the
    // file to be replaced is the one the stations work with.
    case err::PermissionDenied:
        ui::msgBox(QStringLiteral("Die Wiederherstellung Ihrer Datenbank ist fehlgeschlagen, da die Zieldatenbank "
                                  "bereits von einer anderen Station verwendet wird.\r\n\r\n"
                                  "Stellen Sie sicher, dass alle Stationen geschlossen sind und wiederholen Sie "
                                  "den Vorgang."),
                   ui::Buttons::OK, ui::Icon::Information, NotPossible);
        return;
    // Covers a file that is no database of the system as well as one with another password, so the
    // text names both causes.
    case err::WrongPassword:
        ui::msgBox(QStringLiteral("Diese Datenbank ist nicht im gültigen Format für das Kassensystem, oder das "
                                  "Datenbankkennwort wurde verändert."),
                   ui::Buttons::OKCancel, ui::Icon::Information, NotPossible);
        return;
    default:
        ShowErrorMessage(nullptr, e);
    }
}

} // namespace tlrabackup
