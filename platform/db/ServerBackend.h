#pragma once
// The server backend: a PostgreSQL database named "postgresql://host[:port]/dbname".
// Internal to platform/db.
#include "platform/db/Internal.h"

#include <memory>

namespace vtr::db::detail {

// Whether a database path names a server database.
bool isServerPath(const QString &path);
// Opens a server database (the errors of Database::open).
std::shared_ptr<Connection> openServer(const QString &url, const OpenOptions &options);
// Creates a server database and opens it exclusively (3204 when it exists).
std::shared_ptr<Connection> createServer(const QString &url, const QString &password);

} // namespace vtr::db::detail
