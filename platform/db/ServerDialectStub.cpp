// A stand-in for the server dialect until the translator for the server
// exists: the Jet text passes with the few rewrites every statement of the
// layer itself needs ([names], "texts", ? placeholders, &, True/False,
// aliases as written, the hidden row key).
#include "platform/db/Internal.h"

#include <QRegularExpression>

namespace vtr::db::detail {

// Copies the Jet text to out in one pass. Each branch consumes one token and moves i past it, so a
// ?, & or keyword inside a quoted text or [name] is never rewritten. The key column goes in last,
// because it needs both the finished text and what inf learned about the statement.
QString translate(const QString &jetSql, TranslateInfo *info, bool injectRowid, SqlTarget target)
{
    if (target == SqlTarget::File)
        return translate(jetSql, info, injectRowid);
    // Stands in when the caller passes no info, as singleTable and tableRef are read further down
    // either way.
    TranslateInfo local;
    TranslateInfo *inf = info ? info : &local;
    translate(jetSql, inf, false); // what the statement is: the same on both engines
    QString out;
    int param = 0;
    bool afterAs = false;
    qsizetype selectEnd = -1;
    const qsizetype n = jetSql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = jetSql.at(i);
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            QString text;
            while (j < n) {
                // A doubled quote is one quote character of the text: 'it''s' is collected as
                // it's. An unclosed text runs to the end of the statement.
                if (jetSql.at(j) == c) {
                    if (j + 1 < n && jetSql.at(j + 1) == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += jetSql.at(j++);
            }
            out += quoteText(text);
            i = j + 1;
            afterAs = false;
            continue;
        }
        if (c == u'[') {
            const qsizetype close = jetSql.indexOf(u']', i);
            const QString name = jetSql.mid(i + 1, close - i - 1);
            // PostgreSQL folds bare names to lower case but takes quoted ones literally, so
            // [Kunde] must become kunde to match a bare Kunde.
            out += quoteIdent(name.toLower());
            i = close < 0 ? n : close + 1;
            afterAs = false;
            continue;
        }
        if (c == u'?') {
            // Placeholders are numbered from left to right: "a = ? AND b = ?" gives $1 and $2, so
            // values bind in written order.
            out += u'$' + QString::number(++param);
            ++i;
            continue;
        }
        if (c == u'&') {
            out += QStringLiteral("||");
            ++i;
            continue;
        }
        if (c.isLetter() || c == u'_') {
            qsizetype j = i;
            while (j < n && (jetSql.at(j).isLetterOrNumber() || jetSql.at(j) == u'_'))
                ++j;
            const QString word = jetSql.mid(i, j - i);
            const QString lower = word.toLower();
            // A word after AS is a name even if it reads True. Elsewhere True becomes -1, the
            // number paramText sends for a bool.
            if (afterAs)
                out += quoteIdent(lower);
            else if (lower == u"true")
                out += QStringLiteral("-1");
            else if (lower == u"false")
                out += QStringLiteral("0");
            else
                out += word;
            afterAs = lower == u"as";
            // A position in out, not in jetSql, and only of the first SELECT; later text is
            // appended behind it, so it stays valid for the insert.
            if (lower == u"select" && selectEnd < 0)
                selectEnd = out.size();
            i = j;
            continue;
        }
        // Blanks between AS and its alias keep the flag; any other character ends it.
        if (!c.isSpace())
            afterAs = false;
        out += c;
        ++i;
    }
    while (out.endsWith(u';') || out.endsWith(u' '))
        out.chop(1);
    // A "*" lists the table's key column already (first, as the table has it).
    static const QRegularExpression star(QStringLiteral("^\\s*SELECT\\s+(DISTINCT\\s+)?(\\S+\\.)?\\*"),
                                         QRegularExpression::CaseInsensitiveOption);
    // With tableRef T, "SELECT a FROM T" becomes SELECT "t"."__vtr_rowid" AS "__vtr_rowid", a FROM
    // T.
    if (injectRowid && !inf->singleTable.isEmpty() && selectEnd >= 0 && !star.match(out).hasMatch()) {
        QString ref = inf->tableRef;
        if (ref.startsWith(u'[') || ref.startsWith(u'"'))
            ref = ref.mid(1, ref.size() - 2);
        out.insert(selectEnd, QStringLiteral(" %1.\"__vtr_rowid\" AS \"__vtr_rowid\",").arg(quoteIdent(ref.toLower())));
    }
    inf->fetchSql.clear();
    return out;
}

QString serverSetupSql()
{
    // Can run repeatedly, since both objects are created only if absent. Level 2 strength compares
    // a and A as equal but keeps a and ä apart; PostgreSQL honours such equality only in a
    // nondeterministic collation.
    return QStringLiteral(
        "CREATE SCHEMA IF NOT EXISTS vtr; "
        "DO $vtr$ BEGIN "
        "IF NOT EXISTS (SELECT 1 FROM pg_collation WHERE collname = 'vtr_de') THEN "
        "CREATE COLLATION public.vtr_de (provider = icu, locale = 'de-u-ks-level2', deterministic = false); "
        "END IF; END $vtr$;");
}

} // namespace vtr::db::detail
