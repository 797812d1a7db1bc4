// One open order per till: a second till process that comes out with the
// same computer name on the same database is refused; VTRNTLRA_COMPUTERNAME
// gives it a name of its own.
#include "TillFixture.h"

#include "app/till/sale/TillNameLock.h"
#include "app/till/window/frmKasse.h"
#include "tests/support/ScriptedUi.h"

#include "tests/support/PrivateServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTreeWidget>

namespace {

const char *const ChildDb = "VTR_TILL_CHILD_DB";

} // namespace

// Runs only as the child of the test below: opens the till on the database
// it is given and tells what happened.
TEST(TillNameChild, OpensTheTill)
{
    const QString path = qEnvironmentVariable(ChildDb);
    if (path.isEmpty())
        GTEST_SKIP() << "only as the child of TillNameLockTest";
    OpenShopForChild(path);
    GlobalData &g = G();
    vtr::ui::ScriptedUiGuard ui;
    frmKasse kasse;
    if (kasse.Form_Load())
        std::printf("OPENED %s\n", qPrintable(g.SitzungRecord.Maschine));
    else
        std::printf("REFUSED %s\n", qPrintable(ui.ui().texts().join(QLatin1Char('|')).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
    std::fflush(stdout);
}

// A second till process under `computerName` (empty: this PC's own) on
// the fixture's shop database: "OPENED <name>" or "REFUSED <messages>".
QString RunTillChild(const QProcessEnvironment &given, const QString &computerName)
{
    QProcess child;
    QProcessEnvironment env = given;
    env.remove(QStringLiteral("VTRNTLRA_COMPUTERNAME"));
    if (!computerName.isEmpty())
        env.insert(QStringLiteral("VTRNTLRA_COMPUTERNAME"), computerName);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TillNameChild.*")});
    if (!child.waitForFinished(60000))
        return QStringLiteral("TIMEOUT");
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    for (const QString &line : out.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("OPENED")) || line.startsWith(QLatin1String("REFUSED")))
            return line;
    return out;
}

class TillNameLockTest : public TillFixture {
protected:
    QString runChild(const QString &computerName) { return RunTillChild(childEnvironment(ChildDb), computerName); }
};

TEST_F(TillNameLockTest, ASecondTillUnderTheSameNameIsRefusedAndTheVariableGivesItItsOwn)
{
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("VTRNTLRA_COMPUTERNAME"));
    auto kasse = std::make_unique<frmKasse>();
    ASSERT_TRUE(kasse->Form_Load());

    const QString refused = runChild(QString());
    EXPECT_TRUE(refused.startsWith(QLatin1String("REFUSED"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("\"%1\"").arg(maschine))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QLatin1String("VTRNTLRA_COMPUTERNAME"))) << refused.toStdString();

    EXPECT_EQ(runChild(QStringLiteral("kasse-2")), QStringLiteral("OPENED KASSE-2"));

    // Once the first till has closed, the name is free again.
    kasse.reset();
    EXPECT_EQ(runChild(QString()), QStringLiteral("OPENED ") + maschine);
}

TEST_F(TillNameLockTest, NamesNeverShareALockFile)
{
    // The lock file beside the database, one per name.
    TillNameLock first, second, third;
    ASSERT_TRUE(first.acquire(db(), QStringLiteral("KASSE-1")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("VTRNTLRA.kasse-KASSE-1.lck")));
    // Held against a second window of the same program too.
    EXPECT_FALSE(second.acquire(db(), QStringLiteral("KASSE-1")));
    EXPECT_TRUE(second.error().isEmpty());
    EXPECT_TRUE(second.acquire(db(), QStringLiteral("KASSE 1")));
    EXPECT_TRUE(third.acquire(db(), QStringLiteral("KASSE_1")));
    first.release();
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("VTRNTLRA.kasse-KASSE-1.lck")));
    EXPECT_TRUE(first.acquire(db(), QStringLiteral("KASSE-1")));
}

// On the file and on a server: a till is refused while another connection
// (another PC) holds its name, and holds it itself once it is free.
using TillNameHeld = OnBothBackends<TillFixture>;

TEST_P(TillNameHeld, ATillIsRefusedWhileAnotherConnectionHoldsItsName)
{
    vtr::db::Database otherPc = this->otherPc();
    ASSERT_TRUE(otherPc.holdName(TillNameLock::LockName(maschine)));
    {
        frmKasse kasse;
        EXPECT_FALSE(kasse.Form_Load());
        EXPECT_EQ(ui.ui().texts(), QStringList{TillNameLock::RefusedText(maschine)});
    }
    otherPc.releaseName(TillNameLock::LockName(maschine));
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    EXPECT_FALSE(otherPc.holdName(TillNameLock::LockName(maschine)));
}

INSTANTIATE_TEST_SUITE_P(Backends, TillNameHeld, ::testing::Bool(), vtr::test::BackendName);

// On a server a till's name outlives its lost session. The server restarts
// (a cluster of the test's own) or ends the till's session while the till
// sits idle with two items: a second till under the same name that starts
// meanwhile is refused, the idle till takes its name back by itself within
// a few seconds, and its order is whole at its next scan.
enum class SessionLoss { ServerRestart, SessionEnded };

class TillNameOnServer : public KeyboardTillFixture<frmKasse>, public ::testing::WithParamInterface<SessionLoss> {
protected:
    void SetUp() override
    {
        if (!vtr::test::TestServerGiven())
            GTEST_SKIP() << vtr::test::NoTestServer;
        onServer = true;
        if (GetParam() == SessionLoss::ServerRestart) {
            own = std::make_unique<vtr::test::PrivateServer>();
            ASSERT_FALSE(own->url().isEmpty()) << own->error().toStdString();
            savedUrl = qgetenv("VTR_PG_URL");
            savedPassword = qgetenv("VTR_PG_PASSWORD");
            qputenv("VTR_PG_URL", own->url().toUtf8()); // for this test and its child
            qputenv("VTR_PG_PASSWORD", own->password().toUtf8());
        }
        KeyboardTillFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addArtikel("4006381333931", "Kaffee", 2.50, 10);
        addArtikel("4001686301265", "Tee", 7.50, 5);
        ASSERT_NO_FATAL_FAILURE(showTill(std::make_unique<frmKasse>()));
    }
    void TearDown() override
    {
        KeyboardTillFixture::TearDown();
        server.reset();
        if (own) {
            qputenv("VTR_PG_URL", savedUrl);
            qputenv("VTR_PG_PASSWORD", savedPassword);
            own.reset();
        }
    }
    // Whether a session holds the till's name on this database now (the
    // server's advisory locks of other databases, other tests' tills, count
    // not).
    bool nameHeld()
    {
        return server->run(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_locks l JOIN vtr.lock_names n ON "
                                          "l.objid = n.id WHERE l.locktype = 'advisory' AND l.granted AND l.classid = "
                                          "1448366593 AND l.database = (SELECT oid FROM pg_database WHERE datname = "
                                          "current_database()) AND n.name = %1) THEN RAISE EXCEPTION 'frei'; END IF; END $$")
                               .arg(QStringLiteral("'kasse-") + maschine + QStringLiteral("'")));
    }
    QString secondTill() { return RunTillChild(childEnvironment(ChildDb), QString()); }

    std::unique_ptr<vtr::test::PrivateServer> own;
    QByteArray savedUrl, savedPassword;
};

TEST_P(TillNameOnServer, ASecondTillIsRefusedAndTheIdleTillTakesItsNameBackWithItsOrderWhole)
{
    const QString refused = QStringLiteral("REFUSED Die Kasse kann nicht geöffnet werden: Eine andere laufende Kasse "
                                           "arbeitet mit dieser Datenbank bereits unter dem Computernamen \"%1\"")
                                .arg(maschine);
    scan("4006381333931");
    scan("4001686301265");
    ASSERT_EQ(offen(), 2);
    ASSERT_TRUE(nameHeld());
    if (GetParam() == SessionLoss::ServerRestart)
        ASSERT_TRUE(own->restart()) << own->error().toStdString();
    else
        ASSERT_TRUE(server->run(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE "
                                               "datname = current_database() AND application_name = 'VTRNTLRA'")));
    ASSERT_FALSE(nameHeld());

    // The first till sits idle (no event of it runs while this waits).
    const QString second = secondTill();
    EXPECT_TRUE(second.startsWith(refused)) << second.toStdString();

    QElapsedTimer back;
    back.start();
    while (!nameHeld() && !back.hasExpired(10000))
        QTest::qWait(200);
    EXPECT_TRUE(nameHeld()) << "not back within 10 s";
    // Held again by the till itself, not kept by its grace time alone.
    ASSERT_TRUE(server->run(QStringLiteral("UPDATE vtr.lock_names SET seen = now() - interval '1 hour'")));
    const QString third = secondTill();
    EXPECT_TRUE(third.startsWith(refused)) << third.toStdString();

    scan("4006381333931");
    EXPECT_TRUE(ui.ui().messages.empty()) << ui.ui().texts().join('\n').toStdString();
    EXPECT_EQ(offen(), 3);
    ASSERT_EQ(kasse->lvwBestellung->topLevelItemCount(), 3);
    EXPECT_EQ(kasse->lvwBestellung->topLevelItem(0)->text(0), "4006381333931");
    EXPECT_EQ(kasse->lvwBestellung->topLevelItem(1)->text(0), "4001686301265");
    EXPECT_EQ(kasse->lblGesamt->text(), "12,50");
}

INSTANTIATE_TEST_SUITE_P(Losses, TillNameOnServer,
                         ::testing::Values(SessionLoss::ServerRestart, SessionLoss::SessionEnded),
                         [](const ::testing::TestParamInfo<SessionLoss> &info) {
                             return info.param == SessionLoss::ServerRestart ? "ServerRestart" : "SessionEnded";
                         });
