#include "app/core/ArticleNumbers.h"

#include "platform/db/Database.h"

std::optional<qint64> ProposeArticleNumber(vtr::db::Database &db)
{
    vtr::db::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT MAX(CLng(Artikel.Nummer)) + 1 AS NextNumber FROM Artikel "
                       "WHERE (((IsNumeric(Artikel.Nummer))=True) AND ((Len(Artikel.Nummer))<8));"),
        vtr::db::RecordsetType::Snapshot);
    if (rs.eof() || rs.isNull(QStringLiteral("NextNumber")))
        return std::nullopt;
    return rs.value(QStringLiteral("NextNumber")).toLongLong();
}
