/*
 * Reads, inserts and deletes rows of `AktionsPreise`. The two dates travel as optionals: `dateOf`
 * turns a Null column into an empty optional, and `dateValue` turns an empty optional back into an
 * invalid QVariant for the insert.
 */
#include "app/articles/AktionsPreisStore.h"

#include "platform/db/Recordset.h"

namespace {
std::optional<QDate> dateOf(const vtr::db::Recordset &rs, const QString &field)
{
    if (rs.isNull(field))
        return std::nullopt;
    // A stored value that does not convert still gives a filled optional, holding an invalid
    // QDate; empty means Null and nothing else.
    return rs.value(field).toDate();
}
QVariant dateValue(const std::optional<QDate> &date)
{
    return date ? QVariant(*date) : QVariant();
}
} // namespace

std::vector<AktionsPreisRow> ReadAktionsPreise(vtr::db::Database &db)
{
    std::vector<AktionsPreisRow> rows;
    vtr::db::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT ArtikelNummer, ArtikelName, VKPreis, Von, Bis, AktionsPreis FROM AktionsPreise "
                       "ORDER BY Bis DESC;"),
        vtr::db::RecordsetType::Snapshot);
    // The braces fill `AktionsPreisRow` by position, so their order must follow the struct's
    // fields.
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({rs.text(QStringLiteral("ArtikelNummer")), rs.text(QStringLiteral("ArtikelName")),
                        rs.currency(QStringLiteral("VKPreis")), dateOf(rs, QStringLiteral("Von")),
                        dateOf(rs, QStringLiteral("Bis")), rs.currency(QStringLiteral("AktionsPreis"))});
    return rows;
}

void AddAktionsPreis(vtr::db::Database &db, const AktionsPreisRow &row)
{
    db.execute(QStringLiteral("INSERT INTO AktionsPreise (ArtikelNummer, ArtikelName, VKPreis, Von, Bis, "
                              "AktionsPreis) VALUES (?, ?, ?, ?, ?, ?);"),
               {row.artikelNummer, row.artikelName, vtr::db::currencyValue(row.vkPreis), dateValue(row.von),
                dateValue(row.bis), vtr::db::currencyValue(row.aktionsPreis)},
               vtr::db::ExecuteMode::FailOnError);
}

// Only the number selects, not the dates, so every row stored for the article goes, past and
// future ones included.
void LoescheAktionsPreis(vtr::db::Database &db, const QString &nummer)
{
    db.execute(QStringLiteral("DELETE FROM AktionsPreise WHERE ArtikelNummer = ?;"), {nummer});
}
