#pragma once
#include "tools/backup/BackupRestore.h"
#include "platform/ui/Messages.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>

class QPushButton;
class QRadioButton;
class WizardPane;
namespace vtr { class AppError; }

// The main program has a main window of the same name, hence the namespace.
namespace tlrabackup {

// The backup program's only window "Datenbank Dienstprogramm": choose
// between saving the database into a file and restoring it from one, then
// "&Starten". Closing it ends the program.
class frmMain : public QDialog {
    Q_OBJECT

public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    WizardPane *wizPane;
    // The control array optSelect: 0 saves, 1 restores.
    QRadioButton *optSelect[2];
    QPushButton *cmdStart;
    QPushButton *cmdCancel;

    void BackupDatabase();
    void RestoreDatabase();

    // The day the default backup name carries; tests put in their own.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

private:
    void cmdStart_Click();
    BackupRestore &work();
    void setBusy(bool busy);
    // Asks for the file (a save or an open dialog proposing `fileName`),
    // runs `operation` on it while the window is busy and confirms with
    // `doneText`; any failure, the cancelled dialog included, goes to
    // `showError` once the window is usable again.
    using FileOperation = std::function<void(BackupRestore &, const QString &file)>;
    void runOnChosenFile(vtr::ui::FileDialogMode mode, const QString &fileName, const FileOperation &operation,
                         const QString &doneText, void (frmMain::*showError)(const vtr::AppError &));
    void showBackupError(const vtr::AppError &error);
    void showRestoreError(const vtr::AppError &error);

    QString m_appPath;
    std::unique_ptr<BackupRestore> m_work;
};

} // namespace tlrabackup
