#pragma once
// Inside of the schema upgrade (Upgrade.h): the state a step works with and
// the step families. Not for use outside the upgrade and its tests.
#include "app/core/Upgrade.h"

#include <QVariant>
#include <functional>

namespace vtr::core::upgrade {

// What one step sees while it runs inside its transaction.
struct StepContext {
    const UpgradeContext &in;
    vtr::db::Database db;
    QDate today;
    int step = 0;
    // Log lines of things a step skipped without failing as a whole (an
    // article the supplier move could not copy).
    std::function<void(int number, const QString &description)> note;
    // Run after the step's transaction was committed / rolled back (for
    // settings that live outside the database).
    std::function<void()> afterCommit;
    std::function<void()> afterRollback;

    QString readSetting(const QString &key) const;  // section SERVICE, trimmed
    void writeSetting(const QString &key, const QString &value) const;
};

struct Step {
    int number = 0;
    QString title;
    std::function<void(StepContext &)> run;
};

// Families, each held as a table of data in its own file.
std::vector<Step> addColumnSteps();   // the 52 added columns with their fills
std::vector<Step> conversionSteps();  // C1 to C8
std::vector<Step> createTableSteps(); // the 19 created tables (with the supplier move and DeleteKundenKonto)
std::vector<Step> dataFixSteps();     // steps 32, 33, 34, 37

// Every step in its order 1..67.
std::vector<Step> allSteps();

// After the steps: gives each column the upgrade added with a provisional
// engine default (see UpgradeColumns.cpp) its own, where the table's rebuild
// by a later step did not run; at most one rebuild per table.
void settleAddedColumns(vtr::db::Database &db);

// The supplier move out of the older article layout (run right after
// `ArtikelLieferanten` was created): copies every article with a supplier,
// then drops `Artikel.LieferantID` and renames `Artikel.BestellNummer` to
// `FreiFeld`.
void moveArtikelLieferanten(StepContext &ctx);

// Run right after `LieferDateien` was created: the lines of the file
// "Lieferdateien.dat" in the data folder, where earlier releases listed the
// imported delivery-note files, become its rows (lines it cannot read are
// left out); the file itself stays.
void moveLieferDateienListe(StepContext &ctx);

// File name (without folder) for a stored query's name: backslash, slash and
// full stop become blanks, every other character that is not a letter, a
// digit, a blank, "-" or "_" is left out; nothing left gives "Abfrage".
QString queryFileBaseName(const QString &queryName);

} // namespace vtr::core::upgrade
