#include "platform/text/VbFormat.h"

#include <QStringList>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace vtr::text {

namespace {

const QChar kDecimalMark = QLatin1Char(',');
const QChar kGroupMark = QLatin1Char('.');
const QChar kDateSeparator = QLatin1Char('.');

const char *const kDayNames[] = {"Sonntag", "Montag", "Dienstag", "Mittwoch",
                                 "Donnerstag", "Freitag", "Samstag"};
const char *const kDayAbbr[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
const char *const kMonthNames[] = {"Januar", "Februar", "März", "April", "Mai", "Juni",
                                   "Juli", "August", "September", "Oktober", "November",
                                   "Dezember"};
const char *const kMonthAbbr[] = {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun",
                                  "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

const QDate kOleEpoch(1899, 12, 30);

// ---------------------------------------------------------------------------
// A decimal number as digits and the position of the decimal point, so that
// rounding works on the decimal form VB showed, not on binary fractions.
struct Decimal {
    bool negative = false;
    QByteArray digits; // no leading or trailing zeros; empty for zero
    int point = 0;     // digits before the decimal point (may be <0 or >size)
    // Significant digits of the source type: the default text switches to
    // the exponent form from this power of ten on (whole numbers never do).
    int significant = std::numeric_limits<int>::max();

    bool isZero() const { return digits.isEmpty(); }

    void normalize()
    {
        int lead = 0;
        while (lead < digits.size() && digits[lead] == '0')
            ++lead;
        digits.remove(0, lead);
        point -= lead;
        while (!digits.isEmpty() && digits.endsWith('0'))
            digits.chop(1);
        if (digits.isEmpty())
            point = 0;
    }

    void shift(int places)
    {
        if (!isZero())
            point += places;
    }

    // Half away from zero: works on the magnitude.
    void roundTo(int decimals)
    {
        if (isZero())
            return;
        const int keep = point + decimals;
        if (keep >= digits.size())
            return;
        if (keep < 0) {
            digits.clear();
            point = 0;
            return;
        }
        const bool up = digits[keep] >= '5';
        digits.truncate(keep);
        if (up) {
            int i = digits.size() - 1;
            while (i >= 0 && digits[i] == '9') {
                digits[i] = '0';
                --i;
            }
            if (i < 0) {
                digits.prepend('1');
                ++point;
            } else {
                digits[i] = char(digits[i] + 1);
            }
        }
        normalize();
    }

    QString integerDigits() const
    {
        if (point <= 0 || isZero())
            return QString();
        QString s = QString::fromLatin1(digits.left(point));
        while (s.size() < point)
            s.append(QLatin1Char('0'));
        return s;
    }

    QString fractionDigits(int count) const
    {
        QString s;
        for (int i = 0; i < count; ++i) {
            const int idx = point + i;
            s.append(idx >= 0 && idx < digits.size() ? QChar::fromLatin1(digits[idx])
                                                     : QLatin1Char('0'));
        }
        return s;
    }

    static Decimal fromInt(qint64 v)
    {
        Decimal d;
        d.negative = v < 0;
        const quint64 mag = d.negative ? quint64(0) - quint64(v) : quint64(v);
        d.digits = QByteArray::number(mag);
        d.point = int(d.digits.size());
        d.normalize();
        return d;
    }

    static Decimal fromUInt(quint64 v)
    {
        Decimal d;
        d.digits = QByteArray::number(v);
        d.point = int(d.digits.size());
        d.normalize();
        return d;
    }

    static Decimal fromCurrency(Currency c)
    {
        Decimal d = fromInt(c.raw());
        d.shift(-4);
        return d;
    }

    // `significant` digits of the value's decimal form (15 for Double, 7 for
    // Single), as VB's conversions to text used.
    static Decimal fromDouble(double v, int significant)
    {
        Decimal d;
        d.significant = significant;
        if (!std::isfinite(v) || v == 0.0)
            return d;
        d.negative = v < 0;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(v));
        // buf: d.ddddde[+-]xx
        QByteArray text(buf);
        const int e = int(text.indexOf('e'));
        QByteArray mantissa = text.left(e);
        mantissa.replace(".", "");
        const int exponent = std::atoi(text.constData() + e + 1);
        d.digits = mantissa;
        d.point = exponent + 1;
        d.significant = significant;
        d.normalize();
        return d;
    }

    double toDouble() const
    {
        if (isZero())
            return 0.0;
        QByteArray s = negative ? "-0." : "0.";
        s += digits;
        s += 'e';
        s += QByteArray::number(point);
        return std::strtod(s.constData(), nullptr);
    }
};

// VB's default text of a number (CStr): no grouping, decimal comma, the
// exponent form for very large or very small values.
QString defaultNumberText(Decimal d)
{
    if (d.isZero())
        return QStringLiteral("0");
    QString out = d.negative ? QStringLiteral("-") : QString();
    const int exponent = d.point - 1;
    if (exponent >= d.significant || exponent <= -5) {
        out += QChar::fromLatin1(d.digits[0]);
        if (d.digits.size() > 1) {
            out += kDecimalMark;
            out += QString::fromLatin1(d.digits.mid(1));
        }
        out += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        out += QString::number(std::abs(exponent)).rightJustified(2, QLatin1Char('0'));
        return out;
    }
    const QString whole = d.integerDigits();
    out += whole.isEmpty() ? QStringLiteral("0") : whole;
    const int decimals = int(d.digits.size()) - d.point;
    if (decimals > 0) {
        out += kDecimalMark;
        out += d.fractionDigits(decimals);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Splitting a pattern into ";" sections, keeping quoted text and escapes.
QStringList splitSections(const QString &pattern)
{
    QStringList sections;
    QString current;
    bool quoted = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (quoted) {
            current += c;
            if (c == QLatin1Char('"'))
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            current += c;
        } else if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            current += c;
            current += pattern[++i];
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

// The pattern's characters outside quotes and escapes, for classifying it.
QString bareCharacters(const QString &pattern)
{
    QString bare;
    bool quoted = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('\\')) {
            ++i;
        } else {
            bare += c;
        }
    }
    return bare;
}

bool isDatePattern(const QString &pattern)
{
    const QString bare = bareCharacters(pattern).toLower();
    for (QChar c : bare) {
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('%'))
            return false;
    }
    for (QChar c : bare) {
        switch (c.unicode()) {
        case 'd': case 'm': case 'y': case 'h': case 'n': case 's':
        case 'w': case 'q': case 'c': case 't':
            return true;
        default:
            break;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Number patterns.
struct NumberToken {
    enum Kind { Zero, Hash, Point, Comma, Percent, Exponent, Literal } kind;
    QString text; // Literal text; for Exponent "E+", "E-", "e+" or "e-"
};

std::vector<NumberToken> tokenizeNumber(const QString &section)
{
    std::vector<NumberToken> tokens;
    auto literal = [&tokens](const QString &s) {
        if (!tokens.empty() && tokens.back().kind == NumberToken::Literal)
            tokens.back().text += s;
        else
            tokens.push_back({NumberToken::Literal, s});
    };
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        switch (c.unicode()) {
        case '0': tokens.push_back({NumberToken::Zero, {}}); break;
        case '#': tokens.push_back({NumberToken::Hash, {}}); break;
        case '.': tokens.push_back({NumberToken::Point, {}}); break;
        case ',': tokens.push_back({NumberToken::Comma, {}}); break;
        case '%': tokens.push_back({NumberToken::Percent, {}}); break;
        case '"': {
            const int end = int(section.indexOf(QLatin1Char('"'), i + 1));
            const int stop = end < 0 ? int(section.size()) : end;
            literal(section.mid(i + 1, stop - i - 1));
            i = stop;
            break;
        }
        case '\\':
            if (i + 1 < section.size())
                literal(QString(section[++i]));
            break;
        case 'E':
        case 'e':
            if (i + 1 < section.size()
                && (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'))) {
                tokens.push_back({NumberToken::Exponent, section.mid(i, 2)});
                ++i;
                break;
            }
            literal(QString(c));
            break;
        default:
            literal(QString(c));
            break;
        }
    }
    return tokens;
}

bool isDigit(const NumberToken &t)
{
    return t.kind == NumberToken::Zero || t.kind == NumberToken::Hash;
}

// Writes the magnitude of `value` by one section (no sign). `nonZero`
// tells whether the value, rounded to the section's decimals, is not zero.
QString formatNumberSection(Decimal value, const QString &section, bool *nonZero)
{
    std::vector<NumberToken> tokens = tokenizeNumber(section);
    value.negative = false;

    // The first "." is the decimal mark, later ones are literal.
    int pointAt = -1, exponentAt = -1;
    for (int i = 0; i < int(tokens.size()); ++i) {
        if (tokens[i].kind == NumberToken::Point) {
            if (pointAt < 0 && exponentAt < 0)
                pointAt = i;
            else
                tokens[i] = {NumberToken::Literal, QStringLiteral(".")};
        } else if (tokens[i].kind == NumberToken::Exponent) {
            if (exponentAt < 0)
                exponentAt = i;
            else
                tokens[i] = {NumberToken::Literal, tokens[i].text};
        }
    }
    const int mantissaEnd = exponentAt >= 0 ? exponentAt : int(tokens.size());
    const int intEnd = pointAt >= 0 ? pointAt : mantissaEnd;

    // Integer part: placeholders, grouping and scaling commas.
    int firstDigit = -1, lastDigit = -1, intPlaces = 0, firstZero = -1;
    for (int i = 0; i < intEnd; ++i) {
        if (isDigit(tokens[i])) {
            if (firstDigit < 0)
                firstDigit = i;
            lastDigit = i;
            if (tokens[i].kind == NumberToken::Zero && firstZero < 0)
                firstZero = intPlaces;
            ++intPlaces;
        }
    }
    bool grouping = false;
    int scaleCommas = 0;
    for (int i = 0; i < intEnd; ++i) {
        if (tokens[i].kind != NumberToken::Comma)
            continue;
        if (lastDigit >= 0 && i > lastDigit)
            ++scaleCommas;
        else if (firstDigit >= 0 && i > firstDigit)
            grouping = true;
    }
    int fracPlaces = 0;
    for (int i = intEnd; i < mantissaEnd; ++i)
        if (isDigit(tokens[i]))
            ++fracPlaces;
    bool percent = false;
    for (const NumberToken &t : tokens)
        if (t.kind == NumberToken::Percent)
            percent = true;

    value.shift(-3 * scaleCommas);
    if (percent)
        value.shift(2);

    // Exponent form: the mantissa fills the integer places.
    int exponent = 0;
    if (exponentAt >= 0 && !value.isZero()) {
        const int places = intPlaces > 0 ? intPlaces : 0;
        exponent = value.point - places;
        value.shift(-exponent);
        value.roundTo(fracPlaces);
        if (value.point > places) {
            value.shift(-1);
            ++exponent;
            value.roundTo(fracPlaces);
        }
    } else {
        value.roundTo(fracPlaces);
    }
    *nonZero = !value.isZero();

    QString whole = value.integerDigits();
    const int minWhole = firstZero >= 0 ? intPlaces - firstZero : 0;
    while (whole.size() < minWhole)
        whole.prepend(QLatin1Char('0'));
    const QString fraction = value.fractionDigits(fracPlaces);
    int lastFraction = -1; // last fraction place that is written
    {
        int k = 0;
        for (int i = intEnd; i < mantissaEnd; ++i) {
            if (!isDigit(tokens[i]))
                continue;
            if (tokens[i].kind == NumberToken::Zero || fraction[k] != QLatin1Char('0'))
                lastFraction = k;
            ++k;
        }
    }

    QString out;
    const int wholeLen = int(whole.size());
    auto emitWholeDigit = [&](int j) {
        out += whole[j];
        const int fromRight = wholeLen - 1 - j;
        if (grouping && fromRight > 0 && fromRight % 3 == 0)
            out += kGroupMark;
    };
    int place = 0;     // integer placeholder index from the left
    int fracPlace = 0; // fraction placeholder index
    for (int i = 0; i < int(tokens.size()); ++i) {
        const NumberToken &t = tokens[i];
        if (i < intEnd) {
            if (isDigit(t)) {
                const int j = wholeLen - intPlaces + place;
                if (place == 0)
                    for (int x = 0; x < j; ++x)
                        emitWholeDigit(x); // digits beyond the placeholders
                if (j >= 0)
                    emitWholeDigit(j);
                ++place;
            } else if (t.kind == NumberToken::Literal) {
                out += t.text;
            } else if (t.kind == NumberToken::Percent) {
                out += QLatin1Char('%');
            }
            continue;
        }
        if (i == pointAt) {
            if (intPlaces == 0)
                for (int x = 0; x < wholeLen; ++x)
                    emitWholeDigit(x);
            out += kDecimalMark;
            continue;
        }
        if (i < mantissaEnd) {
            if (isDigit(t)) {
                if (fracPlace <= lastFraction)
                    out += fraction[fracPlace];
                ++fracPlace;
            } else if (t.kind == NumberToken::Literal) {
                out += t.text;
            } else if (t.kind == NumberToken::Percent) {
                out += QLatin1Char('%');
            }
            continue;
        }
        if (i == exponentAt) {
            if (intPlaces == 0 && pointAt < 0)
                for (int x = 0; x < wholeLen; ++x)
                    emitWholeDigit(x);
            out += t.text[0];
            if (exponent < 0)
                out += QLatin1Char('-');
            else if (t.text[1] == QLatin1Char('+'))
                out += QLatin1Char('+');
            int minDigits = 0;
            for (int k = i + 1; k < int(tokens.size()); ++k)
                if (tokens[k].kind == NumberToken::Zero)
                    ++minDigits;
            out += QString::number(std::abs(exponent)).rightJustified(minDigits, QLatin1Char('0'));
            continue;
        }
        // After the exponent only literals are written; its digits are done.
        if (t.kind == NumberToken::Literal)
            out += t.text;
        else if (t.kind == NumberToken::Percent)
            out += QLatin1Char('%');
    }
    // A pattern without any digit place still shows the whole number.
    if (intPlaces == 0 && pointAt < 0 && exponentAt < 0 && wholeLen > 0) {
        QString digits;
        for (int x = 0; x < wholeLen; ++x)
            digits += whole[x];
        out = digits + out;
    }
    return out;
}

QString formatNumber(const Decimal &value, const QString &pattern)
{
    const QStringList sections = splitSections(pattern);
    if (value.isZero() && sections.size() >= 3 && !sections[2].isEmpty()) {
        bool nonZero = false;
        return formatNumberSection(value, sections[2], &nonZero);
    }
    // A negative value that rounds to zero is written as zero by the first
    // section, never as "-0,00".
    bool nonZero = false;
    if (value.negative && sections.size() >= 2 && !sections[1].isEmpty()) {
        const QString text = formatNumberSection(value, sections[1], &nonZero);
        if (nonZero)
            return text;
    }
    const QString text = formatNumberSection(value, sections[0], &nonZero);
    return value.negative && nonZero ? QStringLiteral("-") + text : text;
}

// ---------------------------------------------------------------------------
// Dates.
QString datePart(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
QString timePart(const QTime &t) { return t.toString(QStringLiteral("HH:mm:ss")); }

QString generalDate(const QDateTime &dt)
{
    const bool hasTime = dt.time() != QTime(0, 0);
    if (dt.date() == kOleEpoch && hasTime)
        return timePart(dt.time());
    if (!hasTime)
        return datePart(dt.date());
    return datePart(dt.date()) + QLatin1Char(' ') + timePart(dt.time());
}

QString longDate(const QDate &d)
{
    return QString::fromUtf8(kDayNames[d.dayOfWeek() % 7]) + QStringLiteral(", ")
           + QString::number(d.day()) + QStringLiteral(". ")
           + QString::fromUtf8(kMonthNames[d.month() - 1]) + QLatin1Char(' ')
           + QString::number(d.year());
}

// Week of the year as VB counts it by default: weeks start on Sunday and
// the week holding 1 January is week 1.
int vbWeekOfYear(const QDate &d)
{
    const int jan1Weekday = QDate(d.year(), 1, 1).dayOfWeek() % 7; // Sunday 0
    return (d.dayOfYear() - 1 + jan1Weekday) / 7 + 1;
}

QString two(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

QString formatDate(const QDateTime &dt, const QString &pattern)
{
    const QDate date = dt.date();
    const QTime time = dt.time();
    const QString lower = bareCharacters(pattern).toLower();
    const bool twelveHour = lower.contains(QLatin1String("am/pm"))
                            || lower.contains(QLatin1String("a/p"))
                            || lower.contains(QLatin1String("ampm"));
    int hour = time.hour();
    if (twelveHour) {
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    const bool pm = time.hour() >= 12;

    QString out;
    bool afterHour = false; // an "m" right after an hour means minutes
    const int n = int(pattern.size());
    for (int i = 0; i < n;) {
        const QChar c = pattern[i];
        const QChar lc = c.toLower();
        int run = 1;
        while (i + run < n && pattern[i + run].toLower() == lc)
            ++run;
        auto startsWith = [&](const char *s) {
            return pattern.mid(i).startsWith(QLatin1String(s), Qt::CaseInsensitive);
        };
        if (c == QLatin1Char('"')) {
            const int end = int(pattern.indexOf(QLatin1Char('"'), i + 1));
            const int stop = end < 0 ? n : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < n)
                out += pattern[i + 1];
            i += 2;
            continue;
        }
        if (startsWith("am/pm")) {
            const QString s = pattern.mid(i, 5);
            const bool upper = s[0].isUpper();
            out += pm ? (upper ? QStringLiteral("PM") : QStringLiteral("pm"))
                      : (upper ? QStringLiteral("AM") : QStringLiteral("am"));
            i += 5;
            continue;
        }
        if (startsWith("a/p")) {
            const bool upper = c.isUpper();
            out += pm ? (upper ? QStringLiteral("P") : QStringLiteral("p"))
                      : (upper ? QStringLiteral("A") : QStringLiteral("a"));
            i += 3;
            continue;
        }
        if (startsWith("ampm")) {
            out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
            i += 4;
            continue;
        }
        switch (lc.unicode()) {
        case 'c':
            out += generalDate(dt);
            i += 1;
            continue;
        case 'd': {
            const int take = std::min(run, 6);
            switch (take) {
            case 1: out += QString::number(date.day()); break;
            case 2: out += two(date.day()); break;
            case 3: out += QString::fromUtf8(kDayAbbr[date.dayOfWeek() % 7]); break;
            case 4: out += QString::fromUtf8(kDayNames[date.dayOfWeek() % 7]); break;
            case 5: out += datePart(date); break;
            default: out += longDate(date); break;
            }
            i += take;
            afterHour = false;
            continue;
        }
        case 'w': {
            const int take = std::min(run, 2);
            out += QString::number(take == 1 ? date.dayOfWeek() % 7 + 1 : vbWeekOfYear(date));
            i += take;
            afterHour = false;
            continue;
        }
        case 'm': {
            const int take = std::min(run, 4);
            if (take <= 2 && afterHour) {
                out += take == 1 ? QString::number(time.minute()) : two(time.minute());
            } else {
                switch (take) {
                case 1: out += QString::number(date.month()); break;
                case 2: out += two(date.month()); break;
                case 3: out += QString::fromUtf8(kMonthAbbr[date.month() - 1]); break;
                default: out += QString::fromUtf8(kMonthNames[date.month() - 1]); break;
                }
            }
            i += take;
            afterHour = false;
            continue;
        }
        case 'q':
            out += QString::number((date.month() - 1) / 3 + 1);
            i += 1;
            afterHour = false;
            continue;
        case 'y': {
            if (run >= 4) {
                out += QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
                i += 4;
            } else if (run >= 2) {
                out += two(date.year() % 100);
                i += 2;
            } else {
                out += QString::number(date.dayOfYear());
                i += 1;
            }
            afterHour = false;
            continue;
        }
        case 'h': {
            const int take = std::min(run, 2);
            out += take == 1 ? QString::number(hour) : two(hour);
            i += take;
            afterHour = true;
            continue;
        }
        case 'n': {
            const int take = std::min(run, 2);
            out += take == 1 ? QString::number(time.minute()) : two(time.minute());
            i += take;
            afterHour = false;
            continue;
        }
        case 's': {
            const int take = std::min(run, 2);
            out += take == 1 ? QString::number(time.second()) : two(time.second());
            i += take;
            afterHour = false;
            continue;
        }
        case 't':
            if (run >= 5) {
                out += timePart(time);
                i += 5;
                afterHour = false;
                continue;
            }
            break;
        case '/':
            out += kDateSeparator;
            i += 1;
            continue;
        default:
            break;
        }
        out += c; // any other character is literal
        i += 1;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Named formats.
QString namedNumberPattern(const QString &name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("currency"))
        return QStringLiteral("#,##0.00 €;-#,##0.00 €");
    if (n == QLatin1String("fixed"))
        return QStringLiteral("0.00");
    if (n == QLatin1String("standard"))
        return QStringLiteral("#,##0.00");
    if (n == QLatin1String("percent"))
        return QStringLiteral("0.00%");
    if (n == QLatin1String("scientific"))
        return QStringLiteral("0.00E+00");
    return QString();
}

QString namedDatePattern(const QString &name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("long date"))
        return QStringLiteral("dddddd");
    if (n == QLatin1String("medium date"))
        return QStringLiteral("dd. mmm yy");
    if (n == QLatin1String("short date"))
        return QStringLiteral("ddddd");
    if (n == QLatin1String("long time"))
        return QStringLiteral("ttttt");
    if (n == QLatin1String("medium time"))
        return QStringLiteral("hh:nn AM/PM");
    if (n == QLatin1String("short time"))
        return QStringLiteral("hh:nn");
    return QString();
}

// Yes/No, True/False, On/Off: the German words of the regional settings.
std::optional<std::pair<const char *, const char *>> namedBoolean(const QString &name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("yes/no"))
        return std::make_pair("Ja", "Nein");
    if (n == QLatin1String("true/false"))
        return std::make_pair("Wahr", "Falsch");
    if (n == QLatin1String("on/off"))
        return std::make_pair("Ein", "Aus");
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// What a value is, once a QVariant is looked at.
struct Value {
    enum Kind { Null, Number, Date, Text } kind = Null;
    Decimal number;
    QDateTime date;
    QString text;
    bool dateOnly = false, timeOnly = false, boolean = false;
};

Value classify(const QVariant &v)
{
    Value out;
    if (!v.isValid() || v.metaType().id() == QMetaType::Nullptr)
        return out;
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        out.kind = Value::Number;
        out.number = Decimal::fromCurrency(v.value<Currency>());
        return out;
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        out.kind = Value::Number;
        out.boolean = true;
        out.number = Decimal::fromInt(v.toBool() ? -1 : 0);
        return out;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::Char:
        out.kind = Value::Number;
        out.number = Decimal::fromInt(v.toLongLong());
        return out;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        out.kind = Value::Number;
        out.number = Decimal::fromUInt(v.toULongLong());
        return out;
    case QMetaType::Float:
        out.kind = Value::Number;
        out.number = Decimal::fromDouble(double(v.toFloat()), 7);
        return out;
    case QMetaType::Double:
        out.kind = Value::Number;
        out.number = Decimal::fromDouble(v.toDouble(), 15);
        return out;
    case QMetaType::QDate:
        out.kind = Value::Date;
        out.date = QDateTime(v.toDate(), QTime(0, 0));
        out.dateOnly = true;
        return out;
    case QMetaType::QTime:
        out.kind = Value::Date;
        out.date = QDateTime(kOleEpoch, v.toTime());
        out.timeOnly = true;
        return out;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        out.kind = Value::Date;
        out.date = QDateTime(dt.date(), dt.time());
        return out;
    }
    default:
        break;
    }
    const QString s = v.toString();
    if (const auto n = parseGermanNumber(s)) {
        out.kind = Value::Number;
        out.number = Decimal::fromDouble(*n, 15);
        return out;
    }
    if (const auto d = parseGermanDate(s)) {
        out.kind = Value::Date;
        out.date = *d;
        return out;
    }
    out.kind = Value::Text;
    out.text = s;
    return out;
}

QString format(const Value &v, const QString &pattern)
{
    if (v.kind == Value::Text)
        return v.text;
    if (v.kind == Value::Null) {
        const QStringList sections = splitSections(pattern);
        return sections.size() >= 4 ? formatNumber(Decimal(), sections[3]) : QString();
    }

    if (pattern.isEmpty() || pattern.compare(QLatin1String("General Number"), Qt::CaseInsensitive) == 0) {
        if (v.kind == Value::Date)
            return pattern.isEmpty() ? generalDate(v.date)
                                     : defaultNumberText(Decimal::fromDouble(toOleDate(v.date), 15));
        if (v.boolean && pattern.isEmpty())
            return v.number.isZero() ? QStringLiteral("Falsch") : QStringLiteral("Wahr");
        return defaultNumberText(v.number);
    }
    if (pattern.compare(QLatin1String("General Date"), Qt::CaseInsensitive) == 0) {
        if (v.kind == Value::Number)
            return generalDate(fromOleDate(v.number.toDouble()));
        return generalDate(v.date);
    }
    if (const auto words = namedBoolean(pattern)) {
        const bool zero = v.kind == Value::Number ? v.number.isZero()
                                                  : toOleDate(v.date) == 0.0;
        return QString::fromUtf8(zero ? words->second : words->first);
    }

    const QString numberPattern = namedNumberPattern(pattern);
    if (numberPattern.isEmpty()) {
        const QString datePattern = namedDatePattern(pattern);
        if (!datePattern.isEmpty() || isDatePattern(pattern)) {
            const QDateTime dt = v.kind == Value::Date ? v.date : fromOleDate(v.number.toDouble());
            if (!dt.isValid())
                return defaultNumberText(v.number);
            return formatDate(dt, datePattern.isEmpty() ? pattern : datePattern);
        }
    }
    const Decimal number = v.kind == Value::Number ? v.number
                                                   : Decimal::fromDouble(toOleDate(v.date), 15);
    return formatNumber(number, numberPattern.isEmpty() ? pattern : numberPattern);
}

} // namespace

namespace {

// The places of a plain number pattern: '#'s, then '0's, then optionally
// '.' and '0's ("###0.00", "0.000", "0"). False for any other pattern.
bool plainPlaces(const QString &pattern, int &minWhole, int &decimals)
{
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n && pattern.at(i) == u'#')
        ++i;
    minWhole = 0;
    while (i < n && pattern.at(i) == u'0') {
        ++minWhole;
        ++i;
    }
    decimals = 0;
    if (i < n && pattern.at(i) == u'.') {
        ++i;
        while (i < n && pattern.at(i) == u'0') {
            ++decimals;
            ++i;
        }
        if (decimals == 0)
            return false;
    }
    return i == n && i > 0 && decimals <= 4;
}

// A Currency by a plain pattern, as formatNumber writes it: rounded half
// away from zero, no minus for what rounds to zero.
QString plainCurrency(Currency value, int minWhole, int decimals)
{
    static constexpr qint64 kTen[] = {1, 10, 100, 1000, 10000};
    const qint64 raw = value.raw();
    const quint64 mag = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
    const quint64 unit = quint64(kTen[4 - decimals]);
    quint64 q = mag / unit;
    if ((mag % unit) * 2 >= unit)
        ++q;
    const quint64 scale = quint64(kTen[decimals]);
    const quint64 whole = q / scale;
    QString out;
    if (raw < 0 && q != 0)
        out += u'-';
    QString digits = whole == 0 ? QString() : QString::number(whole);
    if (digits.size() < minWhole)
        digits.prepend(QString(minWhole - digits.size(), u'0'));
    out += digits;
    if (decimals > 0) {
        out += kDecimalMark;
        out += QString::number(q % scale).rightJustified(decimals, u'0');
    }
    return out;
}

} // namespace

QString vbFormat(const QVariant &value, const QString &pattern)
{
    // The default text of a whole Double (a count, a quantity) is its digits.
    if (pattern.isEmpty() && value.metaType().id() == QMetaType::Double) {
        const double d = *static_cast<const double *>(value.constData());
        if (std::fabs(d) < 1e15 && d == std::trunc(d))
            return QString::number(qint64(d));
    }
    return format(classify(value), pattern);
}

QString vbFormat(Currency value, const QString &pattern)
{
    int minWhole = 0, decimals = 0;
    if (plainPlaces(pattern, minWhole, decimals))
        return plainCurrency(value, minWhole, decimals);
    return vbFormat(QVariant::fromValue(value), pattern);
}

std::optional<double> parseGermanNumber(const QString &text)
{
    QString s = text.trimmed();
    if (s.endsWith(QChar(0x20AC)))
        s = s.chopped(1).trimmed();
    QByteArray c; // the number in C form for strtod
    int i = 0;
    const int n = int(s.size());
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        if (s[i] == QLatin1Char('-'))
            c += '-';
        ++i;
    }
    // Whole part: digits, optionally grouped by "." in threes ("1.234.567").
    int digits = 0;
    int group = 0;        // digits since the last thousands mark
    bool grouped = false; // a thousands mark was seen
    for (; i < n; ++i) {
        const QChar ch = s[i];
        if (ch.isDigit() && ch.unicode() < 128) {
            c += char(ch.unicode());
            ++digits;
            ++group;
        } else if (ch == kGroupMark && group > 0 && (grouped ? group == 3 : group <= 3)) {
            grouped = true;
            group = 0;
        } else {
            break;
        }
    }
    if (grouped && group != 3)
        return std::nullopt;
    if (i < n && s[i] == kDecimalMark) {
        c += '.';
        for (++i; i < n && s[i].isDigit() && s[i].unicode() < 128; ++i) {
            c += char(s[i].unicode());
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        c += 'e';
        ++i;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            c += char(s[i++].unicode());
        int expDigits = 0;
        for (; i < n && s[i].isDigit() && s[i].unicode() < 128; ++i, ++expDigits)
            c += char(s[i].unicode());
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    const double v = std::strtod(c.constData(), nullptr);
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<QDateTime> parseGermanDate(const QString &text)
{
    QString s = text.simplified();
    if (s.isEmpty())
        return std::nullopt;
    const qsizetype t = s.indexOf(QLatin1Char('T'));
    if (t == 10 && s.size() > 11)
        s[t] = QLatin1Char(' '); // ISO "YYYY-MM-DDTHH:MM:SS"
    QString dateText, timeText;
    const QStringList parts = s.split(QLatin1Char(' '));
    if (parts.size() > 2)
        return std::nullopt;
    for (const QString &p : parts) {
        if (p.contains(QLatin1Char(':')))
            timeText = p;
        else
            dateText = p;
    }
    if (parts.size() == 2 && (dateText.isEmpty() || timeText.isEmpty()))
        return std::nullopt;

    QDate date = kOleEpoch;
    if (dateText.contains(QLatin1Char('-'))) {
        // The database's own form: YYYY-MM-DD.
        date = QDate::fromString(dateText, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            return std::nullopt;
    } else if (!dateText.isEmpty()) {
        const QStringList d = dateText.split(QLatin1Char('.'));
        if (d.size() != 3 || d[2].isEmpty())
            return std::nullopt;
        bool ok1 = false, ok2 = false, ok3 = false;
        const int day = d[0].toInt(&ok1);
        const int month = d[1].toInt(&ok2);
        int year = d[2].toInt(&ok3);
        if (!ok1 || !ok2 || !ok3 || d[2].size() > 4)
            return std::nullopt;
        if (d[2].size() <= 2)
            year += year < 30 ? 2000 : 1900; // VB's two-digit year window
        date = QDate(year, month, day);
        if (!date.isValid())
            return std::nullopt;
    }
    QTime time(0, 0);
    if (!timeText.isEmpty()) {
        const QStringList t = timeText.split(QLatin1Char(':'));
        if (t.size() < 2 || t.size() > 3)
            return std::nullopt;
        bool ok1 = false, ok2 = false, ok3 = true;
        const int h = t[0].toInt(&ok1);
        const int m = t[1].toInt(&ok2);
        const int sec = t.size() == 3 ? t[2].toInt(&ok3) : 0;
        if (!ok1 || !ok2 || !ok3)
            return std::nullopt;
        time = QTime(h, m, sec);
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

double toOleDate(const QDateTime &dateTime)
{
    const double days = double(kOleEpoch.daysTo(dateTime.date()));
    const double fraction = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction still counts forward from midnight.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime fromOleDate(double serial)
{
    if (!std::isfinite(serial) || std::fabs(serial) > 2958466.0)
        return QDateTime();
    const double whole = std::trunc(serial);
    double fraction = std::fabs(serial - whole);
    qint64 msecs = qint64(std::llround(fraction * 86400000.0));
    qint64 days = qint64(whole);
    if (msecs >= 86400000) {
        msecs -= 86400000;
        days += serial >= 0 ? 1 : -1;
    }
    // VB rounds to whole seconds when it shows a time.
    msecs = (msecs + 500) / 1000 * 1000;
    if (msecs >= 86400000)
        msecs = 86399000;
    return QDateTime(kOleEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

} // namespace vtr::text
