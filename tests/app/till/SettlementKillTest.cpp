// A till killed while it settles a sale: at every step of the sale's
// transaction and at random moments (printing included). Afterwards each
// receipt is whole, the open order is gone exactly when its receipt exists,
// and settling again never writes a second receipt.
//
// The till is a child process: this test program run again with only the
// child test below, which settles the open order of the database it is
// given and, when told, kills itself at one step of the writer.
#include "SettlementDocumentsFixture.h"

#include "platform/terminal/FakeTerminal.h"
#include "tests/support/ScriptedUi.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <random>
#include <unistd.h>

namespace {

const char *const ChildDb = "VTR_KILL_CHILD_DB";
const char *const ChildStep = "VTR_KILL_CHILD_STEP";
const char *const ChildCard = "VTR_KILL_CHILD_CARD"; // pay by card on the terminal fake
const QString KillTill = QStringLiteral("KILL-TILL");
constexpr int StepsOfASale = 15; // head; 3 x (line, stock, serial); 3 removals; before and after commit

// The till of the child: prints for a moment, as a receipt printer does.
class PrintingTill : public DocumentTestTill {
public:
    void Print_BON(qint32 id) override
    {
        DocumentTestTill::Print_BON(id);
        QThread::msleep(25);
    }
};

} // namespace

// Runs only as the child of the kill test.
TEST(SettlementKillChild, SettlesTheOpenOrder)
{
    const QString path = qEnvironmentVariable(ChildDb);
    if (path.isEmpty())
        GTEST_SKIP() << "only as the child of SettlementKillTest";
    OpenShopForChild(path);
    GlobalData &g = G();
    g.SitzungRecord.Maschine = KillTill;
    g.ShowWechselgeldDialog = false;
    g.DruckModus = 1;
    vtr::ui::ScriptedUiGuard ui;

    const int killAt = qEnvironmentVariableIntValue(ChildStep);
    int step = 0;
    setSaleWriterProbe([&](const char *) {
        if (++step == killAt)
            ::kill(::getpid(), SIGKILL);
    });
    const bool card = qEnvironmentVariableIntValue(ChildCard) == 1;
    if (card) {
        g.ZVTEnabled = true;
        g.ZVTObjekt = std::make_shared<vtr::terminal::FakeTerminal>();
    }
    PrintingTill till;
    Settlement settlement(till);
    std::printf("READY\n");
    std::fflush(stdout);
    if (card)
        settlement.PayKarte(QString());
    else
        settlement.PayBar();
    setSaleWriterProbe({});
}

class SettlementKillTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        if (IsSkipped())
            return;
        addArtikel(QStringLiteral("K1"), QStringLiteral("Kaffee"), 2.5, 1000, 0, true);
        addArtikel(QStringLiteral("K2"), QStringLiteral("Tee"), 1.2, 1000, 0, true);
    }

    // One order of run `run`: three lines, 2 x K1 and 1 x K2 and 3 x K1.
    void bookOrder(int run)
    {
        for (const auto &[nummer, count, price] :
             {std::tuple{"K1", 2.0, 2.5}, std::tuple{"K2", 1.0, 1.2}, std::tuple{"K1", 3.0, 2.5}}) {
            addBestellung(KillTill, QString::fromLatin1(nummer), QStringLiteral("Lauf %1").arg(run), count, price);
        }
    }

    // Starts the child; with `killAfterMs` >= 0 it is killed that long after
    // it is ready to settle. Waits for its end.
    void runChild(int killAtStep, int killAfterMs = -1, bool card = false)
    {
        QProcess child;
        QProcessEnvironment env = childEnvironment(ChildDb);
        env.insert(QString::fromLatin1(ChildStep), QString::number(killAtStep));
        env.insert(QString::fromLatin1(ChildCard), card ? QStringLiteral("1") : QStringLiteral("0"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SettlementKillChild.*")});
        ASSERT_TRUE(child.waitForStarted(10000));
        if (killAfterMs >= 0) {
            while (!child.readAllStandardOutput().contains("READY") && child.state() == QProcess::Running)
                child.waitForReadyRead(100);
            QThread::msleep(static_cast<unsigned long>(killAfterMs));
            child.kill();
        }
        ASSERT_TRUE(child.waitForFinished(30000));
        // A child told to die at a step of the sale did die there.
        if (killAtStep > 0) {
            EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "step " << killAtStep;
        } else if (killAfterMs < 0) {
            EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
        }
    }

    int count(const QString &sql, const QVariantList &params = {})
    {
        return db().scalar(sql, params).toInt();
    }

    // The receipts of run `run` are whole, and the order is open exactly
    // when there is none; returns the number of receipts.
    int checkRun(int run)
    {
        const QString name = QStringLiteral("Lauf %1").arg(run);
        const int receipts = count(QStringLiteral("SELECT COUNT(*) FROM Rechnung WHERE RechnungID IN "
                                                  "(SELECT RechnungID FROM RechnungsDetail WHERE ArtikelName = ?)"),
                                   {name});
        vtr::db::Recordset heads = db().openRecordset(
            QStringLiteral("SELECT RechnungID, Betrag_Gesamt FROM Rechnung WHERE RechnungID IN "
                           "(SELECT RechnungID FROM RechnungsDetail WHERE ArtikelName = ?)"),
            {name});
        for (; !heads.eof(); heads.moveNext()) {
            const qint32 id = heads.value(QStringLiteral("RechnungID")).toInt();
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RechnungsDetail WHERE RechnungID = ?"), {id}), 3);
            EXPECT_DOUBLE_EQ(heads.value(QStringLiteral("Betrag_Gesamt")).toDouble(), 13.7);
        }
        const int open = count(QStringLiteral("SELECT COUNT(*) FROM Bestellung WHERE Maschine = ?"), {KillTill});
        EXPECT_EQ(open, receipts == 0 ? 3 : 0) << receipts << " receipts";
        return receipts;
    }
};

// On the file and on a server database.
using SettlementKillOn = OnBothBackends<SettlementKillTest>;
INSTANTIATE_TEST_SUITE_P(Backends, SettlementKillOn, ::testing::Bool(), vtr::test::BackendName);

TEST_P(SettlementKillOn, AKilledSettlementLeavesAWholeReceiptOrTheWholeOrderAndIsNeverWrittenTwice)
{
    std::mt19937 random(4711);
    int run = 0;
    const auto settleKilled = [&](int step, int afterMs) {
        SCOPED_TRACE(QStringLiteral("run %1, step %2, after %3 ms").arg(run).arg(step).arg(afterMs).toStdString());
        bookOrder(run);
        runChild(step, afterMs);
        const int receipts = checkRun(run);
        EXPECT_LE(receipts, 1);
        // Settled again, once and for all.
        runChild(0);
        EXPECT_EQ(checkRun(run), 1);
        runChild(0); // nothing open: nothing written
        EXPECT_EQ(checkRun(run), 1);
        ++run;
    };
    for (int step = 1; step <= StepsOfASale; ++step)
        settleKilled(step, -1);
    for (int i = 0; i < 8; ++i)
        settleKilled(0, int(random() % 60));

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Rechnung")), run);
    // The stock moved once per receipt: 5 x K1 and 1 x K2 each.
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = 'K1'")).toDouble(),
                     1000.0 - 5 * run);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = 'K2'")).toDouble(),
                     1000.0 - run);
}

TEST_P(SettlementKillOn, ACardChargedBeforeTheTillDiedIsOfferedAtTheNextStartAndNotChargedAgain)
{
    bookOrder(0);
    // The terminal has charged; the till dies as it writes the sale.
    runChild(1, -1, true);
    EXPECT_EQ(checkRun(0), 0);
    G().SitzungRecord.Maschine = KillTill;
    ASSERT_TRUE(QFile::exists(Settlement::KeptChargeFile()));

    // The next start of that till: told, and Yes writes the sale without
    // charging the card again.
    auto calls = std::make_shared<QStringList>();
    G().ZVTEnabled = true;
    G().ZVTObjekt = std::make_shared<vtr::terminal::FakeTerminal>(
        std::make_shared<vtr::terminal::FakeTerminal::Script>(), calls);
    G().DruckModus = 0;
    DocumentTestTill till;
    Settlement settlement(till);
    ui.ui().answers = {vtr::ui::Answer::Yes};
    settlement.OfferKeptCharge();
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_TRUE(ui.ui().messages[0].text.contains(QStringLiteral("mit 13,70 € belastet"))) << ui.ui().messages[0].text.toStdString();
    EXPECT_EQ(checkRun(0), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT ZahlArt FROM Rechnung")).toString(), QStringLiteral("KARTE"));
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT Betrag_Gesamt FROM Rechnung")).toDouble(), 13.7);
    EXPECT_TRUE(calls->isEmpty());
    EXPECT_FALSE(QFile::exists(Settlement::KeptChargeFile()));

    // Nothing kept any more: the next start asks nothing.
    ui.ui().messages.clear();
    Settlement(till).OfferKeptCharge();
    EXPECT_TRUE(ui.ui().messages.empty());
}
