/*
 * Finds the places where window classes hold SQL text, make database calls or name a Recordset,
 * working on source text without a compiler. A tokenizer drops comments and preprocessor lines,
 * and a scanner follows the braces over the tokens to tell which class a token belongs to. The
 * scans of all given files are merged into one map from class to bases, which shows whether a
 * class derives from a Qt widget, however many steps away. Hits are then reported for the files
 * whose path starts with the wanted prefix. Classes are known by their last name part, without the
 * namespace.
 */
#include "tests/arch/SourceScan.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace arch {

namespace {

// The widget classes of Qt that classes of the sources derive from.
const std::set<std::string> &QtWidgetClasses()
{
    // The search through the bases stops with a yes at these names, so the Qt headers need not be
    // among the files read. A Qt widget class that is not listed counts as no widget unless a
    // scanned file gives it bases.
    static const std::set<std::string> names{
        "QWidget", "QDialog", "QMainWindow", "QWizard", "QWizardPage", "QFrame", "QAbstractScrollArea",
        "QScrollArea", "QAbstractButton", "QPushButton", "QToolButton", "QCheckBox", "QRadioButton",
        "QCommandLinkButton", "QLabel", "QLineEdit", "QTextEdit", "QPlainTextEdit", "QTextBrowser", "QComboBox",
        "QFontComboBox", "QAbstractSpinBox", "QSpinBox", "QDoubleSpinBox", "QDateTimeEdit", "QDateEdit",
        "QTimeEdit", "QAbstractSlider", "QSlider", "QScrollBar", "QDial", "QProgressBar", "QGroupBox",
        "QTabWidget", "QTabBar", "QStackedWidget", "QToolBox", "QSplitter", "QSplitterHandle", "QToolBar",
        "QStatusBar", "QMenu", "QMenuBar", "QDockWidget", "QMdiArea", "QMdiSubWindow", "QAbstractItemView",
        "QListView", "QListWidget", "QTreeView", "QTreeWidget", "QTableView", "QTableWidget", "QColumnView",
        "QHeaderView", "QUndoView", "QGraphicsView", "QCalendarWidget", "QDialogButtonBox", "QLCDNumber",
        "QSplashScreen", "QMessageBox", "QFileDialog", "QInputDialog", "QProgressDialog", "QColorDialog",
        "QFontDialog", "QErrorMessage", "QPrintDialog", "QPageSetupDialog", "QAbstractPrintDialog",
        "QPrintPreviewDialog", "QPrintPreviewWidget", "QKeySequenceEdit", "QRubberBand", "QSizeGrip",
        "QFocusFrame", "QOpenGLWidget", "QSvgWidget", "QVideoWidget", "QQuickWidget", "QWebEngineView"};
    return names;
}

// Matched in upper case and as whole words. Other spellings are left to the statement shapes
// below.
const char *const SqlWords[] = {"SELECT", "INSERT", "UPDATE", "DELETE", "CREATE", "DROP", "ALTER", "PRAGMA"};

// The cast is needed because isalnum() is undefined for negative values, which bytes of non-ASCII
// text can have where char is signed.
bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Statements in any letter case, by their shape: a word alone ("Update",
// "Löschen") is text, "select name from artikel" is SQL.
const std::regex &SqlStatementShape()
{
    // The first group stands for a word start, so "preselect a from b" does not match. [\s\S] is
    // used because the dot of ECMAScript does not match a line break, and a statement may run over
    // several lines.
    static const std::regex shape(
        R"((^|[^A-Za-z0-9_])(select\s+[\s\S]+?\s+from\s+[A-Za-z_\[]|insert\s+into\s|update\s+[A-Za-z_\[][A-Za-z0-9_\]]*\s+set\s|delete\s+from\s|(create|drop|alter)\s+(table|index|view|trigger)\s|pragma\s+[A-Za-z_]))",
        std::regex::icase | std::regex::ECMAScript);
    return shape;
}

// Other is for numbers and character literals. They stay in the token list as placeholders but
// match no identifier or punctuator test.
enum class Kind { Ident, String, Punct, Other };

struct Token {
    Kind kind;
    std::string text; // an identifier, a punctuator, a literal's body
    int line;
};

// The calls through which a window would read or write a table itself: the
// database's statements, and a set's row edits. `edit` and `update` count
// without arguments on a value (`rs.update()`), `setValue` with a column
// name first (`rs.setValue("Name", …)`); a widget's `->update()` or a spin
// box's `setValue(3)` do not.
bool isDatabaseCall(const std::vector<Token> &t, size_t i)
{
    // These names count after "." as well as "->", whatever their arguments.
    static const std::set<std::string> always{"addNew",     "deleteRecord", "cancelUpdate", "openRecordset",
                                              "execute",    "scalar",       "executeBatched", "readAhead",
                                              "beginTrans", "commitTrans",  "rollback"};
    // A call needs a token on both sides, the member access before it and the "(" after it. This
    // test also keeps the accesses at i - 1 and i + 1 in range.
    if (t[i].kind != Kind::Ident || i == 0 || i + 1 >= t.size())
        return false;
    const bool dot = t[i - 1].kind == Kind::Punct && t[i - 1].text == ".";
    const bool arrow = t[i - 1].kind == Kind::Punct && t[i - 1].text == "->";
    if ((!dot && !arrow) || !(t[i + 1].kind == Kind::Punct && t[i + 1].text == "("))
        return false;
    if (always.count(t[i].text))
        return true;
    // The ")" must come directly after the "(", so `rs.update()` counts and `x.update(rect)` does
    // not.
    if (dot && (t[i].text == "edit" || t[i].text == "update"))
        return i + 2 < t.size() && t[i + 2].kind == Kind::Punct && t[i + 2].text == ")";
    if (dot && t[i].text == "setValue" && i + 2 < t.size()) {
        if (t[i + 2].kind == Kind::String)
            return true;
        // In `rs.setValue(QStringLiteral("Name"), …)` the wrapper is at i + 2, its "(" at i + 3
        // and the literal at i + 4.
        return t[i + 2].kind == Kind::Ident && (t[i + 2].text == "QStringLiteral" || t[i + 2].text == "QString") &&
               i + 4 < t.size() && t[i + 4].kind == Kind::String;
    }
    return false;
}
bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }

// The tokens of one source, without comments and preprocessor lines.
std::vector<Token> tokenize(const std::string &s)
{
    std::vector<Token> out;
    size_t i = 0;
    const size_t n = s.size();
    int line = 1;
    bool lineStart = true; // only blanks since the last line break
    // Moves on while counting the line breaks passed. Comments and literals that can span lines go
    // through here, or the line numbers of all later tokens would be too low.
    auto advanceTo = [&](size_t to) {
        for (; i < to && i < n; ++i)
            if (s[i] == '\n')
                ++line;
    };
    while (i < n) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            // Stops in front of the line break, so that the top of the loop counts it and sets
            // lineStart again.
            while (i < n && s[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const size_t end = s.find("*/", i + 2);
            advanceTo(end == std::string::npos ? n : end + 2);
            continue;
        }
        // The whole directive is dropped, including the body of a #define, so braces and literals
        // in macros do not reach the scanner.
        if (c == '#' && lineStart) {
            // A directive runs to the end of its line, continued by a backslash.
            while (i < n && s[i] != '\n') {
                if (s[i] == '\\' && i + 1 < n && s[i + 1] == '\n') {
                    ++line;
                    i += 2;
                    continue;
                }
                if (s[i] == '/' && i + 1 < n && s[i + 1] == '*') {
                    const size_t end = s.find("*/", i + 2);
                    advanceTo(end == std::string::npos ? n : end + 2);
                    continue;
                }
                ++i;
            }
            continue;
        }
        // From here on the line holds a token, so a later "#" in it is no directive.
        lineStart = false;
        if (identStart(c)) {
            size_t j = i;
            while (j < n && identChar(s[j]))
                ++j;
            std::string word = s.substr(i, j - i);
            const bool prefix = word == "u8" || word == "u" || word == "U" || word == "L";
            const bool rawPrefix = word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR";
            // A word directly in front of a quote is part of the literal if it is an encoding or
            // raw prefix. After any other word the quote is left for the next round.
            if (j < n && s[j] == '"' && (prefix || rawPrefix)) {
                i = j; // the literal follows below
                if (rawPrefix) {
                    // For R"x(…)x" the delimiter is what lies between the quote and the "(", here
                    // x, and the literal ends at )x". Quotes and backslashes inside have no
                    // meaning, which is why the plain string loop cannot read it.
                    const size_t open = s.find('(', i + 1);
                    if (open == std::string::npos)
                        break;
                    const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
                    const size_t end = s.find(close, open + 1);
                    const size_t stop = end == std::string::npos ? n : end;
                    // Taken before advanceTo() counts the literal's own line breaks, so the token
                    // carries the line it starts on.
                    const int at = line;
                    out.push_back({Kind::String, s.substr(open + 1, stop - open - 1), at});
                    advanceTo(end == std::string::npos ? n : end + close.size());
                    while (i < n && identChar(s[i]))
                        ++i; // a user suffix
                    continue;
                }
            } else {
                out.push_back({Kind::Ident, std::move(word), line});
                i = j;
                continue;
            }
        }
        // After a prefix as in L"…" i has moved to the quote while c still holds the L, hence the
        // second test.
        if (c == '"' || s[i] == '"') {
            size_t j = i + 1;
            // Stepping over the character after a backslash keeps \" from ending the literal. A
            // line break ends it in any case, so an unclosed quote does not swallow the rest of
            // the file.
            while (j < n && s[j] != '"' && s[j] != '\n') {
                if (s[j] == '\\' && j + 1 < n)
                    ++j;
                ++j;
            }
            out.push_back({Kind::String, s.substr(i + 1, j - i - 1), line});
            advanceTo(j + 1);
            while (i < n && identChar(s[i]))
                ++i; // a user suffix ("..."_s)
            continue;
        }
        if (c == '\'') {
            size_t j = i + 1;
            while (j < n && s[j] != '\'' && s[j] != '\n') {
                if (s[j] == '\\' && j + 1 < n)
                    ++j;
                ++j;
            }
            // The content is not kept, and a '{' or '"' in single quotes neither opens a scope nor
            // starts a string.
            out.push_back({Kind::Other, "'", line});
            i = j + 1;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t j = i + 1;
            // Digit separators belong to the number, or the quote in 1'000 would start a character
            // literal. A sign belongs to it after an exponent letter, as in 1e-5.
            while (j < n && (identChar(s[j]) || s[j] == '.' || s[j] == '\'' ||
                             ((s[j] == '+' || s[j] == '-') && std::strchr("eEpP", s[j - 1]))))
                ++j;
            out.push_back({Kind::Other, s.substr(i, j - i), line});
            i = j;
            continue;
        }
        // Kept as one token, so that a lone ":" can be read as the start of a base list, a member
        // list or the end of an access label.
        if (c == ':' && i + 1 < n && s[i + 1] == ':') {
            out.push_back({Kind::Punct, "::", line});
            i += 2;
            continue;
        }
        // Kept as one token, or the ">" of "->" would close an angle bracket in topLevel().
        if (c == '-' && i + 1 < n && s[i + 1] == '>') {
            out.push_back({Kind::Punct, "->", line});
            i += 2;
            continue;
        }
        // Everything else goes out as single characters. The ">>" of `A<B<int>>` thus becomes two
        // tokens and closes two angle levels.
        out.push_back({Kind::Punct, std::string(1, c), line});
        ++i;
    }
    return out;
}

bool isIdent(const Token &t, const char *text) { return t.kind == Kind::Ident && t.text == text; }
bool isPunct(const Token &t, const char *text) { return t.kind == Kind::Punct && t.text == text; }

bool isAccessWord(const Token &t)
{
    static const std::set<std::string> words{"public", "protected", "private", "signals", "slots", "Q_SIGNALS",
                                             "Q_SLOTS"};
    return t.kind == Kind::Ident && words.count(t.text) > 0;
}

// The literals of one file and the classes it defines.
struct FileScan {
    // The text is the joined literal, or a description such as "a call of execute()" for a
    // database call.
    struct Literal {
        int line;
        std::string owner; // the class whose member holds it; empty outside classes
        std::string text;
    };
    std::vector<Literal> literals;                          // SQL literals and database calls
    std::vector<Literal> recordsets;                        // the name Recordset, with its owner
    std::map<std::string, std::set<std::string>> bases;     // class -> direct bases (last name part)
    std::set<std::string> members;                          // classes whose bodies or methods the file holds
};

// Namespace and Class frames collect statements, by which the next brace is judged. Function and
// Block frames do not, as any brace inside them is just another Block.
enum class Scope { Namespace, Class, Function, Block };

// One open brace. The indices in stmt point into the scanner's token list, not into the statement.
struct Frame {
    Scope scope;
    std::string owner;           // Class: its name; Function/Block: the class of the member, or empty
    std::vector<size_t> stmt;    // the statement so far (Namespace and Class frames)
    bool keepsStatement = false; // a brace inside a statement (an initializer): the statement goes on after it
};

// Walks the tokens once with a stack of open braces, where the top frame tells the owner of the
// current token. run() moves the result out, so a Scanner is good for one run.
class Scanner {
public:
    explicit Scanner(std::vector<Token> tokens) : m_t(std::move(tokens)) {}

    FileScan run()
    {
        // The file itself is the outermost frame. close() never pops it, so m_frames.back() is
        // valid throughout.
        m_frames.push_back({Scope::Namespace, {}, {}, false});
        for (size_t i = 0; i < m_t.size(); ++i) {
            const Token &t = m_t[i];
            if (t.kind == Kind::String) {
                // Adjacent literals are joined as the compiler joins them, so "select name " "from
                // artikel" is tested as one statement. The hit gets the line of the first piece.
                size_t j = i;
                std::string text;
                while (j < m_t.size() && m_t[j].kind == Kind::String)
                    text += m_t[j++].text;
                if (HoldsSql(text))
                    m_out.literals.push_back({t.line, owner(), text});
                for (size_t k = i; k < j; ++k)
                    note(k);
                i = j - 1;
                continue;
            }
            if (isDatabaseCall(m_t, i))
                m_out.literals.push_back({t.line, owner(), "a call of " + t.text + "()"});
            if (isIdent(t, "Recordset"))
                m_out.recordsets.push_back({t.line, owner(), "Recordset"});
            if (isPunct(t, "{")) {
                open(i);
                continue;
            }
            if (isPunct(t, "}")) {
                close(i);
                continue;
            }
            Frame &f = m_frames.back();
            if (f.scope == Scope::Namespace || f.scope == Scope::Class) {
                if (isPunct(t, ";")) {
                    f.stmt.clear();
                    continue;
                }
                // Without this the next statement would begin with "public", and open() would not
                // see the "enum" or "template" it expects as the first word.
                if (f.scope == Scope::Class && isPunct(t, ":") && !f.stmt.empty() && isAccessWord(m_t[f.stmt.back()])) {
                    f.stmt.clear(); // "public:", "public slots:", "signals:"
                    continue;
                }
            }
            note(i);
        }
        return std::move(m_out);
    }

private:
    void note(size_t i)
    {
        Frame &f = m_frames.back();
        if (f.scope == Scope::Namespace || f.scope == Scope::Class)
            f.stmt.push_back(i);
    }

    std::string owner() const { return m_frames.back().owner; }

    // The statement's tokens at bracket depth 0 (no (), [] or <> around them).
    std::vector<size_t> topLevel(const std::vector<size_t> &stmt) const
    {
        std::vector<size_t> top;
        int paren = 0, angle = 0;
        for (size_t k = 0; k < stmt.size(); ++k) {
            const Token &t = m_t[stmt[k]];
            // The bracket in a name such as operator< or operator() opens no level.
            const bool afterOperator = k > 0 && isIdent(m_t[stmt[k - 1]], "operator");
            // The test comes before the depth changes, so an opening bracket is kept while its
            // closing one drops out: `void A::f(int x)` becomes void A :: f ( . The callers rely
            // on finding that "(" here.
            if (paren == 0 && angle == 0)
                top.push_back(stmt[k]);
            if (t.kind != Kind::Punct || afterOperator)
                continue;
            if (t.text == "(" || t.text == "[")
                ++paren;
            else if (t.text == ")" || t.text == "]")
                paren = std::max(0, paren - 1);
            else if (paren == 0 && t.text == "<")
                ++angle;
            else if (paren == 0 && t.text == ">")
                angle = std::max(0, angle - 1);
        }
        return top;
    }

    // Judges a brace by the statement in front of it and pushes the fitting frame. The order of
    // the tests matters: namespaces and enums go by their first word, then class bodies, then
    // functions, and what is left is an initializer.
    void open(size_t i)
    {
        // A reference into m_frames, which push_back may move. It must not be used after a frame
        // has been pushed.
        Frame &f = m_frames.back();
        // Lambdas, loops and local classes in a body all keep the member's class as owner.
        if (f.scope == Scope::Function || f.scope == Scope::Block) {
            m_frames.push_back({Scope::Block, f.owner, {}, false});
            return;
        }
        const std::vector<size_t> stmt = f.stmt;
        const std::vector<size_t> top = topLevel(stmt);
        size_t first = 0; // after "template <...>"
        if (!top.empty() && isIdent(m_t[top[0]], "template"))
            first = 1;
        while (first < top.size() && (isPunct(m_t[top[first]], "<") || isPunct(m_t[top[first]], ">")))
            ++first;
        if (first < top.size() && (isIdent(m_t[top[first]], "namespace") || isIdent(m_t[top[first]], "inline") ||
                                   isIdent(m_t[top[first]], "extern"))) {
            m_frames.push_back({Scope::Namespace, {}, {}, false});
            return;
        }
        // Tested before the class keys, as `enum class E` holds the word "class" too.
        if (first < top.size() && isIdent(m_t[top[first]], "enum")) {
            m_frames.push_back({Scope::Block, f.owner, {}, true});
            return;
        }
        // A class body: a class key at depth 0, no "=" before it and no "("
        // after it ("struct tm *f(...) {" is a function).
        for (size_t k = first; k < top.size(); ++k) {
            const Token &t = m_t[top[k]];
            // `struct P p = {1, 2}` has a class key, but its brace is an initializer.
            if (isPunct(t, "="))
                break;
            if (isIdent(t, "class") || isIdent(t, "struct") || isIdent(t, "union")) {
                const bool call = std::any_of(top.begin() + long(k), top.end(),
                                              [&](size_t j) { return isPunct(m_t[j], "("); });
                if (!call) {
                    openClass(top, k);
                    return;
                }
                break;
            }
        }
        const Token &before = m_t[i > 0 ? i - 1 : 0];
        // "(" ... ")" before the brace at depth 0 and no "=" before the "(":
        // a function body, unless the brace is an initializer in a
        // constructor's member list ("m_x{1}").
        size_t paren = top.size();
        for (size_t k = 0; k < top.size(); ++k)
            if (isPunct(m_t[top[k]], "(")) {
                paren = k;
                break;
            }
        // `auto f = [](int a) {` has a "(" but also a "=" before it, so it is no function
        // definition. A default argument does not disturb this, because its "=" lies inside the
        // parentheses and is not in top.
        bool assigned = false;
        for (size_t k = 0; k < paren && k < top.size(); ++k)
            if (isPunct(m_t[top[k]], "="))
                assigned = true;
        if (paren < top.size() && !assigned) {
            bool initList = false;
            for (size_t k = paren; k < top.size(); ++k)
                if (isPunct(m_t[top[k]], ":"))
                    initList = true;
            // In `A::A() : m_x{1} {` the first brace follows the name m_x and is taken as an
            // initializer. close() then adds its "}" to the statement, so the second brace follows
            // "}" and is taken as the body.
            const bool memberInit = initList && i > 0 &&
                                    (before.kind == Kind::Ident || isPunct(before, ">"));
            // Inside a class body the frame already names the class. Elsewhere it has to come from
            // the qualified name, and stays empty for a plain free function.
            const std::string cls = f.scope == Scope::Class ? f.owner : qualifierOf(top, paren);
            m_frames.push_back({memberInit ? Scope::Block : Scope::Function, cls, {}, memberInit});
            if (!cls.empty())
                m_out.members.insert(cls);
            return;
        }
        // An initializer, a lambda in an initializer, an enum: part of the
        // statement around it.
        m_frames.push_back({Scope::Block, f.scope == Scope::Class ? f.owner : std::string(), {}, true});
    }

    // The class of `Class::name(`, found before the "(" at top[paren].
    std::string qualifierOf(const std::vector<size_t> &top, size_t paren) const
    {
        if (paren == 0)
            return {};
        // For `void ns::A::f(` the "(" is top[6], so k is 5 (f), top[4] is "::" and the answer is
        // top[3], A.
        size_t k = paren - 1;
        // operator==, operator(), operator<
        for (size_t j = paren; j-- > 0;) {
            if (isIdent(m_t[top[j]], "operator")) {
                k = j;
                break;
            }
            if (m_t[top[j]].kind != Kind::Punct)
                break;
        }
        if (m_t[top[k]].kind != Kind::Ident)
            return {};
        // In `A::~A(` this moves k to the "~", so that the "::" is again directly in front of it.
        if (k > 0 && isPunct(m_t[top[k - 1]], "~"))
            --k;
        if (k < 2 || !isPunct(m_t[top[k - 1]], "::"))
            return {};
        size_t q = k - 2;
        if (isPunct(m_t[top[q]], ">")) // Class<T>::name: the angle part is not top level
            return {};
        return m_t[top[q]].kind == Kind::Ident ? m_t[top[q]].text : std::string();
    }

    // Records the class with its bases and opens its frame. key is the place of "class", "struct"
    // or "union" in top.
    void openClass(const std::vector<size_t> &top, size_t key)
    {
        std::string name;
        size_t k = key + 1;
        for (; k < top.size(); ++k) {
            const Token &t = m_t[top[k]];
            if (isPunct(t, ":"))
                break;
            // The last identifier before the ":" wins, so in `class EXPORT Foo final : …` the name
            // is Foo and not the macro.
            if (t.kind == Kind::Ident && t.text != "final" && t.text != "alignas")
                name = t.text;
        }
        // Creates the entry even for a class without bases. A class met twice in the file adds to
        // the same set.
        std::set<std::string> &bases = m_out.bases[name];
        // The bases: "public A, protected ns::B<T>, virtual C".
        const std::vector<size_t> &stmt = m_frames.back().stmt;
        if (k < top.size()) {
            // top holds token indices just as stmt does, so the colon's index can be compared with
            // those of the statement.
            const size_t colon = top[k];
            std::string last;
            int angle = 0;
            // For `public ns::B<T>, virtual C` last goes from ns to B, T is passed over at angle
            // depth 1, the comma stores B, and C is stored after the loop.
            for (size_t idx : stmt) {
                if (idx <= colon)
                    continue;
                const Token &t = m_t[idx];
                if (isPunct(t, "<")) {
                    ++angle;
                } else if (isPunct(t, ">")) {
                    angle = std::max(0, angle - 1);
                } else if (angle == 0 && isPunct(t, ",")) {
                    if (!last.empty())
                        bases.insert(last);
                    last.clear();
                } else if (angle == 0 && t.kind == Kind::Ident && t.text != "public" && t.text != "protected" &&
                           t.text != "private" && t.text != "virtual") {
                    last = t.text; // the last part of a qualified name
                }
            }
            if (!last.empty())
                bases.insert(last);
        }
        m_frames.push_back({Scope::Class, name, {}, false});
        m_out.members.insert(name);
    }

    // Pops the innermost frame and settles whether the statement around it ends here. A function,
    // class or namespace body ends it without waiting for a ";".
    void close(size_t i)
    {
        if (m_frames.size() <= 1)
            return; // unbalanced: ignore
        const Frame done = m_frames.back();
        m_frames.pop_back();
        Frame &f = m_frames.back();
        if (f.scope != Scope::Namespace && f.scope != Scope::Class)
            return;
        if (done.keepsStatement)
            f.stmt.push_back(i); // "m_x{1}" or "= {...}": the statement goes on
        else
            f.stmt.clear();
    }

    std::vector<Token> m_t;
    std::vector<Frame> m_frames;
    FileScan m_out;
};

} // namespace

// Upper-case keywords count even alone, as in a statement built from pieces. In other letter cases
// the text needs the shape of a statement.
bool HoldsSql(const std::string &text)
{
    return HoldsSqlWord(text) || std::regex_search(text, SqlStatementShape());
}

bool HoldsSqlWord(const std::string &text)
{
    for (const char *word : SqlWords) {
        const size_t len = std::char_traits<char>::length(word);
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
            // "UPDATE artikel" matches, but in "UPDATED" the D after the word makes endOk false.
            // The search then goes on behind this place, as the word may stand alone later.
            const bool startOk = at == 0 || !identChar(text[at - 1]);
            const bool endOk = at + len >= text.size() || !identChar(text[at + len]);
            if (startOk && endOk)
                return true;
        }
    }
    return false;
}

// Reads the .h and .cpp files below the given folders, with their subfolders. A folder that does
// not exist is skipped without an error.
std::vector<SourceFile> ReadSources(const std::filesystem::path &root, const std::vector<std::string> &folders)
{
    std::vector<SourceFile> files;
    for (const std::string &folder : folders) {
        const std::filesystem::path dir = root / folder;
        if (!std::filesystem::exists(dir))
            continue;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            // The path is relative to root and has forward slashes on each platform, so prefixes
            // such as "app/ui/" can be compared as plain text.
            files.push_back({std::filesystem::relative(entry.path(), root).generic_string(), text.str()});
        }
    }
    // The order in which a directory is iterated is unspecified. Sorting makes the hits come out
    // in the same order on each run.
    std::sort(files.begin(), files.end(), [](const SourceFile &a, const SourceFile &b) { return a.path < b.path; });
    return files;
}

namespace {

// The hits of `pick` (a scan's literals or its recordsets) in the widget
// classes of `files` below `reportPrefix`, and in the files that hold them.
std::vector<SqlHit> findInWidgets(const std::vector<SourceFile> &files, const std::string &reportPrefix,
                                  std::vector<FileScan::Literal> FileScan::*pick)
{
    // Runs parallel to files, as scans[f] belongs to files[f]. All files are scanned, also those
    // outside reportPrefix, because a window's base class may be defined there.
    std::vector<FileScan> scans;
    std::map<std::string, std::set<std::string>> bases;
    for (const SourceFile &file : files) {
        scans.push_back(Scanner(tokenize(file.text)).run());
        for (const auto &[cls, direct] : scans.back().bases)
            bases[cls].insert(direct.begin(), direct.end());
    }
    // Answers already found, so that a base shared by many classes is followed once.
    std::map<std::string, bool> widget;
    std::set<std::string> visiting;
    // A std::function because the lambda calls itself by name.
    std::function<bool(const std::string &)> isWidget = [&](const std::string &cls) -> bool {
        if (QtWidgetClasses().count(cls))
            return true;
        if (const auto it = widget.find(cls); it != widget.end())
            return it->second;
        // Ends the recursion on a circle. As namespaces are dropped, `class Dialog : public
        // ns::Dialog` makes Dialog its own base, which would otherwise recurse without end.
        if (!visiting.insert(cls).second)
            return false;
        bool result = false;
        if (const auto it = bases.find(cls); it != bases.end())
            for (const std::string &base : it->second)
                result = result || isWidget(base);
        visiting.erase(cls);
        widget[cls] = result;
        return result;
    };
    std::vector<SqlHit> hits;
    for (size_t f = 0; f < files.size(); ++f) {
        // True when the path does not start with the prefix. An empty prefix lets all files
        // through.
        if (files[f].path.rfind(reportPrefix, 0) != 0)
            continue;
        // A file that holds a widget class's body or methods is that
        // window's own: a free function or constant there is no store.
        std::string windows;
        for (const std::string &cls : scans[f].members)
            if (isWidget(cls))
                windows += (windows.empty() ? "" : ", ") + cls;
        // The entries are in token order, so two on the same line follow each other and comparing
        // with the last hit is enough to keep just the first.
        for (const FileScan::Literal &l : scans[f].*pick) {
            // A statement run with its literal ("db.execute(\"DELETE …\")")
            // is one finding.
            if (!hits.empty() && hits.back().file == files[f].path && hits.back().line == l.line)
                continue;
            // A hit in a widget class is reported under that class. One outside any widget class
            // is reported if the file also holds a window, so a helper class beside a dialog
            // counts while the same class in a file of its own does not.
            if (!l.owner.empty() && isWidget(l.owner))
                hits.push_back({files[f].path, l.line, l.owner, l.text});
            else if (!windows.empty() && (l.owner.empty() || !isWidget(l.owner)))
                hits.push_back({files[f].path, l.line, FreeInWindowFile, l.text});
        }
    }
    return hits;
}

} // namespace

// Covers SQL literals as well as database calls, since the scanner puts both into literals.
std::vector<SqlHit> FindSqlInWidgetMethods(const std::vector<SourceFile> &files, const std::string &reportPrefix)
{
    return findInWidgets(files, reportPrefix, &FileScan::literals);
}

std::vector<SqlHit> FindRecordsetsInWindows(const std::vector<SourceFile> &files, const std::string &reportPrefix)
{
    return findInWidgets(files, reportPrefix, &FileScan::recordsets);
}

} // namespace arch
