/*
 * Looks up and replaces single values in text files made of [section] headers and key=value lines.
 * Reading and writing share one search, which works on decoded lines and gives the positions of
 * the header, the key and the section's last entry. A write changes the key's line or adds what is
 * missing, then joins all lines with their own endings, so other entries, blank lines and order
 * stay. Nothing is kept between calls; each one works from the file's current content.
 */
#include "platform/ini/ProfileFile.h"

#include "platform/text/Codec.h"
#include "platform/text/FileUpdate.h"

#include <QFile>
#include <optional>
#include <vector>

namespace vtr::ini {

namespace {

using Line = text::TextLine;

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QString trimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b).toString();
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<QString> sectionName(const QString &line)
{
    const QString t = trimBlanks(line);
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    // Text after the bracket is ignored: " [ Main ] x" gives "Main". Without a closing bracket the
    // line counts as an ordinary entry.
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return trimBlanks(QStringView(t).mid(1, close - 1));
}

// Key and raw value of a "key=value" line; a line without "=" is a key
// without value.
std::pair<QString, QString> keyAndValue(const QString &line)
{
    // Only the first "=" separates, so "a=b=c" gives key "a" and value "b=c".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {trimBlanks(line), QString()};
    return {trimBlanks(QStringView(line).left(eq)), trimBlanks(QStringView(line).mid(eq + 1))};
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString unquote(const QString &value)
{
    // The length check keeps a lone quote character from counting as both ends of a pair. Only one
    // pair is removed.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

std::optional<std::vector<Line>> load(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return text::splitLinesWithEndings(text::decode(f.readAll()));
}

struct Position {
    int sectionLine = -1; // index of the section's header line
    int keyLine = -1;     // index of the key's line
    int lastEntry = -1;   // last non-blank line of the section
};

// The first section and the first key of a name win, ignoring case. A repeated header ends the
// search, so entries below it are not found. Indexes stay -1 for what is missing.
Position find(const std::vector<Line> &lines, const QString &section, const QString &key)
{
    Position pos;
    for (int i = 0; i < int(lines.size()); ++i) {
        const auto name = sectionName(lines[i].text);
        if (pos.sectionLine < 0) {
            if (name && sameName(*name, section)) {
                pos.sectionLine = i;
                pos.lastEntry = i;
            }
            continue;
        }
        if (name)
            break; // the next section starts
        // Blank lines do not move lastEntry, so a new key lands above the gap before the next
        // section.
        if (trimBlanks(lines[i].text).isEmpty())
            continue;
        pos.lastEntry = i;
        if (pos.keyLine < 0 && sameName(keyAndValue(lines[i].text).first, key))
            pos.keyLine = i;
    }
    return pos;
}

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QString readString(const QString &file, const QString &section, const QString &key,
                   const QString &defaultValue, int maxLength)
{
    QString value = defaultValue;
    if (const auto lines = load(file)) {
        const Position pos = find(*lines, section, key);
        // A key that is present but empty yields an empty text, not the default.
        if (pos.keyLine >= 0)
            value = unquote(keyAndValue((*lines)[pos.keyLine].text).second);
    }
    // A negative maxLength means no limit; otherwise the default is cut too.
    return maxLength >= 0 ? value.left(maxLength) : value;
}

text::WriteResult writeString(const QString &file, const QString &section, const QString &key,
                              const QString &value)
{
    return updateString(file, section, key, [&value](const QString &) { return value; });
}

text::WriteResult updateString(const QString &file, const QString &section, const QString &key,
                               const std::function<QString(const QString &current)> &next)
{
    return text::updateFile(file, [&](const std::optional<QByteArray> &current) {
        std::vector<Line> lines = current ? text::splitLinesWithEndings(text::decode(*current))
                                          : std::vector<Line>();
        const Position pos = find(lines, section, key);
        // The callback gets an empty text both for a missing key and for an empty value.
        QString oneLine =
            next(pos.keyLine >= 0 ? unquote(keyAndValue(lines[pos.keyLine].text).second) : QString());
        // Line breaks would split the entry into several lines. The pair goes first so that it
        // becomes one space, not two.
        oneLine.replace(QLatin1String("\r\n"), QLatin1String(" "));
        oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '));
        oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // A file's last line may have no ending; text added after it would run on in the same
        // line. Index -1 (no lines) is accepted.
        auto terminate = [&lines](int index) {
            if (index >= 0 && lines[index].ending.isEmpty())
                lines[index].ending = kCrLf;
        };
        if (pos.keyLine >= 0) {
            // The file's own spelling of the key stays.
            const QString spelt = keyAndValue(lines[pos.keyLine].text).first;
            lines[pos.keyLine].text = spelt + QLatin1Char('=') + oneLine;
        } else if (pos.sectionLine >= 0) {
            // With the header at 4, entries at 5 and 6 and a blank line at 7, the key is inserted
            // at 7 and the blank moves to 8. In an empty section lastEntry is the header itself.
            terminate(pos.lastEntry);
            lines.insert(lines.begin() + pos.lastEntry + 1,
                         Line{key + QLatin1Char('=') + oneLine, kCrLf});
        } else {
            terminate(int(lines.size()) - 1);
            lines.push_back({QLatin1Char('[') + section + QLatin1Char(']'), kCrLf});
            lines.push_back({key + QLatin1Char('=') + oneLine, kCrLf});
        }
        QString text;
        for (const Line &l : lines) {
            text += l.text;
            text += l.ending;
        }
        return std::optional<QByteArray>(text::encode(text));
    });
}

} // namespace vtr::ini
