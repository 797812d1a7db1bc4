/*
 * Looks up articles and supplier links for goods-in through two recordsets held open, and books a
 * receipt in one transaction. open has to run before the lookups, since both search the recordsets
 * it fills. findLink leaves m_links standing on the row it hit and book later edits that same row,
 * so no other findLink may come between the two. read uses a query of its own and depends on
 * neither recordset.
 */
#include "app/articles/WarenEingangStore.h"

#include "app/articles/ArtikelStore.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

namespace {

WarenEingangArtikel readRow(const vtr::db::Recordset &rs)
{
    WarenEingangArtikel w;
    ReadArtikelRecord(rs, w.Artikel);
    w.Menge = rs.text(QStringLiteral("Menge"));
    w.SollBestand = rs.text(QStringLiteral("SollBestand"));
    w.IstBestand = rs.text(QStringLiteral("IstBestand"));
    w.SteuerSatz = rs.value(QStringLiteral("SteuerSatz")).toDouble();
    return w;
}

} // namespace

void WarenEingangStore::open(vtr::db::Database &db)
{
    m_links = db.openRecordset(QStringLiteral("SELECT * FROM ArtikelLieferanten;"), vtr::db::RecordsetType::Dynaset);
    m_artikel = db.openRecordset(QStringLiteral("SELECT * FROM Artikel;"), vtr::db::RecordsetType::Dynaset);
}

std::optional<WarenEingangStore::Link> WarenEingangStore::findLink(int lieferantID, const QString &bestellNummer)
{
    if (!m_links.findFirst(QStringLiteral("LieferantID = ? AND BestellNummer = ?"), {lieferantID, bestellNummer}))
        return std::nullopt;
    return Link{m_links.text(QStringLiteral("ArtikelNummer")), m_links.currency(QStringLiteral("EKPreis"))};
}

std::optional<WarenEingangArtikel> WarenEingangStore::findArtikel(const QString &nummer)
{
    if (!m_artikel.findFirst(QStringLiteral("Nummer = ?"), {nummer})) {
        // An empty table has no first row to go to, so the move is skipped there.
        if (m_artikel.recordCount() > 0)
            m_artikel.moveFirst();
        return std::nullopt;
    }
    return readRow(m_artikel);
}

void WarenEingangStore::book(vtr::db::Database &db, const WarenEingangBuchung &b, bool linkToo)
{
    vtr::db::Transaction tx(db);
    MoveStock(db, b.Nummer, b.Menge, StockRule::AnyArticle, {b.EKPreis, b.VKPreis});
    // Only the link the lookup of this article found gets the new price.
    if (linkToo && b.EKPreis) {
        m_links.edit();
        m_links.setValue(QStringLiteral("EKPreis"), *b.EKPreis);
        // A failed update leaves the edit pending on the recordset. It is dropped before the error
        // goes on, and tx then ends without its commit.
        try {
            m_links.update();
        } catch (...) {
            m_links.cancelUpdate();
            throw;
        }
    }
    tx.commit();
}

std::optional<WarenEingangArtikel> WarenEingangStore::read(vtr::db::Database &db, const QString &nummer)
{
    vtr::db::Recordset a = db.openRecordset(QStringLiteral("SELECT * FROM Artikel WHERE Nummer = ?;"),
                                            vtr::db::RecordsetType::Snapshot, {nummer});
    if (a.eof())
        return std::nullopt;
    return readRow(a);
}
