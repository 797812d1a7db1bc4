#pragma once
// The delimited text files the exports write (the article, customer and
// staff exports, the delivery file, the print container's list):
// Windows-1252, every field in double quotes, ";" between fields, CR LF after
// every line. A double quote inside a value is written doubled; ";" and line
// breaks inside a value stay between its quotes, so the imports read every
// value back as it was stored.
#include "platform/text/AtomicFile.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace vtr::db { class Recordset; }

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

} // namespace vtr::transfer
