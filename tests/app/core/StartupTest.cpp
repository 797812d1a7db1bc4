/*
 * Drives the program's start-up through the fixture's run() and compares what it leaves behind:
 * message boxes, splash texts, pauses, the settings file, files in the data folder and the state
 * behind G(). A test first prepares settings, hooks or a fake terminal, then calls run(), then
 * reads the recorded results. Start-up keeps its instance lock after run() returns, so a test that
 * starts up again calls ReleaseInstanceLock() in between. Recorded texts, pauses and counters add
 * up over the runs of one test unless the test clears them. The last test needs no start-up and
 * calls the error box directly.
 */
#include "CoreFixture.h"
#include "tests/support/ScriptedUi.h"

#include "app/core/ErrorBox.h"
#include "platform/base/AppError.h"
#include "app/core/ZvtComponent.h"
#include "platform/terminal/FakeTerminal.h"
#include "tools/zvtsim/ZvtSimulator.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QLockFile>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>
#include <QStandardPaths>

using namespace coretest;
using vtr::ui::Icon;

namespace {

// A stand-in for an open database: start-up only asks whether there is one.
std::shared_ptr<vtr::db::Database> someDatabase()
{
    // Only the address matters: it is not null and stays valid for the whole program. Building the
    // pointer from an empty owner means nothing is ever deleted through it. The object is no real
    // database, so code that gets this pointer may test it for null but must not use it.
    static int token;
    return std::shared_ptr<vtr::db::Database>(std::shared_ptr<void>(),
                                              reinterpret_cast<vtr::db::Database *>(&token));
}

} // namespace

class Startup : public CoreFixture {};

TEST_F(Startup, SecondInstanceIsRefusedAndTouchesNoFile)
{
    G().AppPfad = ProgramFolder();
    QLockFile running(InstanceLockPath());
    // A second QLockFile object on the same path is refused even within one process, so this lock
    // plays the running program. It has to live until the test ends, because its destructor gives
    // the lock up. The 0 means that tryLock does not wait.
    ASSERT_TRUE(running.tryLock(0));

    EXPECT_FALSE(run());
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].text, "Dieses Programm wurde bereits gestartet.");
    EXPECT_EQ(ui.ui().messages[0].title, "Systemmeldung...");
    EXPECT_EQ(ui.ui().messages[0].icon, Icon::Information);
    // Both folders are still empty, which shows that the lock is tested before start-up writes
    // settings or data files.
    EXPECT_TRUE(QDir(appDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QDir(dataDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(loginShown, 0);
}

TEST_F(Startup, TheInstanceLockIsTheUsersOwnAndARightsProblemIsNamed)
{
    G().AppPfad = ProgramFolder();
    // Kept in the user's runtime folder, not in the temporary folder all
    // users share, where a lock left by root would refuse every other user.
    EXPECT_TRUE(InstanceLockPath().startsWith(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/"))
        << InstanceLockPath().toStdString();
    EXPECT_FALSE(InstanceLockPath().startsWith(QDir::tempPath() + "/VTRNTLRA40-"));

    // A lock file that cannot be made is no running program: the message
    // names the file.
    EXPECT_EQ(InstanceLockRefusal(true, "/run/user/1000/x.lock"), "Dieses Programm wurde bereits gestartet.");
    // The first argument picks the text, and the path appears only in the one for false.
    EXPECT_EQ(InstanceLockRefusal(false, "/run/user/1000/x.lock"),
              "Die Sperrdatei /run/user/1000/x.lock kann nicht angelegt werden. Prüfen Sie die Rechte an diesem Ordner.");
}

TEST_F(Startup, NoPrinterEndsBeforeAnySettingIsWritten)
{
    // An empty list and an empty default name make a machine without printers.
    vtr::print::setPrinters(std::make_unique<vtr::print::FixedPrinterCatalog>(QStringList{}, QString{}));
    // A refusal before the login is also written to standard error, where
    // it is read on a machine without a display.
    QTemporaryFile errFile;
    ASSERT_TRUE(errFile.open());
    // Text already buffered goes to the real standard error first, otherwise it would land in the
    // temporary file. The flush after run() does the reverse: it brings start-up's text into the
    // file before descriptor 2 is put back.
    std::fflush(stderr);
    // The copy keeps the real standard error reachable. The switch is made on the descriptor
    // itself, so it also catches output that does not go through the stderr stream.
    const int savedErr = ::dup(2);
    ::dup2(errFile.handle(), 2);
    // The result is kept and checked later, because a failing ASSERT here would leave the test
    // with descriptor 2 still pointing at the file.
    const bool started = run();
    std::fflush(stderr);
    ::dup2(savedErr, 2);
    ::close(savedErr);
    EXPECT_FALSE(started);
    // The duplicated descriptor shares its file position with errFile, so after the writing it
    // stands at the end and reading would give nothing.
    errFile.seek(0);
    EXPECT_TRUE(QString::fromLocal8Bit(errFile.readAll())
                    .contains("Systemmeldung...: Das Programm konnte nicht gestartet werden, da mindestens 1 "
                              "installierter Drucker erforderlich ist."));
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].text, "Das Programm konnte nicht gestartet werden, da mindestens 1 "
                                         "installierter Drucker erforderlich ist.");
    EXPECT_EQ(ui.ui().messages[0].title, "Systemmeldung...");
    EXPECT_EQ(ui.ui().messages[0].icon, Icon::Exclamation);
    // The settings file does not exist yet, so the printer check comes before the first write to
    // it.
    EXPECT_FALSE(QFile::exists(konfig()));
}

TEST_F(Startup, PrinterKeysEmptyOrDefaultGetTheDefaultPrinter)
{
    // The value is not trimmed before the test: " DEFAULT" (kept by its
    // quotes, as settings files keep blanks) names a printer of its own.
    ASSERT_TRUE(vtr::test::writeFileBytes(
        konfig(), "[GLOBAL]\r\nDBPath=" + dataDir.path().toUtf8()
                      + "\r\n[DRUCKER]\r\nBonDrucker=\r\nFormularDrucker=DeFaUlT\r\n"
                        "KassenabschlussDrucker=\" DEFAULT\"\r\n"));
    // Makes sure that the leading blank survives reading. Without it the checks below could not
    // tell a trimmed value from an untrimmed one.
    ASSERT_EQ(konfigValue("DRUCKER", "KassenabschlussDrucker"), " DEFAULT");
    ASSERT_TRUE(run());
    // The empty value and "DeFaUlT" are both replaced, so the word is compared without regard to
    // letter case. The replacement goes into the settings file as well as into G().
    EXPECT_EQ(konfigValue("DRUCKER", "BonDrucker"), "Laser");
    EXPECT_EQ(konfigValue("DRUCKER", "FormularDrucker"), "Laser");
    EXPECT_EQ(konfigValue("DRUCKER", "KassenabschlussDrucker"), " DEFAULT");
    EXPECT_EQ(G().BonDrucker, "Laser");
    EXPECT_EQ(G().FormularDrucker, "Laser");
    EXPECT_EQ(G().KassenabschlussDrucker, " DEFAULT");
}

TEST_F(Startup, KartenTxtIsWrittenOnlyWhenMissing)
{
    withDataFolder();
    ASSERT_TRUE(run());
    EXPECT_EQ(vtr::test::readFileBytes(data() + "karten.txt"), QByteArray("VISA\r\nAmerican Express\r\n"));

    // An existing file stays as it is, even an empty one.
    ReleaseInstanceLock();
    // An empty file separates a test for existence from a test for content: start-up must not fill
    // it.
    ASSERT_TRUE(vtr::test::writeFileBytes(data() + "karten.txt", QByteArray()));
    ASSERT_TRUE(run());
    EXPECT_TRUE(QFile::exists(data() + "karten.txt"));
    EXPECT_EQ(vtr::test::readFileBytes(data() + "karten.txt"), QByteArray());
}

TEST_F(Startup, OnlyTheExactDbUpdateSwitchRunsTheUpgrade)
{
    withDataFolder();
    struct Case { QString line; bool upgrades; };
    // The whole command line is compared, without regard to letter case but with its blanks. A
    // blank before or after the switch, or a further word, is enough to prevent the upgrade.
    const Case cases[] = {
        {"/DBUPDATE", true}, {"/dbupdate", true}, {"/dbupdate x", false},
        {"/dbupdate ", false}, {" /dbupdate", false}, {"", false},
    };
    for (const Case &c : cases) {
        int upgrades = 0;
        // Set anew in each pass, because the hook holds a reference to the counter of that pass.
        startupHooks().UpdateDatabaseStructure = [&] { ++upgrades; };
        statuses.clear();
        options.commandLine = c.line;
        ASSERT_TRUE(run()) << c.line.toStdString();
        // Without this the next pass would be refused as a second instance and its ASSERT would
        // fail.
        ReleaseInstanceLock();
        EXPECT_EQ(upgrades, c.upgrades ? 1 : 0) << c.line.toStdString();
        EXPECT_EQ(statuses.contains("Datenbankstruktur wird überprüft und angepasst..."), c.upgrades);
    }
}

TEST_F(Startup, WithoutTerminalComponentNoProbeAndTheInfoWindow)
{
    withDataFolder();
    ASSERT_TRUE(run());
    EXPECT_FALSE(G().ZVTEnabled);
    EXPECT_EQ(G().ZVTObjekt, nullptr);
    // Start-up writes the key itself: with no component registered it becomes "0", while the
    // terminal test further down gets "1".
    EXPECT_EQ(konfigValue("GLOBAL", "ZVTEnabled"), "0");
    EXPECT_EQ(statuses, (QStringList{"Öffne Datenbank...", "Globale Einstellungen werden geladen...",
                                     "Alle Werte wurden ordnungsgemäß geladen..."}));
    // The first three pauses belong to the three splash texts. The 500 comes with the info window,
    // and the second run, which does not show it, lacks exactly this one.
    EXPECT_EQ(pauses, (std::vector<int>{300, 400, 300, 500}));
    EXPECT_EQ(infoShown, 1);
    EXPECT_EQ(loginShown, 1);
    // The terminal's own settings are left unwritten as long as there is no component.
    EXPECT_EQ(konfigValue("ECTerminal", "Protokoll"), "");

    // ShowInfo "1" (blanks trimmed) keeps the hint away.
    ReleaseInstanceLock();
    setKonfig("SERVICE", "ShowInfo", "1");
    pauses.clear();
    ASSERT_TRUE(run());
    // The counter is not reset, so 1 is still the first run's window and the second run added
    // none.
    EXPECT_EQ(infoShown, 1);
    EXPECT_EQ(pauses, (std::vector<int>{300, 400, 300}));
}

TEST_F(Startup, TerminalProbeTellsOnTheSplashWhatItFound)
{
    withDataFolder();
    // The test keeps its share of the script and changes it between the runs, so one installed
    // fake can play several terminals.
    auto script = std::make_shared<vtr::terminal::FakeTerminal::Script>();
    script->hersteller = "Muster GmbH";
    script->version = "2.07";
    auto calls = vtr::terminal::FakeTerminal::install(script);

    ASSERT_TRUE(run());
    EXPECT_TRUE(G().ZVTEnabled);
    EXPECT_EQ(konfigValue("GLOBAL", "ZVTEnabled"), "1");
    EXPECT_EQ(konfigValue("ECTerminal", "Protokoll"), "0");
    // The protocol switch is set before the search starts. The key was missing, so the component
    // gets the default 0, which is also written to the settings file.
    EXPECT_EQ(*calls, (QStringList{"Protokoll=0", "FindTerminal", "Hersteller", "Version"}));
    // The timeline mixes texts and pauses in the order they happened, which the separate lists
    // cannot show. Each of the two probe results stays on the splash for 1400 before the next text
    // replaces it.
    EXPECT_EQ(timeline, (QStringList{"Öffne Datenbank...", "pause 300", "Globale Einstellungen werden geladen...",
                                     "pause 400", "Suche nach kompatiblen EC - Terminal...",
                                     "Kompatibles EC - Terminal gefunden - Version wird abgefragt...",
                                     "pause 1400", "Hersteller: Muster GmbH - Version: 2.07", "pause 1400",
                                     "Alle Werte wurden ordnungsgemäß geladen...", "pause 300"}));
    EXPECT_EQ(infoShown, 0);

    // A terminal that does not answer: the text says so, the terminal stays in use.
    ReleaseInstanceLock();
    script->terminalAnswers = false;
    // The stored "1" must reach the terminal object, which is checked through Protokoll() after
    // the run.
    setKonfig("ECTerminal", "Protokoll", "1");
    statuses.clear();
    ASSERT_TRUE(run());
    EXPECT_TRUE(G().ZVTEnabled);
    EXPECT_TRUE(G().ZVTObjekt->Protokoll());
    // mid(2) skips the database and settings texts, which are the same as in the first run.
    EXPECT_EQ(statuses.mid(2), (QStringList{"Suche nach kompatiblen EC - Terminal...",
                                            "Es wurde kein kompatibles EC - Terminal gefunden...",
                                            "Alle Werte wurden ordnungsgemäß geladen..."}));

    // A component that fails inside the probe counts as no terminal found.
    ReleaseInstanceLock();
    script->terminalAnswers = true;
    // The search itself succeeds here and the failure comes one call later, when the maker is
    // read. The user sees the text for no terminal and no message box.
    script->failIn = "Hersteller";
    statuses.clear();
    ASSERT_TRUE(run());
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_TRUE(statuses.contains("Es wurde kein kompatibles EC - Terminal gefunden..."));
    // One login for each of the three runs: neither a silent terminal nor a failing one stops
    // start-up.
    EXPECT_EQ(loginShown, 3);
}

TEST_F(Startup, TheCardTerminalComponentFindsTheSimulator)
{
    withDataFolder();
    vtr::zvtsim::ZvtSimulator sim;
    sim.options().stepDelayMs = 5;
    // The simulator has to listen before its port is read and stored, since start-up finds it
    // through that setting.
    ASSERT_TRUE(sim.listen());
    setKonfig("ECTerminal", "Port", QString::number(sim.port()));
    // Registers the program's own terminal component, so this test talks to the simulator over a
    // connection where the others use the fake.
    RegisterZvtComponent();

    ASSERT_TRUE(run());
    EXPECT_TRUE(G().ZVTEnabled);
    EXPECT_TRUE(timeline.contains("Hersteller: VTR Terminal-Simulator - Version: 1.0")) << timeline.join('|').toStdString();
    // One start-up sends exactly these two commands, in this order.
    EXPECT_EQ(sim.commands(), (QStringList{"06 00", "05 01"}));
    // The terminal settings were completed with their defaults.
    EXPECT_EQ(konfigValue("ECTerminal", "Host"), "127.0.0.1");
    EXPECT_EQ(konfigValue("ECTerminal", "Passwort"), "000000");
    EXPECT_EQ(konfigValue("ECTerminal", "Waehrung"), "978");
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(Startup, ZVTEnabledKeyDecidesWithTheComponent)
{
    withDataFolder();
    vtr::terminal::FakeTerminal::install(std::make_shared<vtr::terminal::FakeTerminal::Script>());
    struct Case { QString value; bool enabled; };
    // Only "0", with or without blanks around it, switches the terminal off. Other text such as
    // "no" leaves it on.
    const Case cases[] = {{"0", false}, {" 0 ", false}, {"no", true}, {"1", true}};
    for (const Case &c : cases) {
        setKonfig("GLOBAL", "ZVTEnabled", c.value);
        statuses.clear();
        ASSERT_TRUE(run());
        ReleaseInstanceLock();
        EXPECT_EQ(G().ZVTEnabled, c.enabled) << c.value.toStdString();
        EXPECT_EQ(statuses.contains("Suche nach kompatiblen EC - Terminal..."), c.enabled);
        // The component is created even when the key switches it off, so a null ZVTObjekt means
        // that there is no component, not that it is disabled.
        EXPECT_NE(G().ZVTObjekt, nullptr);
    }
}

TEST_F(Startup, MissingDatabaseAsksForTheDataFolderAndRetries)
{
    // No DBPath: the settings dialog; cancelled, the program ends silently.
    int setupShown = 0;
    // The dialog reports its outcome through NeustartNoetig: 0 ends the program, while 1 makes
    // start-up read DBPath again.
    startupHooks().ShowSetup = [&] { ++setupShown; G().NeustartNoetig = 0; };
    EXPECT_FALSE(run());
    EXPECT_EQ(setupShown, 1);
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_EQ(loginShown, 0);

    // Saved with a folder: start-up reads DBPath again and goes on.
    ReleaseInstanceLock();
    // The folder is stored before the dialog returns, because start-up reads the settings file
    // right after it.
    startupHooks().ShowSetup = [&] {
        ++setupShown;
        setKonfig("GLOBAL", "DBPath", dataDir.path());
        G().NeustartNoetig = 1;
    };
    ASSERT_TRUE(run());
    // One dialog in each run: the retry finds the folder and does not ask again.
    EXPECT_EQ(setupShown, 2);
    EXPECT_EQ(G().DBPfad, data());
    EXPECT_TRUE(QFile::exists(data() + "karten.txt"));

    // A DBPath written with a trailing backslash names the same folder.
    ReleaseInstanceLock();
    setKonfig("GLOBAL", "DBPath", dataDir.path() + "\\");
    ASSERT_TRUE(run());
    EXPECT_EQ(setupShown, 2);
    EXPECT_EQ(G().DBPfad, data());
}

TEST_F(Startup, DatabaseErrorsEndWithTheirMessage)
{
    withDataFolder();
    struct Case { int number; QString text; };
    // The error number alone picks the text, and the description "x" appears in none of them. 3045
    // and 3356 share one message.
    const Case cases[] = {
        {3031, "Diese Datenbank verwendet ein Kennwort, welches nicht mit dem im Programm übereinstimmt. "
               "Setzen Sie das Kennwort auf den Standard zurück."},
        {3045, "Es wurde bereits eine Instanz des Kassensystems gestartet."},
        {3356, "Es wurde bereits eine Instanz des Kassensystems gestartet."},
        {3050, "Die Datenbank konnte nicht geöffnet werden. Stellen Sie sicher, dass Sie über die "
               "erforderlichen Verzeichnisrechte im System verfügen. Weitere Informationen erhalten Sie "
               "von Ihrem Systemadministrator."},
    };
    for (const Case &c : cases) {
        startupHooks().OpenDatabaseForRun = [&] { throw vtr::AppError(c.number, "DAO.Database", "x"); };
        ui.ui().messages.clear();
        EXPECT_FALSE(run());
        ReleaseInstanceLock();
        ASSERT_EQ(ui.ui().messages.size(), 1u);
        EXPECT_EQ(ui.ui().messages[0].text, c.text);
        EXPECT_EQ(ui.ui().messages[0].title, "Systemmeldung...");
        EXPECT_EQ(ui.ui().messages[0].icon, Icon::Information);
    }
    // The card list is written only after the database has been opened, so none of the failed runs
    // left one.
    EXPECT_FALSE(QFile::exists(data() + "karten.txt"));
}

TEST_F(Startup, UnexpectedErrorClosesTheSplashShowsTheErrorBoxAndEnds)
{
    withDataFolder();
    // 3343 has no text of its own among the database errors, so it takes the way of an unexpected
    // error.
    startupHooks().OpenDatabaseForRun = [] { throw vtr::AppError(3343, "DAO.Database", "Nicht erkanntes Datenbankformat."); };
    // The callback runs at the moment the message appears. Looking at the windows after run()
    // could not show that the splash was gone before the box came up.
    ui.ui().onMessage = [](const vtr::ui::ScriptedUi::Message &) {
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->objectName() == "frmSplash" && w->isVisible());
    };
    EXPECT_FALSE(run());
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, "Unerwarteter Fehler...");
    EXPECT_TRUE(ui.ui().messages[0].text.endsWith("3343 - Nicht erkanntes Datenbankformat."));
    EXPECT_EQ(loginShown, 0);
}

TEST_F(Startup, OutOfRangeNumberFallsBackInsteadOfEndingStartUp)
{
    withDataFolder();
    setKonfig("GLOBAL", "DecimalStellen", "40000");
    ASSERT_TRUE(run());
    // 40000 is replaced by 2, not cut down to the nearest allowed value, and the user is not told.
    EXPECT_EQ(G().DecimalStellen, 2);
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(Startup, ColoursAndTaxWarningNeedTheDatabase)
{
    withDataFolder();
    // Both hooks are already set for the run without a database. That their values do not show up
    // proves that start-up looks for a database first.
    startupHooks().CountArticlesAtOldRate = [] { return qint32(3); };
    startupHooks().ReadActiveColors = [](FarbenRecord &f) { f = FarbenRecord{1, 2, 3, 4}; };
    ASSERT_TRUE(run()); // no database: built-in colours, no warning
    EXPECT_EQ(G().Farben.BC, 0xD2C6C2);
    EXPECT_EQ(G().Farben.TBC, 0x917777);
    EXPECT_TRUE(ui.ui().messages.empty());

    ReleaseInstanceLock();
    startupHooks().OpenDatabaseForRun = [] { G().Datenbank = someDatabase(); };
    ASSERT_TRUE(run());
    // The record is filled in the order of its fields: the 1 arrives in BC and the 4 in TBC, in
    // place of the built-in colours.
    EXPECT_EQ(G().Farben.BC, 1);
    EXPECT_EQ(G().Farben.TBC, 4);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    const auto &m = ui.ui().messages[0];
    EXPECT_EQ(m.title, "Steuerumstellung...");
    EXPECT_EQ(m.icon, Icon::Exclamation);
    EXPECT_EQ(m.text, "ACHTUNG: Steuerumstellung 2007\r\n\r\n\r\n"
                      "Es befinden sich noch 3 Artikel mit 16,0% Steuersatz in Ihrer Datenbank.\r\n\r\n"
                      "Um Fehlbuchungen und eventl. Steuerprüfungen durch das Finanzamt zu vermeiden,\r\n"
                      "stellen Sie Ihren Steuersatz auf die neuen Vorgaben zum 31.12.2006 um.");

    // No article at 16 %: no warning; a failing count: silent.
    ReleaseInstanceLock();
    ui.ui().messages.clear();
    startupHooks().CountArticlesAtOldRate = [] { return qint32(0); };
    ASSERT_TRUE(run());
    ReleaseInstanceLock();
    // An error while counting must not end start-up, as the warning is only a hint.
    startupHooks().CountArticlesAtOldRate = []() -> qint32 { throw vtr::AppError(3078, "DAO.Database", "Artikel"); };
    ASSERT_TRUE(run());
    EXPECT_TRUE(ui.ui().messages.empty());
    // Takes the dummy pointer out of the global state, so that no later code finds a database
    // there that it cannot use.
    G().Datenbank.reset();
}

TEST(ErrorBox, FourLinesTitleAndStopIcon)
{
    // This test does not use the start-up fixture, so it installs its own scripted user interface
    // to catch the box.
    vtr::ui::ScriptedUiGuard ui;
    ShowErrorMessage(nullptr, 3024, "", "Datei nicht gefunden.");
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    const auto &m = ui.ui().messages[0];
    EXPECT_EQ(m.title, "Unerwarteter Fehler...");
    EXPECT_EQ(m.icon, Icon::Critical);
    EXPECT_EQ(m.buttons, vtr::ui::Buttons::OK);
    // The empty module name leaves two blanks in a row after "Modul": the text is filled in as it
    // stands.
    EXPECT_EQ(m.text, "Bei der Programmausführung ist im Modul  ein unerwarteter Fehler aufgetreten.\r\n"
                      "Sollte dieses Problem weiterhin bestehen, wenden Sie sich bitte an Ihren Fachhändler.\r\n"
                      "\r\n"
                      "3024 - Datei nicht gefunden.");
    // A negative number keeps its sign, and an empty description still leaves the separator at the
    // end.
    EXPECT_TRUE(ErrorMessageText(-5, "DAO.Database", "").endsWith("\r\n-5 - "));
    EXPECT_TRUE(ErrorMessageText(-5, "DAO.Database", "").startsWith(
        "Bei der Programmausführung ist im Modul DAO.Database ein unerwarteter Fehler aufgetreten."));
}
