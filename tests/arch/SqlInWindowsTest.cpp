// Windows show, stores write: no method of a widget class in app/ holds an
// SQL literal, runs a statement or edits a set's rows. The SQL of a window
// belongs in its family's store (a plain unit taking vtr::db::Database&,
// as app/till/SaleWriter.h), which hands it typed rows.
#include "tests/arch/SourceScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <tuple>

namespace {

using arch::SourceFile;
using arch::SqlHit;

// ---------------------------------------------------------------- the scan

struct Case {
    // Printed only when the case fails, to tell which entry of the table it was.
    const char *name;
    // Scanned together as one program: a class in one file may derive from a class in another, and
    // a base may be defined after the class that uses it, as `vtr::ui::Pane` is after `Base`.
    std::vector<SourceFile> files;
    // Compared element by element, so order and duplicates count. An empty list means the scan
    // must find nothing. The hit's text is not part of the tuple, so these cases do not check it.
    std::vector<std::tuple<std::string, int, std::string>> hits; // file, line, class
};

// Reduces each hit to file, line and class in the order the scan returns them, without sorting.
// The prefix is fixed to "app/", which is why the case with platform/ui/P.h expects no hit
// although its class is a widget.
std::vector<std::tuple<std::string, int, std::string>> scan(const std::vector<SourceFile> &files)
{
    std::vector<std::tuple<std::string, int, std::string>> out;
    for (const SqlHit &h : arch::FindSqlInWidgetMethods(files, "app/"))
        out.emplace_back(h.file, h.line, h.cls);
    return out;
}

TEST(SqlInWindowsScan, FindsEveryFormOfLiteralInEveryKindOfMethod)
{
    const Case cases[] = {
        {"a method defined outside, QStringLiteral",
         {{"app/a/W.cpp", "class W : public QDialog { void f(); };\n"
                          "void W::f()\n{\n    db.execute(QStringLiteral(\"DELETE FROM Artikel WHERE Nummer = ?\"));\n}\n"}},
         {{"app/a/W.cpp", 4, "W"}}},
        {"derived through a class of another file, inline in a header",
         {{"app/a/Base.h", "class Base : public vtr::ui::Pane {};\nclass vtr::ui::Pane : public QFrame {};\n"},
          {"app/a/D.h", "#include \"Base.h\"\nstruct D final : Base<int>, private Mixin {\n"
                        "    int n() const { return q(\"SELECT COUNT(*) FROM Kunden\"); }\n};\n"}},
         {{"app/a/D.h", 3, "D"}}},
        {"joined literals over lines, reported at the first; a raw literal; a suffix",
         {{"app/a/W.cpp", "class W : public QWidget {};\n"
                          "W::W(QWidget *p) : QWidget(p)\n{\n    q(\"SELECT Name \"\n      \"FROM Artikel\"\n"
                          "      \" WHERE Nummer = ?\");\n    q(R\"sql(\nUPDATE Artikel\nSET Name = ?)sql\");\n"
                          "    q(u\"INSERT INTO Kunden (Name) VALUES (?)\"_s);\n}\n"}},
         {{"app/a/W.cpp", 4, "W"}, {"app/a/W.cpp", 7, "W"}, {"app/a/W.cpp", 10, "W"}}},
        {"a lambda inside a method, a constructor's initializer list",
         {{"app/a/W.cpp", "class W : public QMainWindow {};\n"
                          "W::W() : QMainWindow(nullptr), m_sql{QStringLiteral(\"PRAGMA foreign_keys\")}, m_n(1)\n{\n"
                          "    connect(b, &B::clicked, this, [this] {\n        run(\"DROP TABLE Temp\");\n    });\n}\n"}},
         {{"app/a/W.cpp", 2, "W"}, {"app/a/W.cpp", 5, "W"}}},
        {"beside a window in its own file: a free function after a constructor with braces in its "
         "initializer list, a constant, a plain class",
         {{"app/a/W.cpp", "class W : public QDialog {};\n"
                          "W::W() : QDialog(nullptr), m_list{1, 2}\n{\n    setObjectName(\"W\");\n}\n"
                          "void Store(Database &db) { db.execute(\"UPDATE Artikel SET Name = ?\"); }\n"
                          "namespace { const char *const Sql = \"DELETE FROM Bestellung\"; }\n"
                          "struct Row { QString q() { return \"SELECT 1\"; } };\n"}},
         {{"app/a/W.cpp", 6, arch::FreeInWindowFile},
          {"app/a/W.cpp", 7, arch::FreeInWindowFile},
          {"app/a/W.cpp", 8, arch::FreeInWindowFile}}},
        {"a method whose return type is a template",
         {{"app/a/W.cpp", "class W : public QWizardPage {};\n"
                          "std::function<void(QWidget *)> &W::opener()\n{\n    static auto f = [] { q(\"ALTER TABLE X ADD Y\"); };\n"
                          "    return f;\n}\n"}},
         {{"app/a/W.cpp", 4, "W"}}},
    };
    // EXPECT_EQ rather than ASSERT_EQ, so one failing case does not hide the ones after it.
    for (const Case &c : cases)
        EXPECT_EQ(scan(c.files), c.hits) << c.name;
}

TEST(SqlInWindowsScan, FindsWritesThroughSetsLowerCaseSqlAndSqlHeldElsewhere)
{
    const Case cases[] = {
        {"a window writing through a set a store handed it",
         {{"app/a/W.cpp", "class W : public QDialog { void add(); vtr::db::Recordset m_rs; };\n"
                          "void W::add()\n{\n    m_rs = OpenRows(db);\n    m_rs.addNew();\n"
                          "    m_rs.setValue(QStringLiteral(\"Name\"), name);\n    m_rs.update();\n"
                          "    rows.edit();\n    rows.setValue(\"Preis\", 2);\n    rows.deleteRecord();\n"
                          "    if (ptr) ptr->cancelUpdate();\n}\n"}},
         {{"app/a/W.cpp", 5, "W"}, {"app/a/W.cpp", 6, "W"}, {"app/a/W.cpp", 7, "W"}, {"app/a/W.cpp", 8, "W"},
          {"app/a/W.cpp", 9, "W"}, {"app/a/W.cpp", 10, "W"}, {"app/a/W.cpp", 11, "W"}}},
        {"SQL in lower and mixed case",
         {{"app/a/W.cpp", "class W : public QWidget {\n    void f() {\n        q(\"select name from artikel\");\n"
                          "        q(\"Delete From Kunden where id = ?\");\n        q(\"update artikel set name = ?\");\n"
                          "        q(\"insert into stornos (a) values (?)\");\n    }\n};\n"}},
         {{"app/a/W.cpp", 3, "W"}, {"app/a/W.cpp", 4, "W"}, {"app/a/W.cpp", 5, "W"}, {"app/a/W.cpp", 6, "W"}}},
        {"SQL held in a variable or a store's constant, run by the window",
         {{"app/a/Store.h", "inline const QString RowsSql = QStringLiteral(\"SELECT * FROM Artikel\");\n"},
          {"app/a/W.cpp", "class W : public QDialog { void f(); };\n"
                          "void W::f()\n{\n    const QString sql = RowsSql;\n    db.execute(sql, {1});\n"
                          "    auto rs = G().Datenbank->openRecordset(sql);\n    n = db.scalar(sql).toInt();\n}\n"}},
         {{"app/a/W.cpp", 5, "W"}, {"app/a/W.cpp", 6, "W"}, {"app/a/W.cpp", 7, "W"}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scan(c.files), c.hits) << c.name;
}

// The counterpart of the two tests above: text that comes close to a hit and must stay silent. A
// change that widens the scan is most likely to show here first.
TEST(SqlInWindowsScan, LeavesStoresFreeFunctionsCommentsAndTextAlone)
{
    // Some near misses: "UPDATES" and "SELECTED" contain a statement word but not as a word of its
    // own, and '"' is a character that must not open a string. `list->update()` and a bare
    // `update()` are repaints, whereas `m_rs.update()` with a dot is a hit in the test above.
    // `setValue(3)` names no column, and `view->edit(index)` has an argument, unlike a set's
    // `edit()`.
    const Case cases[] = {
        {"a file without windows: a store, a free function, a plain class, a non-widget Qt class",
         {{"app/a/Store.cpp", "struct Row { QString q() { return \"SELECT 1\"; } };\n"
                              "class Filter : public QObject { void f() { q(\"SELECT 2\"); } };\n"
                              "int Count(Database &db) { return db.scalar(\"SELECT COUNT(*) FROM Artikel\"); }\n"}},
         {}},
        {"comments, preprocessor lines, words inside words, German text",
         {{"app/a/W.cpp", "class W : public QWidget {\n    // SELECT * FROM Artikel\n"
                          "    /* \"DELETE FROM Kunden\" */\n#define Q \"DROP TABLE X\"\n"
                          "    void f() { setObjectName(\"frmArtikelPreisUpdate\"); msg(\"UPDATES\"); msg(\"SELECTED\");\n"
                          "               msg(\"Das Löschen alter Daten\"); msg(\"Update\"); c = '\"'; }\n};\n"}},
         {}},
        {"a window's own repaint, spin boxes and settings of the text, calls of stores",
         {{"app/a/W.cpp", "class W : public QDialog {\n    void f() {\n        list->update();\n        update();\n"
                          "        spin->setValue(3);\n        box.setValue(2.5);\n        view->edit(index);\n"
                          "        msg(\"Wählen Sie aus, was gelöscht werden soll, und klicken Sie auf Update\");\n"
                          "        AddAktionsPreis(*G().Datenbank, row);\n        rows = ReadVerbundArtikel(db, n);\n"
                          "    }\n};\n"}},
         {}},
        {"a widget class outside app/",
         {{"platform/ui/P.h", "class P : public QWidget { void f() { q(\"SELECT 1\"); } };\n"}},
         {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scan(c.files), c.hits) << c.name;
}

// The search goes by the name `Recordset` as a token, so the #include of Recordset.h and the
// comment in W.cpp give no hit. In a window's file even a forward declaration outside the class
// counts, as the second case shows.
TEST(RecordsetsInWindowsScan, FindsASetHeldOrTakenByAWindowOnly)
{
    const Case cases[] = {
        {"a member, a local taken from a store, a parameter; a store's own set is no finding",
         {{"app/a/W.h", "#include \"platform/db/Recordset.h\"\nclass W : public QDialog {\n"
                        "    void fill(const std::function<vtr::db::Recordset()> &open);\n"
                        "    vtr::db::Recordset m_rs;\n};\n"},
          {"app/a/W.cpp", "// a Recordset in a comment\nvoid W::f()\n{\n    vtr::db::Recordset rs = OpenRows(db);\n"
                          "    auto rows = ReadRows(db);\n}\n"},
          {"app/a/Store.cpp", "vtr::db::Recordset OpenRows(Database &db) { return db.openRecordset(sql); }\n"}},
         {{"app/a/W.cpp", 4, "W"}, {"app/a/W.h", 3, "W"}, {"app/a/W.h", 4, "W"}}},
        {"beside a window in its own file, outside its class",
         {{"app/a/W.cpp", "class W : public QWidget {};\nnamespace vtr::db { class Recordset; }\n"}},
         {{"app/a/W.cpp", 2, arch::FreeInWindowFile}}},
    };
    for (const Case &c : cases) {
        // Built here because scan() runs the SQL search, not the one for sets.
        std::vector<std::tuple<std::string, int, std::string>> out;
        for (const SqlHit &h : arch::FindRecordsetsInWindows(c.files, "app/"))
            out.emplace_back(h.file, h.line, h.cls);
        // Sorts only what was found, so the expected lists above must be written in sorted order:
        // "app/a/W.cpp" before "app/a/W.h", although the case gives the header first.
        std::sort(out.begin(), out.end());
        EXPECT_EQ(out, c.hits) << c.name;
    }
}

// ---------------------------------------------------------------- the rule

std::vector<SqlHit> appHits()
{
    // platform and components are read as well because a window in app/ may get its widget base
    // from a class there; without them it would not be known as a widget. The prefix in the next
    // call still keeps the hits to app/.
    const auto files = arch::ReadSources(VTR_SOURCE_DIR, {"app", "platform", "components"});
    return arch::FindSqlInWidgetMethods(files, "app/");
}

// Makes a literal fit on one line of the failure report, since a raw literal may span many lines.
std::string oneLine(const std::string &text)
{
    std::string out;
    // The conditional is evaluated before +=, so each character is replaced one for one and the
    // length stays the same; "\r\n" becomes two blanks.
    for (char c : text)
        out += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
    // A longer text is cut to 87 characters plus three dots, 90 in all; one of exactly 90 stays
    // whole.
    return out.size() > 90 ? out.substr(0, 87) + "..." : out;
}

TEST(SqlInWindows, NoWindowMethodHoldsSql)
{
    // With a wrong source root there would be no files, hence no hits, and the rule would pass
    // without having checked anything. ASSERT ends the test here instead.
    ASSERT_FALSE(arch::ReadSources(VTR_SOURCE_DIR, {"app"}).empty()) << "no sources under " << VTR_SOURCE_DIR;

    // Gathers all hits before the one expectation below, so a single run lists every place to
    // change.
    std::ostringstream failures;
    for (const SqlHit &h : appHits()) {
        // `cls` is a std::string, so this compares the characters and not the pointers.
        const bool free = h.cls == arch::FreeInWindowFile;
        failures << h.file << ":" << h.line << ": "
                 << (free ? "in the window's own file outside its classes" : "in a method of " + h.cls) << ": \""
                 << oneLine(h.text) << "\"\n";
    }
    EXPECT_TRUE(failures.str().empty()) << "SQL literals in windows; move them into the family's store:\n"
                                        << failures.str();
}

// Forbids the type itself, where the test above forbids the calls on it: a window that merely
// keeps or receives a set fails here even if it never edits a row.
TEST(RecordsetsInWindows, NoWindowHoldsASet)
{
    const auto files = arch::ReadSources(VTR_SOURCE_DIR, {"app", "platform", "components"});
    std::ostringstream failures;
    // The class is enough to find the place, since the hit stands for the name `Recordset` itself.
    for (const SqlHit &h : arch::FindRecordsetsInWindows(files, "app/"))
        failures << h.file << ":" << h.line << ": " << h.cls << "\n";
    EXPECT_TRUE(failures.str().empty()) << "windows holding a set; let the store hand them typed rows:\n"
                                        << failures.str();
}

} // namespace
