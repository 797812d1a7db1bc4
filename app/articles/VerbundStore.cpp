/*
 * Reads, adds and deletes the links from a source article to the articles booked along with it.
 * ReadAheadVerbundArtikel and ReadVerbundArtikel belong together: they pass the same statement,
 * recordset type and parameter, and a change to one has to be made in the other.
 */
#include "app/articles/VerbundStore.h"

#include "platform/db/Recordset.h"

namespace {
// One statement text for the read and its read-ahead, so the read finds
// what the read-ahead fetched.
const QString VerbundSql = QStringLiteral("SELECT * FROM VerbundArtikel WHERE SourceArtikelNummer = ?;");
}

std::vector<VerbundRow> ReadVerbundArtikel(vtr::db::Database &db, const QString &source)
{
    vtr::db::Recordset rs = db.openRecordset(VerbundSql, vtr::db::RecordsetType::Dynaset, {source});
    std::vector<VerbundRow> rows;
    // Filled in the member order of VerbundRow. A Null Anzahl reads as 0.
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({rs.text(QStringLiteral("SourceArtikelNummer")), rs.text(QStringLiteral("DestArtikelNummer")),
                        rs.text(QStringLiteral("ArtikelName")), rs.value(QStringLiteral("Anzahl")).toInt()});
    return rows;
}

void ReadAheadVerbundArtikel(vtr::db::Database &db, const QString &source)
{
    db.readAhead(VerbundSql, vtr::db::RecordsetType::Dynaset, {source});
}

void AddVerbundArtikel(vtr::db::Database &db, const VerbundRow &row)
{
    db.execute(QStringLiteral("INSERT INTO VerbundArtikel (SourceArtikelNummer, DestArtikelNummer, ArtikelName, "
                              "Anzahl) VALUES (?, ?, ?, ?);"),
               {row.source, row.dest, row.artikelName, row.anzahl}, vtr::db::ExecuteMode::FailOnError);
}

void LoescheVerbundArtikel(vtr::db::Database &db, const QString &source, const QString &dest)
{
    // Removes every row that links the pair; a pair without a row changes nothing.
    db.execute(QStringLiteral("DELETE FROM VerbundArtikel WHERE SourceArtikelNummer = ? AND DestArtikelNummer = ?;"),
               {source, dest});
}
