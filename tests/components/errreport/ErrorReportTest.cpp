#include "components/errreport/CError.h"
#include "components/errreport/ErrorReportWriter.h"
#include "components/errreport/ReportSettings.h"
#include "components/errreport/frmError.h"
#include "components/wizard/sevText.h"
#include "components/wizard/WizardPane.h"
#include "platform/odbc/Odbc.h"
#include "platform/sysinfo/SystemInfo.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "tests/platform/odbc/SqliteOdbc.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const char *kSuccess = "Ihr Fehlerbericht wurde erfolgreich an Veltrona® weitergeleitet.\r\n\r\n"
                       "Wir werden versuchen, dieses Problem so schnell als möglich zu beheben.\r\n"
                       "Ihr Veltrona® Entwickler Team...";
const char *kFailure = "Ihr Fehlerbericht konnte leider nicht gesendet werden.";

// A report database reached through the SQLite ODBC driver, and the key
// store that points the library at it.
struct ErrorReportTest : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        dbFile = dir.filePath("reports.db");
        remote.open(vtr::test::sqliteConnectionString(dbFile));
        remote.execute("CREATE TABLE tbError (ID INTEGER PRIMARY KEY AUTOINCREMENT, AppID INTEGER, "
                       "AppVersion TEXT, ErrorNumber TEXT, ErrorSource TEXT, ErrorModul TEXT, "
                       "ErrorDescription TEXT, OSVersion TEXT, OSServicePatch TEXT, OSSystem TEXT, CPUType TEXT, "
                       "CPUSpeed TEXT, MemTotal TEXT, MemFree TEXT, IsFinished BIT, "
                       "Received TEXT DEFAULT 'vom Server')");
        writeStore(QStringLiteral("# Problemberichte\nReportDriver=%1\nReportServer=srv01\nReportDatabase=%2\n"
                                  "ReportLogin=report\nReportPassword=ge;heim}\n")
                       .arg(vtr::test::sqliteOdbcDriver(), dbFile));
    }
    void TearDown() override
    {
        setReportSettingsFile(QString());
        vtr::sysinfo::setRoot(QStringLiteral("/"));
    }
    void writeStore(const QString &text)
    {
        storeFile = dir.filePath("VTRErrObject.key");
        ASSERT_TRUE(vtr::test::writeFileBytes(storeFile, text.toUtf8()));
        setReportSettingsFile(storeFile);
    }
    vtr::odbc::Rows reports()
    {
        return remote.query("SELECT * FROM tbError ORDER BY ID");
    }
    static QVariant field(const vtr::odbc::Rows &rows, int row, const char *name)
    {
        return rows.rows.at(row).at(rows.columnIndex(QLatin1String(name)));
    }
    // A PC of our own: two processors, a known system and memory.
    void fakePc(bool withMemory = true)
    {
        auto put = [&](const char *path, const char *text) {
            ASSERT_TRUE(vtr::test::writeFileBytes(pcDir.filePath(QLatin1String(path)), text));
        };
        put("proc/cpuinfo", "processor\t: 0\nmodel name\t: Erster Prozessor\nphysical id\t: 0\ncpu MHz\t: 1000\n\n"
                            "processor\t: 1\nmodel name\t: Zweiter Prozessor\nphysical id\t: 1\ncpu MHz\t: 2000\n");
        put("etc/os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
        put("proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
        put("proc/sys/kernel/version", "#1 SMP Debian\n");
        put("etc/machine-id", "abc123\n");
        if (withMemory)
            put("proc/meminfo", "MemTotal: 8167848 kB\nMemAvailable: 2097152 kB\n");
        vtr::sysinfo::setRoot(pcDir.path());
    }

    QTemporaryDir dir;
    QTemporaryDir pcDir;
    QString dbFile;
    QString storeFile;
    vtr::odbc::Connection remote;
};

void fillHost(CError &e)
{
    e.setAppID(17);
    e.setAppName(QStringLiteral("Kasse"));
    e.setAppVersion(QStringLiteral("4.0.12"));
    e.setErrorNumber(QStringLiteral("3021"));
    e.setErrorSource(QStringLiteral("DAO.Recordset"));
    e.setErrorModul(QStringLiteral("frmKasse"));
    e.setErrorDescription(QStringLiteral("Kein aktueller Datensatz.'); DROP TABLE tbError; --"));
}

} // namespace

TEST_F(ErrorReportTest, SendingStoresOneRowPerClickAndTheDialogStaysOpen)
{
    fakePc();
    CError report;
    fillHost(report);
    frmError dialog;
    dialog.setErrorObject(&report);
    vtr::ui::ScriptedUiGuard guard;
    bool busyWhileMessage = false;
    guard.ui().onMessage = [&](const auto &) {
        busyWhileMessage = !dialog.cmdOK->isEnabled() && vtr::ui::pointer() == vtr::ui::Pointer::Hourglass;
    };

    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    ASSERT_EQ(guard.ui().messages.size(), 1u);
    EXPECT_EQ(guard.ui().messages[0].title, "Systemmeldung...");
    EXPECT_EQ(guard.ui().messages[0].text, QString::fromUtf8(kSuccess));
    EXPECT_EQ(guard.ui().messages[0].icon, vtr::ui::Icon::Information);
    EXPECT_TRUE(busyWhileMessage);
    EXPECT_TRUE(dialog.cmdOK->isEnabled());
    EXPECT_TRUE(dialog.cmdCancel->isEnabled());
    EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);

    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    const auto rows = reports();
    ASSERT_EQ(rows.rows.size(), 2);
    const struct {
        const char *column;
        QVariant value;
    } expected[] = {
        {"AppID", 17LL},
        {"AppVersion", "4.0.12"},
        {"ErrorNumber", "3021"},
        {"ErrorSource", "DAO.Recordset"},
        {"ErrorModul", "frmKasse"},
        {"ErrorDescription", "Kein aktueller Datensatz.'); DROP TABLE tbError; --"},
        {"OSVersion", "6.1.0-18-amd64"},
        {"OSServicePatch", "#1 SMP Debian"},
        {"OSSystem", "Debian GNU/Linux 12 (bookworm)"},
        {"CPUType", "Zweiter Prozessor"},
        {"CPUSpeed", "2000"},
        {"MemTotal", "Gesamter Arbeitsspeicher\t7976,41 MB"},
        {"MemFree", "Verfügbarer Arbeitsspeicher\t2048 MB"},
        {"IsFinished", 0LL},
        {"Received", "vom Server"},
    };
    for (const auto &e : expected) {
        EXPECT_EQ(field(rows, 0, e.column), e.value) << e.column;
        EXPECT_EQ(field(rows, 1, e.column), e.value) << e.column;
    }
}

TEST_F(ErrorReportTest, AHostThatSetsNothingStillGetsLabelsAndAnEmptyRow)
{
    fakePc();
    CError report;
    frmError dialog;
    dialog.setErrorObject(&report);
    EXPECT_EQ(dialog.lblInfo->text(),
              QString::fromUtf8("\r\nVersion: \r\n\r\nDebian GNU/Linux 12 (bookworm)\r\n#1 SMP Debian  -  Version "
                                "6.1.0-18-amd64\r\n\r\n\r\n%1\r\nabc123\r\n\r\n"
                                "Gesamter Arbeitsspeicher\t7976,41 MB\r\nVerfügbarer Arbeitsspeicher\t2048 MB\r\n\r\n"
                                "Zweiter Prozessor,  2000 MHz")
                  .arg(report.RegisteredUser()));
    for (sevText *box : {dialog.sevNumber, dialog.sevSource, dialog.sevModul, dialog.sevBeschreibung})
        EXPECT_TRUE(box->Text().isEmpty());
    vtr::ui::ScriptedUiGuard guard;
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    const auto rows = reports();
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(field(rows, 0, "AppID"), 0LL);
    for (const char *column : {"AppVersion", "ErrorNumber", "ErrorSource", "ErrorModul", "ErrorDescription"})
        EXPECT_EQ(field(rows, 0, column), QString()) << column;
    EXPECT_EQ(field(rows, 0, "CPUType"), "Zweiter Prozessor");
}

TEST_F(ErrorReportTest, UnreadableMemoryDropsItsLinesAndFailsTheSend)
{
    fakePc(false);
    CError report;
    fillHost(report);
    EXPECT_FALSE(frmError::systemInformation(report).contains("Arbeitsspeicher"));
    EXPECT_TRUE(frmError::systemInformation(report).endsWith("abc123\r\n\r\nZweiter Prozessor,  2000 MHz"));
    frmError dialog;
    dialog.setErrorObject(&report);
    vtr::ui::ScriptedUiGuard guard;
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    ASSERT_EQ(guard.ui().texts(), QStringList{QString::fromUtf8(kFailure)});
    EXPECT_EQ(reports().rows.size(), 0);
}

TEST_F(ErrorReportTest, FailuresToConnectOrWriteShowTheFailureMessage)
{
    CError report;
    fillHost(report);
    frmError dialog;
    dialog.setErrorObject(&report);
    vtr::ui::ScriptedUiGuard guard;
    // No key store: no server to reach.
    setReportSettingsFile(dir.filePath("missing.key"));
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    // A table without the report's columns: the row cannot be saved.
    setReportSettingsFile(storeFile);
    remote.execute("DROP TABLE tbError");
    remote.execute("CREATE TABLE tbError (AppID INTEGER)");
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    ASSERT_EQ(guard.ui().messages.size(), 2u);
    for (const auto &m : guard.ui().messages) {
        EXPECT_EQ(m.text, QString::fromUtf8(kFailure));
        EXPECT_EQ(m.title, "Systemmeldung...");
        EXPECT_EQ(m.icon, vtr::ui::Icon::Information);
    }
    EXPECT_TRUE(dialog.cmdOK->isEnabled());
    EXPECT_TRUE(dialog.cmdCancel->isEnabled());
    EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
    EXPECT_EQ(remote.query("SELECT COUNT(*) FROM tbError").rows[0][0].toInt(), 0);
}

TEST_F(ErrorReportTest, TheDialogShowsTheReportWithItsTexts)
{
    fakePc();
    CError report;
    fillHost(report);
    frmError dialog;
    dialog.setErrorObject(&report);
    EXPECT_EQ(dialog.windowTitle(), "Kasse");
    EXPECT_EQ(dialog.wizPane->HeaderTitle(), "Problemmeldung...");
    EXPECT_EQ(dialog.wizPane->HeaderDescription(),
              QString::fromUtf8("Kasse hat ein Problem entdeckt. Sollte dieses Problem weiterhin bestehen, wenden Sie "
                                "sich bitte an die technische Hotline der Veltrona®."));
    EXPECT_EQ(dialog.sevTab->count(), 1);
    EXPECT_EQ(dialog.sevTab->tabText(0), "Systeminformationen...");
    EXPECT_EQ(dialog.cmdOK->text(), QString::fromUtf8("Fehlerbericht an &Veltrona® senden"));
    EXPECT_EQ(dialog.cmdCancel->text(), QString::fromUtf8("&Schließen"));
    const std::pair<sevText *, const char *> boxes[] = {{dialog.sevNumber, "Fehler Code"},
                                                        {dialog.sevSource, "Fehlerquelle"},
                                                        {dialog.sevModul, "Modul"},
                                                        {dialog.sevBeschreibung, "Beschreibung"}};
    for (const auto &[box, caption] : boxes) {
        EXPECT_EQ(box->Caption(), caption);
        EXPECT_TRUE(box->Locked());
    }
    EXPECT_EQ(dialog.sevNumber->Text(), "3021");
    EXPECT_EQ(dialog.sevModul->Text(), "frmKasse");
    // The scheme styled header and boxes.
    auto *scheme = report.Color();
    ASSERT_NE(scheme, nullptr);
    EXPECT_EQ(dialog.wizPane->HeaderBackColor(), scheme->property("TitleBackColor").toUInt());
    EXPECT_EQ(dialog.wizPane->BackColor(), scheme->property("PanelBackColor").toUInt());
    EXPECT_EQ(dialog.sevNumber->BackColorReadOnly(), scheme->property("PanelBackColor").toUInt());
    EXPECT_EQ(dialog.sevNumber->BorderStyle(), 3);

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(dialog.grab().save(vtr::test::reviewDir() + "/errreport_frmError.png"));
}

TEST_F(ErrorReportTest, WithoutAColourSchemeTheDialogKeepsItsDesignColours)
{
    CError report;
    report.setColor(nullptr);
    frmError dialog;
    dialog.setErrorObject(&report);
    EXPECT_EQ(dialog.wizPane->HeaderBackColor(), vtr::controls::SysWindow);
    EXPECT_EQ(dialog.sevNumber->BorderStyle(), 1);
}

TEST_F(ErrorReportTest, ShowErrorDlgRunsTheDialogModallyUntilItIsClosed)
{
    CError report;
    fillHost(report);
    vtr::ui::ModalScriptGuard modal;
    QString shownNumber;
    modal.on("frmError", [&](QDialog &d) {
        shownNumber = d.findChild<sevText *>("sevNumber")->Text();
        QTest::mouseClick(d.findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    report.ShowErrorDlg();
    EXPECT_EQ(vtr::ui::modalRunCount("frmError"), 1);
    EXPECT_EQ(shownNumber, "3021");
    // Hosts reach the members by name.
    EXPECT_EQ(report.property("ErrorNumber").toString(), "3021");
    EXPECT_TRUE(QMetaObject::invokeMethod(&report, "ShowErrorDlg"));
}

TEST(ReportSettingsTest, TheConnectionStringKeepsEveryValueWhole)
{
    ReportSettings s;
    s.ReportServer = QStringLiteral("srv01");
    s.ReportDatabase = QStringLiteral("Support");
    s.ReportLogin = QStringLiteral("report");
    s.ReportPassword = QStringLiteral("a;Trusted_Connection=yes");
    EXPECT_EQ(reportConnectionString(s), "Driver=SQL Server;Server=srv01;Database=Support;Uid=report;"
                                         "Pwd={a;Trusted_Connection=yes};");
    s.ReportDriver = QStringLiteral("{SQL Server}");
    EXPECT_TRUE(reportConnectionString(s).startsWith("Driver={SQL Server};"));
}
