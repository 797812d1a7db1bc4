/*
 * Defines which columns each of the three exports writes and runs the database rows through an
 * ExportWriter. An export opens the writer on the target path, adds the caption line if wanted,
 * walks one or more snapshot recordsets and commits the writer last. An exception from a query or
 * a record therefore leaves the function before the commit is reached. The column lists are shared
 * constants that set both the order of the captions and the order of the values.
 */
#include "app/transfer/ExportFile.h"

#include "platform/base/AppError.h"
#include "platform/db/Recordset.h"
#include "platform/text/Codec.h"
#include "platform/text/VbFormat.h"

namespace vtr::transfer {

namespace {

// Each entry is caption, table column and kind; here the caption equals the column name. Lists
// that need a differing caption or another kind append those entries themselves.
std::vector<ExportColumn> valueColumns(std::initializer_list<const char *> names)
{
    std::vector<ExportColumn> columns;
    for (const char *name : names)
        columns.push_back({QString::fromLatin1(name), QString::fromLatin1(name), ExportKind::Value});
    return columns;
}

ExportColumn yesNo(const char *name)
{
    return {QString::fromLatin1(name), QString::fromLatin1(name), ExportKind::YesNo};
}

// Walks a selection and writes one record per row.
void writeSelection(ExportWriter &writer, vtr::db::Recordset &rs,
                    const std::vector<ExportColumn> &columns, const ExportProgress &progress)
{
    // An empty selection ends here, before moveLast() needs a row, and without any progress call.
    if (rs.eof())
        return;
    // The count is read after going to the last row, then the position returns to the first row,
    // because the loop below starts at the current one.
    rs.moveLast();
    const int total = rs.recordCount();
    rs.moveFirst();
    if (progress.start)
        progress.start(total);
    // Counts finished records, so three rows report 1, 2 and 3, and the last step equals the total
    // given to start.
    int done = 0;
    while (!rs.eof()) {
        writer.writeRecord(rs, columns);
        ++done;
        if (progress.step)
            progress.step(done);
        rs.moveNext();
    }
}

// Shared run of the customer and staff exports. The header is written before the query, so a table
// without rows still gives a file with the captions.
void exportTable(vtr::db::Database &db, const QString &path, const QString &sql,
                 const std::vector<ExportColumn> &columns, bool headerLine,
                 const ExportProgress &progress)
{
    ExportWriter writer(path);
    if (headerLine)
        writer.writeHeader(columns);
    vtr::db::Recordset rs = db.openRecordset(sql, vtr::db::RecordsetType::Snapshot);
    writeSelection(writer, rs, columns, progress);
    writer.commit();
}

} // namespace

const std::vector<ExportColumn> &ArtikelExportColumns()
{
    // Built once on first use; the returned reference stays valid for the rest of the program. The
    // order of the appends is the field order in the file: 15 plain values, six yes/no fields,
    // then FreiFeld, 22 in all.
    static const std::vector<ExportColumn> columns = [] {
        auto c = valueColumns({"Nummer", "Name", "LangText", "WarenGruppe", "Zusatz1", "Zusatz2",
                               "Menge", "Einheit", "SteuerSatz", "EKPreis", "VKPreis", "VKPreis2",
                               "VKPreis3", "SollBestand", "IstBestand"});
        for (const char *name : {"Aktiv", "LagerAktiv", "Rabatt", "PreisAngabe", "VolumenAngabe", "SNAngabe"})
            c.push_back(yesNo(name));
        c.push_back({QStringLiteral("FreiFeld"), QStringLiteral("FreiFeld"), ExportKind::Value});
        return c;
    }();
    return columns;
}

const std::vector<ExportColumn> &KundenExportColumns()
{
    static const std::vector<ExportColumn> columns = [] {
        auto c = valueColumns({"KundenNummer", "Anrede", "Name_1", "Name_2", "Strasse", "PLZ", "Ort",
                               "Telefon", "Telefax", "Mobil", "EMail", "Rabatt"});
        c.push_back({QStringLiteral("PreisGruppe"), QStringLiteral("PreisGruppe"), ExportKind::Group});
        c.push_back(yesNo("Gesperrt"));
        // The header says "Freifeld" while the column is FreiFeld.
        c.push_back({QStringLiteral("Freifeld"), QStringLiteral("FreiFeld"), ExportKind::Value});
        c.push_back({QStringLiteral("Land"), QStringLiteral("Land"), ExportKind::Value});
        c.push_back({QStringLiteral("LangText"), QStringLiteral("LangText"), ExportKind::Value});
        return c;
    }();
    return columns;
}

const std::vector<ExportColumn> &PersonalExportColumns()
{
    static const std::vector<ExportColumn> columns = [] {
        auto c = valueColumns({"ID", "Name", "Vorname", "Strasse", "PLZ", "Ort", "Telefon", "Mobil", "EMail"});
        // No table column is named here, and the entry keeps its place between EMail and Gesperrt
        // so that the later fields don't shift.
        c.push_back({QStringLiteral("PIN"), QString(), ExportKind::Empty});
        c.push_back(yesNo("Gesperrt"));
        return c;
    }();
    return columns;
}

// GROUP BY gives each group once and gathers the articles without a group into a single null
// entry.
QVariantList ArtikelGruppen(vtr::db::Database &db)
{
    QVariantList groups;
    vtr::db::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT WarenGruppe FROM Artikel GROUP BY WarenGruppe ORDER BY WarenGruppe ASC;"),
        vtr::db::RecordsetType::Snapshot);
    while (!rs.eof()) {
        groups << rs.value(0);
        rs.moveNext();
    }
    return groups;
}

void ExportArtikel(vtr::db::Database &db, const QString &path, const QVariantList &groups,
                   bool headerLine, const ExportProgress &progress)
{
    const auto &columns = ArtikelExportColumns();
    ExportWriter writer(path);
    if (headerLine)
        writer.writeHeader(columns);
    // Every group is a selection of its own, so progress begins again each time: groups of 3 and 5
    // articles give start(3), steps 1 to 3, start(5), steps 1 to 5. Null needs its own query
    // because "= NULL" matches no row in SQL.
    for (const QVariant &group : groups) {
        // The group name is a bound value; articles without a group are
        // listed as the empty group and exported with it.
        vtr::db::Recordset rs = group.isNull()
            ? db.openRecordset(QStringLiteral("SELECT * FROM Artikel WHERE WarenGruppe IS NULL;"),
                               vtr::db::RecordsetType::Snapshot)
            : db.openRecordset(QStringLiteral("SELECT * FROM Artikel WHERE WarenGruppe = ?;"),
                               vtr::db::RecordsetType::Snapshot, {group});
        writeSelection(writer, rs, columns, progress);
    }
    // One commit for all groups: a failure in the last group also keeps the earlier ones from
    // being committed.
    writer.commit();
}

void ExportKunden(vtr::db::Database &db, const QString &path, bool headerLine,
                  const ExportProgress &progress)
{
    exportTable(db, path, QStringLiteral("SELECT * FROM Kunden ORDER BY Name_1 ASC;"),
                KundenExportColumns(), headerLine, progress);
}

void ExportPersonal(vtr::db::Database &db, const QString &path, bool headerLine,
                    const ExportProgress &progress)
{
    exportTable(db, path, QStringLiteral("SELECT * FROM Personal ORDER BY Name ASC;"),
                PersonalExportColumns(), headerLine, progress);
}

} // namespace vtr::transfer
