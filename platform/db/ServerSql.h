#pragma once
// The Jet dialect on a PostgreSQL server: what the server backend needs of
// the translator beside the file's SQLite form. Not for use outside
// platform/db.
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace vtr::db::detail {

// Which engine a translated statement is for.
enum class SqlTarget { File, Server };

// The layer's schema on the server: its functions (vtr.len, vtr.like_regex,
// ...), its collations and its tables of its own.
inline constexpr char kServerSchema[] = "vtr";
// The collation of every text and memo column on the server (German,
// case-insensitive; written as is after COLLATE).
inline constexpr char kServerCollation[] = "vtr.vtr_de";

// Idempotent DDL (several statements, one string, for a simple-query
// execution) that gives a server database the schema "vtr" with the
// collation and every Jet function the file backend registers, with the
// file's semantics. A function that fails raises an error whose message
// starts "vtr:<number>:" (the run-time error number, as on the file).
// It also makes public the database's search_path (a login named "vtr"
// would find schema "vtr" first). The "Date()", "Time()" and "Now()"
// defaults are vtr.date(), vtr.time(), vtr.now(): the session's setting
// "vtr.clock" when set (the backend sets it from the program's test clock),
// else the server's clock in the session's time zone (the backend sets the
// PC's).
//
// How the server form of a statement reads (translate with
// SqlTarget::Server):
// - names (table, column, alias; bracketed or not) are folded to lower case
//   and quoted; TranslateInfo::labels maps each folded name to the spelling
//   the statement used first (an alias after AS wins);
// - "?" become $1..$n in text order; values are best bound untyped (text),
//   so that the server reads each as its context asks;
// - "rowid" is the hidden column "__vtr_rowid"; sqlite_master is a view;
// - "SELECT *" also lists "__vtr_rowid": the backend drops that column;
// - ORDER BY sorts Null first, as the file does: an index that is to serve
//   it is made "(column NULLS FIRST)";
// - an aggregate SELECT gets no rowid (and so no fetchSql);
// - LIKE is a regular expression over the value's text in the "C"
//   collation, its case-insensitivity spelt out as character classes; a
//   pattern that is not a literal is converted once per execution by
//   vtr.like_regex.
QString serverSetupSql();

// The Jet LIKE pattern as the server's regular expression (anchored, case
// folded as jetLike folds). vtr.like_regex gives the same text.
QString likeRegex(const QString &pattern);

// Every character of the Basic Multilingual Plane that jetLike folds to
// another one, with its fold, in code order.
const QList<std::pair<char16_t, char16_t>> &likeFoldedCharacters();

// The version of what serverSetupSql creates; vtr.setup_version() gives the
// one a database holds, so the setup need only run when it is older.
inline constexpr int kServerSetupVersion = 6;

// The names of the functions a server statement calls: every name
// followed by "(" outside literals and comments (a qualified name by its
// last part; unquoted names in lower case). Raises 3027 for a name written
// with Unicode escapes (U&"..."), which it does not read.
QStringList calledFunctions(const QString &sql);
// A query of one text parameter (an array of function names, as
// calledFunctions gives them) whose one value names those that may change
// state (the server's volatile functions, but the layer's clock and error
// functions), comma-separated; Null when none.
QString stateChangingFunctionsSql();

} // namespace vtr::db::detail
