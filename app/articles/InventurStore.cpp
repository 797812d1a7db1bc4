/*
 * Lists the stock-kept articles from one snapshot query and books a count to a single article. A
 * booking changes the stock inside its own transaction and takes the number of changed rows as the
 * test for whether the article still exists.
 */
#include "app/articles/InventurStore.h"

#include "app/articles/ArtikelStore.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

std::vector<InventurZeile> InventurListe(vtr::db::Database &db, const QString &warenGruppe)
{
    const QString select = QStringLiteral("SELECT Nummer, Name, VKPreis, EKPreis, SteuerSatz, SollBestand, "
                                          "IstBestand FROM Artikel WHERE LagerAktiv=-1 ");
    const QString order = QStringLiteral("ORDER BY Name ASC;");
    // The group is bound as a parameter, so a quote in its name cannot break the statement.
    vtr::db::Recordset rs =
        warenGruppe.isEmpty()
            ? db.openRecordset(select + order, vtr::db::RecordsetType::Snapshot)
            : db.openRecordset(select + QStringLiteral("AND WarenGruppe = ? ") + order,
                               vtr::db::RecordsetType::Snapshot, {warenGruppe});
    std::vector<InventurZeile> rows;
    rows.reserve(static_cast<size_t>(rs.recordCount()));
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({rs.text(QStringLiteral("Nummer")), rs.text(QStringLiteral("Name")),
                        rs.value(QStringLiteral("VKPreis")), rs.value(QStringLiteral("EKPreis")),
                        rs.value(QStringLiteral("SteuerSatz")), rs.value(QStringLiteral("SollBestand")),
                        rs.value(QStringLiteral("IstBestand"))});
    return rows;
}

std::optional<QVariant> BucheInventur(vtr::db::Database &db, const QString &nummer, double menge,
                                      InventurBuchung buchung)
{
    const bool add = buchung == InventurBuchung::Dazu;
    vtr::db::Transaction t(db);
    // AnyArticle matters for the test below: under StockKeepingOnly a result of 0 could also mean
    // that the rule skipped an existing article.
    const int changed = add ? MoveStock(db, nummer, menge, StockRule::AnyArticle) : SetStock(db, nummer, menge);
    if (changed == 0) {
        t.rollback();
        return std::nullopt;
    }
    // Read back before the commit, in the same transaction, because the caller's listed figure may
    // be out of date: listed 10, meanwhile 2 sold, 5 added gives 13, not 15.
    const QVariant stock =
        add ? db.scalar(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = ?;"), {nummer}) : QVariant(menge);
    t.commit();
    return stock;
}
