#pragma once
// A scan of the program's C++ sources for SQL text inside windows: the
// string literals that hold an SQL statement word and sit in a method of a
// class derived from a Qt widget (directly or through other classes of the
// sources), inline methods in headers and lambdas inside methods included.
//
// The scan reads the sources as C++ tokens: comments and preprocessor lines
// are skipped; adjacent literals (also across lines, inside QStringLiteral,
// raw literals, u8/u/U/L prefixes and user suffixes as "..."_s) are one
// literal, reported at its first line. A literal is SQL when it holds one
// of SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, ALTER, PRAGMA in capitals
// as a word of its own, or a statement in any letter case ("select name
// from artikel", "delete from kunden"). Besides literals the scan reports
// the calls through which a window would reach a table without a literal
// of its own (SQL held in a variable or a store's constant, a set handed
// out by a store): `execute`, `scalar`, `openRecordset`, `executeBatched`,
// `readAhead`, the transaction calls, and a set's row edits (`addNew`,
// `edit()`, `update()`, `setValue("Column", …)`, `deleteRecord`,
// `cancelUpdate`); their hit's text is "a call of NAME()". A method is a function defined in a class body or
// defined outside as `Class::name(...)`; its constructor's initializer
// list belongs to it. A file that holds a widget class's body or methods is
// that window's own: a literal there outside the widget classes (a free
// function, a constant, a plain helper class) is reported too, as
// FreeInWindowFile, since moving SQL beside the window moves it into no
// store. Literals in other files (stores, plain units) are not reported.
#include <filesystem>
#include <string>
#include <vector>

namespace arch {

struct SourceFile {
    std::string path; // as reported, e.g. "app/till/frmKasse.cpp"
    std::string text;
};

// The class named by a hit outside the widget classes of a window's file.
inline constexpr char FreeInWindowFile[] = "(outside the window classes)";

struct SqlHit {
    std::string file;
    int line = 0;
    std::string cls;  // the widget class whose method holds the literal, or FreeInWindowFile
    std::string text; // the literal's text, joined
};

// Every .h and .cpp below `root`/`folder` for each folder, paths relative
// to `root`, in path order.
std::vector<SourceFile> ReadSources(const std::filesystem::path &root, const std::vector<std::string> &folders);

// The SQL literals in widget methods of `files` whose path starts with
// `reportPrefix`. The class hierarchy is taken from all `files`.
std::vector<SqlHit> FindSqlInWidgetMethods(const std::vector<SourceFile> &files, const std::string &reportPrefix);

// Every use of the name `Recordset` (a member, a local, a parameter, a
// declaration) in the widget classes of `files` whose path starts with
// `reportPrefix` and in the files that hold them (FreeInWindowFile outside
// the classes): a window holds its store's typed rows, never a set.
std::vector<SqlHit> FindRecordsetsInWindows(const std::vector<SourceFile> &files, const std::string &reportPrefix);

// Whether a literal's text holds an SQL statement word in capitals.
bool HoldsSqlWord(const std::string &text);
// Whether a literal's text is SQL: a word in capitals or a statement in any
// letter case (see above).
bool HoldsSql(const std::string &text);

} // namespace arch
