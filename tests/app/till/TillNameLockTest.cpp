// One open order per till: a second till process that comes out with the
// same computer name on the same database is refused; VTRNTLRA_COMPUTERNAME
// gives it a name of its own.
#include "TillFixture.h"

#include "app/till/TillNameLock.h"
#include "app/till/frmKasse.h"
#include "tests/support/ScriptedUi.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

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

class TillNameLockTest : public TillFixture {
protected:
    QString runChild(const QString &computerName)
    {
        QProcess child;
        QProcessEnvironment env = childEnvironment(ChildDb);
        env.remove(QStringLiteral("VTRNTLRA_COMPUTERNAME"));
        if (!computerName.isEmpty())
            env.insert(QStringLiteral("VTRNTLRA_COMPUTERNAME"), computerName);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TillNameChild.*")});
        if (!child.waitForFinished(30000))
            return QStringLiteral("TIMEOUT");
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        for (const QString &line : out.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("OPENED")) || line.startsWith(QLatin1String("REFUSED")))
                return line;
        return out;
    }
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
