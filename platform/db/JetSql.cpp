/*
 * Turns SQL written in the Jet dialect into text for one of two engines, the file engine or the
 * server, and holds the German text order, the LIKE matching and the number reading that go with
 * it. translate() drives the work: tokenize() cuts the statement up, buildTree() nests it by
 * parentheses, rewriteLevel() changes the tree from the innermost groups outwards, and emitNodes()
 * joins it to text again. The target engine and the table of name spellings sit in thread-local
 * variables that translate() sets and resets, so the helpers read them instead of taking
 * parameters. The rewriting steps depend on their order, because later ones look for nodes that
 * earlier ones leave behind. The clock is separate from all this: one replaceable function for the
 * whole process, guarded by a mutex.
 */
#include "platform/db/JetSql.h"
#include "platform/base/AppError.h"
#include "platform/db/Internal.h"
#include "platform/text/VbFormat.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace vtr::db {

// ---------------------------------------------------------------- clock

namespace {
std::mutex g_clockMutex;
// Empty means that the system clock is used. Read and written only with g_clockMutex held.
std::function<QDateTime()> g_clock;
} // namespace

// Replaces the clock for all threads. An empty function brings the system clock back.
void setClock(std::function<QDateTime()> clock)
{
    std::lock_guard lock(g_clockMutex);
    g_clock = std::move(clock);
}

QDateTime currentDateTime()
{
    std::lock_guard lock(g_clockMutex);
    // The function runs while the mutex is held, so it must not call setClock(), currentDateTime()
    // or clockIsSet() itself: std::mutex can't be locked twice by one thread.
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

bool clockIsSet()
{
    std::lock_guard lock(g_clockMutex);
    return bool(g_clock);
}

// ---------------------------------------------------------------- German order

namespace {

// One character in primary units (case folded, accents removed, "ß" as
// "ss") and whether it carried an accent (the tie-break).
int expandSlow(char16_t c, char16_t out[2], bool &accent)
{
    accent = false;
    // Has to come before the folding below, which maps one character to one character and so could
    // never give the two units "ss".
    if (c == 0x00DF || c == 0x1E9E) { // ß, capital ß
        out[0] = 's';
        out[1] = 's';
        // Marked as an accent so that "Maße" and "Masse", equal in their units, still get a fixed
        // order: the plain spelling first.
        accent = true;
        return 2;
    }
    QChar ch(c);
    QChar folded = ch.toCaseFolded();
    // Only canonical decompositions count as accents. Characters with a mere compatibility
    // decomposition keep their own code and sort by it.
    if (folded.decompositionTag() == QChar::Canonical) {
        const QString d = folded.decomposition();
        if (!d.isEmpty()) {
            // The base letter comes first in the decomposition and the marks after it are dropped:
            // 'Ä' folds to 'ä', which decomposes to 'a' and U+0308, so the unit is 'a' with the
            // accent flag set.
            out[0] = QChar(d.at(0)).toCaseFolded().unicode();
            accent = true;
            return 1;
        }
    }
    out[0] = folded.unicode();
    return 1;
}

// The Latin letters up to U+024F, worked out once.
struct Expansion {
    char16_t u[2];
    // How many units of `u` are in use, 1 or 2.
    qint8 n;
    bool accent;
};
// The static is filled on the first call, which C++ makes thread-safe, and the array is never
// freed, so the pointer stays valid until the process ends.
const Expansion *latinTable()
{
    static const auto table = [] {
        auto *t = new Expansion[0x250];
        for (char16_t c = 0; c < 0x250; ++c) {
            if (c < 0x80) {
                // ASCII needs no Unicode lookup: 'A' is 65, and 65 + 32 gives 97, 'a'.
                t[c] = {{(c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c, 0}, 1, false};
                continue;
            }
            Expansion e{{0, 0}, 0, false};
            e.n = qint8(expandSlow(c, e.u, e.accent));
            t[c] = e;
        }
        return t;
    }();
    return table;
}

// Gives the number of units written to `out`. Characters below U+0250 come from the table, the
// others are worked out on each call; both ways give the same result because the table is filled
// by expandSlow() above ASCII.
inline int expandChar(char16_t c, char16_t out[2], bool &accent)
{
    if (c < 0x250) {
        const Expansion &e = latinTable()[c];
        out[0] = e.u[0];
        out[1] = e.u[1];
        accent = e.accent;
        return e.n;
    }
    return expandSlow(c, out, accent);
}

// Hands out UTF-16 units one by one, so a surrogate pair arrives as two characters. The view is
// borrowed and must outlive the comparison.
struct Utf16Source {
    QStringView s;
    qsizetype i = 0;
    bool next(char16_t &c)
    {
        if (i >= s.size())
            return false;
        c = s.at(i++).unicode();
        return true;
    }
};

// UTF-8 as the engine hands it over; characters beyond the BMP compare by
// a replacement character.
struct Utf8Source {
    // Moves forward as characters are read; `end` is one past the last byte, so no terminator is
    // needed.
    const unsigned char *p;
    const unsigned char *end;
    bool next(char16_t &c)
    {
        if (p >= end)
            return false;
        const unsigned char b = *p++;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0 && p < end) {
            // Two bytes: C3 A4 gives (03 << 6) | 24 = E4 in hexadecimal, which is 'ä'.
            c = char16_t(((b & 0x1F) << 6) | (*p++ & 0x3F));
        } else if ((b & 0xF0) == 0xE0 && p + 1 < end) {
            // Three bytes: E2 82 AC gives 2000 | 80 | 2C = 20AC in hexadecimal, the euro sign. The
            // test above makes sure that both following bytes lie before `end`.
            c = char16_t(((b & 0x0F) << 12) | ((p[0] & 0x3F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else {
            // A longer, cut or stray sequence counts as one character. For F0 9F 98 80 the lead
            // byte is already consumed, the loop skips the three continuation bytes, and a single
            // U+FFFD comes out.
            while (p < end && (*p & 0xC0) == 0x80)
                ++p;
            c = 0xFFFD;
        }
        return true;
    }
};

// Turns a source of characters into a stream of primary units. Where a character expands to two
// units, such as "ß", they come out in two calls with the same accent flag, so two readers stay in
// step even when one text spells "ß" and the other "ss".
template <typename Source>
struct PrimaryReader {
    explicit PrimaryReader(Source src) : s(src) {}
    Source s;
    char16_t buf[2] = {0, 0};
    int n = 0, k = 0;
    bool accent = false;
    bool next(char16_t &u, bool &acc)
    {
        // The next character is read only when the units of the last one are used up. expandChar()
        // gives at least one unit, so after a refill there is something to return.
        if (k >= n) {
            char16_t c = 0;
            if (!s.next(c))
                return false;
            n = expandChar(c, buf, accent);
            k = 0;
        }
        u = buf[k++];
        acc = accent;
        return true;
    }
};

// Compares two texts unit by unit and gives -1, 0 or 1. The first differing unit decides at once;
// accents matter only if all units are equal. "Bär" comes before "Bars" because the text ends
// first, but after "Bar", where only the accent differs.
template <typename Source>
int compareWith(Source a, Source b)
{
    PrimaryReader<Source> ra(a), rb(b);
    int accentOrder = 0;
    for (;;) {
        char16_t ua = 0, ub = 0;
        bool aa = false, ab = false;
        const bool ha = ra.next(ua, aa);
        const bool hb = rb.next(ub, ab);
        if (!ha || !hb) {
            // One text is the beginning of the other: the shorter sorts first, whatever accents
            // were seen on the way.
            if (ha != hb)
                return ha ? 1 : -1;
            return accentOrder;
        }
        if (ua != ub)
            return ua < ub ? -1 : 1;
        // Only the first difference in accents is kept, and only whether there is one, not which:
        // 'é' and 'è' compare as equal.
        if (accentOrder == 0 && aa != ab)
            accentOrder = aa ? 1 : -1;
    }
}

} // namespace

// A result of 0 means equal in this order, not identical: texts that differ in case alone give 0
// too.
int compareGerman(QStringView a, QStringView b)
{
    return compareWith(Utf16Source{a}, Utf16Source{b});
}

namespace detail {
// The sizes are in bytes. For texts within the Basic Multilingual Plane the order is that of
// compareGerman(), since both feed the same characters to compareWith().
int compareGermanUtf8(const void *a, int na, const void *b, int nb)
{
    const auto *pa = static_cast<const unsigned char *>(a);
    const auto *pb = static_cast<const unsigned char *>(b);
    return compareWith(Utf8Source{pa, pa + na}, Utf8Source{pb, pb + nb});
}
} // namespace detail

// ---------------------------------------------------------------- LIKE

namespace {

// Folds case but keeps accents, unlike the units of the text order: for LIKE 'Ä' equals 'ä' but
// not 'a'. likeRegex() relies on the same folding.
inline char16_t foldChar(char16_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
    return QChar(c).toCaseFolded().unicode();
}

// Characters of a text: UTF-16, bytes known to be ASCII, or UTF-8 known to
// be valid and within the Basic Multilingual Plane (one UTF-16 unit per
// character, as the UTF-16 form counts them). Positions are units of the
// form; `next` is the position after the character at `i`.
struct Utf16Chars {
    QStringView s;
    qsizetype size() const { return s.size(); }
    char16_t at(qsizetype i) const { return s.at(i).unicode(); }
    qsizetype next(qsizetype i) const { return i + 1; }
};
struct AsciiChars {
    const char *p;
    qsizetype n;
    qsizetype size() const { return n; }
    char16_t at(qsizetype i) const { return char16_t(static_cast<unsigned char>(p[i])); }
    qsizetype next(qsizetype i) const { return i + 1; }
};
struct Utf8Chars {
    const unsigned char *p;
    qsizetype n;
    qsizetype size() const { return n; }
    // Reads the following bytes without a bounds check, so the text must have passed utf8Form()
    // with 0 or 1, and `i` must stand on the first byte of a character.
    char16_t at(qsizetype i) const
    {
        const unsigned c = p[i];
        if (c < 0x80)
            return char16_t(c);
        if (c < 0xE0)
            return char16_t(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
        return char16_t(((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
    }
    // The length follows from the lead byte alone. `i` must be below size(), because that byte is
    // read; callers test for the end before they step on.
    qsizetype next(qsizetype i) const
    {
        const unsigned c = p[i];
        return i + (c < 0x80 ? 1 : c < 0xE0 ? 2 : 3);
    }
};

// Matches a [...] class at p[pi] ('[' already at pi); returns the index after
// ']' or -1 when the class is not closed.
template <typename Chars>
qsizetype matchClass(const Chars &p, qsizetype pi, char16_t c, bool &matched)
{
    qsizetype j = p.next(pi);
    bool negate = false;
    // '!' negates only as the very first character of the class; later it is an ordinary member.
    if (j < p.size() && p.at(j) == u'!') {
        negate = true;
        j = p.next(j);
    }
    bool hit = false;
    bool first = true;
    const char16_t fc = foldChar(c);
    // A ']' right after '[' or "[!" is a member and doesn't close the class, so "[]a]" holds ']'
    // and 'a'.
    while (j < p.size() && (p.at(j) != u']' || first)) {
        first = false;
        // The bounds are folded like the tested character: for "[A-Z]" and 'q' the test is whether
        // 'q' lies between 'a' and 'z'.
        char16_t lo = foldChar(p.at(j));
        char16_t hi = lo;
        const qsizetype j1 = p.next(j);
        // next() may read the byte at its position, so it isn't called once j1 is at the end of
        // the pattern.
        const qsizetype j2 = j1 < p.size() ? p.next(j1) : j1;
        // A range needs a character after '-' that isn't the closing ']'. In "[a-]" the '-' is
        // therefore a plain member.
        if (j2 < p.size() && p.at(j1) == u'-' && p.at(j2) != u']') {
            hi = foldChar(p.at(j2));
            j = p.next(j2);
        } else {
            j = j1;
        }
        // A reversed range such as "[z-a]" can't be met by any character; it is no error and adds
        // nothing to the class.
        if (fc >= lo && fc <= hi)
            hit = true;
    }
    // The pattern ended before a ']'. `matched` is left as it was, so the caller must look at the
    // returned index first.
    if (j >= p.size())
        return -1;
    matched = hit != negate;
    return p.next(j);
}

// Matches the rest of the value from `vi` against the rest of the pattern from `pi`; both must be
// used up together. The loop takes one pattern element and one character at a time and calls
// itself only after a '*', so the depth is limited by the runs of '*' in the pattern. For "a*c"
// and "abc", 'a' matches, the '*' tries the positions from 1 on, and 'c' at position 2 finishes
// both.
template <typename Value, typename Pattern>
bool likeAt(const Value &v, qsizetype vi, const Pattern &p, qsizetype pi)
{
    while (pi < p.size()) {
        const char16_t pc = p.at(pi);
        if (pc == u'*') {
            // Several '*' in a row mean the same as one. Taking them together spares a nested
            // search for each.
            while (pi < p.size() && p.at(pi) == u'*')
                pi = p.next(pi);
            // A '*' at the end accepts whatever is left of the value, an empty rest too.
            if (pi == p.size())
                return true;
            const char16_t nc = p.at(pi);
            if (nc != u'?' && nc != u'#' && nc != u'[') {
                // A plain character next: only where the value has it can
                // the rest match.
                const char16_t want = foldChar(nc);
                for (qsizetype k = vi; k < v.size(); k = v.next(k))
                    if (foldChar(v.at(k)) == want && likeAt(v, k, p, pi))
                        return true;
                return false;
            }
            // A wildcard or class follows, so each position is tried, the end of the value
            // included. The test for the end stands before the step because next() must not be
            // called there.
            for (qsizetype k = vi;; k = v.next(k)) {
                if (likeAt(v, k, p, pi))
                    return true;
                if (k >= v.size())
                    return false;
            }
        }
        // The value is used up but the pattern isn't. Only '*' can stand for nothing, and it was
        // dealt with above.
        if (vi >= v.size())
            return false;
        const char16_t vc = v.at(vi);
        if (pc == u'?') {
            pi = p.next(pi);
        } else if (pc == u'#') {
            // Only the ASCII digits count, which likeRegex() mirrors with "[0-9]".
            if (!(vc >= '0' && vc <= '9'))
                return false;
            pi = p.next(pi);
        } else if (pc == u'[') {
            bool matched = false;
            const qsizetype after = matchClass(p, pi, vc, matched);
            if (after < 0) { // an unclosed '[' stands for itself
                if (vc != u'[')
                    return false;
                pi = p.next(pi);
            } else {
                if (!matched)
                    return false;
                pi = after;
            }
        } else {
            if (foldChar(pc) != foldChar(vc))
                return false;
            pi = p.next(pi);
        }
        vi = v.next(vi);
    }
    // The pattern has to cover the whole value: "ab" doesn't match "abc".
    return vi == v.size();
}

} // namespace

// Matches without regard to case and over the whole value. An empty pattern matches only an empty
// value.
bool jetLike(QStringView value, QStringView pattern)
{
    return likeAt(Utf16Chars{value}, 0, Utf16Chars{pattern}, 0);
}

namespace detail {

// The pairs (character, folded form) of the characters that folding changes, in ascending order of
// the character. Worked out on first use by running through the Basic Multilingual Plane and then
// kept, so likeRegex() can go through them for each class and letter.
const QList<std::pair<char16_t, char16_t>> &likeFoldedCharacters()
{
    static const QList<std::pair<char16_t, char16_t>> pairs = [] {
        QList<std::pair<char16_t, char16_t>> out;
        // The counter is wider than 16 bits because a char16_t would wrap to 0 after FFFF and the
        // loop would never end.
        for (char32_t c = 1; c < 0x10000; ++c) {
            // Surrogate halves are no characters on their own and have no case.
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const char16_t f = foldChar(char16_t(c));
            if (f != c)
                out.append({char16_t(c), f});
        }
        return out;
    }();
    return pairs;
}

namespace {

// A character of the regular expression: ASCII punctuation escaped.
void regexChar(QString &out, char16_t c)
{
    // Letters and digits must stay bare, because a backslash before them can have a meaning of its
    // own in a regular expression, as in \d.
    if (c < 0x80 && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
        out += u'\\';
    out += QChar(c);
}

// The characters that fold to `f`, `f` included, in code order.
QList<char16_t> foldClass(char16_t f)
{
    // For 'k' this gives 'K', 'k' and the Kelvin sign U+212A, which folds to 'k' too. `f` has to
    // be put in by hand, since a character that folds to itself isn't in the pair list.
    QList<char16_t> members{f};
    for (const auto &[c, fold] : likeFoldedCharacters())
        if (fold == f)
            members.append(c);
    std::sort(members.begin(), members.end());
    return members;
}

} // namespace

// Writes a LIKE pattern as an anchored regular expression with the meaning likeAt() gives it. Case
// is spelled out in the expression instead of being left to a flag, so the folding stays that of
// foldChar(): "a?c*" becomes "^[Aa].[Cc].*$". A change to the rules of likeAt() or matchClass()
// has to be made here as well.
QString likeRegex(const QString &pattern)
{
    QString out = QStringLiteral("^");
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = pattern.at(i).unicode();
        if (c == u'*') {
            while (i < n && pattern.at(i) == u'*')
                ++i;
            out += QStringLiteral(".*");
            continue;
        }
        if (c == u'?') {
            out += u'.';
            ++i;
            continue;
        }
        if (c == u'#') {
            out += QStringLiteral("[0-9]");
            ++i;
            continue;
        }
        if (c == u'[') {
            // As matchClass reads it; an unclosed '[' stands for itself.
            qsizetype j = i + 1;
            bool negate = false;
            if (j < n && pattern.at(j) == u'!') {
                negate = true;
                ++j;
            }
            QList<std::pair<char16_t, char16_t>> ranges;
            bool first = true;
            while (j < n && (pattern.at(j) != u']' || first)) {
                first = false;
                const char16_t lo = foldChar(pattern.at(j).unicode());
                char16_t hi = lo;
                if (j + 2 < n && pattern.at(j + 1) == u'-' && pattern.at(j + 2) != u']') {
                    hi = foldChar(pattern.at(j + 2).unicode());
                    j += 3;
                } else {
                    ++j;
                }
                // A reversed range is dropped, since regular expressions refuse one, while in
                // matchClass() it just matches nothing.
                if (lo <= hi)
                    ranges.append({lo, hi});
            }
            // Only the '[' is written and the scan goes on right behind it, so what follows is
            // read as pattern again: "[a" becomes "\[[Aa]".
            if (j >= n) {
                regexChar(out, u'[');
                ++i;
                continue;
            }
            i = j + 1;
            // Tests a character as it stands against the folded bounds, which is what the finished
            // regular expression would do with the bare ranges.
            const auto inRanges = [&](char16_t x) {
                for (const auto &[lo, hi] : ranges)
                    if (x >= lo && x <= hi)
                        return true;
                return false;
            };
            // Characters inside the ranges that fold out of them, and
            // characters outside that fold into them.
            QString excluded, included;
            // matchClass() folds the tested character first, a regular expression doesn't; the two
            // lists make up for this. For "[a-c]", 'A', 'B' and 'C' lie outside the range but fold
            // into it, so they are included. For "[ -a]", the letters 'B' to 'Z' lie inside but
            // fold to 'b' to 'z' beyond it, so they are excluded.
            for (const auto &[x, f] : likeFoldedCharacters()) {
                const bool inside = inRanges(x), folded = inRanges(f);
                if (inside && !folded)
                    regexChar(excluded, x);
                else if (!inside && folded)
                    regexChar(included, x);
            }
            QString set;
            for (const auto &[lo, hi] : ranges) {
                regexChar(set, lo);
                if (hi != lo) {
                    set += u'-';
                    regexChar(set, hi);
                }
            }
            QString one; // one character of the class
            // The lookahead for the excluded characters consumes nothing, so the set behind it
            // still takes exactly one character. "[a-c]" ends up as "(?:[a-c]|[ABC])".
            if (!set.isEmpty()) {
                one = QStringLiteral("[%1]").arg(set);
                if (!excluded.isEmpty())
                    one = QStringLiteral("(?![%1])").arg(excluded) + one;
                // Both texts go in through one arg() call, which replaces in a single pass. With
                // chained calls, a "%1" that comes from the pattern itself could be taken for a
                // place to fill.
                if (!included.isEmpty())
                    one = QStringLiteral("(?:%1|[%2])").arg(one, included);
            } else if (!included.isEmpty()) {
                one = QStringLiteral("[%1]").arg(included);
            }
            // With no usable range, as in "[z-a]", the class can't match, and "(?!.)." asks for a
            // character where there must be none; negated, it takes any one character. Otherwise
            // the negation is a plain "[^...]" if no corrections were needed, or a lookahead
            // before '.': "[!a-c]" becomes "(?!(?:[a-c]|[ABC]))."
            if (!negate)
                out += one.isEmpty() ? QStringLiteral("(?!.).") : one;
            else if (one.isEmpty())
                out += u'.';
            else if (excluded.isEmpty() && included.isEmpty())
                out += QStringLiteral("[^%1]").arg(set);
            else
                out += QStringLiteral("(?!%1).").arg(one);
            continue;
        }
        // A character without other case forms stands for itself, escaped if need be; one with
        // such forms becomes a set of them, so 'x' gives "[Xx]".
        const QList<char16_t> members = foldClass(foldChar(c));
        if (members.size() == 1) {
            regexChar(out, c);
        } else {
            out += u'[';
            for (char16_t m : members)
                regexChar(out, m);
            out += u']';
        }
        ++i;
    }
    out += u'$';
    return out;
}

// Matches directly on the bytes, without building a QString. Value and pattern must both be plain
// ASCII, as each byte is taken for one character.
bool jetLikeAscii(const char *value, qsizetype valueSize, const char *pattern, qsizetype patternSize)
{
    return likeAt(AsciiChars{value, valueSize}, 0, AsciiChars{pattern, patternSize}, 0);
}

// Tells which matcher fits a text: 0 for plain ASCII (an empty text too), 1 for valid UTF-8 within
// the Basic Multilingual Plane, 2 for anything else. Utf8Chars may be used only on 0 and 1, since
// it reads continuation bytes unchecked.
int utf8Form(const unsigned char *s, qsizetype n)
{
    int form = 0;
    for (qsizetype i = 0; i < n;) {
        const unsigned c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        form = 1;
        // Tests that a following byte exists and lies in the given range. The narrower ranges
        // below matter: after E0 it starts at A0, which keeps out overlong forms, and after ED it
        // stops at 9F, which keeps out the surrogates from U+D800 on.
        const auto cont = [&](qsizetype k, unsigned lo, unsigned hi) { return k < n && s[k] >= lo && s[k] <= hi; };
        // Lead bytes C0 and C1 are left out because they could only start an overlong form of an
        // ASCII character.
        if (c >= 0xC2 && c <= 0xDF && cont(i + 1, 0x80, 0xBF)) {
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF && cont(i + 1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF)
                   && cont(i + 2, 0x80, 0xBF)) {
            i += 3;
        } else {
            return 2; // beyond the plane, or not valid
        }
    }
    return form;
}

// The value may hold characters of up to three bytes, if utf8Form() gave 0 or 1 for it; the
// pattern must be plain ASCII. Sizes are in bytes.
bool jetLikeUtf8(const char *value, qsizetype valueSize, const char *pattern, qsizetype patternSize)
{
    return likeAt(Utf8Chars{reinterpret_cast<const unsigned char *>(value), valueSize}, 0,
                  AsciiChars{pattern, patternSize}, 0);
}
} // namespace detail

// ---------------------------------------------------------------- numbers

namespace detail {

// Leaves `value` untouched when the text is no number, so look at the result before using it.
bool parseLocaleNumber(QStringView text, double &value)
{
    const std::optional<double> v = text::parseGermanNumber(text.toString());
    if (v)
        value = *v;
    return v.has_value();
}

// Reads the number at the start of a text, in the manner of Val: blanks are dropped wherever they
// stand, and reading stops at the first character that doesn't fit. "12 3abc" gives 123. Only '.'
// is a decimal sign, so "1,5" gives 1. A text without a number gives 0, not an error.
double val(QStringView text)
{
    QString s;
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            s += c;
    // Hexadecimal: "&H1F" gives 31. Reading ends at the first character that is no hexadecimal
    // digit.
    if (s.size() > 2 && s.at(0) == u'&' && (s.at(1) == u'H' || s.at(1) == u'h')) {
        qsizetype j = 2;
        // isxdigit() takes only values of an unsigned char, so a character beyond ASCII is
        // replaced by 'g', which is no hexadecimal digit and ends the loop.
        while (j < s.size() && isxdigit(s.at(j).unicode() < 0x80 ? s.at(j).toLatin1() : 'g'))
            ++j;
        return double(s.mid(2, j - 2).toLongLong(nullptr, 16));
    }
    qsizetype j = 0;
    if (j < s.size() && (s.at(j) == u'+' || s.at(j) == u'-'))
        ++j;
    bool dot = false, digit = false;
    while (j < s.size()) {
        const QChar c = s.at(j);
        if (c.unicode() < 0x80 && c.isDigit()) {
            digit = true;
        } else if (c == u'.' && !dot) {
            dot = true;
        } else {
            break;
        }
        ++j;
    }
    // A lone sign or a lone '.' is no number.
    if (!digit)
        return 0;
    if (j < s.size() && (s.at(j) == u'E' || s.at(j) == u'e' || s.at(j) == u'D' || s.at(j) == u'd')) {
        qsizetype k = j + 1;
        if (k < s.size() && (s.at(k) == u'+' || s.at(k) == u'-'))
            ++k;
        const qsizetype ds = k;
        while (k < s.size() && s.at(k).unicode() < 0x80 && s.at(k).isDigit())
            ++k;
        // Without a digit behind it the letter belongs to the text that follows: "3E" gives 3.
        if (k > ds) {
            QString num = s.left(j) + u'e' + s.mid(j + 1, k - j - 1);
            return num.toDouble();
        }
    }
    return s.left(j).toDouble();
}

QString numberText(double value)
{
    return text::vbFormat(QVariant(value));
}

} // namespace detail

// ---------------------------------------------------------------- tokenizer

namespace detail {
namespace {

// One piece of the statement. emitNodes() writes `text` as it stands, so the rewriting steps
// change a statement by changing this text. Word also carries ready-made pieces that a step puts
// in, such as " LIMIT 5"; with their blanks these don't equal a bare keyword, so isWord() doesn't
// find them.
struct Tok {
    enum Kind { Space, Word, Bracket, Str, Num, Param, Op } kind;
    QString text;
    QString written = {}; // a name on the server: as the statement wrote it
};

// The engine the statement being translated is for, and (on the server)
// where the names it writes are recorded.
thread_local SqlTarget t_target = SqlTarget::File;
// Borrowed from the TranslateInfo of the running translate() call and null while translating for
// the file, so test it before use.
thread_local QHash<QString, QString> *t_labels = nullptr;
inline bool server()
{
    return t_target == SqlTarget::Server;
}

// Ends the translation with an exception; the callers go on as if the tested condition held. The
// destructor in translate() resets the thread-local state on this way out too.
[[noreturn]] void badSql(const QString &what)
{
    throw AppError(err::SqlExpression, QStringLiteral("vtr_db"),
                   QStringLiteral("Syntax error in query expression: %1").arg(what));
}

// Doubles the quotes inside: it's becomes 'it''s'.
QString sqlQuote(QStringView s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += u'\'';
    for (QChar c : s) {
        if (c == u'\'')
            out += u'\'';
        out += c;
    }
    out += u'\'';
    return out;
}

// "#3/1/2005#", "#03/01/2005 14:30:00#", "#2005-03-01#", "#14:30#"
QString dateLiteral(const QString &inner)
{
    const QString t = inner.trimmed();
    QDate date;
    QTime time;
    QString rest = t;
    const qsizetype sp = t.indexOf(u' ');
    QString datePart = t, timePart;
    // A ':' shows that there is a time. With a blank, what stands before it is the date; without
    // one the whole text is the time. Without a ':' the whole text is a date.
    if (t.contains(u':')) {
        if (sp >= 0) {
            datePart = t.left(sp);
            timePart = t.mid(sp + 1).trimmed();
        } else {
            datePart.clear();
            timePart = t;
        }
    }
    if (!datePart.isEmpty()) {
        const QStringList us = datePart.split(u'/');
        const QStringList iso = datePart.split(u'-');
        // With slashes the month comes first, whatever the locale: 3/1/2005 is the first of March
        // and becomes '2005-03-01'.
        if (us.size() == 3) {
            int y = us[2].toInt();
            // Two-digit years below 30 belong to this century, the others to the last: 29 gives
            // 2029, 30 gives 1930.
            if (us[2].size() <= 2)
                y += y < 30 ? 2000 : 1900;
            date = QDate(y, us[0].toInt(), us[1].toInt());
        } else if (iso.size() == 3) {
            date = QDate(iso[0].toInt(), iso[1].toInt(), iso[2].toInt());
        }
        if (!date.isValid())
            badSql(QStringLiteral("date literal"));
    }
    if (!timePart.isEmpty()) {
        QString tp = timePart.toUpper();
        bool pm = tp.endsWith(QLatin1String("PM"));
        bool am = tp.endsWith(QLatin1String("AM"));
        if (pm || am)
            tp = tp.left(tp.size() - 2).trimmed();
        const QStringList parts = tp.split(u':');
        // value() gives an empty text for a part that isn't there, so missing seconds read as 0.
        // Hours and minutes are both required, which the test of parts.size() below sees to.
        int h = parts.value(0).toInt(), m = parts.value(1).toInt(), s = parts.value(2).toInt();
        // On the 12-hour clock 12 is the odd one: 12 PM stays 12, 12 AM becomes 0, and 2 PM
        // becomes 14.
        if (pm && h < 12)
            h += 12;
        if (am && h == 12)
            h = 0;
        time = QTime(h, m, s);
        if (!time.isValid() || parts.size() < 2)
            badSql(QStringLiteral("time literal"));
    }
    if (date.isValid() && time == QTime(0, 0)) // midnight is the plain date, as it is stored
        return sqlQuote(date.toString(QStringLiteral("yyyy-MM-dd")));
    if (date.isValid() && time.isValid())
        return sqlQuote(date.toString(QStringLiteral("yyyy-MM-dd")) + u' '
                        + time.toString(QStringLiteral("HH:mm:ss")));
    if (date.isValid())
        return sqlQuote(date.toString(QStringLiteral("yyyy-MM-dd")));
    return sqlQuote(time.toString(QStringLiteral("HH:mm:ss")));
}

// isLetter() covers more than ASCII, so a name such as Straße is one word without brackets.
inline bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_';
}
inline bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Cuts the statement into tokens and keeps the blanks as tokens of their own, so that the
// translated text is spaced as it was written. Parentheses come out as operators for buildTree().
// An unclosed text, name or date ends in badSql().
QList<Tok> tokenize(const QString &sql)
{
    QList<Tok> out;
    int params = 0;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && sql.at(i).isSpace())
                ++i;
            out.append({Tok::Space, sql.mid(start, i - start)});
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(sql.at(i)))
                ++i;
            out.append({Tok::Word, sql.mid(start, i - start)});
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql.at(i + 1).isDigit())) {
            while (i < n && (sql.at(i).isDigit() || sql.at(i) == u'.'))
                ++i;
            // The exponent belongs to the number only if a digit follows; otherwise the 'e' is
            // left to start a word.
            if (i < n && (sql.at(i) == u'e' || sql.at(i) == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (sql.at(j) == u'+' || sql.at(j) == u'-'))
                    ++j;
                if (j < n && sql.at(j).isDigit()) {
                    i = j;
                    while (i < n && sql.at(i).isDigit())
                        ++i;
                }
            }
            out.append({Tok::Num, sql.mid(start, i - start)});
        } else if (c == u'\'' || c == u'"') {
            QString value;
            ++i;
            bool closed = false;
            while (i < n) {
                // A doubled quote inside the text stands for one quote; a single one closes it.
                if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c) {
                        value += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += sql.at(i++);
            }
            if (!closed)
                badSql(QStringLiteral("unterminated string"));
            // Text in double quotes is written anew in single quotes, since standard SQL reads
            // double quotes as a name. "a""b" becomes 'a"b'. From here on each Str token is in
            // single quotes, which literalText() and likeRange() build on.
            out.append({Tok::Str, c == u'\'' ? sql.mid(start, i - start) : sqlQuote(value)});
        } else if (c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? u']' : u'`';
            const qsizetype end = sql.indexOf(close, i + 1);
            if (end < 0)
                badSql(QStringLiteral("unterminated name"));
            i = end + 1;
            // The token keeps its brackets or backquotes. They keep the name from being taken for
            // a keyword or a function in the later steps.
            out.append({Tok::Bracket, sql.mid(start, i - start)});
        } else if (c == u'#') {
            const qsizetype end = sql.indexOf(u'#', i + 1);
            if (end < 0)
                badSql(QStringLiteral("unterminated date"));
            out.append({Tok::Str, dateLiteral(sql.mid(i + 1, end - i - 1))});
            i = end + 1;
        } else if (c == u'?') {
            ++i;
            ++params;
            // The server's placeholders are numbered in the order of the question marks, so the
            // caller binds the values in the same order for both engines.
            out.append({Tok::Param, server() ? QStringLiteral("$%1").arg(params) : QStringLiteral("?")});
        } else {
            // Pairs are tried before single characters; otherwise "<>" would fall apart into '<'
            // and '>' and the later comparisons with "<>" would miss it.
            static const char *two[] = {"<>", "<=", ">=", "!=", "||", "==", nullptr};
            bool done = false;
            for (int k = 0; two[k]; ++k) {
                if (i + 1 < n && sql.at(i) == QLatin1Char(two[k][0]) && sql.at(i + 1) == QLatin1Char(two[k][1])) {
                    out.append({Tok::Op, sql.mid(i, 2)});
                    i += 2;
                    done = true;
                    break;
                }
            }
            if (!done) {
                out.append({Tok::Op, QString(c)});
                ++i;
            }
        }
    }
    return out;
}

// A token or a parenthesised group.
struct Node {
    Tok tok{Tok::Op, {}};
    bool group = false;
    // Filled only for a group. The parentheses aren't among them; emitNodes() writes them around
    // the children.
    QList<Node> kids;
};

// `i` is shared by the whole recursion: a nested call reads up to and including its ')' and the
// caller goes on behind it.
QList<Node> buildTree(const QList<Tok> &toks, qsizetype &i, bool nested)
{
    QList<Node> out;
    while (i < toks.size()) {
        const Tok &t = toks.at(i);
        if (t.kind == Tok::Op && t.text == u"(") {
            ++i;
            Node g;
            g.group = true;
            g.kids = buildTree(toks, i, true);
            out.append(std::move(g));
            continue;
        }
        // Only a nested call takes ')' as its end. At the top level a ')' without a partner stays
        // in the list as an ordinary operator.
        if (t.kind == Tok::Op && t.text == u")" && nested) {
            ++i;
            return out;
        }
        out.append(Node{t, false, {}});
        ++i;
    }
    return out;
}

bool isWord(const Node &n, const char *w)
{
    return !n.group && n.tok.kind == Tok::Word && n.tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}
bool isOp(const Node &n, const char *op)
{
    return !n.group && n.tok.kind == Tok::Op && n.tok.text == QLatin1String(op);
}

// In lower case, as they are looked up. rewriteLevel() renames a listed word before '(' to jet_ or
// vtr. plus the name, so a function added here must exist under that name on both engines.
const QSet<QString> &jetFunctionNames()
{
    static const QSet<QString> names = {
        QStringLiteral("clng"),  QStringLiteral("cint"),      QStringLiteral("cdbl"),  QStringLiteral("cstr"),
        QStringLiteral("ccur"),  QStringLiteral("isnumeric"), QStringLiteral("len"),   QStringLiteral("val"),
        QStringLiteral("mid"),   QStringLiteral("left"),      QStringLiteral("right"), QStringLiteral("trim"),
        QStringLiteral("ltrim"), QStringLiteral("rtrim"),     QStringLiteral("ucase"), QStringLiteral("lcase"),
        QStringLiteral("instr"), QStringLiteral("iif"),       QStringLiteral("nz"),    QStringLiteral("format"),
        QStringLiteral("now"),   QStringLiteral("date"),      QStringLiteral("time"),  QStringLiteral("year"),
        QStringLiteral("month"), QStringLiteral("day"),       QStringLiteral("abs"),   QStringLiteral("int"),
        QStringLiteral("round"), QStringLiteral("dateadd"),   QStringLiteral("datediff"), QStringLiteral("datepart"),
    };
    return names;
}

// Keywords, in lower case, that can't be part of an operand. They end a '&' chain, stop the
// operand search through isPrimary() and, apart from a few, count as looser than a comparison. A
// word added here changes all three.
const QSet<QString> &concatBoundaries()
{
    static const QSet<QString> words = {
        QStringLiteral("select"), QStringLiteral("from"),   QStringLiteral("where"),   QStringLiteral("and"),
        QStringLiteral("or"),     QStringLiteral("not"),    QStringLiteral("as"),      QStringLiteral("on"),
        QStringLiteral("by"),     QStringLiteral("having"), QStringLiteral("then"),    QStringLiteral("else"),
        QStringLiteral("when"),   QStringLiteral("case"),   QStringLiteral("end"),     QStringLiteral("like"),
        QStringLiteral("is"),     QStringLiteral("in"),     QStringLiteral("between"), QStringLiteral("set"),
        QStringLiteral("values"), QStringLiteral("asc"),    QStringLiteral("desc"),    QStringLiteral("join"),
        QStringLiteral("distinct"), QStringLiteral("order"), QStringLiteral("group"),  QStringLiteral("union"),
        QStringLiteral("all"),    QStringLiteral("limit"),  QStringLiteral("into"),    QStringLiteral("update"),
        QStringLiteral("xor"),    QStringLiteral("eqv"),
    };
    return words;
}

// Arithmetic operators are left out on purpose of precedence: '&' binds looser than they do, so "a
// + b & c" joins the sum with c.
bool isConcatBoundary(const Node &n)
{
    if (n.group)
        return false;
    if (n.tok.kind == Tok::Word)
        return concatBoundaries().contains(n.tok.text.toLower());
    if (n.tok.kind == Tok::Op) {
        static const QSet<QString> ops = {QStringLiteral(","), QStringLiteral("="),  QStringLiteral("<"),
                                          QStringLiteral(">"), QStringLiteral("<>"), QStringLiteral("<="),
                                          QStringLiteral(">="), QStringLiteral("!="), QStringLiteral(";"),
                                          QStringLiteral("==")};
        return ops.contains(n.tok.text);
    }
    return false;
}

void emitNodes(const QList<Node> &nodes, QString &out);

// Looks at nodes[from, to) and, for a group in that range, at everything inside it.
bool hasParam(const QList<Node> &nodes, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        const Node &n = nodes.at(i);
        if (n.group ? hasParam(n.kids, 0, n.kids.size()) : n.tok.kind == Tok::Param)
            return true;
    }
    return false;
}

// True also for tokens that a step has blanked out: these become Space with an empty text, so the
// indexes of the other nodes don't shift.
bool isSpace(const Node &n)
{
    return !n.group && n.tok.kind == Tok::Space;
}

// A node that can stand as (part of) an operand: a group, a number, text,
// a name, a parameter; not a keyword and not an operator.
bool isPrimary(const Node &n)
{
    if (n.group)
        return true;
    switch (n.tok.kind) {
    case Tok::Num:
    case Tok::Str:
    case Tok::Bracket:
    case Tok::Param: return true;
    // Mod is written as a word but is an operator, and it isn't in concatBoundaries(), so it has
    // to be ruled out here.
    case Tok::Word:
        return !concatBoundaries().contains(n.tok.text.toLower()) && n.tok.text.compare(QLatin1String("mod"), Qt::CaseInsensitive) != 0;
    default: return false;
    }
}

// '/' as the engine writes it: always a division with a fraction.
const char *divisionOp()
{
    // The factor 1.0 forces a fraction: 7 / 2 becomes 7 * 1.0 / 2, which is 3.5 and not 3. The
    // whole text is one operator token, and bindsTighter() recognises it by exactly this spelling.
    return server() ? "* 1.0::float8 /" : "* 1.0 /";
}

// Looks for the rewritten division, not for '/', so '/' must have been replaced before a chain of
// factors is followed.
bool bindsTighter(const Node &n)
{
    return isOp(n, divisionOp()) || isOp(n, "*") || isOp(n, "^");
}

// Index of the first node of the operand that ends just before `at`.
qsizetype operandStart(const QList<Node> &nodes, qsizetype at)
{
    qsizetype k = at - 1;
    qsizetype start = -1;
    for (;;) {
        while (k >= 0 && isSpace(nodes[k]))
            --k;
        if (k < 0 || !isPrimary(nodes[k]))
            return start;
        // one term: name.name, a function's name before its arguments
        start = k--;
        while (k >= 0) {
            // A word in front of a group is the name of the function that the group holds the
            // arguments for, so both move together.
            if (nodes[start].group && !nodes[k].group && nodes[k].tok.kind == Tok::Word && isPrimary(nodes[k])) {
                start = k--;
            } else if (isOp(nodes[k], ".") && k > 0 && isPrimary(nodes[k - 1])) {
                start = k - 1;
                k -= 2;
            } else {
                break;
            }
        }
        qsizetype j = k;
        while (j >= 0 && isSpace(nodes[j]))
            --j;
        // After a '=' or at the start of the level, '-' is a sign and belongs to the operand, as
        // in "a = -7 Mod 3". In "5 - 7 Mod 3" a value stands before it, so it is a subtraction,
        // and the operand is just 7.
        if (j >= 0 && (isOp(nodes[j], "-") || isOp(nodes[j], "+"))) {
            qsizetype before = j - 1;
            while (before >= 0 && isSpace(nodes[before]))
                --before;
            if (before < 0 || !isPrimary(nodes[before])) // a sign, not a subtraction
                return j;
        }
        if (j < 0 || !bindsTighter(nodes[j]))
            return start;
        k = j - 1;
    }
}

// Index one past the last node of the operand that starts after `at`.
// With `oneTerm`, only the term right after `at` (no '*', '/', '^' chain).
qsizetype operandEnd(const QList<Node> &nodes, qsizetype at, bool oneTerm = false)
{
    qsizetype k = at + 1;
    qsizetype end = -1;
    for (;;) {
        while (k < nodes.size() && isSpace(nodes[k]))
            ++k;
        // Signs in front of the term belong to it, several in a row too.
        while (k < nodes.size() && (isOp(nodes[k], "-") || isOp(nodes[k], "+"))) {
            ++k;
            while (k < nodes.size() && isSpace(nodes[k]))
                ++k;
        }
        // Nothing usable follows: the end found so far is given, or -1 if there wasn't a single
        // term.
        if (k >= nodes.size() || !isPrimary(nodes[k]))
            return end;
        end = ++k;
        for (;;) {
            qsizetype j = k;
            while (j < nodes.size() && isSpace(nodes[j]))
                ++j;
            // Blanks between a function's name and its '(' are allowed here.
            if (j < nodes.size() && nodes[j].group && !nodes[end - 1].group && nodes[end - 1].tok.kind == Tok::Word) {
                end = k = j + 1; // a function's arguments
            } else if (k + 1 < nodes.size() && isOp(nodes[k], ".") && isPrimary(nodes[k + 1])) {
                end = k = k + 2;
            } else {
                break;
            }
        }
        // Used for a divisor: in "a / b * c" only b is divided by, and c must stay outside.
        if (oneTerm)
            return end;
        qsizetype j = k;
        while (j < nodes.size() && isSpace(nodes[j]))
            ++j;
        if (j >= nodes.size() || !bindsTighter(nodes[j]))
            return end;
        k = j + 1;
    }
}

// "a <op> b" -> "fn(a, b)", left to right; `op` is an operator or a word.
void rewriteWholeNumberOps(QList<Node> &nodes, const char *op, const char *fn)
{
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (!(isOp(nodes[i], op) || isWord(nodes[i], op)))
            continue;
        // Both operands are found before anything is changed. The left one starts at `a`, the
        // right one ends before `b`, and the nodes between them become the two arguments.
        const qsizetype a = operandStart(nodes, i), b = operandEnd(nodes, i);
        if (a < 0 || b < 0)
            badSql(QStringLiteral("operand"));
        Node args;
        args.group = true;
        args.kids = nodes.mid(a, i - a);
        args.kids.append(Node{{Tok::Op, QStringLiteral(",")}, false, {}});
        args.kids.append(nodes.mid(i + 1, b - i - 1));
        nodes.remove(a, b - a);
        nodes.insert(a, Node{{Tok::Word, QString::fromLatin1(fn)}, false, {}});
        nodes.insert(a + 1, std::move(args));
        i = a + 1;
    }
}

// The text of a string literal token without its quotes.
QString literalText(const QString &tok)
{
    const QChar q = tok.at(0);
    QString out;
    for (qsizetype i = 1; i + 1 < tok.size(); ++i) {
        out += tok.at(i);
        // Skips the second of two doubled quotes. The bound on the size keeps the closing quote
        // from being taken for half of a pair.
        if (tok.at(i) == q && i + 2 < tok.size() && tok.at(i + 1) == q)
            ++i;
    }
    return out;
}

// The bounds in the text order of every value a LIKE pattern can match
// through its literal start: [lo, hi). Empty when the pattern has no usable
// start: no literal characters before the first wildcard, a start outside
// the plain characters, or one that a number's text could begin with (a
// number column would compare it as a number).
bool likeRange(const QString &pattern, QString &lo, QString &hi)
{
    lo.clear();
    for (const QChar c : pattern) {
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            break;
        char16_t units[2];
        bool accent = false;
        // The bounds are built in the units of the text order, since that is the order they are
        // compared in. An accented letter gives its base letter, which makes the range wider than
        // the pattern but never narrower; the LIKE itself still sorts out the rest.
        const int n = expandChar(c.unicode(), units, accent);
        for (int k = 0; k < n; ++k) {
            if (units[k] < 0x20 || units[k] > 0x7E)
                return false;
            lo += QChar(units[k]);
        }
    }
    if (lo.isEmpty())
        return false;
    const char16_t first = lo.at(0).unicode();
    if ((first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.' || first == ' '
        || first == 'i' || first == 'n')
        return false;
    hi = lo;
    // The last unit goes up by one: "abc" gives "abd", and a 'z' gives '{'. The check above allows
    // no unit beyond 7E, so this can't overflow.
    hi[hi.size() - 1] = QChar(char16_t(hi.back().unicode() + 1));
    return true;
}

void rewriteServerLikes(QList<Node> &nodes);

// A comma, ';' or a keyword that binds looser than a comparison (AND, OR,
// NOT, WHERE, ORDER, ...), so that a comparison next to it stands alone.
bool looserThanComparison(const Node &n)
{
    if (isOp(n, ",") || isOp(n, ";"))
        return true;
    if (n.group || n.tok.kind != Tok::Word)
        return false;
    const QString w = n.tok.text.toLower();
    // These five words stand inside a comparison or name its result, so they don't set it apart.
    return concatBoundaries().contains(w) && w != u"like" && w != u"is" && w != u"in" && w != u"between"
           && w != u"as";
}

// "column LIKE 'abc*'" also says "column >= 'abc' AND column < 'abd'" in
// the text order, which an index on the column answers; the LIKE stays and
// decides, so the rows are the same.
void rewritePrefixLikes(QList<Node> &nodes)
{
    // Moves over blanks in either direction. The result can be -1 or nodes.size(), so callers test
    // it before using it as an index.
    const auto significant = [&](qsizetype k, int step) {
        while (k >= 0 && k < nodes.size() && isSpace(nodes[k]))
            k += step;
        return k;
    };
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (!isWord(nodes[i], "like"))
            continue;
        const qsizetype pat = significant(i + 1, 1);
        // The bounds must be known now, so a parameter or an expression as pattern is left alone.
        if (pat >= nodes.size() || nodes[pat].group || nodes[pat].tok.kind != Tok::Str)
            continue;
        const qsizetype after = significant(pat + 1, 1);
        // Something that binds tighter follows, so the text is only the first part of the pattern
        // or of a longer expression, and no range can be drawn from it.
        if (after < nodes.size() && !looserThanComparison(nodes[after]))
            continue;
        // A plain column: name or table.name.
        qsizetype col = significant(i - 1, -1);
        const auto isName = [&](qsizetype k) {
            return k >= 0 && !nodes[k].group
                   && (nodes[k].tok.kind == Tok::Bracket
                       || (nodes[k].tok.kind == Tok::Word && isPrimary(nodes[k])));
        };
        // This also passes over "column NOT LIKE": the node before LIKE is then the keyword NOT,
        // which isn't a name.
        if (!isName(col))
            continue;
        if (col >= 2 && isOp(nodes[col - 1], ".") && isName(col - 2))
            col -= 2;
        const qsizetype before = significant(col - 1, -1);
        // Here the name is only the tail of a larger expression, as in "a + b LIKE 'x*'", and a
        // range on b alone would be wrong.
        if (before >= 0 && !looserThanComparison(nodes[before]))
            continue;
        QString lo, hi;
        if (!likeRange(literalText(nodes[pat].tok.text), lo, hi))
            continue;
        QString column;
        emitNodes(nodes.mid(col, i - col), column);
        column = column.trimmed();
        Node range;
        // The parentheses keep the three conditions together, so that a NOT in front or an OR
        // beside them applies to the whole.
        range.group = true;
        range.kids = nodes.mid(col, pat + 1 - col);
        if (server()) {
            // In the server's collation every character sorts before U+FFFF.
            hi = lo + QChar(0xFFFF);
            // The LIKE moves into a new group, and groups were dealt with before this level. The
            // later pass over this level doesn't look into them, so it has to be translated here.
            rewriteServerLikes(range.kids);
        }
        // The added conditions go in as one ready-made piece of text. All four values are filled
        // in by one arg() call, so a '%' in the pattern's text isn't taken for a place to fill.
        range.kids.append(Node{{Tok::Word, QStringLiteral(" AND %1 >= %2 COLLATE %4 AND %1 < %3 COLLATE %4")
                                               .arg(column, sqlQuote(lo), sqlQuote(hi),
                                                    QLatin1String(server() ? kServerCollation : kCollation))},
                               false,
                               {}});
        nodes.remove(col, pat + 1 - col);
        nodes.insert(col, std::move(range));
        i = col;
    }
}

// The words of the dialect that are no names on the server.
const QSet<QString> &serverKeywords()
{
    // A word listed here stays unquoted on the server, so a column of such a name has to be
    // written in brackets. Some are functions as well, such as Left and Right; rewriteLevel()
    // renames these afterwards if '(' follows.
    static const QSet<QString> words = [] {
        QSet<QString> w;
        for (const char *k : {"select", "distinct", "distinctrow", "top", "percent", "from", "where", "group", "by",
                              "having", "order", "asc", "desc", "union", "all", "any", "some", "exists", "join",
                              "inner", "outer", "left", "right", "full", "cross", "on", "as", "and", "or", "not",
                              "xor", "eqv", "imp", "like", "is", "null", "in", "between", "insert", "into", "values",
                              "update", "set", "delete", "case", "when", "then", "else", "end", "limit", "offset",
                              "true", "false", "mod", "default", "escape", "create", "drop", "alter", "unique",
                              "index", "table", "if", "add", "column", "primary", "key", "constraint", "with",
                              "recursive"})
            w.insert(QString::fromLatin1(k));
        return w;
    }();
    return words;
}

// Gives nodes.size() when only blanks follow; previousSignificant() gives -1 in the same way.
qsizetype nextSignificant(const QList<Node> &nodes, qsizetype k)
{
    while (k < nodes.size() && isSpace(nodes[k]))
        ++k;
    return k;
}
qsizetype previousSignificant(const QList<Node> &nodes, qsizetype k)
{
    while (k >= 0 && isSpace(nodes[k]))
        --k;
    return k;
}

// Whether node `i` of a level stands in the list of its SELECT (after
// SELECT, before the FROM or the end).
bool inSelectList(const QList<Node> &nodes, qsizetype i)
{
    // Walks back to the nearest deciding keyword of the same level. Groups are passed over, so a
    // subquery in the list doesn't mislead it.
    for (qsizetype k = i - 1; k >= 0; --k) {
        const Node &n = nodes[k];
        if (n.group || n.tok.kind != Tok::Word)
            continue;
        const QString w = n.tok.text.toLower();
        if (w == u"select" || w == u"distinct" || w == u"distinctrow")
            return true;
        if (w == u"from" || w == u"where" || w == u"by" || w == u"having" || w == u"set" || w == u"values"
            || w == u"on" || w == u"join" || w == u"into" || w == u"update")
            return false;
    }
    return false;
}

// Server: every name (table, column, alias) folded to lower case and
// quoted; the spelling as written goes to the labels. A word before '(' is
// a function unless it names the table of an INSERT/UPDATE column list.
void quoteServerNames(QList<Node> &nodes)
{
    // In "CREATE INDEX i ON t (c)" the word before '(' is the table.
    const qsizetype first = nextSignificant(nodes, 0);
    // Outside such statements a word between ON and '(' is a function in a join condition and must
    // not be quoted.
    const bool ddl = first < nodes.size()
                     && (isWord(nodes[first], "create") || isWord(nodes[first], "drop") || isWord(nodes[first], "alter"));
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        Node &n = nodes[i];
        if (n.group)
            continue;
        QString name;
        if (n.tok.kind == Tok::Bracket) {
            // Takes off the brackets or backquotes. A bracketed name is quoted always, even if it
            // is spelled like a keyword.
            name = n.tok.text.mid(1, n.tok.text.size() - 2);
        } else if (n.tok.kind == Tok::Word) {
            const QString lower = n.tok.text.toLower();
            if (serverKeywords().contains(lower))
                continue;
            const qsizetype next = nextSignificant(nodes, i + 1);
            if (next < nodes.size() && nodes[next].group) {
                const qsizetype before = previousSignificant(nodes, i - 1);
                if (before < 0 || !(isWord(nodes[before], "into") || isWord(nodes[before], "update")
                                    || isWord(nodes[before], "from") || isWord(nodes[before], "join")
                                    || (ddl && isWord(nodes[before], "on"))))
                    continue; // a function
            }
            if (lower == u"rowid") {
                // Asked for in the select list, the key keeps the name
                // "rowid": a column named as the layer's own key is hidden.
                QString key = QStringLiteral("\"%1\"").arg(QLatin1String(kRowidAlias));
                const qsizetype after = nextSignificant(nodes, i + 1);
                // The alias is added only if the key is a whole entry of the select list, as in
                // "SELECT rowid, a FROM t". Within an expression, before an alias of its own or in
                // a WHERE, "AS" would break the statement.
                if (inSelectList(nodes, i) && (after >= nodes.size() || isOp(nodes[after], ",") || isWord(nodes[after], "from")))
                    key += QStringLiteral(" AS \"rowid\"");
                n.tok = {Tok::Bracket, key, n.tok.text};
                continue;
            }
            if (lower == u"sqlite_master") {
                // Stands for the file engine's catalogue. The word as written is kept, because
                // rewriteLevel() needs it to know this table again.
                n.tok = {Tok::Bracket, QStringLiteral("vtr.sqlite_master"), n.tok.text};
                continue;
            }
            name = n.tok.text;
        } else {
            continue;
        }
        const QString folded = name.toLower();
        // The kind becomes Bracket, so later steps take the name for a name and never for a
        // keyword or function. [Name] is folded to name, and `written` keeps Name.
        n.tok = {Tok::Bracket, quoteIdent(folded), name};
        // Maps the folded name to its spelling. A spelling after AS always wins, since it names
        // the result column; otherwise the first one met stays.
        if (t_labels) {
            const qsizetype before = previousSignificant(nodes, i - 1);
            if (before >= 0 && isWord(nodes[before], "as"))
                t_labels->insert(folded, name);
            else if (!t_labels->contains(folded))
                t_labels->insert(folded, name);
        }
    }
}

// Server: a subquery in a FROM list without a name of its own gets one
// ("FROM (SELECT ...)", which the file takes and the server refuses).
thread_local int t_subqueries = 0;
// Has to run after quoteServerNames(): an alias without AS is recognised by its kind Bracket,
// which it has only then. The counter starts at 0 for each translation, so names are unique within
// a statement and the same statement always gives the same text.
void nameServerSubqueries(QList<Node> &nodes)
{
    bool inFrom = false;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const Node &n = nodes[i];
        if (!n.group) {
            if (isWord(n, "from") || isWord(n, "join"))
                inFrom = true;
            else if (isWord(n, "on") || isWord(n, "where") || isWord(n, "group") || isWord(n, "order")
                     || isWord(n, "having") || isWord(n, "union") || isWord(n, "limit") || isWord(n, "select"))
                inFrom = false;
            continue;
        }
        if (!inFrom)
            continue;
        const qsizetype first = nextSignificant(n.kids, 0);
        if (first >= n.kids.size() || !isWord(n.kids[first], "select"))
            continue;
        const qsizetype before = previousSignificant(nodes, i - 1);
        // The group must stand in the place of a table. A subquery elsewhere, such as one in the
        // arguments of a function, gets no name.
        if (before < 0 || !(isWord(nodes[before], "from") || isWord(nodes[before], "join") || isOp(nodes[before], ",")))
            continue;
        const qsizetype after = nextSignificant(nodes, i + 1);
        if (after < nodes.size() && !nodes[after].group
            && (isWord(nodes[after], "as") || nodes[after].tok.kind == Tok::Bracket))
            continue; // named by the statement
        nodes.insert(i + 1, Node{{Tok::Word, QStringLiteral(" AS \"__vtr_sub%1\"").arg(++t_subqueries)}, false, {}});
        ++i;
    }
}

// Server: "a LIKE b" becomes a regular expression over a's text in the "C"
// collation (the server refuses LIKE on the German collation);
// "a NOT LIKE b" its negation.
void rewriteServerLikes(QList<Node> &nodes)
{
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (!isWord(nodes[i], "like"))
            continue;
        const qsizetype p = previousSignificant(nodes, i - 1);
        // In "a NOT LIKE b" the left operand ends before the NOT, so the search for it starts
        // there.
        const bool negated = p >= 0 && isWord(nodes[p], "not");
        const qsizetype leftEnd = negated ? p : i;
        qsizetype a = operandStart(nodes, leftEnd);
        const qsizetype b = operandEnd(nodes, i);
        if (a < 0 || b < 0)
            badSql(QStringLiteral("LIKE"));
        QList<Node> pattern;
        for (qsizetype k = i + 1; k < b; ++k)
            if (!isSpace(nodes[k]))
                pattern.append(nodes[k]);
        QString regex;
        // A literal pattern is turned into its expression here, once. Anything else is known only
        // when the statement runs, so the server's function vtr.like_regex does it there.
        if (pattern.size() == 1 && !pattern[0].group && pattern[0].tok.kind == Tok::Str) {
            regex = sqlQuote(likeRegex(literalText(pattern[0].tok.text)));
        } else {
            QString e;
            emitNodes(pattern, e);
            regex = QStringLiteral("(SELECT vtr.like_regex(%1))").arg(e);
        }
        // For "name LIKE 'ab'" the parts below give (vtr.s("name" ) COLLATE "C" ~ '^[Aa][Bb]$'),
        // with a NOT before the parenthesis for the negated form.
        Node left;
        left.group = true;
        left.kids = nodes.mid(a, leftEnd - a);
        Node match;
        match.group = true;
        match.kids.append(Node{{Tok::Word, QStringLiteral("vtr.s")}, false, {}});
        match.kids.append(std::move(left));
        match.kids.append(Node{{Tok::Word, QStringLiteral(" COLLATE \"C\" ~ ") + regex}, false, {}});
        nodes.remove(a, b - a);
        if (negated)
            nodes.insert(a++, Node{{Tok::Word, QStringLiteral("NOT ")}, false, {}});
        nodes.insert(a, std::move(match));
        i = a;
    }
}

// Server: the sort key nodes[from, end) gets the file's place of Null
// (first ascending, last descending); gives the key's new end.
qsizetype addNullsOrder(QList<Node> &nodes, qsizetype from, qsizetype end)
{
    const qsizetype last = previousSignificant(nodes, end - 1);
    // There is nothing but blanks where the key should be; nothing is inserted and the end stays.
    if (last < from)
        return end;
    // Goes right behind the last word of the key, before any blanks: "a DESC" becomes "a DESC
    // NULLS LAST".
    nodes.insert(last + 1, Node{{Tok::Word, isWord(nodes[last], "desc") ? QStringLiteral(" NULLS LAST")
                                                                         : QStringLiteral(" NULLS FIRST")},
                                false, {}});
    return end + 1;
}

// Server: Null sorts before every value, as on the file (the server puts it
// last unless told).
void sortNullsFirst(QList<Node> &nodes)
{
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (!isWord(nodes[i], "order"))
            continue;
        qsizetype k = nextSignificant(nodes, i + 1);
        if (k >= nodes.size() || !isWord(nodes[k], "by"))
            continue;
        ++k;
        // One sort key per round, from `k` up to `e`: "a, b DESC" becomes "a NULLS FIRST, b DESC
        // NULLS LAST".
        for (;;) {
            qsizetype e = k;
            // (TOP n has become the word " LIMIT n" by now)
            const auto isLimit = [&](const Node &n) {
                return !n.group && n.tok.kind == Tok::Word
                       && n.tok.text.trimmed().startsWith(QLatin1String("limit"), Qt::CaseInsensitive);
            };
            while (e < nodes.size() && !isOp(nodes[e], ",") && !isOp(nodes[e], ";") && !isLimit(nodes[e])
                   && !isWord(nodes[e], "offset") && !isWord(nodes[e], "union"))
                ++e;
            // The insertion moves the following nodes by one, so the search for the comma needs
            // the new end.
            e = addNullsOrder(nodes, k, e);
            if (e >= nodes.size() || !isOp(nodes[e], ","))
                break;
            k = e + 1;
        }
        i = k;
    }
}

// Server: "CREATE [UNIQUE] INDEX i ON t (a, b DESC)" keeps each column in
// the order ORDER BY asks for (Null first ascending, last descending), so
// that the index serves the translated ORDER BY.
void indexNullsFirst(QList<Node> &nodes)
{
    qsizetype k = nextSignificant(nodes, 0);
    if (k >= nodes.size() || !isWord(nodes[k], "create"))
        return;
    k = nextSignificant(nodes, k + 1);
    if (k < nodes.size() && isWord(nodes[k], "unique"))
        k = nextSignificant(nodes, k + 1);
    if (k >= nodes.size() || !isWord(nodes[k], "index"))
        return;
    while (k < nodes.size() && !isWord(nodes[k], "on"))
        ++k;
    // The first group after ON holds the columns.
    while (k < nodes.size() && !nodes[k].group)
        ++k;
    if (k >= nodes.size())
        return;
    QList<Node> &cols = nodes[k].kids;
    // `from` may equal the size, so that the key after the last comma gets its turn; cols.size()
    // grows with each insertion and is read anew each time.
    for (qsizetype from = 0; from <= cols.size();) {
        qsizetype e = from;
        bool hasNulls = false;
        while (e < cols.size() && !isOp(cols[e], ",")) {
            hasNulls = hasNulls || isWord(cols[e], "nulls");
            ++e;
        }
        // A column that already says where Null goes is left as written.
        if (!hasNulls)
            e = addNullsOrder(cols, from, e);
        from = e + 1;
    }
}

// Rewrites one level (and, first, every group below it).
void rewriteLevel(QList<Node> &nodes, bool top, TranslateInfo *info)
{
    // Inner groups first, so that this level can treat a group as a finished operand. They get no
    // `info`, since the details describe the whole statement.
    for (Node &n : nodes)
        if (n.group)
            rewriteLevel(n.kids, false, nullptr);
    if (server()) {
        // Names come first: later steps put ready-made words into the level, such as " LIMIT 5",
        // which would otherwise be taken for names and quoted.
        quoteServerNames(nodes);
        nameServerSubqueries(nodes);
        for (Node &n : nodes)
            if (isOp(n, "=="))
                n.tok.text = QStringLiteral("=");
    }

    // Function names, True/False, Mod.
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        Node &n = nodes[i];
        if (n.group || n.tok.kind != Tok::Word)
            continue;
        // After a '.' the word is a column, so T.Date stays what it is.
        const bool qualified = i > 0 && isOp(nodes[i - 1], ".");
        if (qualified)
            continue;
        qsizetype j = i + 1;
        while (j < nodes.size() && !nodes[j].group && nodes[j].tok.kind == Tok::Space)
            ++j;
        const QString lower = n.tok.text.toLower();
        // Only a word with '(' behind it is a function; a column named Date or Left stays
        // untouched.
        if (j < nodes.size() && nodes[j].group && jetFunctionNames().contains(lower)) {
            n.tok.text = (server() ? QStringLiteral("vtr.") : QStringLiteral("jet_")) + lower;
        } else if (lower == u"true") {
            // Jet counts True as -1, not 1.
            n.tok = {Tok::Num, QStringLiteral("-1")};
        } else if (lower == u"false") {
            n.tok = {Tok::Num, QStringLiteral("0")};
        }
    }

    // Arithmetic as the engine's: '/' always divides with a fraction; '\'
    // (whole-number division) binds looser than '*' and '/', Mod looser
    // still; both round their operands to whole numbers first.
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (!isOp(nodes[i], "/"))
            continue;
        nodes[i].tok.text = QString::fromLatin1(divisionOp());
        if (!server())
            continue;
        // A division by zero gives Null, as on the file.
        const qsizetype b = operandEnd(nodes, i, true);
        if (b < 0)
            continue;
        const qsizetype f = nextSignificant(nodes, i + 1);
        Node divisor;
        divisor.group = true;
        divisor.kids = nodes.mid(f, b - f);
        // A float zero, so that a parameter as divisor is read as a number
        // with a fraction (against a whole 0 the server reads it as integer).
        divisor.kids.append(Node{{Tok::Op, QStringLiteral(", 0::float8")}, false, {}});
        nodes.remove(f, b - f);
        nodes.insert(f, Node{{Tok::Word, QStringLiteral("NULLIF")}, false, {}});
        nodes.insert(f + 1, std::move(divisor));
    }
    rewriteWholeNumberOps(nodes, "\\", server() ? "vtr.intdiv" : "jet_intdiv");
    rewriteWholeNumberOps(nodes, "mod", server() ? "vtr.mod" : "jet_mod");

    // DELETE * FROM / DELETE T.* FROM
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (!isWord(nodes[i], "delete"))
            continue;
        qsizetype j = i + 1;
        while (j < nodes.size() && !nodes[j].group && nodes[j].tok.kind == Tok::Space)
            ++j;
        qsizetype k = j;
        // Looks for the FROM but gives up at a group, a text or a parameter, which don't occur in
        // the list after DELETE.
        while (k < nodes.size() && !isWord(nodes[k], "from") && !nodes[k].group
               && (nodes[k].tok.kind != Tok::Str && nodes[k].tok.kind != Tok::Param))
            ++k;
        // Blanks out everything between DELETE and FROM: "DELETE T.* FROM T" deletes from T just
        // as "DELETE FROM T" does.
        if (k < nodes.size() && isWord(nodes[k], "from") && k > j)
            for (qsizetype m = j; m < k; ++m)
                nodes[m].tok = {Tok::Space, QString()};
        break;
    }

    // SELECT [DISTINCTROW] [TOP n]
    bool hasJoin = false;
    for (const Node &n : nodes)
        if (isWord(n, "join"))
            hasJoin = true;
    QString limit;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (!isWord(nodes[i], "select"))
            continue;
        qsizetype j = i + 1;
        auto skipSpace = [&] {
            while (j < nodes.size() && !nodes[j].group && nodes[j].tok.kind == Tok::Space)
                ++j;
        };
        skipSpace();
        if (j < nodes.size() && isWord(nodes[j], "distinctrow")) {
            // Over a join DISTINCTROW is brought down to DISTINCT; without one it has no effect
            // and is blanked out.
            if (hasJoin)
                nodes[j].tok.text = QStringLiteral("DISTINCT");
            else
                nodes[j].tok = {Tok::Space, QString()};
            ++j;
            skipSpace();
        }
        if (j < nodes.size() && (isWord(nodes[j], "distinct") || isWord(nodes[j], "all"))) {
            ++j;
            skipSpace();
        }
        if (j < nodes.size() && isWord(nodes[j], "top")) {
            qsizetype k = j + 1;
            while (k < nodes.size() && !nodes[k].group && nodes[k].tok.kind == Tok::Space)
                ++k;
            // TOP counts as the row limit only if a number follows; otherwise the word is left
            // alone.
            if (k < nodes.size() && !nodes[k].group && nodes[k].tok.kind == Tok::Num) {
                limit = nodes[k].tok.text;
                nodes[j].tok = {Tok::Space, QString()};
                nodes[k].tok = {Tok::Space, QString()};
            }
        }
        break; // one SELECT per level
    }
    if (!limit.isEmpty()) {
        qsizetype end = nodes.size();
        // The limit goes before a closing ';' and trailing blanks: "SELECT TOP 5 a FROM t;" ends
        // in "FROM t LIMIT 5;".
        while (end > 0 && (isOp(nodes[end - 1], ";") || (!nodes[end - 1].group && nodes[end - 1].tok.kind == Tok::Space)))
            --end;
        nodes.insert(end, Node{{Tok::Word, QStringLiteral(" LIMIT ") + limit}, false, {}});
    }

    // '&' chains: between boundaries, a segment holding '&' becomes
    // jet_concat(operand, operand, ...).
    QList<Node> out;
    qsizetype segStart = 0;
    // Deals with the nodes from segStart up to `end`, which lie between two boundaries. Without a
    // '&' they are copied; with one, the whole segment becomes a single call, so on the file "a &
    // b & c" turns into jet_concat(a , b , c).
    auto flush = [&](qsizetype end) {
        bool hasAmp = false;
        for (qsizetype k = segStart; k < end; ++k)
            if (isOp(nodes[k], "&"))
                hasAmp = true;
        if (!hasAmp) {
            for (qsizetype k = segStart; k < end; ++k)
                out.append(nodes[k]);
            return;
        }
        // keep leading/trailing blanks outside the call
        qsizetype a = segStart, b = end;
        while (a < b && !nodes[a].group && nodes[a].tok.kind == Tok::Space)
            out.append(nodes[a++]);
        QList<Node> trailing;
        // The blanks behind the segment are put back after the call, so that it doesn't run into a
        // keyword such as AS.
        while (b > a && !nodes[b - 1].group && nodes[b - 1].tok.kind == Tok::Space)
            trailing.prepend(nodes[--b]);
        Node call{{Tok::Word, server() ? QStringLiteral("vtr.concat") : QStringLiteral("jet_concat")}, false, {}};
        Node args;
        args.group = true;
        // On the server each operand is turned into its text first.
        Node operand;
        operand.group = true;
        auto endOperand = [&] {
            args.kids.append(Node{{Tok::Word, QStringLiteral("vtr.s")}, false, {}});
            args.kids.append(std::move(operand));
            // The old value was moved from, so a fresh group has to be set up for the next
            // operand.
            operand = Node{};
            operand.group = true;
        };
        for (qsizetype k = a; k < b; ++k) {
            if (isOp(nodes[k], "&")) {
                if (server())
                    endOperand();
                args.kids.append(Node{{Tok::Op, QStringLiteral(",")}, false, {}});
            } else if (server()) {
                operand.kids.append(nodes[k]);
            } else {
                args.kids.append(nodes[k]);
            }
        }
        // The last operand has no '&' behind it that would close it.
        if (server())
            endOperand();
        out.append(call);
        out.append(args);
        if (server()) // operands of several collations: the result's is the text columns'
            out.append(Node{{Tok::Word, QStringLiteral(" COLLATE %1").arg(QLatin1String(kServerCollation))}, false, {}});
        out.append(trailing);
    };
    for (qsizetype k = 0; k < nodes.size(); ++k) {
        // The boundary itself is copied as it is and belongs to no segment.
        if (isConcatBoundary(nodes[k])) {
            flush(k);
            out.append(nodes[k]);
            segStart = k + 1;
        }
    }
    // The last segment has no boundary after it.
    flush(nodes.size());
    nodes = std::move(out);

    // Must run before rewriteServerLikes(), which removes the word LIKE that this step looks for.
    // It runs after the '&' chains, so a pattern put together from parts is a call by now and not
    // taken for a literal.
    rewritePrefixLikes(nodes);
    if (server()) {
        rewriteServerLikes(nodes);
        sortNullsFirst(nodes);
    }

    // What follows only describes the finished top level for the caller and changes nothing more
    // in it.
    if (!top || !info)
        return;
    // A plain single-table SELECT: its rows can be told apart by rowid.
    info->isSelect = false;
    info->singleTable.clear();
    // Pointers to the nodes that aren't blanks. They point into `nodes`, which must not be changed
    // from here to the end of the function.
    QList<const Node *> sig;
    for (const Node &n : nodes)
        if (n.group || n.tok.kind != Tok::Space)
            sig.append(&n);
    // INSERT ... VALUES (...) of one row, and UPDATE ... WHERE rowid = ?
    // of the one row with that key: no row of it is written before its
    // checks have passed.
    info->singleRowWrite = false;
    qsizetype end = sig.size();
    while (end > 0 && isOp(*sig[end - 1], ";"))
        --end;
    if (end >= 4 && isWord(*sig[0], "insert") && isWord(*sig[1], "into")) {
        // INSERT ... SELECT can write many rows, so a SELECT on this level rules the statement
        // out.
        bool select = false;
        for (qsizetype k = 2; k < end; ++k)
            select = select || isWord(*sig[k], "select");
        info->singleRowWrite = !select && sig[end - 1]->group && isWord(*sig[end - 2], "values");
    } else if (end >= 7 && isWord(*sig[0], "update")) {
        const Node &key = *sig[end - 1];
        info->singleRowWrite = !key.group && key.tok.kind == Tok::Param && isOp(*sig[end - 2], "=")
                               && isWord(*sig[end - 3], "rowid") && isWord(*sig[end - 4], "where");
        // An earlier WHERE means that the words at the end aren't the only condition.
        for (qsizetype k = 1; k < end - 4 && info->singleRowWrite; ++k)
            info->singleRowWrite = !isWord(*sig[k], "where");
    }
    if (sig.isEmpty() || !isWord(*sig[0], "select"))
        return;
    info->isSelect = true;
    qsizetype from = -1;
    for (qsizetype k = 1; k < sig.size(); ++k) {
        const Node &n = *sig[k];
        // With any of these a result row doesn't stand for one row of one table, so singleTable
        // stays empty and no key is added.
        if (isWord(n, "distinct") || isWord(n, "group") || isWord(n, "union") || isWord(n, "join")
            || isWord(n, "having") || isWord(n, "into"))
            return;
        if (isWord(n, "from") && from < 0)
            from = k;
    }
    if (from < 0 || from + 1 >= sig.size())
        return;
    if (server()) {
        // An aggregate over the rows has no rowid (the server refuses the
        // column beside it), nor has the engine's own catalogue view.
        static const QSet<QString> aggregates = {QStringLiteral("count"), QStringLiteral("sum"),   QStringLiteral("avg"),
                                                QStringLiteral("min"),   QStringLiteral("max"),   QStringLiteral("first"),
                                                QStringLiteral("last"),  QStringLiteral("stdev"), QStringLiteral("stdevp"),
                                                QStringLiteral("var"),   QStringLiteral("varp")};
        for (qsizetype k = 1; k + 1 < from; ++k)
            if (!sig[k]->group && sig[k]->tok.kind == Tok::Word && sig[k + 1]->group
                && aggregates.contains(sig[k]->tok.text.toLower()))
                return;
        if (sig[from + 1]->tok.written.compare(QLatin1String("sqlite_master"), Qt::CaseInsensitive) == 0)
            return;
    }
    const Node &tbl = *sig[from + 1];
    // A group here is a subquery, which has no table name to report.
    if (tbl.group || (tbl.tok.kind != Tok::Word && tbl.tok.kind != Tok::Bracket))
        return;
    qsizetype k = from + 2;
    QString ref = tbl.tok.text;
    if (k < sig.size() && isWord(*sig[k], "as"))
        ++k;
    if (k < sig.size() && !sig[k]->group && (sig[k]->tok.kind == Tok::Word || sig[k]->tok.kind == Tok::Bracket)
        && !isWord(*sig[k], "where") && !isWord(*sig[k], "order") && !isWord(*sig[k], "limit")) {
        // Columns have to be qualified by the alias if there is one: "FROM Kunden K" gives the
        // table Kunden and the reference K.
        ref = sig[k]->tok.text;
        ++k;
    }
    if (k < sig.size() && !isWord(*sig[k], "where") && !isWord(*sig[k], "order") && !isWord(*sig[k], "limit")
        && !isOp(*sig[k], ";"))
        return; // a list of tables
    QString name = tbl.tok.text;
    // The caller gets the name without brackets and, from the server's translation, in the
    // spelling of the statement and not in the folded one.
    if (server())
        name = tbl.tok.written;
    else if (tbl.tok.kind == Tok::Bracket)
        name = name.mid(1, name.size() - 2);
    info->singleTable = name;
    info->tableRef = ref;
    // The same columns of one row by its rowid, whatever the row holds now.
    const qsizetype selectAt = sig[0] - nodes.constData();
    const qsizetype fromAt = sig[from] - nodes.constData();
    const qsizetype tableAt = sig[from + 1] - nodes.constData();
    const qsizetype fromEnd = (sig[k - 1] - nodes.constData()) + 1;
    info->fetchSql.clear();
    // The key is meant to be the only parameter of the fetch statement. A parameter in the select
    // list would need a value too, so then no such statement is made.
    if (!hasParam(nodes, selectAt + 1, fromAt)) {
        QString list, source;
        emitNodes(nodes.mid(selectAt + 1, fromAt - selectAt - 1), list);
        emitNodes(nodes.mid(tableAt, fromEnd - tableAt), source);
        // The WHERE and ORDER BY of the statement are dropped: on the file, "SELECT a FROM t WHERE
        // b = 1" gives a select of the key and a from t with "WHERE t.rowid = ?".
        info->fetchSql = (server() ? QStringLiteral("SELECT %1.\"%2\" AS \"%2\", %3 FROM %4 WHERE %1.\"%2\" = $1")
                                   : QStringLiteral("SELECT %1.rowid AS %2, %3 FROM %4 WHERE %1.rowid = ?"))
                             .arg(ref, QLatin1String(kRowidAlias), list.trimmed(), source);
    }
}

// The reverse of buildTree(): writes the texts one after the other and puts the parentheses back
// around each group.
void emitNodes(const QList<Node> &nodes, QString &out)
{
    for (const Node &n : nodes) {
        if (n.group) {
            out += u'(';
            emitNodes(n.kids, out);
            out += u')';
        } else {
            out += n.tok.text;
        }
    }
}

} // namespace

// Translates one statement for `target`. `info` may be null; otherwise it receives the details
// that rewriteLevel() finds, and the spellings of the names if the target is the server. With
// `injectRowid` a select from a single table also delivers its row key as the first column. Bad
// syntax that is noticed leaves as an AppError.
QString translate(const QString &jetSql, TranslateInfo *info, bool injectRowid, SqlTarget target)
{
    TranslateInfo local;
    TranslateInfo *inf = info ? info : &local;
    // Cleared up front because rewriteLevel() returns early for many statements, and values from
    // an earlier use of the same object would remain.
    inf->labels.clear();
    inf->fetchSql.clear();
    inf->tableRef.clear();
    // Sets the thread-local state and puts it back when the function is left, by an exception too.
    // Without this, a failed translation for the server would leave the pointer to the labels
    // behind.
    struct Scope {
        Scope(SqlTarget t, QHash<QString, QString> *labels)
        {
            t_target = t;
            t_labels = t == SqlTarget::Server ? labels : nullptr;
        }
        ~Scope()
        {
            t_target = SqlTarget::File;
            t_labels = nullptr;
        }
    } scope(target, &inf->labels);
    // Starting anew makes the names of the subqueries depend on the statement alone.
    t_subqueries = 0;
    const QList<Tok> toks = tokenize(jetSql);
    qsizetype i = 0;
    QList<Node> tree = buildTree(toks, i, false);
    inf->paramCount = 0;
    for (const Tok &t : toks)
        if (t.kind == Tok::Param)
            ++inf->paramCount;
    rewriteLevel(tree, true, inf);
    // Only the top level can be a CREATE INDEX, so this isn't part of the work done on each level.
    if (server())
        indexNullsFirst(tree);
    // singleTable is filled only for a plain select, without DISTINCT or a join, so the key can go
    // right behind the SELECT. On the file, "SELECT a FROM t" then starts with t.rowid under its
    // alias, followed by a.
    if (injectRowid && !inf->singleTable.isEmpty()) {
        for (qsizetype k = 0; k < tree.size(); ++k) {
            if (isWord(tree[k], "select")) {
                const QString column = server() ? QStringLiteral(".\"%1\" AS \"%1\",").arg(QLatin1String(kRowidAlias))
                                                : QStringLiteral(".rowid AS %1,").arg(QLatin1String(kRowidAlias));
                tree.insert(k + 1, Node{{Tok::Word, QStringLiteral(" ") + inf->tableRef + column}, false, {}});
                break;
            }
        }
    }
    QString out;
    out.reserve(jetSql.size() + 32);
    emitNodes(tree, out);
    return out;
}

} // namespace detail

// For callers that need only the text: the details about the statement are dropped and no key
// column is added.
QString translateJetSql(const QString &jetSql)
{
    return detail::translate(jetSql, nullptr, false);
}

} // namespace vtr::db
