// Two tills settling sales on one shop database for a few seconds, on the
// file and (with a test server) on the server: afterwards every sale is
// complete and the stock is the start minus what was sold. Then each kind of
// fault the check is there for is put into the database (in a transaction
// that is rolled back) and must be found.
#include "bench/till_settle/TillSettleRun.h"

#include "platform/base/AppError.h"
#include "platform/db/Transaction.h"
#include "tests/support/ScratchServer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using vtr::bench::SettleRun;
using vtr::db::Database;

namespace {

enum class Backend { File, Server };

class TillSettle : public ::testing::TestWithParam<Backend> {};

QString joined(const QStringList &faults) { return faults.join(QLatin1Char('\n')); }

} // namespace

TEST_P(TillSettle, TwoTillsLeaveEverySaleCompleteAndTheStockRight)
{
    QTemporaryDir folder;
    vtr::test::ScratchServerDatabase server;
    if (GetParam() == Backend::Server && server.location().isEmpty())
        GTEST_SKIP() << "no test server (VTR_PG_URL, VTR_PG_PASSWORD)";
    const vtr::bench::BenchDatabase at =
        vtr::bench::benchDatabaseAt(GetParam() == Backend::Server ? server.location() : folder.path());
    vtr::bench::prepareSettleShop(at);
    EXPECT_THROW(vtr::bench::prepareSettleShop(at), vtr::AppError) << "a run starts from a new shop";

    const SettleRun run = vtr::bench::runTills(at, QStringLiteral(VTR_TILL_SETTLE_PROGRAM), 2, 3);
    Database db = Database::open(at.location, false, false, at.password);
    const QStringList faults = vtr::bench::checkSettleRun(db, run);
    ASSERT_TRUE(faults.isEmpty()) << joined(faults).toStdString();
    ASSERT_EQ(run.tills.size(), 2u);
    for (const auto &t : run.tills) {
        EXPECT_FALSE(t.sales.empty()) << t.name.toStdString();
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Rechnung WHERE Maschine = ?"), {t.name}).toInt(),
                  int(t.sales.size()))
            << t.name.toStdString();
    }

    // Every fault the check is there for, put in by hand, is found.
    const qint32 first = run.tills[0].sales.front().receipt;
    const QString article =
        db.scalar(QStringLiteral("SELECT ArtikelNummer FROM RechnungsDetail WHERE RechnungID = ?"), {first}).toString();
    const struct {
        const char *what;
        const char *sql;
        QVariantList params;
        const char *found;
    } cases[] = {
        {"a line lost", "DELETE FROM RechnungsDetail WHERE RechnungID = ? AND ArtikelNummer = ?", {first, article},
         "the till booked"},
        {"a receipt head lost", "DELETE FROM Rechnung WHERE RechnungID = ?", {first}, "is lost"},
        {"a head with a wrong total", "UPDATE Rechnung SET Betrag_Gesamt = Betrag_Gesamt + 1 WHERE RechnungID = ?",
         {first}, "its lines"},
        {"stock moved twice", "UPDATE Artikel SET IstBestand = IstBestand - 1 WHERE Nummer = ?", {article}, "stock"},
        {"a sale under another till's name", "UPDATE Rechnung SET Maschine = 'KASSE2' WHERE RechnungID = ?", {first},
         "is stored for"},
        {"an order left behind",
         "INSERT INTO Bestellung (Maschine, ArtikelNummer, ArtikelName, Buchungs_Menge, Menge, Einheit, VKPreis, "
         "VKPreis_Rabatt, SteuerSatz) VALUES ('KASSE1', ?, 'x', 1, 1, 'Stk', 1, 1, 19)",
         {article}, "open positions"},
    };
    for (const auto &c : cases) {
        vtr::db::Transaction tx(db);
        db.execute(QString::fromUtf8(c.sql), c.params, vtr::db::ExecuteMode::FailOnError);
        const QString found = joined(vtr::bench::checkSettleRun(db, run));
        EXPECT_TRUE(found.contains(QString::fromUtf8(c.found))) << c.what << ": " << found.toStdString();
        tx.rollback();
    }
    SettleRun twice = run;
    twice.tills[1].sales.push_back(run.tills[0].sales.front());
    EXPECT_TRUE(joined(vtr::bench::checkSettleRun(db, twice)).contains(QStringLiteral("given to two sales")));
    EXPECT_TRUE(vtr::bench::checkSettleRun(db, run).isEmpty()) << "the cases were rolled back";
}

INSTANTIATE_TEST_SUITE_P(Backends, TillSettle, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto &info) { return info.param == Backend::File ? "File" : "Server"; });
