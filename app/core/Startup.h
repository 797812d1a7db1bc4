#pragma once
#include "app/core/GlobalData.h"

#include <QString>
#include <functional>

class frmSplash;

// What start-up needs from outside that tests replace.
struct StartupOptions {
    // The program's command-line arguments as one text, without the
    // program's own path.
    QString commandLine;
    // Waits the given milliseconds; blocks the thread unless replaced.
    std::function<void(int)> pause;
    // Called after each status text is shown on the splash window.
    std::function<void(const QString &, frmSplash &)> onStatus;
};

// The steps of start-up that other parts of the program provide. Each has a
// stand-in that needs no database and no window; the program puts the real
// steps in (RegisterDatabaseSteps, RegisterStartupWindows, the layouts), and
// tests replace what they look at.
struct StartupHooks {
    // Changes a legacy database password; never throws.
    std::function<void()> UpdateDBPassword;
    // Opens the database for the run into G().Datenbank. Throws AppError
    // 3024 (file missing), 3031 (wrong password after both tries), 3045 or
    // 3356 (in use), 3050 (cannot lock), or any other error.
    std::function<void()> OpenDatabaseForRun;
    // The schema upgrade of "/dbupdate"; handles its own errors.
    std::function<void()> UpdateDatabaseStructure;
    // Overwrites the colours with those of the first active row of table
    // Colors, column by column; leaves them when there is no such row.
    // Throws on a database error.
    std::function<void(FarbenRecord &)> ReadActiveColors;
    // How many articles carry the tax rate 16. Throws on a database error.
    std::function<qint32()> CountArticlesAtOldRate;
    // Writes the shipped print layouts the data folder (given) lacks.
    // Throws when one cannot be written.
    std::function<void(const QString &)> InstallVorlagen;
    // The windows start-up opens: the settings dialog (modal), the hint
    // about terminal support (modal) and the login window (modeless).
    std::function<void()> ShowSetup;
    std::function<void()> ShowInfo;
    std::function<void()> ShowLogin;
};

StartupHooks &startupHooks();
// Puts the stand-ins back.
void resetStartupHooks();

// The program's start-up. True when the login window is open and the
// program lives on through its windows; false when the program ends.
bool Main(const StartupOptions &options);

// The program folder: VTRNTLRA_APPDIR when set, else the executable's
// folder; always ending with "/".
QString ProgramFolder();

// The folder of the built-in "PDF" printer for a data folder: its "PDF"
// sub-folder.
QString PdfFolderFor(const QString &dataFolder);

// Creates the payment-terminal component into ZVTObjekt; true when it exists.
bool CreateZVTObject();
// Fills Farben: the built-in scheme, then the active row of table Colors.
void LoadColors();
// Warns about articles that still carry the former full rate of 16 %.
void CheckSteuerUmstellung();

// Lets a later start in this process take the single-instance lock again
// (tests).
void ReleaseInstanceLock();
// The lock file that marks a running instance for this program folder, in
// the user's own runtime folder.
QString InstanceLockPath();
// The start-up's message when the lock file `path` cannot be taken: held by
// a running program, or not to be made at all (a rights problem).
QString InstanceLockRefusal(bool heldByARunningProgram, const QString &path);
