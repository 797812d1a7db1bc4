#pragma once
// What the benchmarks of the program's windows share: the windows drawn
// without a screen, a new shop in a temporary folder filled with the
// benchmark's rows and open as the program's database, and the median of
// the timed runs.
#include "platform/db/Database.h"

#include <QTemporaryDir>
#include <functional>
#include <vector>

namespace vtr::bench {

// Before the QApplication: the windows go to the offscreen platform unless
// QT_QPA_PLATFORM names another.
void offscreenUnlessSet();

// A new shop database in a temporary folder that goes with this object.
// `fill` writes the benchmark's rows on a connection of its own; then the
// database is the global data block's (G().Datenbank), with a system object
// and the folder as program and data folder.
class TemporaryShop {
public:
    explicit TemporaryShop(const std::function<void(db::Database &)> &fill);

private:
    QTemporaryDir dir_;
};

// `articles` rows of Artikel for the article searches: numbers from 100000,
// names "Artikel <i>", 40 goods groups, sale prices 0.50 to 100.40 and stock
// figures 0 to 49, in one transaction.
void fillSearchArticles(db::Database &db, int articles);

// The middle figure (the upper of the two middle ones for an even count);
// 0 for none.
double median(std::vector<double> figures);

// Runs `step` `runs` times, prints the median in milliseconds under `what`
// and gives it.
double measure(const char *what, int runs, const std::function<void()> &step);

} // namespace vtr::bench
