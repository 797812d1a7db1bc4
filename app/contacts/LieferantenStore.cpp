/*
 * Maps supplier rows between the Lieferanten table and LieferantRecordType. Full reads pass each
 * row of a snapshot through ReadLieferantRow, while the pick list selects just id and name.
 * Writing goes through SetLieferantColumns, which has to be called between addNew or edit and
 * update; the id is read but not written.
 */
#include "app/contacts/LieferantenStore.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

LieferantRecordType ReadLieferantRow(const vtr::db::Recordset &rs)
{
    auto t = [&](const char *f) { return rs.text(QString::fromLatin1(f)); };
    LieferantRecordType r;
    r.LieferantID = rs.value(QStringLiteral("LieferantID")).toInt();
    r.KundenNummer = t("KundenNummer");
    r.Anrede = t("Anrede");
    r.Name_1 = t("Name_1");
    r.Name_2 = t("Name_2");
    r.Strasse = t("Strasse");
    r.PLZ = t("PLZ");
    r.Ort = t("Ort");
    r.Telefon = t("Telefon");
    r.Telefax = t("Telefax");
    r.EMail = t("EMail");
    r.Internet = t("Internet");
    r.Land = t("Land");
    r.Bank = t("Bank");
    r.BLZ = t("BLZ");
    r.Konto = t("Konto");
    return r;
}

std::vector<LieferantRecordType> LieferantenListe(vtr::db::Database &db)
{
    std::vector<LieferantRecordType> out;
    // The table is opened by its name and not through a query, so no sort order is asked for.
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("Lieferanten"), vtr::db::RecordsetType::Snapshot);
    for (; !rs.eof(); rs.moveNext())
        out.push_back(ReadLieferantRow(rs));
    return out;
}

std::vector<LieferantName> LieferantenNamen(vtr::db::Database &db)
{
    std::vector<LieferantName> out;
    vtr::db::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT LieferantID, Name_1 FROM Lieferanten ORDER BY Name_1 ASC;"),
        vtr::db::RecordsetType::Snapshot);
    for (; !rs.eof(); rs.moveNext())
        out.push_back({rs.value(QStringLiteral("LieferantID")).toInt(), rs.text(QStringLiteral("Name_1"))});
    return out;
}

void SetLieferantColumns(vtr::db::Recordset &rs, const LieferantRecordType &r)
{
    // The pointers refer to the caller's record, so building the table copies no text. A further
    // text column needs a pair here and a line in ReadLieferantRow, or it travels in one direction
    // only.
    const std::pair<const char *, const QString *> columns[] = {
        {"KundenNummer", &r.KundenNummer}, {"Anrede", &r.Anrede}, {"Name_1", &r.Name_1},   {"Name_2", &r.Name_2},
        {"Strasse", &r.Strasse},           {"PLZ", &r.PLZ},       {"Ort", &r.Ort},         {"Telefon", &r.Telefon},
        {"Telefax", &r.Telefax},           {"EMail", &r.EMail},   {"Internet", &r.Internet}, {"Land", &r.Land},
        {"Bank", &r.Bank},                 {"BLZ", &r.BLZ},       {"Konto", &r.Konto}};
    for (const auto &[column, value] : columns)
        rs.setValue(QString::fromLatin1(column), *value);
}

qint32 AddLieferantRow(vtr::db::Database &db, const LieferantRecordType &r)
{
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("Lieferanten"), vtr::db::RecordsetType::Dynaset);
    rs.addNew();
    // The new counter value is taken between addNew and update, while rs still stands on the row
    // being added.
    const qint32 id = rs.value(QStringLiteral("LieferantID")).toInt();
    SetLieferantColumns(rs, r);
    rs.update();
    return id;
}
