#include "app/articles/ArtikelPreisUpdate.h"

using vtr::db::ExecuteMode;

void UpdateArtikelPreise(vtr::db::Database &db, const PreisUpdate &u)
{
    // Our engine takes no joined UPDATE; the supplier's articles are picked
    // by subqueries on ArtikelLieferanten instead.
    if (!u.nachLieferant)
        db.execute(u.ekPreis ? QStringLiteral("UPDATE Artikel SET EKPreis = EKPreis * ? WHERE WarenGruppe = ? AND "
                                              "EKPreis > 0;")
                             : QStringLiteral("UPDATE Artikel SET VKPreis = VKPreis * ? WHERE WarenGruppe = ?;"),
                   {u.factor, u.warenGruppe}, ExecuteMode::SkipFailingRows);
    else if (u.ekPreis)
        // An article linked to the supplier twice takes the price of its
        // first link. The articles are picked by the same lookup by article
        // (EXISTS), not by a list of the supplier's article numbers: the
        // engine then goes through the articles once, looking each up in
        // the links by article and supplier, instead of building that list
        // and finding each of its articles again by number.
        db.execute(QStringLiteral("UPDATE Artikel SET EKPreis = (SELECT TOP 1 ArtikelLieferanten.EKPreis FROM "
                                  "ArtikelLieferanten WHERE ArtikelLieferanten.ArtikelNummer = Artikel.Nummer AND "
                                  "ArtikelLieferanten.LieferantID = ? AND ArtikelLieferanten.EKPreis > 0 "
                                  "ORDER BY ArtikelLieferanten.rowid) * ? WHERE EXISTS (SELECT "
                                  "ArtikelLieferanten.EKPreis FROM ArtikelLieferanten WHERE "
                                  "ArtikelLieferanten.ArtikelNummer = Artikel.Nummer AND "
                                  "ArtikelLieferanten.LieferantID = ? AND ArtikelLieferanten.EKPreis > 0);"),
                   {u.lieferantID, u.factor, u.lieferantID}, ExecuteMode::SkipFailingRows);
    else
        db.execute(QStringLiteral("UPDATE Artikel SET VKPreis = VKPreis * ? WHERE Nummer IN (SELECT ArtikelNummer FROM "
                                  "ArtikelLieferanten WHERE LieferantID = ?);"),
                   {u.factor, u.lieferantID}, ExecuteMode::SkipFailingRows);
}
