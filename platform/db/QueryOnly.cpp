// What a query-only connection (OpenOptions::queryOnly, the query reports)
// refuses on a server beside what its read-only transaction refuses: a
// statement that calls a function that may change state (one the server
// calls volatile: pg_terminate_backend, setval, pg_advisory_lock,
// set_config, query_to_xml and the like).
#include "platform/base/AppError.h"
#include "platform/db/Internal.h"
#include "platform/db/ServerSql.h"

namespace vtr::db::detail {

namespace {

bool identStart(QChar c)
{
    return c.isLetter() || c == u'_' || c.unicode() >= 0x80;
}

bool identPart(QChar c)
{
    return identStart(c) || c.isDigit() || c == u'$';
}

} // namespace

QStringList calledFunctions(const QString &sql)
{
    QStringList names;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Skips blanks and comments from `i`.
    const auto skipSpace = [&] {
        for (;;) {
            while (i < n && sql.at(i).isSpace())
                ++i;
            if (i + 1 < n && sql.at(i) == u'-' && sql.at(i + 1) == u'-') {
                while (i < n && sql.at(i) != u'\n')
                    ++i;
            } else if (i + 1 < n && sql.at(i) == u'/' && sql.at(i + 1) == u'*') {
                int depth = 0;
                while (i < n) {
                    if (i + 1 < n && sql.at(i) == u'/' && sql.at(i + 1) == u'*') {
                        ++depth;
                        i += 2;
                    } else if (i + 1 < n && sql.at(i) == u'*' && sql.at(i + 1) == u'/') {
                        i += 2;
                        if (--depth == 0)
                            break;
                    } else {
                        ++i;
                    }
                }
            } else {
                return;
            }
        }
    };
    // A name at `i` (plain or quoted); empty when none stands there.
    const auto readName = [&]() -> QString {
        if (i < n && sql.at(i) == u'"') {
            QString name;
            for (++i; i < n; ++i) {
                if (sql.at(i) == u'"') {
                    if (i + 1 < n && sql.at(i + 1) == u'"') {
                        name += u'"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += sql.at(i);
            }
            return name;
        }
        const qsizetype start = i;
        while (i < n && identPart(sql.at(i)))
            ++i;
        return sql.mid(start, i - start).toLower();
    };
    while (i < n) {
        skipSpace();
        if (i >= n)
            break;
        const QChar c = sql.at(i);
        if (c == u'\'') {
            // A literal; E'...' (the name "e" right before it) takes backslash escapes.
            const bool escapes = i > 0 && (sql.at(i - 1) == u'e' || sql.at(i - 1) == u'E')
                                 && (i < 2 || !identPart(sql.at(i - 2)));
            for (++i; i < n; ++i) {
                if (escapes && sql.at(i) == u'\\') {
                    ++i;
                } else if (sql.at(i) == u'\'') {
                    if (i + 1 < n && sql.at(i + 1) == u'\'') {
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
            }
            continue;
        }
        if (c == u'$') {
            // $1 (a parameter) or a dollar-quoted literal $tag$...$tag$.
            qsizetype j = i + 1;
            if (j < n && sql.at(j).isDigit()) {
                while (j < n && sql.at(j).isDigit())
                    ++j;
                i = j;
                continue;
            }
            while (j < n && identPart(sql.at(j)) && sql.at(j) != u'$')
                ++j;
            if (j < n && sql.at(j) == u'$') {
                const QString tag = sql.mid(i, j - i + 1);
                const qsizetype end = sql.indexOf(tag, j + 1);
                i = end < 0 ? n : end + tag.size();
                continue;
            }
            ++i;
            continue;
        }
        if ((c == u'u' || c == u'U') && i + 2 < n && sql.at(i + 1) == u'&' && sql.at(i + 2) == u'"')
            throw AppError(dberr::ObjectReadOnly, QString::fromLatin1(kSource),
                           QStringLiteral("A query report names nothing with Unicode escapes."));
        if (c == u'"' || identStart(c)) {
            QString name = readName();
            for (;;) {
                skipSpace();
                if (i < n && sql.at(i) == u'.') {
                    ++i;
                    skipSpace();
                    if (i < n && (sql.at(i) == u'"' || identStart(sql.at(i)))) {
                        name = readName();
                        continue;
                    }
                }
                break;
            }
            if (i < n && sql.at(i) == u'(' && !name.isEmpty() && !names.contains(name))
                names << name;
            continue;
        }
        ++i;
    }
    return names;
}

QString stateChangingFunctionsSql()
{
    // The layer's own volatile functions that only read the clock or raise
    // an error are allowed; so is every function the server calls
    // immutable or stable.
    return QStringLiteral(
        "SELECT string_agg(DISTINCT p.proname, ', ') FROM pg_catalog.pg_proc p "
        "JOIN pg_catalog.pg_namespace s ON s.oid = p.pronamespace "
        "WHERE p.provolatile = 'v' AND p.proname = ANY ($1::text[]) "
        "AND NOT (s.nspname = '%1' AND p.proname IN ('now', 'date', 'time', 'clock', 'fail_null', 'fail_arg'))")
        .arg(QLatin1String(kServerSchema));
}

} // namespace vtr::db::detail
