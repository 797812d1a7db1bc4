#pragma once
// The delimited text files the article, customer and staff exports write:
// Windows-1252, every field in double quotes, ";" between fields, CR LF after
// every line. A double quote inside a value is written doubled; ";" and line
// breaks inside a value stay between its quotes, so the imports read every
// value back as it was stored.
#include "platform/db/Database.h"

#include "platform/text/AtomicFile.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace vtr::transfer {

enum class ExportKind {
    Value, // text as stored; numbers in their default German text ("2,5", "19")
    YesNo, // "-1" when true, "0" when false or missing
    Empty, // the column keeps its place, its field is always empty
    Group, // a customer's price group as the customer dialog shows it: 1 to 3 for the stored 0 to 2
};

struct ExportColumn {
    QString header; // name in the header line
    QString source; // column of the table the value is read from
    ExportKind kind = ExportKind::Value;
};

// The records of the three exports, in file order.
const std::vector<ExportColumn> &ArtikelExportColumns();
const std::vector<ExportColumn> &KundenExportColumns();
// The PIN column is always empty: no PIN and no PIN hash leaves the database.
const std::vector<ExportColumn> &PersonalExportColumns();

// A value as a field of a delimited file: between double quotes, a double
// quote inside it doubled.
QString quotedCsvField(const QString &value);

// The text of one field (without its quotes).
QString exportFieldText(const QVariant &value, ExportKind kind);

// One export file. Nothing appears under the file's name until commit():
// the new content then replaces an older file of that name in one rename,
// so a failed export leaves the older file as it was and no half file.
class ExportWriter {
public:
    explicit ExportWriter(const QString &path); // AppError 75 when it can't be created
    void writeLine(const QStringList &fields);  // AppError 57 on a write failure
    void writeBareLine(const QString &text);    // one line as it stands, no quotes
    void writeHeader(const std::vector<ExportColumn> &columns);
    void writeRecord(const vtr::db::Recordset &rs, const std::vector<ExportColumn> &columns);
    void commit(); // AppError 57 when the file can't be put in place
private:
    void write(const QString &line);
    vtr::text::FileReplacement m_file;
    QString m_path;
};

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
