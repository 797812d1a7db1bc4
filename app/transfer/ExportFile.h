#pragma once
// The article, customer and staff exports: their columns and their runs,
// written as delimited files (app/kit/ExportWriter.h).
#include "app/kit/ExportWriter.h"
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace vtr::transfer {

// The records of the three exports, in file order.
const std::vector<ExportColumn> &ArtikelExportColumns();
const std::vector<ExportColumn> &KundenExportColumns();
// The PIN column is always empty: no PIN and no PIN hash leaves the database.
const std::vector<ExportColumn> &PersonalExportColumns();

// Progress of a run: `start(total)` before the first record of a selection,
// `step(done)` after each record. Either may be empty.
struct ExportProgress {
    std::function<void(int total)> start;
    std::function<void(int done)> step;
};

// The goods groups of the articles in ascending order; a missing group is a
// null value.
QVariantList ArtikelGruppen(vtr::db::Database &db);

// Writes the articles of the given groups (group after group, each in the
// table's stored order). Throws AppError; the old file is then unchanged.
void ExportArtikel(vtr::db::Database &db, const QString &path, const QVariantList &groups,
                   bool headerLine, const ExportProgress &progress = {});
// Customers by Name_1, staff by Name.
void ExportKunden(vtr::db::Database &db, const QString &path, bool headerLine,
                  const ExportProgress &progress = {});
void ExportPersonal(vtr::db::Database &db, const QString &path, bool headerLine,
                    const ExportProgress &progress = {});

} // namespace vtr::transfer
