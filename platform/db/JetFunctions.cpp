// The Jet expression functions, LIKE and the German text order, registered
// on every connection. The translator renames calls of the Jet functions to
// "jet_<name>" so that SQLite's own functions of the same names stay intact.
#include "platform/base/AppError.h"
#include "platform/db/Internal.h"
#include "platform/db/JetSql.h"
#include "platform/text/VbFormat.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <cstring>

namespace vtr::db::detail {

namespace {

QString argText(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

bool isNull(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

void fail(sqlite3_context *ctx, int number, const char *text)
{
    const QByteArray msg = QByteArray("vtr:") + QByteArray::number(number) + ':' + text;
    sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context *ctx, double d)
{
    if (d == std::floor(d) && std::fabs(d) < 9e15)
        sqlite3_result_int64(ctx, qint64(d));
    else
        sqlite3_result_double(ctx, d);
}

// The number a value stands for; false (and an error set) when it is none.
bool number(sqlite3_context *ctx, sqlite3_value *v, double &out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: out = double(sqlite3_value_int64(v)); return true;
    case SQLITE_FLOAT: out = sqlite3_value_double(v); return true;
    case SQLITE_NULL: fail(ctx, err::InvalidUseOfNull, "Invalid use of Null"); return false;
    default:
        if (parseLocaleNumber(argText(v), out))
            return true;
        fail(ctx, err::TypeMismatch, "Type mismatch");
        return false;
    }
}

// Text of a value as the run-time converts it (numbers with a decimal comma).
QString textOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return numberText(sqlite3_value_double(v));
    default: return argText(v);
    }
}

// A stored date/time text (or a date serial number) as a date-time.
bool dateOf(sqlite3_value *v, QDateTime &out)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT) {
        out = text::fromOleDate(sqlite3_value_double(v));
        return out.isValid();
    }
    const QString s = argText(v).trimmed();
    static const char *formats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy",
                                    "d.M.yyyy", "yyyy-MM-ddTHH:mm:ss", nullptr};
    for (int i = 0; formats[i]; ++i) {
        const QString f = QString::fromLatin1(formats[i]);
        if (f.contains(u'H')) {
            const QDateTime dt = QDateTime::fromString(s, f);
            if (dt.isValid()) {
                out = dt;
                return true;
            }
        } else {
            const QDate d = QDate::fromString(s, f);
            if (d.isValid()) {
                out = QDateTime(d, QTime(0, 0));
                return true;
            }
        }
    }
    const QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
    if (t.isValid()) {
        out = QDateTime(QDate(1899, 12, 30), t);
        return true;
    }
    return false;
}

#define JET_FN(name) void name(sqlite3_context *ctx, int argc, sqlite3_value **argv)
#define UNUSED_ARGS (void)argc

JET_FN(fnCLng)
{
    UNUSED_ARGS;
    double d = 0;
    if (!number(ctx, argv[0], d))
        return;
    const double r = std::nearbyint(d);
    if (r < -2147483648.0 || r > 2147483647.0)
        return fail(ctx, err::Overflow, "Overflow");
    sqlite3_result_int64(ctx, qint64(r));
}

JET_FN(fnCInt)
{
    UNUSED_ARGS;
    double d = 0;
    if (!number(ctx, argv[0], d))
        return;
    const double r = std::nearbyint(d);
    if (r < -32768 || r > 32767)
        return fail(ctx, err::Overflow, "Overflow");
    sqlite3_result_int64(ctx, qint64(r));
}

JET_FN(fnCDbl)
{
    UNUSED_ARGS;
    double d = 0;
    if (number(ctx, argv[0], d))
        sqlite3_result_double(ctx, d);
}

// Magnitudes from here on are outside the Currency range (2^63 / 10^4).
constexpr double kCurrencyLimit = 922337203685477.0;

// Beyond the Currency range CCur overflows, as CLng does beyond its own.
bool currencyRange(sqlite3_context *ctx, double d)
{
    if (std::fabs(d) < kCurrencyLimit)
        return true;
    fail(ctx, err::Overflow, "Overflow");
    return false;
}

JET_FN(fnCCur)
{
    UNUSED_ARGS;
    double d = 0;
    if (number(ctx, argv[0], d) && currencyRange(ctx, d))
        sqlite3_result_double(ctx, round4(d));
}

JET_FN(fnCStr)
{
    UNUSED_ARGS;
    if (isNull(argv[0]))
        return fail(ctx, err::InvalidUseOfNull, "Invalid use of Null");
    resultText(ctx, textOf(argv[0]));
}

JET_FN(fnIsNumeric)
{
    UNUSED_ARGS;
    bool yes = false;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: yes = true; break;
    case SQLITE_NULL: yes = false; break;
    default: {
        double d = 0;
        yes = parseLocaleNumber(argText(argv[0]), d);
    }
    }
    sqlite3_result_int(ctx, yes ? -1 : 0);
}

JET_FN(fnLen)
{
    UNUSED_ARGS;
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, textOf(argv[0]).size());
}

JET_FN(fnVal)
{
    UNUSED_ARGS;
    if (isNull(argv[0]))
        return fail(ctx, err::InvalidUseOfNull, "Invalid use of Null");
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER || sqlite3_value_type(argv[0]) == SQLITE_FLOAT)
        return sqlite3_result_value(ctx, argv[0]);
    resultNumber(ctx, val(argText(argv[0])));
}

// Mid(text, start[, length])
JET_FN(fnMid)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    double start = 0, len = -1;
    if (!number(ctx, argv[1], start))
        return;
    if (argc > 2 && !number(ctx, argv[2], len))
        return;
    if (start < 1 || (argc > 2 && len < 0))
        return fail(ctx, err::InvalidProcedureCall, "Invalid procedure call or argument");
    const QString s = textOf(argv[0]);
    resultText(ctx, s.mid(qsizetype(start) - 1, argc > 2 ? qsizetype(len) : -1));
}

void leftRight(sqlite3_context *ctx, sqlite3_value **argv, bool left)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    double n = 0;
    if (!number(ctx, argv[1], n))
        return;
    if (n < 0)
        return fail(ctx, err::InvalidProcedureCall, "Invalid procedure call or argument");
    const QString s = textOf(argv[0]);
    resultText(ctx, left ? s.left(qsizetype(n)) : s.right(qsizetype(n)));
}

JET_FN(fnLeft)
{
    UNUSED_ARGS;
    leftRight(ctx, argv, true);
}

JET_FN(fnRight)
{
    UNUSED_ARGS;
    leftRight(ctx, argv, false);
}

void trimmed(sqlite3_context *ctx, sqlite3_value *v, bool leading, bool trailing)
{
    if (isNull(v))
        return sqlite3_result_null(ctx);
    const QString s = textOf(v);
    qsizetype a = 0, b = s.size();
    while (leading && a < b && s.at(a) == u' ')
        ++a;
    while (trailing && b > a && s.at(b - 1) == u' ')
        --b;
    resultText(ctx, s.mid(a, b - a));
}

JET_FN(fnTrim)
{
    UNUSED_ARGS;
    trimmed(ctx, argv[0], true, true);
}

JET_FN(fnLTrim)
{
    UNUSED_ARGS;
    trimmed(ctx, argv[0], true, false);
}

JET_FN(fnRTrim)
{
    UNUSED_ARGS;
    trimmed(ctx, argv[0], false, true);
}

void changeCase(sqlite3_context *ctx, sqlite3_value *v, bool upper)
{
    if (isNull(v))
        return sqlite3_result_null(ctx);
    QString s = textOf(v);
    for (QChar &c : s) // one character for one ("ß" stays)
        c = upper ? c.toUpper() : c.toLower();
    resultText(ctx, s);
}

JET_FN(fnUCase)
{
    UNUSED_ARGS;
    changeCase(ctx, argv[0], true);
}

JET_FN(fnLCase)
{
    UNUSED_ARGS;
    changeCase(ctx, argv[0], false);
}

// InStr([start,] text, search[, compare]); compare 0 binary, else text.
JET_FN(fnInStr)
{
    int first = 0;
    double start = 1;
    if (argc >= 3) {
        if (isNull(argv[0]))
            return fail(ctx, err::InvalidUseOfNull, "Invalid use of Null");
        if (!number(ctx, argv[0], start))
            return;
        first = 1;
    }
    if (start < 1)
        return fail(ctx, err::InvalidProcedureCall, "Invalid procedure call or argument");
    if (isNull(argv[first]) || isNull(argv[first + 1]))
        return sqlite3_result_null(ctx);
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    if (argc == 4) {
        double mode = 1;
        if (!number(ctx, argv[3], mode))
            return;
        cs = mode == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    }
    const QString s = textOf(argv[first]), what = textOf(argv[first + 1]);
    if (qsizetype(start) > s.size())
        return sqlite3_result_int(ctx, 0);
    if (what.isEmpty())
        return sqlite3_result_int64(ctx, qint64(start));
    sqlite3_result_int64(ctx, s.indexOf(what, qsizetype(start) - 1, cs) + 1);
}

bool truthy(sqlite3_context *ctx, sqlite3_value *v, bool &ok)
{
    ok = true;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return false;
    case SQLITE_INTEGER: return sqlite3_value_int64(v) != 0;
    case SQLITE_FLOAT: return sqlite3_value_double(v) != 0;
    default: {
        double d = 0;
        const QString t = argText(v).trimmed();
        if (parseLocaleNumber(t, d))
            return d != 0;
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("wahr"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("falsch"), Qt::CaseInsensitive) == 0)
            return false;
        ok = false;
        fail(ctx, err::TypeMismatch, "Type mismatch");
        return false;
    }
    }
}

JET_FN(fnIIf)
{
    UNUSED_ARGS;
    bool ok = true;
    const bool cond = truthy(ctx, argv[0], ok);
    if (ok)
        sqlite3_result_value(ctx, cond ? argv[1] : argv[2]);
}

JET_FN(fnNz)
{
    if (!isNull(argv[0]))
        return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1)
        return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

QVariant variantOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return qlonglong(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    default: {
        const QString s = argText(v);
        // Stored date and time texts are formatted as dates.
        if (s.size() == 10 && s.at(4) == u'-' && s.at(7) == u'-') {
            const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
            if (d.isValid())
                return d;
        } else if (s.size() == 19 && s.at(4) == u'-' && s.at(13) == u':') {
            const QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (dt.isValid())
                return dt;
        } else if (s.size() == 8 && s.at(2) == u':' && s.at(5) == u':') {
            const QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
            if (t.isValid())
                return t;
        }
        return s;
    }
    }
}

JET_FN(fnFormat)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QString pattern = argc > 1 && !isNull(argv[1]) ? argText(argv[1]) : QString();
    try {
        resultText(ctx, text::vbFormat(variantOf(argv[0]), pattern));
    } catch (const AppError &e) {
        fail(ctx, e.number(), "Format failed");
    }
}

QDateTime nowSeconds()
{
    const QDateTime n = currentDateTime();
    return QDateTime(n.date(), QTime(n.time().hour(), n.time().minute(), n.time().second()));
}

JET_FN(fnNow)
{
    UNUSED_ARGS;
    (void)argv;
    resultText(ctx, nowSeconds().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

JET_FN(fnDate)
{
    UNUSED_ARGS;
    (void)argv;
    resultText(ctx, nowSeconds().toString(QStringLiteral("yyyy-MM-dd")));
}

JET_FN(fnTime)
{
    UNUSED_ARGS;
    (void)argv;
    resultText(ctx, nowSeconds().toString(QStringLiteral("HH:mm:ss")));
}

void datePart(sqlite3_context *ctx, sqlite3_value *v, int part)
{
    if (isNull(v))
        return sqlite3_result_null(ctx);
    QDateTime dt;
    if (!dateOf(v, dt))
        return fail(ctx, err::TypeMismatch, "Type mismatch");
    sqlite3_result_int(ctx, part == 0 ? dt.date().year() : part == 1 ? dt.date().month() : dt.date().day());
}

JET_FN(fnYear)
{
    UNUSED_ARGS;
    datePart(ctx, argv[0], 0);
}

JET_FN(fnMonth)
{
    UNUSED_ARGS;
    datePart(ctx, argv[0], 1);
}

JET_FN(fnDay)
{
    UNUSED_ARGS;
    datePart(ctx, argv[0], 2);
}

// ---- DateAdd, DateDiff, DatePart and the whole-number operators

// Seconds since day 0 of the Julian calendar, free of time zones.
qint64 serialSeconds(const QDateTime &dt)
{
    return dt.date().toJulianDay() * 86400 + dt.time().msecsSinceStartOfDay() / 1000;
}

void resultDateTime(sqlite3_context *ctx, const QDate &d, const QTime &t)
{
    if (!d.isValid())
        return fail(ctx, err::InvalidProcedureCall, "Invalid procedure call or argument");
    if (t == QTime(0, 0)) // midnight is the plain date, as it is stored
        return resultText(ctx, d.toString(QStringLiteral("yyyy-MM-dd")));
    resultText(ctx, d.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + t.toString(QStringLiteral("HH:mm:ss")));
}

// The interval name of the date functions, lower-cased; empty (and an
// error set) when it is none of theirs.
QString interval(sqlite3_context *ctx, sqlite3_value *v)
{
    static const QStringList known = {QStringLiteral("yyyy"), QStringLiteral("q"), QStringLiteral("m"),
                                      QStringLiteral("y"),    QStringLiteral("d"), QStringLiteral("w"),
                                      QStringLiteral("ww"),   QStringLiteral("h"), QStringLiteral("n"),
                                      QStringLiteral("s")};
    const QString i = argText(v).trimmed().toLower();
    if (!known.contains(i)) {
        fail(ctx, err::InvalidProcedureCall, "Invalid procedure call or argument");
        return {};
    }
    return i;
}

// Weekday 1..7 counted from `firstDay` (1 = Sunday, the default).
int weekdayFrom(const QDate &d, int firstDay)
{
    const int sundayBased = d.dayOfWeek() % 7 + 1; // Sunday 1 .. Saturday 7
    return (sundayBased - firstDay + 7) % 7 + 1;
}

// Start of the week holding `d`, weeks starting on `firstDay`.
QDate weekStart(const QDate &d, int firstDay)
{
    return d.addDays(1 - weekdayFrom(d, firstDay));
}

int firstDayArg(sqlite3_context *ctx, int argc, sqlite3_value **argv, int at, bool &ok)
{
    ok = true;
    if (argc <= at || isNull(argv[at]))
        return 1;
    double d = 0;
    if (!number(ctx, argv[at], d) || d < 0 || d > 7) {
        ok = false;
        if (d < 0 || d > 7)
            fail(ctx, err::InvalidProcedureCall, "Invalid procedure call or argument");
        return 1;
    }
    return d == 0 ? 1 : int(d); // 0: the system's setting, Sunday here
}

JET_FN(fnDateAdd)
{
    UNUSED_ARGS;
    if (isNull(argv[1]) || isNull(argv[2]))
        return sqlite3_result_null(ctx);
    const QString i = interval(ctx, argv[0]);
    if (i.isEmpty())
        return;
    double amount = 0;
    if (!number(ctx, argv[1], amount))
        return;
    QDateTime dt;
    if (!dateOf(argv[2], dt))
        return fail(ctx, err::TypeMismatch, "Type mismatch");
    const qint64 n = qint64(std::trunc(amount)); // the engine drops the fraction
    const QDate d = dt.date();
    const QTime t = dt.time();
    if (i == u"yyyy")
        return resultDateTime(ctx, d.addYears(int(n)), t);
    if (i == u"q")
        return resultDateTime(ctx, d.addMonths(int(n * 3)), t);
    if (i == u"m")
        return resultDateTime(ctx, d.addMonths(int(n)), t);
    if (i == u"y" || i == u"d" || i == u"w")
        return resultDateTime(ctx, d.addDays(n), t);
    if (i == u"ww")
        return resultDateTime(ctx, d.addDays(n * 7), t);
    const qint64 unit = i == u"h" ? 3600 : i == u"n" ? 60 : 1;
    const qint64 total = serialSeconds(dt) + n * unit;
    const qint64 day = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
    resultDateTime(ctx, QDate::fromJulianDay(day), QTime(0, 0).addSecs(int(total - day * 86400)));
}

JET_FN(fnDateDiff)
{
    if (isNull(argv[1]) || isNull(argv[2]))
        return sqlite3_result_null(ctx);
    const QString i = interval(ctx, argv[0]);
    if (i.isEmpty())
        return;
    QDateTime a, b;
    if (!dateOf(argv[1], a) || !dateOf(argv[2], b))
        return fail(ctx, err::TypeMismatch, "Type mismatch");
    bool ok = true;
    const int firstDay = firstDayArg(ctx, argc, argv, 3, ok);
    if (!ok)
        return;
    const QDate da = a.date(), db = b.date();
    auto floorDiv = [](qint64 x, qint64 y) { return x >= 0 ? x / y : -((-x + y - 1) / y); };
    qint64 r = 0;
    if (i == u"yyyy")
        r = db.year() - da.year();
    else if (i == u"q")
        r = (db.year() * 4 + (db.month() - 1) / 3) - (da.year() * 4 + (da.month() - 1) / 3);
    else if (i == u"m")
        r = (db.year() * 12 + db.month()) - (da.year() * 12 + da.month());
    else if (i == u"y" || i == u"d")
        r = db.toJulianDay() - da.toJulianDay();
    else if (i == u"w") // whole weeks between the two days
        r = (db.toJulianDay() - da.toJulianDay()) / 7;
    else if (i == u"ww") // week starts crossed
        r = (weekStart(db, firstDay).toJulianDay() - weekStart(da, firstDay).toJulianDay()) / 7;
    else {
        const qint64 unit = i == u"h" ? 3600 : i == u"n" ? 60 : 1;
        r = floorDiv(serialSeconds(b), unit) - floorDiv(serialSeconds(a), unit);
    }
    sqlite3_result_int64(ctx, r);
}

JET_FN(fnDatePart)
{
    if (isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const QString i = interval(ctx, argv[0]);
    if (i.isEmpty())
        return;
    QDateTime dt;
    if (!dateOf(argv[1], dt))
        return fail(ctx, err::TypeMismatch, "Type mismatch");
    bool ok = true;
    const int firstDay = firstDayArg(ctx, argc, argv, 2, ok);
    if (!ok)
        return;
    const QDate d = dt.date();
    const QTime t = dt.time();
    int r = 0;
    if (i == u"yyyy")
        r = d.year();
    else if (i == u"q")
        r = (d.month() - 1) / 3 + 1;
    else if (i == u"m")
        r = d.month();
    else if (i == u"y")
        r = d.dayOfYear();
    else if (i == u"d")
        r = d.day();
    else if (i == u"w")
        r = weekdayFrom(d, firstDay);
    else if (i == u"ww") // the week holding 1 January is week 1
        r = int((weekStart(d, firstDay).toJulianDay() - weekStart(QDate(d.year(), 1, 1), firstDay).toJulianDay()) / 7) + 1;
    else if (i == u"h")
        r = t.hour();
    else if (i == u"n")
        r = t.minute();
    else
        r = t.second();
    sqlite3_result_int(ctx, r);
}

// a \ b and a Mod b: both operands rounded to whole numbers first (half to
// even, as the engine does), the quotient cut toward zero, the remainder
// with the sign of a; 11 for a divisor of 0.
void wholeNumberOp(sqlite3_context *ctx, sqlite3_value **argv, bool remainder)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    double a = 0, b = 0;
    if (!number(ctx, argv[0], a) || !number(ctx, argv[1], b))
        return;
    const qint64 x = qint64(std::nearbyint(a)), y = qint64(std::nearbyint(b));
    if (y == 0)
        return fail(ctx, dberr::DivisionByZero, "Division by zero");
    sqlite3_result_int64(ctx, remainder ? x % y : x / y);
}

JET_FN(fnIntDiv)
{
    UNUSED_ARGS;
    wholeNumberOp(ctx, argv, false);
}

JET_FN(fnMod)
{
    UNUSED_ARGS;
    wholeNumberOp(ctx, argv, true);
}

JET_FN(fnAbs)
{
    UNUSED_ARGS;
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, std::llabs(sqlite3_value_int64(argv[0])));
    double d = 0;
    if (number(ctx, argv[0], d))
        sqlite3_result_double(ctx, std::fabs(d));
}

JET_FN(fnInt)
{
    UNUSED_ARGS;
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    double d = 0;
    if (number(ctx, argv[0], d))
        resultNumber(ctx, std::floor(d));
}

// Round(x[, places]): half to even, as the run-time does.
JET_FN(fnRound)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    double d = 0, places = 0;
    if (!number(ctx, argv[0], d))
        return;
    if (argc > 1 && !number(ctx, argv[1], places))
        return;
    if (places < 0)
        return fail(ctx, err::InvalidProcedureCall, "Invalid procedure call or argument");
    const int n = int(std::floor(places));
    double result = 0;
    if (n <= 4 && std::fabs(d) < 1e14) {
        result = Currency::fromDouble(d).rounded(n).toDouble();
    } else {
        const double scale = std::pow(10.0, n);
        result = std::nearbyint(d * scale) / scale;
    }
    if (argc == 1)
        resultNumber(ctx, result);
    else
        sqlite3_result_double(ctx, result);
}

JET_FN(fnConcat)
{
    QString out;
    bool any = false;
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i]))
            continue;
        any = true;
        out += textOf(argv[i]);
    }
    if (!any)
        return sqlite3_result_null(ctx);
    resultText(ctx, out);
}

bool asciiOnly(const unsigned char *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] >= 0x80)
            return false;
    return true;
}

// A LIKE pattern as the statement gives it, kept with the statement.
struct LikePattern {
    QString text;
    QByteArray bytes;
    bool ascii = false;
};

// LIKE: like(pattern, value[, escape]). Text values and patterns of ASCII
// only match byte by byte, without a conversion.
JET_FN(fnLike)
{
    UNUSED_ARGS;
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    auto *pattern = static_cast<LikePattern *>(sqlite3_get_auxdata(ctx, 0));
    const bool kept = pattern != nullptr;
    if (!kept) {
        pattern = new LikePattern;
        pattern->text = textOf(argv[0]);
        pattern->bytes = pattern->text.toUtf8();
        pattern->ascii = asciiOnly(reinterpret_cast<const unsigned char *>(pattern->bytes.constData()),
                                   int(pattern->bytes.size()));
    }
    bool match = false;
    if (sqlite3_value_type(argv[1]) == SQLITE_TEXT && pattern->ascii) {
        const auto *v = sqlite3_value_text(argv[1]);
        const int n = sqlite3_value_bytes(argv[1]);
        const int form = utf8Form(v, n);
        const char *value = reinterpret_cast<const char *>(v);
        match = form == 0   ? jetLikeAscii(value, n, pattern->bytes.constData(), pattern->bytes.size())
                : form == 1 ? jetLikeUtf8(value, n, pattern->bytes.constData(), pattern->bytes.size())
                            : jetLike(argText(argv[1]), pattern->text);
    } else {
        match = jetLike(textOf(argv[1]), pattern->text);
    }
    sqlite3_result_int(ctx, match ? 1 : 0);
    if (!kept)
        sqlite3_set_auxdata(ctx, 0, pattern, [](void *p) { delete static_cast<LikePattern *>(p); });
}

// vtr_convert(value, fieldType): a value for a column's new type.
JET_FN(fnConvert)
{
    UNUSED_ARGS;
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const int type = sqlite3_value_int(argv[1]);
    switch (FieldType(type)) {
    case FieldType::Text:
    case FieldType::Memo: return resultText(ctx, textOf(argv[0]));
    case FieldType::Date: return resultText(ctx, argText(argv[0]));
    case FieldType::Boolean: {
        bool ok = true;
        const bool b = truthy(ctx, argv[0], ok);
        if (ok)
            sqlite3_result_int(ctx, b ? -1 : 0);
        return;
    }
    default: break;
    }
    double d = 0;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && argText(argv[0]).trimmed().isEmpty())
        return sqlite3_result_null(ctx);
    if (!number(ctx, argv[0], d))
        return;
    switch (FieldType(type)) {
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long: {
        const double r = std::nearbyint(d);
        const double lo = type == int(FieldType::Byte) ? 0 : type == int(FieldType::Integer) ? -32768 : -2147483648.0;
        const double hi = type == int(FieldType::Byte) ? 255 : type == int(FieldType::Integer) ? 32767 : 2147483647.0;
        if (r < lo || r > hi)
            return fail(ctx, err::Overflow, "Overflow");
        return sqlite3_result_int64(ctx, qint64(r));
    }
    case FieldType::Currency:
        if (currencyRange(ctx, d))
            sqlite3_result_double(ctx, round4(d));
        return;
    case FieldType::Single: return sqlite3_result_double(ctx, double(float(d)));
    default: return sqlite3_result_double(ctx, d);
    }
}

// The rounding triggers' function. A value beyond the Currency range has
// no places to round and stays as it is (reading it back raises the
// overflow): an error here would end the trigger after its row was written.

JET_FN(fnRound4)
{
    UNUSED_ARGS;
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(argv[0]);
        if (std::fabs(d) < kCurrencyLimit)
            return sqlite3_result_double(ctx, round4(d));
    }
    sqlite3_result_value(ctx, argv[0]);
}

// vtr_unrounded(a, b, ...): 1 when vtr_round4 would change any of them.
JET_FN(fnUnrounded)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) != SQLITE_FLOAT)
            continue;
        const double d = sqlite3_value_double(argv[i]);
        if (std::fabs(d) < kCurrencyLimit && round4(d) != d)
            return sqlite3_result_int(ctx, 1);
    }
    sqlite3_result_int(ctx, 0);
}

int collateGerman(void *, int n1, const void *s1, int n2, const void *s2)
{
    const auto *a = static_cast<const unsigned char *>(s1);
    const auto *b = static_cast<const unsigned char *>(s2);
    if (asciiOnly(a, n1) && asciiOnly(b, n2)) {
        const int n = std::min(n1, n2);
        for (int i = 0; i < n; ++i) {
            int ca = a[i], cb = b[i];
            if (ca >= 'A' && ca <= 'Z')
                ca += 32;
            if (cb >= 'A' && cb <= 'Z')
                cb += 32;
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
        return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
    }
    return compareGermanUtf8(a, n1, b, n2);
}

struct Fn {
    const char *name;
    int args;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
    bool deterministic;
};

} // namespace

void registerJetFunctions(sqlite3 *db)
{
    static const Fn fns[] = {
        {"jet_clng", 1, fnCLng, true},        {"jet_cint", 1, fnCInt, true},
        {"jet_cdbl", 1, fnCDbl, true},        {"jet_ccur", 1, fnCCur, true},
        {"jet_cstr", 1, fnCStr, true},        {"jet_isnumeric", 1, fnIsNumeric, true},
        {"jet_len", 1, fnLen, true},          {"jet_val", 1, fnVal, true},
        {"jet_mid", 2, fnMid, true},          {"jet_mid", 3, fnMid, true},
        {"jet_left", 2, fnLeft, true},        {"jet_right", 2, fnRight, true},
        {"jet_trim", 1, fnTrim, true},        {"jet_ltrim", 1, fnLTrim, true},
        {"jet_rtrim", 1, fnRTrim, true},      {"jet_ucase", 1, fnUCase, true},
        {"jet_lcase", 1, fnLCase, true},      {"jet_instr", 2, fnInStr, true},
        {"jet_instr", 3, fnInStr, true},      {"jet_instr", 4, fnInStr, true},
        {"jet_iif", 3, fnIIf, true},          {"jet_nz", 1, fnNz, true},
        {"jet_nz", 2, fnNz, true},            {"jet_format", 1, fnFormat, true},
        {"jet_format", 2, fnFormat, true},    {"jet_now", 0, fnNow, false},
        {"jet_date", 0, fnDate, false},       {"jet_time", 0, fnTime, false},
        {"jet_year", 1, fnYear, true},        {"jet_month", 1, fnMonth, true},
        {"jet_day", 1, fnDay, true},          {"jet_abs", 1, fnAbs, true},
        {"jet_int", 1, fnInt, true},          {"jet_round", 1, fnRound, true},
        {"jet_round", 2, fnRound, true},      {"jet_concat", -1, fnConcat, true},
        {"jet_dateadd", 3, fnDateAdd, true},  {"jet_datediff", 3, fnDateDiff, true},
        {"jet_datediff", 4, fnDateDiff, true}, {"jet_datepart", 2, fnDatePart, true},
        {"jet_datepart", 3, fnDatePart, true}, {"jet_intdiv", 2, fnIntDiv, true},
        {"jet_mod", 2, fnMod, true},
        {"like", 2, fnLike, true},            {"like", 3, fnLike, true},
        {"vtr_convert", 2, fnConvert, true}, {"vtr_round4", 1, fnRound4, true},
        {"vtr_unrounded", -1, fnUnrounded, true},
    };
    for (const Fn &f : fns)
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   nullptr, f.fn, nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF8, nullptr, collateGerman, nullptr);
}

} // namespace vtr::db::detail
