#pragma once
// The proposal of the next article number, shared by the article detail
// dialog and the goods purchase.
#include <QtGlobal>
#include <optional>

namespace vtr::db { class Database; }

// One more than the largest article number that is numeric and shorter than
// 8 characters (barcodes and other long numbers never move it); nothing when
// no number qualifies. Errors of the database are thrown.
std::optional<qint64> ProposeArticleNumber(vtr::db::Database &db);
