/*
 * Reads the quick-key pages and their keys and saves one edited page. Null texts come out as empty
 * optionals through textOf, so a reader can tell them from stored empty text. SaveShortCutPage
 * works with updates alone: the page row goes first and shows whether the page exists, then the
 * keys follow in the same transaction.
 */
#include "app/articles/ShortCutStore.h"

#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

namespace {
std::optional<QString> textOf(const vtr::db::Recordset &rs, const QString &field)
{
    if (rs.isNull(field))
        return std::nullopt;
    return rs.text(field);
}
} // namespace

std::vector<ShortCutGroupRow> ReadShortCutGruppen(vtr::db::Database &db)
{
    // No order is requested, so callers have to place pages by `gruppe` and not by their position
    // in the list.
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT GroupNumber, GroupName FROM ShortCutGroup;"),
                                             vtr::db::RecordsetType::Snapshot);
    std::vector<ShortCutGroupRow> rows;
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({rs.value(QStringLiteral("GroupNumber")).toInt(), textOf(rs, QStringLiteral("GroupName"))});
    return rows;
}

std::vector<ShortCutRow> ReadShortCuts(vtr::db::Database &db, int gruppe)
{
    vtr::db::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT GroupNumber, Number, Name, ArtikelNummer FROM ShortCut WHERE GroupNumber = ?;"),
        vtr::db::RecordsetType::Snapshot, {gruppe});
    std::vector<ShortCutRow> rows;
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({rs.value(QStringLiteral("GroupNumber")).toInt(), rs.value(QStringLiteral("Number")).toInt(),
                        textOf(rs, QStringLiteral("Name")), textOf(rs, QStringLiteral("ArtikelNummer"))});
    return rows;
}

bool SaveShortCutPage(vtr::db::Database &db, int gruppe, const QString &name,
                      const std::vector<ShortCutKeyText> &keys)
{
    vtr::db::Transaction transaction(db);
    // The count of updated rows doubles as the existence test, which saves a separate query.
    if (db.execute(QStringLiteral("UPDATE ShortCutGroup SET GroupName = ? WHERE GroupNumber = ?;"), {name, gruppe},
                   vtr::db::ExecuteMode::FailOnError)
        == 0)
        return false; // the transaction rolls back as it ends
    // The counts are ignored here, so a key without a row is passed over. If a number occurs twice
    // in `keys`, the later entry wins. A statement that throws also takes back the page name.
    for (const ShortCutKeyText &key : keys)
        db.execute(QStringLiteral("UPDATE ShortCut SET Name = ?, ArtikelNummer = ? WHERE GroupNumber = ? AND Number = ?;"),
                   {key.name, key.artikelNummer, gruppe, key.nummer}, vtr::db::ExecuteMode::FailOnError);
    transaction.commit();
    return true;
}
