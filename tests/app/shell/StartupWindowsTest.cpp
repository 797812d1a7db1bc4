/*
 * Walks through the windows a user meets on the way to the login: the information box, the set-up
 * of the data folder, the login window, and then the whole start-up that chains them. Every test
 * gets a temporary program folder through VTRNTLRA_APPDIR and freshly reset global data. The tests
 * click the real buttons and then check what the windows stored, with ReadKonfig for the settings
 * and G() for the flags. File dialogs and modal windows are answered by scripts that must be in
 * place before the click or call that opens them.
 */
#include "app/core/GlobalData.h"
#include "tests/support/ScriptedUi.h"
#include "app/core/Settings.h"
#include "app/core/Startup.h"
#include "app/core/frmSplash.h"
#include "app/shell/frmInfo.h"
#include "app/shell/frmLogin.h"
#include "app/shell/frmSetup.h"
#include "components/utils/CSystem.h"
#include "platform/print/Printers.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

class StartupWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so no window runs
        // without a valid folder.
        ASSERT_TRUE(appDir.isValid());
        qputenv("VTRNTLRA_APPDIR", appDir.path().toUtf8());
        // The reset comes before the assignments below, because it would wipe them. AppPfad is
        // taken from ProgramFolder() after the variable is set.
        resetGlobalData();
        G().SystemObjekt = std::make_shared<CSystem>();
        G().AppPfad = ProgramFolder();
        G().DefaultUrl = MakerUrl();
    }
    void TearDown() override
    {
        resetGlobalData();
        qunsetenv("VTRNTLRA_APPDIR");
    }
    QTemporaryDir appDir;
    vtr::ui::ScriptedUiGuard ui;
};

TEST_F(StartupWindows, InfoWindowStoresShowInfoOnlyWhenTicked)
{
    {
        frmInfo dlg;
        EXPECT_EQ(dlg.windowTitle(), "Informationen");
        EXPECT_TRUE(dlg.lblInfo->text().contains(MakerUrl() + " herunterladen."));
        EXPECT_FALSE(dlg.chkInfo->isChecked());
        dlg.cmdOK->click();
        // The box was left unticked, so OK stores nothing and the key reads as empty.
        EXPECT_EQ(ReadKonfig("SERVICE", "ShowInfo"), "");
    }
    {
        frmInfo dlg;
        dlg.show();
        dlg.grab().save(vtr::test::reviewDir() + "/startup_info.png");
        EXPECT_TRUE(dlg.mainTimer->isActive());
        // The interval is in milliseconds, so the window closes itself after 40 seconds.
        EXPECT_EQ(dlg.mainTimer->interval(), 40000);
        dlg.chkInfo->setChecked(true);
        // The timer closes the window without looking at the box.
        emit dlg.mainTimer->timeout({});
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(ReadKonfig("SERVICE", "ShowInfo"), "");
        // The same window is shown again with the box still ticked from above. Only the way of
        // closing differs, so the stored "1" comes from the OK button.
        dlg.show();
        dlg.cmdOK->click();
        EXPECT_EQ(ReadKonfig("SERVICE", "ShowInfo"), "1");
    }
}

TEST_F(StartupWindows, SetupSavesTheDataFolderWithoutADatabase)
{
    WriteKonfig("GLOBAL", "DBPath", "/alt/");
    {
        frmSetup dlg;
        EXPECT_EQ(dlg.txtDBPath->text(), "/alt/");
        // Set to 1 first, so that the 0 found afterwards proves that Cancel writes the flag.
        G().NeustartNoetig = 1;
        dlg.cmdCancel->click();
        EXPECT_EQ(G().NeustartNoetig, 0);
        EXPECT_EQ(ReadKonfig("GLOBAL", "DBPath"), "/alt/");
    }
    {
        frmSetup dlg;
        // Cancelling the file dialog changes nothing; a chosen file gives its folder.
        ui.ui().fileAnswers = {std::nullopt, QString("/daten/kasse/VTRNTLRA.mdb")};
        // The answers are used up in order: this click gets the cancelled dialog, the next one the
        // chosen file.
        dlg.cmdDBPath->click();
        EXPECT_EQ(dlg.txtDBPath->text(), "/alt/");
        dlg.cmdDBPath->click();
        // The file name is cut off and the closing slash stays: "/daten/kasse/VTRNTLRA.mdb" gives
        // "/daten/kasse/".
        EXPECT_EQ(dlg.txtDBPath->text(), "/daten/kasse/");
        ASSERT_EQ(ui.ui().files.size(), 2u);
        EXPECT_EQ(ui.ui().files[0].title, "Datenbank auswählen");
        EXPECT_EQ(ui.ui().files[0].fileName, "VTRNTLRA.mdb");
        dlg.cmdOK->click();
        EXPECT_EQ(G().NeustartNoetig, 1);
        EXPECT_EQ(ReadKonfig("GLOBAL", "DBPath"), "/daten/kasse/");
    }
}

TEST_F(StartupWindows, LoginCaptionsFollowTillOnlyMode)
{
    frmLogin normal;
    EXPECT_EQ(normal.cmdLogin->text(), "&Anmelden");
    // isHidden() is asked because the window is never shown. isVisible() would be false for every
    // button here, whatever the mode.
    EXPECT_TRUE(normal.cmdMain->isHidden());
    EXPECT_EQ(normal.cmdCancel->text(), "B&eenden");
    EXPECT_FALSE(normal.cmdLogin->isEnabled()); // no database, no staff
    EXPECT_EQ(normal.txtPIN->echoMode(), QLineEdit::Password);

    // The mode is set before the second window is built, since its captions are checked straight
    // after construction.
    G().OnlyKassenModus = true;
    frmLogin till;
    EXPECT_EQ(till.cmdLogin->text(), "&Kassenbetrieb");
    EXPECT_FALSE(till.cmdMain->isHidden());
    EXPECT_EQ(till.cmdMain->text(), "&Verwaltung");
}

// The whole start-up with the real windows, up to the login window; the
// splash and the login window are rendered for review.
TEST_F(StartupWindows, StartUpReachesTheLoginWindow)
{
    QTemporaryDir dataDir;
    vtr::print::setPrinters(std::make_unique<vtr::print::FixedPrinterCatalog>(QStringList{"PDF"}, "PDF"));
    // Clears what SetUp stored, so that Main has to fill the global data itself.
    resetGlobalData();
    resetStartupHooks();
    RegisterStartupWindows();
    vtr::ui::ModalScriptGuard script;
    int setupRuns = 0;
    script.on("frmSetup", [&](QDialog &d) {
        ++setupRuns;
        d.findChild<QLineEdit *>("txtDBPath")->setText(dataDir.path());
        d.findChild<QPushButton *>("cmdOK")->click();
    });
    script.on("frmInfo", [](QDialog &d) {
        d.findChild<QCheckBox *>("chkInfo")->setChecked(true);
        d.findChild<QPushButton *>("cmdOK")->click();
    });
    StartupOptions options;
    // An empty pause, so the start-up does not wait in the test.
    options.pause = [](int) {};
    bool rendered = false;
    options.onStatus = [&](const QString &text, frmSplash &splash) {
        // The status callback gets many texts. The splash is grabbed at the first match only, and
        // the flag later proves that this step was reached.
        if (!rendered && text == "Globale Einstellungen werden geladen...") {
            splash.grab().save(vtr::test::reviewDir() + "/startup_splash.png");
            rendered = true;
        }
    };
    ASSERT_TRUE(Main(options));
    EXPECT_EQ(setupRuns, 1);
    EXPECT_EQ(ReadKonfig("SERVICE", "ShowInfo"), "1");
    frmLogin *login = frmLoginInstance();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isVisible());
    login->grab().save(vtr::test::reviewDir() + "/startup_login.png");
    EXPECT_TRUE(rendered);
    login->cmdCancel->click();
    // A deletion asked for with deleteLater() takes effect when its event is delivered. Delivering
    // it here lets the next line see the login window gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmLoginInstance(), nullptr);

    // The lock, the start-up hooks and the printer list outlive the fixture, so they are given
    // back here for the tests that follow.
    ReleaseInstanceLock();
    resetStartupHooks();
    vtr::print::setPrinters(nullptr);
}
