#include "tests/tools/backup/ToolsFixture.h"
#include "tests/support/ScriptedUi.h"

#include "components/wizard/ControlDesign.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "tools/backup/BackupRestore.h"
#include "tools/backup/frmMain.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <stdexcept>

using namespace toolstest;
using tlrabackup::frmMain;
using vtr::AppError;
using vtr::ui::Buttons;
using vtr::ui::Icon;

namespace {

const QString InUseText = QStringLiteral(
    "Die Wiederherstellung Ihrer Datenbank ist fehlgeschlagen, da die Zieldatenbank bereits von einer anderen "
    "Station verwendet wird.\r\n\r\nStellen Sie sicher, dass alle Stationen geschlossen sind und wiederholen Sie "
    "den Vorgang.");
const QString BadFormatText = QStringLiteral(
    "Diese Datenbank ist nicht im gültigen Format für das Kassensystem, oder das Datenbankkennwort wurde "
    "verändert.");

class BackupRestoreTest : public ToolsFixture {
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        ASSERT_TRUE(backupDir.isValid());
        backupPath = backupDir.path() + QStringLiteral("/Sicherung.mdb");
    }

    // Runs "&Starten" with option `option` and `file` as the dialog's answer;
    // checks that the box, if any, came after the run had ended.
    void start(frmMain &w, int option, const std::optional<QString> &file)
    {
        w.optSelect[option]->setChecked(true);
        ui().fileAnswers.push_back(file);
        ui().onMessage = [&w](const vtr::ui::ScriptedUi::Message &) {
            EXPECT_TRUE(w.cmdStart->isEnabled() && w.cmdCancel->isEnabled());
            EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
        };
        w.cmdStart->click();
        EXPECT_TRUE(w.cmdStart->isEnabled() && w.cmdCancel->isEnabled());
        EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
    }

    QTemporaryDir backupDir;
    QString backupPath;
};

TEST_F(BackupRestoreTest, DataFolderWithOrWithoutFinalSeparatorNamesTheSameDatabase)
{
    for (const QString &value : {dataDir.path() + QLatin1Char('\\'), dataDir.path() + QLatin1Char('/'), dataDir.path()}) {
        setDbPath(value);
        EXPECT_EQ(BackupRestore(appPath).DatabaseFile(), databaseFile) << value.toStdString();
    }
    EXPECT_EQ(BackupRestore::DefaultBackupName(QDate(2026, 3, 7)), QStringLiteral("VTRNTLRA_Backup_07032026"));
}

TEST_F(BackupRestoreTest, BackupIsACompactCopyThatOpensOnlyWithTheInstallationPassword)
{
    {
        vtr::db::Database db = openDatabase();
        for (int i = 0; i < 40; ++i)
            addRow(db, QStringLiteral("Kunden"));
        db.execute(QStringLiteral("DELETE FROM Kunden WHERE KundenID > 1"));
    }
    const QByteArray before = vtr::test::readFileBytes(databaseFile);
    ASSERT_TRUE(vtr::test::writeFileBytes(backupPath, "an older backup"));

    BackupRestore(appPath).Backup(backupPath);

    EXPECT_EQ(vtr::test::readFileBytes(databaseFile), before);
    EXPECT_LT(QFileInfo(backupPath).size(), before.size());
    EXPECT_EQ(filesIn(backupDir.path()), QStringList{QStringLiteral("Sicherung.mdb")});
    vtr::db::Database copy = openDatabase(backupPath);
    EXPECT_EQ(count(copy, QStringLiteral("Kunden")), 1);
    EXPECT_EQ(count(copy, QStringLiteral("Personal")), 1);
    copy.close();
    for (const QString &other : {QString(), QStringLiteral("falsch")}) {
        try {
            vtr::db::Database::open(backupPath, false, true, other);
            ADD_FAILURE() << "opened with another password";
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), vtr::err::WrongPassword);
        }
    }
}

TEST_F(BackupRestoreTest, WindowOpensReadyForABackupAndEnterAsksForTheFile)
{
    frmMain w;
    w.today = [] { return QDate(2026, 12, 18); };
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Datenbank Dienstprogramm"));
    EXPECT_EQ(w.wizPane->HeaderTitle(), QStringLiteral("Datenbanksicherung..."));
    EXPECT_EQ(w.wizPane->HeaderDescription(), QStringLiteral("Sichert oder stellt Ihre Datenbank wieder her."));
    const auto options = w.findChildren<QRadioButton *>(QStringLiteral("optSelect"));
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(vtr::controls::controlIndex(w.optSelect[1]), 1);
    EXPECT_EQ(w.optSelect[0]->text(), QStringLiteral("Datenbank in ein Verzeichnis sichern"));
    EXPECT_EQ(w.optSelect[1]->text(), QStringLiteral("Datenbank wiederherstellen"));
    EXPECT_TRUE(w.optSelect[0]->isChecked());
    EXPECT_EQ(w.findChild<QPushButton *>(QStringLiteral("cmdStart"))->text(), QStringLiteral("&Starten"));
    EXPECT_EQ(w.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->text(), QStringLiteral("B&eenden"));
    EXPECT_TRUE(w.grab().save(vtr::test::reviewDir() + QStringLiteral("/tlrabackup_main.png")));

    // Enter: the save dialog; cancelling it shows nothing.
    QTest::keyClick(&w, Qt::Key_Return);
    ASSERT_EQ(ui().files.size(), 1u);
    EXPECT_EQ(ui().files[0].mode, vtr::ui::FileDialogMode::Save);
    EXPECT_EQ(ui().files[0].filter, QStringLiteral("Kassen-Datenbank (*.mdb)|*.mdb"));
    EXPECT_EQ(ui().files[0].fileName, QStringLiteral("VTRNTLRA_Backup_18122026"));
    EXPECT_EQ(ui().files[0].initDir, dataPath); // the shop's data folder, not the folder it was started in
    EXPECT_TRUE(ui().messages.empty());
    EXPECT_TRUE(w.cmdStart->isEnabled() && w.cmdCancel->isEnabled());

    // The restore's open dialog, cancelled as well.
    start(w, 1, std::nullopt);
    ASSERT_EQ(ui().files.size(), 2u);
    EXPECT_EQ(ui().files[1].mode, vtr::ui::FileDialogMode::Open);
    EXPECT_TRUE(ui().files[1].fileName.isEmpty());
    EXPECT_EQ(ui().files[1].initDir, dataPath);
    EXPECT_TRUE(ui().messages.empty());

    // Escape ends the program's only window.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(BackupRestoreTest, BackupAndRestoreThroughTheWindow)
{
    frmMain w;
    start(w, 0, backupPath);
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Datenbanksicherung..."));
    EXPECT_EQ(ui().messages[0].text, QStringLiteral("Ihre Datenbanksicherung wurde erfolgreich ausgeführt."));
    EXPECT_EQ(ui().messages[0].icon, Icon::Information);

    {
        vtr::db::Database db = openDatabase();
        addRow(db, QStringLiteral("Kunden"));
    }
    start(w, 1, backupPath);
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_EQ(ui().messages[1].title, QStringLiteral("Datenbanksicherung..."));
    EXPECT_EQ(ui().messages[1].text, QStringLiteral("Ihre Datenbank wurde erfolgreich wiederhergestellt."));
    vtr::db::Database db = openDatabase();
    EXPECT_EQ(count(db, QStringLiteral("Kunden")), 0);
    db.close();
    EXPECT_EQ(filesIn(dataPath), QStringList{QStringLiteral("VTRNTLRA.mdb")});
    EXPECT_TRUE(QFileInfo::exists(backupPath));
}

TEST_F(BackupRestoreTest, BackupWhileAStationHasTheDatabaseOpenLeavesTheChosenFile)
{
    ASSERT_TRUE(vtr::test::writeFileBytes(backupPath, "an older backup"));
    vtr::db::Database station = openDatabase();
    frmMain w;
    start(w, 0, backupPath);
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Sicherung nicht möglich..."));
    EXPECT_EQ(ui().messages[0].text,
              QStringLiteral("Die Sicherung Ihrer Datenbank ist fehlgeschlagen, da diese bereits von einem anderen "
                             "Benutzer verwendet wird.\r\nStellen Sie sicher, dass alle Stationen geschlossen sind "
                             "und wiederholen Sie den Vorgang."));
    EXPECT_EQ(ui().messages[0].icon, Icon::Information);
    EXPECT_EQ(vtr::test::readFileBytes(backupPath), QByteArray("an older backup"));
    EXPECT_EQ(filesIn(backupDir.path()), QStringList{QStringLiteral("Sicherung.mdb")});
}

TEST_F(BackupRestoreTest, RefusedRestoresLeaveTheDatabaseAsItWas)
{
    BackupRestore(appPath).Backup(backupPath);
    const QString notADatabase = backupDir.path() + QStringLiteral("/Text.mdb");
    ASSERT_TRUE(vtr::test::writeFileBytes(notADatabase, QByteArray(4096, 'x')));
    const QString otherPassword = backupDir.path() + QStringLiteral("/Fremd.mdb");
    vtr::db::Database::create(otherPassword, QStringLiteral("ein anderes")).close();
    const QByteArray before = vtr::test::readFileBytes(databaseFile);

    struct Case {
        const char *name;
        QString source;
        bool stationOpen;
        QString text;
        Buttons buttons;
        QStringList dataFiles;
    };
    const Case cases[] = {
        {"no database", notADatabase, false, BadFormatText, Buttons::OKCancel, {"VTRNTLRA.mdb"}},
        {"another password", otherPassword, false, BadFormatText, Buttons::OKCancel, {"VTRNTLRA.mdb"}},
        {"station has it open", backupPath, true, InUseText, Buttons::OK, {"VTRNTLRA.ldb", "VTRNTLRA.mdb"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui().messages.clear();
        vtr::db::Database station;
        if (c.stationOpen)
            station = openDatabase();
        frmMain w;
        start(w, 1, c.source);
        ASSERT_EQ(ui().messages.size(), 1u);
        EXPECT_EQ(ui().messages[0].title, QStringLiteral("Wiederherstellung nicht möglich..."));
        EXPECT_EQ(ui().messages[0].text, c.text);
        EXPECT_EQ(ui().messages[0].icon, Icon::Information);
        EXPECT_EQ(ui().messages[0].buttons, c.buttons);
        EXPECT_EQ(filesIn(dataPath), c.dataFiles);
        station.close();
        EXPECT_EQ(vtr::test::readFileBytes(databaseFile), before);
        EXPECT_EQ(count(openDatabase(), QStringLiteral("Personal")), 1);
    }
}

// A missing shop database is named before any file is asked for (the
// program started from the wrong folder); the restore still asks, since it
// may replace a lost file.
TEST_F(BackupRestoreTest, AMissingDatabaseIsNamedBeforeAFileIsAsked)
{
    ASSERT_TRUE(QFile::remove(databaseFile));
    frmMain w;
    w.optSelect[0]->setChecked(true);
    QTest::mouseClick(w.cmdStart, Qt::LeftButton);
    EXPECT_TRUE(ui().files.empty());
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, QStringLiteral("Die Datenbank ") + databaseFile
                                         + QStringLiteral(" wurde nicht gefunden. Bitte prüfen Sie DBPath in ") + appPath
                                         + QStringLiteral("konfig.ini."));
    EXPECT_EQ(ui().messages[0].icon, Icon::Exclamation);
    EXPECT_TRUE(w.cmdStart->isEnabled() && w.cmdCancel->isEnabled());

    ui().messages.clear();
    start(w, 1, std::nullopt);
    EXPECT_EQ(ui().files.size(), 1u);
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(BackupRestoreTest, OtherFailuresGoToTheErrorBoxWithoutOwner)
{
    frmMain w;
    const QString unreachable = backupDir.path() + QStringLiteral("/fehlt/Sicherung.mdb");
    start(w, 0, unreachable);
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Unerwarteter Fehler..."));
    EXPECT_EQ(ui().messages[0].icon, Icon::Critical);
    EXPECT_FALSE(ui().messages[0].text.contains(password));
    EXPECT_FALSE(QFileInfo::exists(unreachable));
}

// A failure that is no AppError (here thrown by the file dialog) ends in
// the error box as error 5, for the backup and the restore alike; the
// window stays usable.
TEST_F(BackupRestoreTest, UnexpectedExceptionsGoToTheErrorBox)
{
    struct Throwing : vtr::ui::ScriptedUi {
        std::optional<QString> fileDialog(const vtr::ui::FileRequest &) override
        {
            throw std::runtime_error("Dateiauswahl defekt");
        }
    };
    auto service = std::make_unique<Throwing>();
    Throwing *seen = service.get();
    vtr::ui::setService(std::move(service));
    frmMain w;
    for (int option : {0, 1}) {
        SCOPED_TRACE(option);
        seen->messages.clear();
        w.optSelect[option]->setChecked(true);
        w.cmdStart->click();
        ASSERT_EQ(seen->messages.size(), 1u);
        EXPECT_EQ(seen->messages[0].title, QStringLiteral("Unerwarteter Fehler..."));
        EXPECT_TRUE(seen->messages[0].text.contains(QStringLiteral("5 - ")));
        EXPECT_TRUE(seen->messages[0].text.contains(QStringLiteral("Dateiauswahl defekt")));
        EXPECT_TRUE(w.cmdStart->isEnabled());
        EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
    }
}

} // namespace
