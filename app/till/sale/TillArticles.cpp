/*
 * Runs the till's article queries and hands the results back as plain lists, so callers hold no
 * recordset. The three article searches differ only in the condition and values they pass to
 * LeseArtikelListe. Sold groups and supplier order numbers are read here through snapshots, and
 * linked articles are converted from the rows of ReadVerbundArtikel.
 */
#include "app/till/sale/TillArticles.h"

#include "app/articles/VerbundStore.h"
#include "platform/db/Database.h"

using vtr::db::Database;
using vtr::db::Recordset;
using vtr::db::RecordsetType;

namespace {

QStringList firstColumn(Database &db, const QString &sql)
{
    // The SQL is run without bound values, so it must be a fixed text whose first column is the
    // wanted one.
    Recordset rs = db.openRecordset(sql, RecordsetType::Snapshot);
    QStringList values;
    for (; !rs.eof(); rs.moveNext())
        values << rs.value(0).toString();
    return values;
}

} // namespace

QStringList VerkaufteWarenGruppen(Database &db)
{
    return firstColumn(
        db, QStringLiteral("SELECT WarenGruppe FROM RechnungsDetail GROUP BY WarenGruppe ORDER BY WarenGruppe ASC;"));
}

ArtikelSuchListe ReadArtikelAlle(Database &db)
{
    return LeseArtikelListe(db);
}

ArtikelSuchListe ReadKasseArtikelSuche(Database &db, const QString &s)
{
    // For "12" the number must match 12* and the other four columns *12*. The values stand in the
    // order of the question marks, so a further column needs its value at the same place.
    const QString contains = QLatin1Char('*') + s + QLatin1Char('*');
    return LeseArtikelListe(db,
                            QStringLiteral("Nummer LIKE ? OR Name LIKE ? OR LangText LIKE ? OR Zusatz1 LIKE ? OR "
                                           "Zusatz2 LIKE ?"),
                            {s + QLatin1Char('*'), contains, contains, contains, contains});
}

ArtikelSuchListe ReadArtikelGruppe(Database &db, const QString &warenGruppe)
{
    return LeseArtikelListe(db, QStringLiteral("WarenGruppe = ?"), {warenGruppe});
}

std::vector<BestellNummerArtikel> ReadArtikelZuBestellNummer(Database &db, const QString &bestellNummer)
{
    Recordset rows = db.openRecordset(
        QStringLiteral("SELECT ArtikelLieferanten.ArtikelNummer, Artikel.Name, Artikel.VKPreis, "
                       "Artikel.IstBestand, Lieferanten.Name_1 FROM (ArtikelLieferanten INNER JOIN Lieferanten "
                       "ON ArtikelLieferanten.LieferantID = Lieferanten.LieferantID) INNER JOIN Artikel ON "
                       "ArtikelLieferanten.ArtikelNummer = Artikel.Nummer WHERE "
                       "ArtikelLieferanten.BestellNummer = ?"),
        RecordsetType::Snapshot, {bestellNummer});
    // An article linked to two suppliers under the same order number gives two entries, one for
    // each link.
    std::vector<BestellNummerArtikel> list;
    for (; !rows.eof(); rows.moveNext())
        list.push_back({rows.text(QStringLiteral("ArtikelNummer")), rows.text(QStringLiteral("Name")),
                        rows.currency(QStringLiteral("VKPreis")), rows.value(QStringLiteral("IstBestand")),
                        rows.text(QStringLiteral("Name_1"))});
    return list;
}

std::vector<LinkedArticle> ReadLinkedArticles(Database &db, const QString &artikelNummer)
{
    std::vector<LinkedArticle> rows;
    for (const VerbundRow &link : ReadVerbundArtikel(db, artikelNummer))
        rows.push_back({link.dest, double(link.anzahl)});
    return rows;
}
