#pragma once
// Several tills settling sales on one shop database at the same time, and
// the check that nothing went wrong on the way.
//
// Each till is a process of its own (the program given in the options, run
// with `--till LOCATION SECONDS`) with a computer name of its own
// ("KASSE1", "KASSE2", ... through VTRNTLRA_COMPUTERNAME, as an
// installation names its tills). A till books three positions into its open
// order and settles them with the program's sale writer (receipt head,
// lines, stock, removal of the order, one transaction), again and again
// until its time is up. It tells the parent every sale it wrote (receipt
// number, lines, total) and what it sold of each article.
//
// The database is a folder or a server address (BenchDatabase.h).
#include "bench/common/BenchDatabase.h"
#include "platform/base/Currency.h"
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace vtr::bench {

// Makes the shop database (createBenchShop) with the articles the tills
// sell, each with a large stock.
void prepareSettleShop(const BenchDatabase &db);

// One till process: runs until `seconds` are up and writes its report to
// stdout. Returns the process's exit code.
int runOneTill(const BenchDatabase &db, int seconds);

struct SettledSale {
    qint32 receipt = 0;
    int lines = 0;
    vtr::Currency total;
    qint64 micros = 0; // the sale writer's call
};

// What one till reported.
struct TillReport {
    QString name;
    int exitCode = -1;
    std::vector<SettledSale> sales;
    std::map<QString, double> sold; // article -> quantity, from the till's own bookings
    int openPositions = 0;          // booked and not settled when the till stopped
    int bookingGiveUps = 0;         // bookings that failed after the busy timeout
    int settlementGiveUps = 0;      // settlements that failed (nothing written; tried again)
    std::vector<qint64> bookingMicros; // each booking's call, given up or not
    QString errors;                 // what the till wrote to stderr
};

struct SettleRun {
    std::vector<TillReport> tills;
    double seconds = 0; // each till's time
};

// Runs `tills` till processes of `program` on `db` for `seconds` each.
SettleRun runTills(const BenchDatabase &db, const QString &program, int tills, int seconds);

// The run's consistency against the database, each fault as one line
// (none: every sale is complete with its head and lines, each receipt's
// total is the total of its stored lines, the stock is the start minus
// everything sold, no open order is left or lost, no receipt number comes
// twice, every till wrote under its own name).
QStringList checkSettleRun(vtr::db::Database &db, const SettleRun &run);

// The floor of one settlement: `sales` sales of three lines written one
// after the other on one connection, each in one transaction with one
// durable commit (receipt head, three lines, three stock moves, the three
// order rows removed), by the bare engine on a file and by one prepared
// statement each through the layer on a server (the layer has no bare
// handle there). Run it after checkSettleRun: its rows are no till's.
// Returns the milliseconds of each sale.
std::vector<double> settleFloor(vtr::db::Database &db, int sales);

// The figures: sales per second, median and p99 of one settlement and of
// one booking, the longest booking, busy give-ups.
QString settleFigures(const SettleRun &run);

} // namespace vtr::bench
