#include "app/core/Startup.h"

#include "app/core/DatabaseOpen.h"
#include "app/core/ErrorBox.h"
#include "app/core/Settings.h"
#include "app/core/frmSplash.h"
#include "components/utils/CSystem.h"
#include "platform/base/AppError.h"
#include "platform/db/ServerEncoding.h"
#include "platform/print/PrintSink.h"
#include "platform/print/Printers.h"
#include "platform/terminal/PaymentTerminal.h"
#include "platform/text/AtomicFile.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NoDisplay.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

using namespace vtr;

namespace {

const QString ProgramName = QStringLiteral("VTRNTLRA40");

std::unique_ptr<QLockFile> &instanceLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

// A folder with its trailing separator; a trailing backslash of a setting
// written on Windows counts as the separator.
QString withSlash(QString path)
{
    if (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    else if (path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

// Until the database layer opens the file itself: a data folder that does
// not exist (an empty DBPath among them) counts as a missing database, so
// the settings dialog asks for it; otherwise start-up goes on without one.
void openDatabaseStandIn()
{
    const QDir dir(G().DBPfad);
    if (G().DBPfad == QLatin1String("/") || !dir.exists())
        throw AppError(err::DbFileNotFound, QStringLiteral("DAO.Workspace"),
                       QStringLiteral("Die Datei '%1' konnte nicht gefunden werden.")
                           .arg(core::ShopDatabaseFile(G().DBPfad)));
}

// Start-up's own run: the splash window and the steps in their order.
class StartupRun {
public:
    explicit StartupRun(const StartupOptions &o) : m_options(o) {}

    bool run();

private:
    void status(const QString &text, int pauseMs);
    void pause(int ms)
    {
        if (m_options.pause)
            m_options.pause(ms);
        else
            QThread::msleep(static_cast<unsigned long>(ms));
    }
    void showSplash();
    void unloadSplash();
    bool secondInstance();
    void completePrinterKeys();
    bool openDatabase();
    void createKartenTxt();
    void probeTerminal();

    const StartupOptions &m_options;
    std::unique_ptr<frmSplash> m_splash;
};

void StartupRun::showSplash()
{
    if (!m_splash)
        m_splash = std::make_unique<frmSplash>();
    m_splash->show();
}

void StartupRun::unloadSplash()
{
    m_splash.reset();
}

void StartupRun::status(const QString &text, int pauseMs)
{
    if (m_splash) {
        m_splash->lblInfo->setText(text);
        if (m_options.onStatus)
            m_options.onStatus(text, *m_splash);
    }
    ui::doEvents();
    if (pauseMs > 0)
        pause(pauseMs);
}

bool StartupRun::secondInstance()
{
    const QString path = InstanceLockPath();
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0); // a lock is stale only when its process is gone
    if (!lock->tryLock(0)) {
        const bool running = lock->error() == QLockFile::LockFailedError;
        ui::msgBox(InstanceLockRefusal(running, path), ui::Buttons::OK,
                   running ? ui::Icon::Information : ui::Icon::Critical, SystemMessageTitle);
        return true;
    }
    instanceLock() = std::move(lock);
    return false;
}

void StartupRun::completePrinterKeys()
{
    const QString def = print::printers().defaultPrinterName();
    for (const char *key : {"BonDrucker", "FormularDrucker", "KassenabschlussDrucker"}) {
        const QString k = QLatin1String(key);
        const QString v = ReadKonfig(QStringLiteral("DRUCKER"), k);
        if (v.isEmpty() || v.toUpper() == QLatin1String("DEFAULT"))
            WriteKonfig(QStringLiteral("DRUCKER"), k, def);
    }
}

// Steps 8 to 10, again after the settings dialog saved a new data folder.
// False when the program ends.
bool StartupRun::openDatabase()
{
    StartupHooks &h = startupHooks();
    for (;;) {
        G().DBPfad = withSlash(ReadKonfig(QStringLiteral("GLOBAL"), QStringLiteral("DBPath")));
        showSplash();
        status(QStringLiteral("Öffne Datenbank..."), 300);
        try {
            if (h.UpdateDBPassword)
                h.UpdateDBPassword();
            h.OpenDatabaseForRun();
            return true;
        } catch (const AppError &e) {
            switch (e.number()) {
            case err::DialogCancelled: // the server's password was not given
                unloadSplash();
                return false;
            case err::DbFileNotFound:
                if (const core::ShopDatabaseLocation where = RunDatabaseLocation(); where.server) {
                    // The settings dialog names a folder, not a server: say what is wrong.
                    unloadSplash();
                    ShowNotice(nullptr, where.location.isEmpty()
                                            ? e.description()
                                            : QStringLiteral("Die Datenbank %1 wurde auf dem Datenbankserver nicht "
                                                             "gefunden. Prüfen Sie den Abschnitt [%2] in konfig.ini.")
                                                  .arg(core::ShownLocation(where.location),
                                                       QLatin1String(core::DatabaseServerSection)));
                    return false;
                }
                G().NeustartNoetig = 0;
                unloadSplash();
                if (ui::nobodyToAnswer()) { // no settings dialog anyone could fill in
                    ShowNotice(nullptr, core::MissingDatabaseText(core::ShopDatabaseFile(G().DBPfad), KonfigIni()));
                    return false;
                }
                h.ShowSetup();
                if (G().NeustartNoetig == 0)
                    return false;
                continue;
            case err::WrongPassword:
                unloadSplash();
                ShowNotice(nullptr, QStringLiteral("Diese Datenbank verwendet ein Kennwort, welches nicht mit dem im "
                                                   "Programm übereinstimmt. Setzen Sie das Kennwort auf den Standard "
                                                   "zurück."));
                return false;
            case err::DbInUse:
            case err::DbOpenedExclusively:
                unloadSplash();
                ShowNotice(nullptr, QStringLiteral("Es wurde bereits eine Instanz des Kassensystems gestartet."));
                return false;
            case db::dberr::UnrecognizedFormat:
                if (e.description() != NotAShopDatabaseText)
                    throw;
                unloadSplash();
                ShowNotice(nullptr, NotAShopDatabaseText);
                return false;
            case db::dberr::UnusableDatabase: // a server database of the wrong encoding
            case err::PermissionDenied:       // a key store that others can read
                unloadSplash();
                ShowNotice(nullptr, e.description());
                return false;
            case err::DbCannotLock:
                unloadSplash();
                ShowNotice(nullptr, QStringLiteral("Die Datenbank konnte nicht geöffnet werden. Stellen Sie sicher, "
                                                   "dass Sie über die erforderlichen Verzeichnisrechte im System "
                                                   "verfügen. Weitere Informationen erhalten Sie von Ihrem "
                                                   "Systemadministrator."));
                return false;
            default:
                throw;
            }
        }
    }
}

void StartupRun::createKartenTxt()
{
    const QString path = G().DBPfad + QStringLiteral("karten.txt");
    if (QFileInfo::exists(path))
        return;
    if (!vtr::text::replaceFile(path, QByteArrayLiteral("VISA\r\nAmerican Express\r\n")))
        throw AppError(75, ProgramName,
                       QStringLiteral("Pfad-/Dateizugriffsfehler: %1").arg(path));
}

void StartupRun::probeTerminal()
{
    status(QStringLiteral("Suche nach kompatiblen EC - Terminal..."), 0);
    terminal::PaymentTerminal &t = *G().ZVTObjekt;
    // A component that fails during the probe counts as no terminal found:
    // the probe only decides the splash text.
    try {
        const QString p = ReadKonfig(QStringLiteral("ECTerminal"), QStringLiteral("Protokoll"));
        if (p == QLatin1String("1")) {
            t.setProtokoll(true);
        } else {
            t.setProtokoll(false);
            if (p.isEmpty())
                WriteKonfig(QStringLiteral("ECTerminal"), QStringLiteral("Protokoll"), QStringLiteral("0"));
        }
        if (t.FindTerminal()) {
            status(QStringLiteral("Kompatibles EC - Terminal gefunden - Version wird abgefragt..."), 1400);
            const QString hersteller = t.Hersteller();
            const QString version = t.Version();
            status(QStringLiteral("Hersteller: ") + hersteller + QStringLiteral(" - Version: ") + version, 0);
        } else {
            status(QStringLiteral("Es wurde kein kompatibles EC - Terminal gefunden..."), 0);
        }
    } catch (const std::exception &) {
        status(QStringLiteral("Es wurde kein kompatibles EC - Terminal gefunden..."), 0);
    }
    ui::doEvents();
    pause(1400);
}

bool StartupRun::run()
{
    GlobalData &g = G();
    StartupHooks &h = startupHooks();
    const ui::EchoMessagesToStandardError echo; // until the login shows
    try {
        g.SystemObjekt = std::make_shared<CSystem>();
        g.AppPfad = ProgramFolder();
        g.DefaultUrl = ReadDefaultUrl();

        if (secondInstance())
            return false;
        if (print::printers().printerNames().isEmpty()) {
            ui::msgBox(QStringLiteral("Das Programm konnte nicht gestartet werden, da mindestens 1 "
                                      "installierter Drucker erforderlich ist."),
                       ui::Buttons::OK, ui::Icon::Exclamation, SystemMessageTitle);
            return false;
        }
        completePrinterKeys();

        if (!openDatabase())
            return false;

        createKartenTxt();
        // The data folder's other files: the built-in PDF printer writes
        // beside the database, and the shipped print layouts are there.
        print::setPdfFolder(PdfFolderFor(g.DBPfad));
        if (h.InstallVorlagen)
            h.InstallVorlagen(g.DBPfad);

        if (m_options.commandLine.toLower() == QLatin1String("/dbupdate")) {
            status(QStringLiteral("Datenbankstruktur wird überprüft und angepasst..."), 500);
            if (h.UpdateDatabaseStructure)
                h.UpdateDatabaseStructure();
        }

        status(QStringLiteral("Globale Einstellungen werden geladen..."), 400);
        LoadFirmaRecord();
        LoadSettings();

        g.ZVTEnabled = CreateZVTObject();
        const QString zvt = ReadKonfig(QStringLiteral("GLOBAL"), QStringLiteral("ZVTEnabled")).trimmed();
        if (!zvt.isEmpty()) {
            if (zvt == QLatin1String("0"))
                g.ZVTEnabled = false;
        } else {
            WriteKonfig(QStringLiteral("GLOBAL"), QStringLiteral("ZVTEnabled"),
                        g.ZVTEnabled ? QStringLiteral("1") : QStringLiteral("0"));
        }
        if (g.ZVTEnabled)
            probeTerminal();

        LoadColors();

        status(QStringLiteral("Alle Werte wurden ordnungsgemäß geladen..."), 300);
        unloadSplash();
        ui::doEvents();

        if (!g.ZVTEnabled) {
            if (ReadKonfig(QStringLiteral("SERVICE"), QStringLiteral("ShowInfo")).trimmed()
                != QLatin1String("1")) {
                h.ShowInfo();
                pause(500);
            }
        }

        ui::doEvents();
        CheckSteuerUmstellung();

        h.ShowLogin();
        return true;
    } catch (const AppError &e) {
        unloadSplash();
        ShowErrorMessage(nullptr, e);
    } catch (const std::exception &e) {
        unloadSplash();
        ShowErrorMessage(nullptr, err::InvalidProcedureCall, ProgramName, QString::fromUtf8(e.what()));
    }
    return false;
}

StartupHooks standInHooks()
{
    StartupHooks h;
    h.UpdateDBPassword = [] {};
    h.OpenDatabaseForRun = openDatabaseStandIn;
    h.UpdateDatabaseStructure = [] {};
    h.ReadActiveColors = [](FarbenRecord &) {};
    h.CountArticlesAtOldRate = [] { return qint32(0); };
    h.InstallVorlagen = [](const QString &) {};
    h.ShowSetup = [] {};
    h.ShowInfo = [] {};
    h.ShowLogin = [] {};
    return h;
}

} // namespace

StartupHooks &startupHooks()
{
    static StartupHooks hooks = standInHooks();
    return hooks;
}

void resetStartupHooks()
{
    startupHooks() = standInHooks();
}

QString ProgramFolder()
{
    QString dir = qEnvironmentVariable("VTRNTLRA_APPDIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    return withSlash(QDir::fromNativeSeparators(dir));
}

QString PdfFolderFor(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("PDF");
}

QString InstanceLockPath()
{
    const QByteArray key = QCryptographicHash::hash(QDir::cleanPath(G().AppPfad).toUtf8(),
                                                    QCryptographicHash::Sha1)
                               .toHex()
                               .left(16);
    // The user's own runtime folder: a lock left by another user (say root
    // at the first set-up) never keeps this user's program from starting.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/VTRNTLRA40-") + QString::fromLatin1(key)
        + QStringLiteral(".lock");
}

QString InstanceLockRefusal(bool heldByARunningProgram, const QString &path)
{
    // Only a lock held by a running instance means "already started"; a
    // lock file that cannot be made at all is a rights problem.
    if (heldByARunningProgram)
        return QStringLiteral("Dieses Programm wurde bereits gestartet.");
    return QStringLiteral("Die Sperrdatei %1 kann nicht angelegt werden. Prüfen Sie die Rechte an diesem Ordner.")
        .arg(QDir::toNativeSeparators(path));
}

void ReleaseInstanceLock()
{
    instanceLock().reset();
}

bool CreateZVTObject()
{
    G().ZVTObjekt = terminal::createByName(terminal::ComponentName);
    return G().ZVTObjekt != nullptr;
}

void LoadColors()
{
    FarbenRecord &f = G().Farben;
    f.BC = 0xD2C6C2;
    f.FC = 0xFFFFFF;
    f.PBC = 0xF5F1F0;
    f.TBC = 0x917777;
    if (!G().Datenbank)
        return;
    try {
        startupHooks().ReadActiveColors(f);
    } catch (const AppError &e) {
        ShowErrorMessage(nullptr, e);
    } catch (const std::exception &e) {
        ShowErrorMessage(nullptr, err::InvalidProcedureCall, ProgramName, QString::fromUtf8(e.what()));
    }
}

void CheckSteuerUmstellung()
{
    if (!G().Datenbank)
        return;
    qint32 n = 0;
    try {
        n = startupHooks().CountArticlesAtOldRate();
    } catch (const std::exception &) {
        return;
    }
    if (n <= 0)
        return;
    const QString crlf = QStringLiteral("\r\n");
    ui::msgBox(QStringLiteral("ACHTUNG: Steuerumstellung 2007") + crlf + crlf + crlf
                   + QStringLiteral("Es befinden sich noch ") + QString::number(n)
                   + QStringLiteral(" Artikel mit 16,0% Steuersatz in Ihrer Datenbank.") + crlf + crlf
                   + QStringLiteral("Um Fehlbuchungen und eventl. Steuerprüfungen durch das Finanzamt zu "
                                    "vermeiden,")
                   + crlf
                   + QStringLiteral("stellen Sie Ihren Steuersatz auf die neuen Vorgaben zum 31.12.2006 um."),
               ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("Steuerumstellung..."));
}

bool Main(const StartupOptions &options)
{
    StartupRun run(options);
    return run.run();
}
