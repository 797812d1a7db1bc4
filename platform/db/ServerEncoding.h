#pragma once
// The character encoding a server database must have.

struct pg_conn;

namespace vtr::db {

namespace dberr {
// A server database of another encoding than UTF8; the text is German and
// names the command that makes a usable one.
inline constexpr int UnusableDatabase = 3049;
} // namespace dberr

namespace detail {

// Refuses (UnusableDatabase) a server database whose encoding is not UTF8:
// the layer's texts, functions and German collation need it, and a cluster
// made in a session without a locale gives its databases SQL_ASCII. Asks
// nothing of the server: the encoding comes with the connection's start.
void refuseUnusableEncoding(pg_conn *pg);

} // namespace detail

} // namespace vtr::db
