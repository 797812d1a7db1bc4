/*
 * Reads and writes the serial-number rows of articles, found by article number and serial number
 * together. Sale and return run as SQL updates that reach every matching row, while a new purchase
 * date or a delete goes through openNumber and touches one row. RechnungID and VKDatum form the
 * sold state and are written as a pair. No transaction is opened here, so a caller whose calls
 * have to hold together must bring its own.
 */
#include "app/articles/SerienNummerStore.h"

#include "platform/db/Recordset.h"

namespace {
// The article's rows with number `nummer`, updatable: the first one is the
// row a change or delete takes.
vtr::db::Recordset openNumber(vtr::db::Database &db, const QString &artikel, const QString &nummer)
{
    // There is no ORDER BY, so which of several equal rows comes first is up to the database.
    return db.openRecordset(
        QStringLiteral("SELECT * FROM ArtikelSerienNummern WHERE ArtikelNummer = ? AND SNNummer = ?;"),
        vtr::db::RecordsetType::Dynaset, {artikel, nummer});
}
} // namespace

std::vector<SerienNummerRow> ReadSerienNummern(vtr::db::Database &db, const QString &artikel)
{
    vtr::db::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT ArtikelNummer, SNNummer, RechnungID, VKDatum, EKDatum FROM ArtikelSerienNummern "
                       "WHERE ArtikelNummer = ? ORDER BY SNNummer ASC;"),
        vtr::db::RecordsetType::Snapshot, {artikel});
    std::vector<SerienNummerRow> rows;
    for (; !rs.eof(); rs.moveNext()) {
        // Filled by position, so the order has to follow the members of SerienNummerRow.
        SerienNummerRow row{rs.text(QStringLiteral("ArtikelNummer")), rs.text(QStringLiteral("SNNummer")),
                            std::nullopt, rs.text(QStringLiteral("VKDatum")), rs.text(QStringLiteral("EKDatum"))};
        // Null is kept apart because toLongLong would turn it into 0, which means unsold.
        if (!rs.isNull(QStringLiteral("RechnungID")))
            row.rechnungID = rs.value(QStringLiteral("RechnungID")).toLongLong();
        rows.push_back(std::move(row));
    }
    return rows;
}

bool SerienNummerStored(vtr::db::Database &db, const QString &artikel, const QString &nummer)
{
    return ZaehleSerienNummer(db, artikel, nummer) > 0;
}

int ZaehleSerienNummer(vtr::db::Database &db, const QString &artikel, const QString &nummer)
{
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM ArtikelSerienNummern WHERE ArtikelNummer = ? AND SNNummer = ?;"),
                {artikel, nummer})
        .toInt();
}

void AddSerienNummer(vtr::db::Database &db, const QString &artikel, const QString &nummer, const QString &ekDatum)
{
    // Does not look for an existing row; callers who want a number once have to ask
    // SerienNummerStored first.
    db.execute(QStringLiteral("INSERT INTO ArtikelSerienNummern (ArtikelNummer, SNNummer, RechnungID, VKDatum, "
                              "EKDatum) VALUES (?, ?, 0, '', ?);"),
               {artikel, nummer, ekDatum}, vtr::db::ExecuteMode::FailOnError);
}

void MarkSerienNummerVerkauft(vtr::db::Database &db, const QString &artikel, const QString &nummer,
                              qint32 rechnungID, const QString &vkDatum)
{
    // The number of changed rows is not passed on, so a number without a row goes unnoticed by the
    // caller.
    db.execute(QStringLiteral("UPDATE ArtikelSerienNummern SET VKDatum = ?, RechnungID = ? "
                              "WHERE ArtikelNummer = ? AND SNNummer = ?"),
               {vkDatum, rechnungID, artikel, nummer}, vtr::db::ExecuteMode::FailOnError);
}

void GibSerienNummerFrei(vtr::db::Database &db, const QString &artikel, const QString &nummer)
{
    // Writes the same values as AddSerienNummer, so a freed number looks like one not yet sold;
    // its EKDatum stays.
    db.execute(QStringLiteral("UPDATE ArtikelSerienNummern SET VKDatum = '', RechnungID = 0 WHERE "
                              "ArtikelNummer = ? AND SNNummer = ?"),
               {artikel, nummer}, vtr::db::ExecuteMode::FailOnError);
}

bool ChangeSerienNummerEKDatum(vtr::db::Database &db, const QString &artikel, const QString &nummer,
                               const QString &ekDatum)
{
    vtr::db::Recordset row = openNumber(db, artikel, nummer);
    if (row.eof())
        return false;
    row.edit();
    row.setValue(QStringLiteral("EKDatum"), ekDatum);
    try {
        row.update();
    } catch (...) {
        // Drops the pending edit before the original exception goes on to the caller.
        row.cancelUpdate();
        throw;
    }
    return true;
}

bool LoescheSerienNummer(vtr::db::Database &db, const QString &artikel, const QString &nummer)
{
    vtr::db::Recordset row = openNumber(db, artikel, nummer);
    if (row.eof())
        return false;
    // Takes a single row: if ZaehleSerienNummer gave 2 before, it gives 1 afterwards.
    row.deleteRecord();
    return true;
}
