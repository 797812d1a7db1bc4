#pragma once
#include "platform/db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class CSystem;

// The schema upgrade of "/dbupdate": brings a shop database of an older
// release to the current layout in 67 steps of a fixed order (tables
// created, columns added and filled, columns widened or retyped, one-off
// data fixes). Each step finds out by itself whether its work is still
// needed, so the upgrade may run any number of times.
//
// Every step runs in its own transaction, nested in one transaction over
// the whole run: a step that fails is rolled back whole (a conversion never
// leaves a table without its column, a fill is never half done), the
// failure is written as one line to "update.log" in the data folder, and the
// next step still runs; what the other steps did is written to the file in
// one commit at the end (a run that is cut off leaves the file as it was,
// and the next run does it all). Names of tables and columns are compared
// without regard to letter case, as the engine does.

namespace vtr::core {

// What the upgrade works on. Start-up fills it from the global data block
// (see UpdateDatabaseStructure()); tests build their own.
struct UpgradeContext {
    vtr::db::Database db;
    QString dataFolder;   // DBPfad: "update.log" and the query files go here (trailing "/")
    QString settingsFile; // AppPfad + "konfig.ini": the done-flags and DeleteKundenKonto
    const CSystem *system = nullptr; // settings access; required
    // The day of the run (fixed-date defaults of created tables) and the
    // clock of the log lines; invalid / empty: the real ones.
    QDate today;
    std::function<QDateTime()> now;
    // Tests only: called inside each step's transaction just before it is
    // committed; throwing there fails the step.
    std::function<void(int step)> beforeCommit;
};

struct UpgradeFailure {
    int step = 0;        // 1..67; 0 for the lookup indexes around the steps
    int number = 0;      // the error's number
    QString description; // the error's description (or what was skipped)
};

struct UpgradeResult {
    std::vector<UpgradeFailure> failures; // in the order they happened
    QString logPath;                      // "update.log" in the data folder
};

// One step of the fixed order, for display and tests.
struct UpgradeStepInfo {
    int number = 0;
    QString title; // "Artikel: Spalte SNAngabe", ...
};
std::vector<UpgradeStepInfo> upgradeSteps();

// Runs the 67 steps on `context.db`. Never throws; failures are logged and
// returned.
UpgradeResult runSchemaUpgrade(const UpgradeContext &context);

// The one message after a run in which anything failed: names the count
// and the log file. Empty when nothing failed.
QString upgradeFailureMessage(const UpgradeResult &result);

} // namespace vtr::core

// The start-up step: runs the upgrade on the global data block's database
// (`Datenbank`, data folder `DBPfad`, settings "konfig.ini" in `AppPfad`
// through `SystemObjekt`) and, when a step failed, shows the one message.
// Never throws.
void UpdateDatabaseStructure();
