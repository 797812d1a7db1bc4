// Several tills settling sales on one shop database at the same time (see
// TillSettleRun.h): each till a process of its own with its own computer
// name. Prints the sales per second of all tills together, the median and
// p99 of one settlement (the sale writer's call, booking not included) and
// the busy give-ups, then checks the database: every sale complete, stock =
// start - sold, no order lost or half-written, no receipt number twice.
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
        const vtr::bench::SettleRun run =
            vtr::bench::runTills(at, QCoreApplication::applicationFilePath(), tills, seconds);
        std::printf("%s: %s\n", at.server ? "server" : "file", qPrintable(vtr::core::ShownLocation(at.location)));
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
        return faults.isEmpty() ? 0 : 3;
    } catch (const vtr::AppError &e) {
        std::fprintf(stderr, "till_settle: %d %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
}
