/*
 * Prepares and times the window benches. The Qt platform must be chosen before the application
 * object exists; then the shop's constructor creates the database, fills it and publishes it
 * through the global data block, where the windows under test find it. The timing helper runs a
 * step repeatedly and reduces its times to the median.
 */
#include "bench/common/WindowBench.h"

#include "app/core/GlobalData.h"
#include "bench/common/BenchDatabase.h"
#include "components/utils/CSystem.h"
#include "platform/db/Transaction.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace vtr::bench {

void offscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

TemporaryShop::TemporaryShop(const std::function<void(db::Database &)> &fill)
{
    const BenchDatabase at = benchDatabaseAt(dir_.path());
    createBenchShop(at);
    {
        // The block ends the filling connection before the program's own connection is opened
        // below.
        db::Database shop = db::Database::open(at.location, false, false, at.password);
        fill(shop);
    }
    GlobalData &g = G();
    g.Datenbank = std::make_shared<db::Database>(db::Database::open(at.location, false, false, at.password));
    g.SystemObjekt = std::make_shared<CSystem>();
    g.AppPfad = g.DBPfad = dir_.path() + QLatin1Char('/');
}

void fillSearchArticles(db::Database &db, int articles)
{
    db::Transaction tx(db);
    for (int i = 0; i < articles; ++i)
        db.execute(QStringLiteral("INSERT INTO Artikel (Nummer, WarenGruppe, Name, EKPreis, VKPreis, SteuerSatz, Menge, "
                                  "Einheit, Aktiv, LagerAktiv, IstBestand) VALUES (?, ?, ?, 1, ?, 19, 1, 'Stk', True, "
                                  "True, ?)"),
                   {QStringLiteral("%1").arg(100000 + i), QStringLiteral("Gruppe %1").arg(i % 40),
                    QStringLiteral("Artikel %1").arg(i), double(i % 1000) / 10.0 + 0.5, i % 50},
                   db::ExecuteMode::FailOnError);
    tx.commit();
}

// The vector comes by value, so sorting leaves the caller's order alone. Of four figures the one
// at index 2 is taken.
double median(std::vector<double> figures)
{
    std::sort(figures.begin(), figures.end());
    return figures.empty() ? 0 : figures[figures.size() / 2];
}

// The first run counts like the others; with no runs the result is 0.
double measure(const char *what, int runs, const std::function<void()> &step)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        step();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double m = median(times);
    std::printf("%-44s median %9.1f ms   (%d runs)\n", what, m, runs);
    return m;
}

} // namespace vtr::bench
