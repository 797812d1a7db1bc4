/*
 * Tests the about box: its texts, its effect on the mouse pointer, and the search for the system
 * information program behind one of its buttons. The registry is replaced by a JSON file in a
 * temporary folder and the program start by a function that only records the path. A click on the
 * button therefore ends either in a new entry in the list of started programs or in a scripted
 * message box. Values must be written with setValue before the click that is to find them.
 */
#include "app/kit/frmAbout.h"
#include "tests/support/ScriptedUi.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class AboutBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("VTRNTLRA_REGISTRY", dir.filePath("registry.json").toUtf8());
        // The starter is set for the class, not for one window, and it captures this fixture.
        // TearDown has to remove it before the fixture goes away.
        frmAbout::setProgramStarter([this](const QString &p) {
            started << p;
            return true;
        });
    }
    void TearDown() override
    {
        frmAbout::setProgramStarter(nullptr);
        qunsetenv("VTRNTLRA_REGISTRY");
    }
    // Takes raw bytes, so a test decides itself about the encoding and about a terminating NUL.
    void setValue(const QString &key, const QString &name, const QByteArray &data)
    {
        ASSERT_TRUE(vtr::registry::Store().setValue(vtr::registry::Root::LocalMachine, key, name,
                                                    vtr::registry::type::String, data));
    }
    // Creates an empty file, since the tests need only its existence, and returns the full path.
    // The file is closed when f goes out of scope.
    QString makeFile(const QString &name)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return f.fileName();
    }
    QTemporaryDir dir;
    QStringList started;
    vtr::ui::ScriptedUiGuard ui;
};

const QString kUnavailable = QStringLiteral("Systeminformationen sind momentan nicht verfügbar");

} // namespace

TEST_F(AboutBox, ShowsNameVersionAndCopyright)
{
    frmAbout dlg;
    EXPECT_EQ(dlg.windowTitle(), "Info...");
    EXPECT_TRUE(dlg.lblVersion->text().startsWith("Version 4.0."));
    EXPECT_TRUE(dlg.lblTitle->text().startsWith("  "));
    EXPECT_EQ(dlg.lblCopyRight->text(), frmAbout::CopyrightText());
    EXPECT_EQ(dlg.cmdSysInfo->text(), "&Systeminfo...");
    dlg.show();
    dlg.grab().save(vtr::test::reviewDir() + "/about.png");
    dlg.cmdOK->click();
    EXPECT_FALSE(dlg.isVisible());
}

// The box turns the pointer normal through the program's pointer, so the
// pointer it reports and the one shown agree afterwards.
TEST_F(AboutBox, OpeningTurnsThePointerNormal)
{
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    frmAbout dlg;
    // Constructing the box is enough to reset the pointer; it is not shown here.
    EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    // The pointer is shared by the whole program, so the hourglass is taken back for the tests
    // that follow.
    vtr::ui::setPointer(vtr::ui::Pointer::Normal);
}

TEST_F(AboutBox, SystemInformationProgram)
{
    frmAbout dlg;
    // Nothing in the registry.
    dlg.cmdSysInfo->click();
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages.back().text, kUnavailable);
    EXPECT_EQ(ui.ui().messages.back().buttons, vtr::ui::Buttons::OK);

    // Only the second key, and the program in its folder: it starts.
    makeFile("MSINFO32.EXE");
    // The stored folder ends in a NUL byte. The path started below has none, so it is cut before
    // the file name is added.
    setValue("SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", dir.path().toUtf8() + QByteArray(1, '\0'));
    dlg.cmdSysInfo->click();
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.back(), dir.filePath("MSINFO32.EXE"));
    EXPECT_EQ(ui.ui().messages.size(), 1u);

    // The first key naming a program file that is gone: the message.
    setValue("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", dir.filePath("gone.exe").toUtf8());
    // The second key still names a folder with a working program, yet nothing more is started: a
    // first key that is present wins, and there is no fall back to the second.
    dlg.cmdSysInfo->click();
    EXPECT_EQ(started.size(), 1);
    EXPECT_EQ(ui.ui().messages.size(), 2u);
    EXPECT_EQ(ui.ui().messages.back().text, kUnavailable);

    // A start that is refused: the message as well.
    const QString prog = makeFile("msinfo");
    // This file exists, so the path passes the check for a missing program and the refusal comes
    // from the starter alone.
    setValue("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", prog.toUtf8());
    frmAbout::setProgramStarter([](const QString &) { return false; });
    dlg.cmdSysInfo->click();
    EXPECT_EQ(ui.ui().messages.size(), 3u);
}

TEST_F(AboutBox, GetKeyValueCutsTheTerminatingNul)
{
    QString v = "old";
    EXPECT_FALSE(frmAbout::GetKeyValue(vtr::registry::Root::LocalMachine, "SOFTWARE\\X", "Y", v));
    // A failed read also empties the variable, so the caller does not keep the old text.
    EXPECT_EQ(v, "");
    // The length of 14 is counted out: 12 characters for C:\Programme, one byte E4 and the NUL.
    // Read back, E4 becomes "ä" and the NUL is dropped, which leaves 13 characters.
    setValue("SOFTWARE\\X", "Y", QByteArray("C:\\Programme\xe4\0", 14));
    EXPECT_TRUE(frmAbout::GetKeyValue(vtr::registry::Root::LocalMachine, "SOFTWARE\\X", "Y", v));
    EXPECT_EQ(v, "C:\\Programmeä");
    // The value exists, but at 1025 bytes it is too long and the read reports failure.
    setValue("SOFTWARE\\X", "Long", QByteArray(1025, 'a'));
    EXPECT_FALSE(frmAbout::GetKeyValue(vtr::registry::Root::LocalMachine, "SOFTWARE\\X", "Long", v));
}
