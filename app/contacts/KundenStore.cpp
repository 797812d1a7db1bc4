/*
 * Holds the SQL behind the customer list, the search, the vehicle records and the history views.
 * Values from callers are bound as parameters and not written into the statements. Customer and
 * vehicle rows are copied into plain records, while a history view is handed out as an open
 * recordset for the caller to step through. Vehicle texts are loaded and saved through one shared
 * table, so both directions cover the same columns. No state is kept between calls, and failures
 * are not caught here but reach the caller.
 */
#include "app/contacts/KundenStore.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace {

using vtr::db::Database;
using vtr::db::Recordset;
using vtr::db::RecordsetType;

// Reads from the current position to the end and moves the recordset along; an empty one gives an
// empty vector.
std::vector<KundenRecordType> readAll(Recordset rs)
{
    std::vector<KundenRecordType> out;
    for (; !rs.eof(); rs.moveNext())
        out.push_back(ReadKundenRow(rs));
    return out;
}

// Pairs a column with the record member that holds it. The member pointer serves for reading and
// for writing, but fits QString members only; the ids and Erstzulassung are therefore handled by
// hand.
struct VehicleText {
    const char *column;
    QString KundenKFZInfoRecordType::*field;
};
// A further text column needs just one line here to be both loaded and saved.
const VehicleText VehicleTexts[] = {
    {"Kennzeichen", &KundenKFZInfoRecordType::Kennzeichen},
    {"Halter", &KundenKFZInfoRecordType::Halter},
    {"TUEV", &KundenKFZInfoRecordType::TUEV},
    {"AU", &KundenKFZInfoRecordType::AU},
    {"Schluessel2", &KundenKFZInfoRecordType::Schluessel2},
    {"Schluessel3", &KundenKFZInfoRecordType::Schluessel3},
    {"Marke", &KundenKFZInfoRecordType::Marke},
    {"Typ", &KundenKFZInfoRecordType::Typ},
    {"FahrgestellNr", &KundenKFZInfoRecordType::FahrgestellNr},
    {"KW", &KundenKFZInfoRecordType::KW},
    {"Hubraum", &KundenKFZInfoRecordType::Hubraum},
};

// At its end from the start when the id has no row. It is not opened as a snapshot, because
// SpeichereKundenKFZInfo adds and edits through it.
Recordset vehicleRow(Database &db, qint32 id)
{
    return db.openRecordset(QStringLiteral("SELECT * FROM KundenKFZInfo WHERE ID = ?;"), {id});
}

// The article views group by pack size, so the quantity shows the group's
// own pack size (Menge) next to the summed booked quantity.
const QString ArticleSelect = QStringLiteral(
    "RechnungsDetail.ArtikelNummer, RechnungsDetail.ArtikelName, RechnungsDetail.Einheit, "
    "RechnungsDetail.Menge AS Anzahl, SUM(RechnungsDetail.Buchungs_Menge) AS AnzahlGesamt, "
    "SUM(RechnungsDetail.VKPreis_Netto * RechnungsDetail.Buchungs_Menge) AS Netto, "
    "SUM(RechnungsDetail.VKPreis_Brutto * RechnungsDetail.Buchungs_Menge) As Brutto "
    "From RechnungsDetail WHERE RechnungsDetail.KundenNummer = ? ");

// Each statement holds exactly one placeholder, for which OeffneKundenVerlauf binds one value. A
// new view must keep to that.
QString historySql(KundenVerlauf view)
{
    switch (view) {
    case KundenVerlauf::Artikel:
        // The shared part starts with columns and ends with its WHERE clause, so each view puts
        // SELECT in front and GROUP BY behind. Two lines of one article and pack size, 3 at 10.00
        // net and 2 at 12.00, become one row with AnzahlGesamt 5 and Netto 54.00. An article
        // booked under two names gives two rows.
        return QStringLiteral("SELECT ") + ArticleSelect +
               QStringLiteral("GROUP BY RechnungsDetail.ArtikelNummer, RechnungsDetail.ArtikelName, "
                              "RechnungsDetail.Einheit, RechnungsDetail.Menge "
                              "ORDER BY RechnungsDetail.ArtikelName ASC;");
    case KundenVerlauf::ArtikelDatum:
        // Datum must stand in both the column list and the GROUP BY, so the same article sold on
        // two days stays in two rows.
        return QStringLiteral("SELECT RechnungsDetail.Datum, ") + ArticleSelect +
               QStringLiteral("GROUP BY RechnungsDetail.Datum, RechnungsDetail.ArtikelNummer, "
                              "RechnungsDetail.ArtikelName, RechnungsDetail.Einheit, RechnungsDetail.Menge "
                              "ORDER BY RechnungsDetail.Datum DESC;");
    case KundenVerlauf::KFZInfo:
        return QStringLiteral("SELECT * FROM KundenKFZInfo WHERE KundenID = ? ORDER BY ID ASC;");
    case KundenVerlauf::MonatsUmsatz:
        // Sorted by the latest invoice date and not by the month's text: April follows März in
        // time, but sorted downwards as text März would come first. The inner join leaves out
        // invoices without detail lines.
        return QStringLiteral(
            "SELECT Format(Rechnung.Datum,'mmmm yyyy') AS Monat, "
            "SUM(RechnungsDetail.VKPreis_Netto*RechnungsDetail.Buchungs_Menge) AS Netto, "
            "SUM(RechnungsDetail.VKPreis_Brutto * RechnungsDetail.Buchungs_Menge) As Brutto "
            "FROM Rechnung INNER JOIN RechnungsDetail ON Rechnung.RechnungID = RechnungsDetail.RechnungID "
            "WHERE Rechnung.KundenNummer = ? GROUP BY Format(Rechnung.Datum,'mmmm yyyy') "
            "ORDER BY MAX(Rechnung.Datum) DESC;");
    case KundenVerlauf::RegGebucht:
        // This view and the open one split the invoices by ZahlArt. An invoice whose ZahlArt is
        // null appears in neither, since a comparison with null is not true in SQL.
        return QStringLiteral("SELECT RechnungID, Datum, Zeit, Kunde, ZahlArt, Betrag_Gesamt FROM Rechnung "
                              "WHERE ZahlArt<>'RECHNUNG_OFFEN' AND KundenNummer = ? ORDER BY RechnungID ASC;");
    case KundenVerlauf::RegOffen:
        return QStringLiteral("SELECT RechnungID, Datum, Zeit, Kunde, Betrag_Gesamt FROM Rechnung "
                              "WHERE ZahlArt='RECHNUNG_OFFEN' AND KundenNummer = ? ORDER BY RechnungID ASC;");
    }
    return {};
}

} // namespace

// --- Kunden ---------------------------------------------------------------

std::vector<KundenRecordType> KundenListe(Database &db)
{
    return readAll(db.openRecordset(QStringLiteral("SELECT * FROM Kunden ORDER BY Name_1 ASC;"),
                                    RecordsetType::Snapshot));
}

std::vector<KundenRecordType> SucheKunden(Database &db, const QString &term)
{
    // One term for all eleven conditions, in their order.
    const QString pattern = QStringLiteral("*") + term + QStringLiteral("*");
    // The placeholders are filled by position: eight patterns for Name_1 to Telefax, the bare term
    // for KundenNummer, then two patterns for Mobil and FreiFeld. The term "12" finds the PLZ
    // "71234", but as a customer number only "12" itself. Changing the order of the conditions
    // means changing it here too.
    QVariantList params;
    for (int i = 0; i < 8; ++i)
        params << pattern;
    params << term << pattern << pattern;
    return readAll(db.openRecordset(
        QStringLiteral("SELECT * FROM Kunden WHERE Name_1 LIKE ? OR "
                       "Name_2 LIKE ? OR Strasse LIKE ? OR PLZ LIKE ? OR Ort LIKE ? OR EMail LIKE ? OR "
                       "Telefon LIKE ? OR Telefax LIKE ? OR KundenNummer = ? OR Mobil LIKE ? OR "
                       "FreiFeld LIKE ? ORDER BY Name_1 ASC;"),
        RecordsetType::Snapshot, params));
}

// With ausser, the customer being edited is left out of the count, so that keeping its own number
// is not reported as a clash. The function only looks; it does not reserve the number.
bool KundenNummerVergeben(Database &db, const QString &nummer, std::optional<qint32> ausser)
{
    const QVariant n =
        ausser ? db.scalar(QStringLiteral("SELECT COUNT(*) FROM Kunden WHERE KundenNummer = ? AND KundenID <> ?;"),
                           {nummer, *ausser})
               : db.scalar(QStringLiteral("SELECT COUNT(*) FROM Kunden WHERE KundenNummer = ?;"), {nummer});
    return n.toInt() > 0;
}

void LoescheKunde(Database &db, qint32 kundenID)
{
    // FailOnError matters to DeleteKunden: it removes the picture file only if no exception comes
    // from here.
    db.execute(QStringLiteral("DELETE FROM Kunden WHERE KundenID = ?;"), {kundenID},
               vtr::db::ExecuteMode::FailOnError);
}

void LoescheAlleKunden(Database &db)
{
    db.execute(QStringLiteral("DELETE FROM Kunden;"), vtr::db::ExecuteMode::FailOnError);
}

// --- KundenKFZInfo ----------------------------------------------------------

KundenKFZInfoRecordType ReadKundenKFZInfoRow(const Recordset &rs)
{
    // Reads the current row without moving, so the caller must make sure that there is one.
    KundenKFZInfoRecordType r;
    r.ID = rs.value(QStringLiteral("ID")).toInt();
    r.KundenID = rs.value(QStringLiteral("KundenID")).toInt();
    for (const VehicleText &t : VehicleTexts)
        r.*t.field = rs.text(QString::fromLatin1(t.column));
    // A null date leaves Erstzulassung invalid, and saving turns an invalid one back into null. A
    // time of day is dropped in favour of midnight.
    const QVariant date = rs.value(QStringLiteral("Erstzulassung"));
    if (!date.isNull())
        r.Erstzulassung = QDateTime(date.toDate(), QTime(0, 0));
    return r;
}

std::optional<KundenKFZInfoRecordType> LadeKundenKFZInfo(Database &db, qint32 id)
{
    Recordset rs = vehicleRow(db, id);
    if (rs.eof())
        return std::nullopt;
    return ReadKundenKFZInfoRow(rs);
}

bool SpeichereKundenKFZInfo(Database &db, KundenKFZInfoRecordType &r)
{
    // For a new vehicle the recordset only serves as the place to add to; whether it found a row
    // does not matter.
    Recordset rs = vehicleRow(db, r.ID);
    if (r.New) {
        rs.addNew();
    } else {
        // The row was deleted since it was loaded; false tells the caller, and nothing is written.
        if (rs.eof())
            return false;
        rs.edit();
    }
    rs.setValue(QStringLiteral("KundenID"), r.KundenID);
    for (const VehicleText &t : VehicleTexts)
        rs.setValue(QString::fromLatin1(t.column), r.*t.field);
    rs.setValue(QStringLiteral("Erstzulassung"),
                r.Erstzulassung.isValid() ? QVariant(r.Erstzulassung.date()) : QVariant());
    // The ID is taken while the new row is still being edited. In recordsets of the DAO kind the
    // added row is not the current one after update, so reading it later could return another
    // row's ID.
    if (r.New)
        r.ID = rs.value(QStringLiteral("ID")).toInt();
    rs.update();
    return true;
}

void LoescheKundenKFZInfo(Database &db, qint32 id)
{
    db.execute(QStringLiteral("DELETE FROM KundenKFZInfo WHERE ID = ?;"), {id}, vtr::db::ExecuteMode::FailOnError);
}

// --- History ----------------------------------------------------------------

Recordset OeffneKundenVerlauf(Database &db, KundenVerlauf view, qint32 kundenID)
{
    return db.openRecordset(historySql(view), RecordsetType::Snapshot, {kundenID});
}

void MarkiereRechnungBezahlt(Database &db, qint32 rechnungID)
{
    // The condition on ZahlArt limits the change to open invoices: a second call, or one for an
    // invoice settled in another way, alters nothing. The new value moves the invoice from the
    // open view to the booked one.
    db.execute(QStringLiteral("UPDATE Rechnung SET ZahlArt='RECHNUNG' WHERE RechnungID = ? AND ZahlArt = 'RECHNUNG_OFFEN';"),
               {rechnungID});
}
