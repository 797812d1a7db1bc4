/*
 * Runs the queries behind the article lists and copies their rows into plain structs, so no
 * recordset outlives a call. A search result carries its own condition and parameters:
 * `LeseArtikelSuche` builds them, `LeseArtikelListe` runs and keeps them, and `FindeArtikelSuche`
 * runs them again later, narrowed to one number, to see whether a listed article still qualifies.
 */
#include "app/articles/ArtikelAbfragen.h"

#include "app/articles/ArtikelStore.h"
#include "platform/db/Recordset.h"

#include <QSet>

using vtr::db::Recordset;
using vtr::db::RecordsetType;

std::vector<BestellVorschlagRow> LeseBestellVorschlag(vtr::db::Database &db, qint32 lieferantID)
{
    // The two statements differ in where `EKPreis` comes from: `Artikel` for all suppliers, the
    // link row for one supplier. The comparison is strict: target 10 with stock 7 gives a count of
    // 3, while target 10 with stock 10 is left out. A Null in either figure makes the difference
    // Null, which also leaves the article out.
    Recordset rs =
        lieferantID == 0
            ? db.openRecordset(
                  QStringLiteral("SELECT Nummer, Name, Einheit, SollBestand, IstBestand, (SollBestand - IstBestand) "
                                 "AS Menge, EKPreis FROM Artikel WHERE LagerAktiv=-1 AND (SollBestand - "
                                 "IstBestand) > 0 ORDER BY Name ASC;"),
                  RecordsetType::Snapshot)
            : db.openRecordset(
                  QStringLiteral("SELECT Artikel.Nummer AS Nummer, ArtikelLieferanten.BestellNummer AS "
                                 "BestellNummer, Artikel.Name AS Name, Artikel.Einheit AS Einheit, "
                                 "Artikel.SollBestand AS SollBestand, Artikel.IstBestand AS IstBestand, "
                                 "(Artikel.SollBestand - Artikel.IstBestand) AS Menge, ArtikelLieferanten.EKPreis "
                                 "AS EKPreis FROM Artikel INNER JOIN ArtikelLieferanten ON Artikel.Nummer = "
                                 "ArtikelLieferanten.ArtikelNummer WHERE Artikel.LagerAktiv=-1 AND "
                                 "(Artikel.SollBestand - Artikel.IstBestand) > 0 AND "
                                 "ArtikelLieferanten.LieferantID = ? ORDER BY Artikel.Name ASC, "
                                 "ArtikelLieferanten.rowid ASC;"),
                  RecordsetType::Snapshot, {lieferantID});
    std::vector<BestellVorschlagRow> out;
    for (; !rs.eof(); rs.moveNext()) {
        BestellVorschlagRow r;
        r.Nummer = rs.text(QStringLiteral("Nummer"));
        // The statement for all suppliers selects no `BestellNummer`, so the field may be read
        // only in the other case.
        if (lieferantID != 0)
            r.BestellNummer = rs.text(QStringLiteral("BestellNummer"));
        r.Name = rs.text(QStringLiteral("Name"));
        r.Einheit = rs.text(QStringLiteral("Einheit"));
        r.SollBestand = rs.value(QStringLiteral("SollBestand")).toDouble();
        r.IstBestand = rs.value(QStringLiteral("IstBestand")).toDouble();
        r.Menge = rs.value(QStringLiteral("Menge")).toDouble();
        r.EKPreis = rs.currency(QStringLiteral("EKPreis"));
        out.push_back(std::move(r));
    }
    return out;
}

ArtikelSuchListe LeseArtikelListe(vtr::db::Database &db, const QString &bedingung, const QVariantList &parameter)
{
    // `bedingung` becomes part of the SQL text, so it must come from code; typed values belong in
    // `parameter`, one for each question mark and in the same order.
    Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Artikel")
                                        + (bedingung.isEmpty() ? QString() : QStringLiteral(" WHERE ") + bedingung)
                                        + QStringLiteral(" ORDER BY Name ASC;"),
                                    RecordsetType::Snapshot, parameter);
    ArtikelSuchListe liste{bedingung, parameter, {}};
    liste.Zeilen.reserve(std::size_t(rs.recordCount()));
    const ArtikelColumns columns(rs);
    // The position is looked up once, not again by name for each row.
    const int istBestand = int(rs.fieldNames().indexOf(QStringLiteral("IstBestand")));
    for (; !rs.eof(); rs.moveNext()) {
        ArtikelSuchZeile &z = liste.Zeilen.emplace_back();
        columns.read(rs, z.Artikel);
        // Kept as a QVariant, because a double would turn a missing stock figure into 0.
        z.IstBestand = rs.value(istBestand);
    }
    return liste;
}

ArtikelSuchListe LeseArtikelSuche(vtr::db::Database &db, const QString &text)
{
    const QString pattern = QStringLiteral("*") + text + QStringLiteral("*");
    // The values follow the order of the question marks: for the text 12 they are 12, *12* and
    // *12*.
    return LeseArtikelListe(db, QStringLiteral("Nummer = ? OR Name LIKE ? OR LangText LIKE ?"),
                            {text, pattern, pattern});
}

std::optional<std::size_t> FindeArtikelSuche(vtr::db::Database &db, const ArtikelSuchListe &liste,
                                             const QString &nummer)
{
    QVariantList params = liste.Parameter;
    params << nummer;
    // The brackets are needed because AND binds tighter than OR. Without them the number test
    // would join only the last term of a condition such as the one from `LeseArtikelSuche`, and
    // other articles would be found too. Its question mark comes last, which is why `nummer` is
    // appended to the parameters.
    Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Nummer FROM Artikel WHERE ")
            + (liste.Bedingung.isEmpty() ? QString() : QStringLiteral("(") + liste.Bedingung + QStringLiteral(") AND "))
            + QStringLiteral("Nummer = ?;"),
        RecordsetType::Snapshot, params);
    QSet<QString> found;
    for (; !rs.eof(); rs.moveNext())
        found.insert(rs.text(QStringLiteral("Nummer")));
    // Compares with the numbers as the table returned them, not with `nummer` itself. The result
    // is an index into `liste.Zeilen`, valid as long as that vector is not changed.
    for (std::size_t i = 0; i < liste.Zeilen.size(); ++i)
        if (found.contains(liste.Zeilen[i].Artikel.Nummer))
            return i;
    return std::nullopt;
}

std::vector<RechnungsDetailRow> LeseVMPBuchungen(vtr::db::Database &db, const QDate &tag, qint32 lieferantID)
{
    Recordset rs = db.openRecordset(
        QStringLiteral("SELECT ArtikelNummer, ArtikelName, RechnungID, Datum, Zeit, Buchungs_Menge FROM "
                       "RechnungsDetail WHERE Datum = ? ORDER BY Zeit ASC;"),
        RecordsetType::Dynaset, {tag});
    std::vector<RechnungsDetailRow> out;
    for (; !rs.eof(); rs.moveNext()) {
        RechnungsDetailRow l = ReadRechnungsDetailRow(rs);
        // Counting the links, not joining them, keeps each sales line single even when the article
        // has two links to this supplier. It costs one extra query for each sales line of the day.
        const int links = db.scalar(QStringLiteral("SELECT COUNT(*) AS Anzahl FROM ArtikelLieferanten WHERE "
                                                   "ArtikelNummer = ? AND LieferantID = ?;"),
                                    {l.ArtikelNummer, lieferantID})
                              .toInt();
        if (links > 0)
            out.push_back(std::move(l));
    }
    return out;
}
