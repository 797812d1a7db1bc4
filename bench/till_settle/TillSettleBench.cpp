// Several tills settling sales on one shop database at the same time (see
// TillSettleRun.h): each till a process of its own with its own computer
// name. Prints the sales per second of all tills together, the median and
// p99 of one settlement (the sale writer's call, booking not included) and
// the busy give-ups, then checks the database: every sale complete, stock =
// start - sold, no order lost or half-written, no receipt number twice.
// Then the floor: the same rows of one sale written by bare statements on
// one connection, one transaction each, and the ratio of the settlement's
// median to it; on a server a loud note when it runs without fsync.
// Exit code 0 only when the check finds nothing.
//
//   bench_till_settle [tills] [seconds] [folder | postgresql://user@host:port/dbname]
//
// Default: 8 tills, 60 s, a new file in a temporary folder. A folder must
// not hold a shop database yet; a server database must be empty (made by
// the administrator, e.g. `createdb`); the login's password is taken from
// VTR_PG_PASSWORD.
#include "bench/till_settle/TillSettleRun.h"

#include "app/core/DatabaseLocation.h"
#include "platform/base/AppError.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        if (argc == 4 && QByteArray(argv[1]) == "--till")
            return vtr::bench::runOneTill(vtr::bench::benchDatabaseAt(QString::fromLocal8Bit(argv[2])),
                                          std::atoi(argv[3]));

        const int tills = argc > 1 ? std::atoi(argv[1]) : 8;
        const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
        QTemporaryDir temp;
        const QString where = argc > 3 ? QString::fromLocal8Bit(argv[3]) : temp.path();
        const vtr::bench::BenchDatabase at = vtr::bench::benchDatabaseAt(where);
        vtr::bench::prepareSettleShop(at);
        const QString durability = vtr::bench::serverDurabilityNote(at.location);
        const vtr::bench::SettleRun run =
            vtr::bench::runTills(at, QCoreApplication::applicationFilePath(), tills, seconds);
        std::printf("%s: %s\n", at.server ? "server" : "file", qPrintable(vtr::core::ShownLocation(at.location)));
        if (!durability.isEmpty())
            std::printf("  %s\n", qPrintable(durability));
        std::printf("  %s\n", qPrintable(vtr::bench::settleFigures(run)));
        for (const vtr::bench::TillReport &t : run.tills) // why a till gave up (the first few)
            for (const QString &line : t.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(0, 3))
                std::printf("  %s: %s\n", qPrintable(t.name), qPrintable(line));
        vtr::db::Database db = vtr::db::Database::open(at.location, false, true, at.password);
        const QStringList faults = vtr::bench::checkSettleRun(db, run);
        for (const QString &f : faults)
            std::printf("  FAULT %s\n", qPrintable(f));
        if (faults.isEmpty())
            std::printf("  consistent: every sale complete, stock = start - sold, no open order, receipts unique\n");
        // The floor, after the check (its rows are no till's).
        std::vector<qint64> settled;
        for (const vtr::bench::TillReport &t : run.tills)
            for (const vtr::bench::SettledSale &s : t.sales)
                settled.push_back(s.micros);
        std::sort(settled.begin(), settled.end());
        const double settlement = settled.empty() ? 0.0 : double(settled[settled.size() / 2]) / 1000.0;
        vtr::db::Database writer = vtr::db::Database::open(at.location, false, false, at.password);
        std::vector<double> floor = vtr::bench::settleFloor(writer, 300);
        std::sort(floor.begin(), floor.end());
        const double floorMedian = floor[floor.size() / 2];
        std::printf("  floor: one sale by bare statements on one connection, one durable commit: median %.2f ms; "
                    "settlement median %.2f ms, ratio %.2f (%d tills at once against one alone)\n",
                    floorMedian, settlement, floorMedian > 0 ? settlement / floorMedian : 0.0, int(run.tills.size()));
        return faults.isEmpty() ? 0 : 3;
    } catch (const vtr::AppError &e) {
        std::fprintf(stderr, "till_settle: %d %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
}
