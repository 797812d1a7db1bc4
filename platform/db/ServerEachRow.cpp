// "Skip failing rows" on the server: a statement of many rows written row
// by row once it failed on a rule.
#include "platform/db/ServerConnection.h"

namespace vtr::db::detail {

// The errors of a row that breaks a rule of its table (a required value,
// a duplicate key, a text too long, a zero-length text, a validation
// rule): skipped in "skip failing rows" mode, as the file's OR IGNORE
// skips them. Anything else (a foreign key, bad data, a lock) still fails.
bool isRuleState(const QByteArray &state)
{
    return state == "23502" || state == "23505" || state == "23514" || state == "22001";
}

EachRow splitRows(const QString &sql)
{
    // Words, quoted names, texts and groups "(...)" at the top level.
    struct Item {
        qsizetype at = 0, end = 0;
        QString word; // lower case; empty for anything but a word
        bool group = false;
    };
    QList<Item> items;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql.at(i);
        Item it;
        it.at = i;
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            for (++i; i < sql.size(); ++i) {
                if (sql.at(i) == c) {
                    if (i + 1 < sql.size() && sql.at(i + 1) == c)
                        ++i;
                    else
                        break;
                }
            }
            ++i;
        } else if (c == u'(') {
            int depth = 0;
            for (; i < sql.size(); ++i) {
                const QChar d = sql.at(i);
                if (d == u'\'' || d == u'"') {
                    for (++i; i < sql.size() && sql.at(i) != d; ++i) {
                    }
                } else if (d == u'(') {
                    ++depth;
                } else if (d == u')' && --depth == 0) {
                    break;
                }
            }
            ++i;
            it.group = true;
        } else if (c.isLetterOrNumber() || c == u'_' || c == u'$') {
            while (i < sql.size() && (sql.at(i).isLetterOrNumber() || sql.at(i) == u'_' || sql.at(i) == u'$'))
                ++i;
            it.word = sql.mid(it.at, i - it.at).toLower();
        } else {
            ++i;
        }
        it.end = qMin(i, sql.size());
        items << it;
    }
    auto text = [&](qsizetype from, qsizetype to) { return sql.mid(from, to - from).trimmed(); };
    auto find = [&](int from, const char *word) {
        for (int k = from; k < items.size(); ++k)
            if (items[k].word == QLatin1String(word))
                return k;
        return -1;
    };
    // The table: a name, maybe behind its schema.
    auto tableEnd = [&](int k) {
        while (k + 2 < items.size() && sql.at(items[k + 1].at) == u'.')
            k += 2;
        return k;
    };
    EachRow out;
    if (items.size() < 4)
        return out;
    if (items[0].word == u"insert" && items[1].word == u"into") {
        int k = tableEnd(2) + 1;
        if (k < items.size() && items[k].group) {
            const QStringView inner = QStringView(sql).mid(items[k].at + 1).trimmed();
            if (!inner.startsWith(u"SELECT", Qt::CaseInsensitive) && !inner.startsWith(u"WITH", Qt::CaseInsensitive)
                && !inner.startsWith(u"VALUES", Qt::CaseInsensitive))
                ++k; // the column list
        }
        if (k >= items.size())
            return out;
        int end = find(k, "returning");
        for (int on = find(k, "on"); on >= 0 && on + 1 < items.size(); on = find(on + 1, "on")) {
            if (items[on + 1].word == u"conflict") {
                if (end < 0 || on < end)
                    end = on;
                break;
            }
        }
        const qsizetype sourceEnd = end < 0 ? sql.size() : items[end].at;
        if (items[k].word == u"default") {
            out.single = true;
            return out;
        }
        if (items[k].word == u"values") {
            int tuples = 0;
            for (int v = k + 1; v < (end < 0 ? items.size() : end); ++v)
                tuples += items[v].group ? 1 : 0;
            if (tuples <= 1) {
                out.single = true;
                return out;
            }
        }
        out.insert = true;
        out.eachHead = text(0, items[k].at);
        out.rows = text(items[k].at, sourceEnd);
        return out;
    }
    if (items[0].word != u"update")
        return out;
    int k = tableEnd(1);
    QString ref = text(items[k].at, items[k].end);
    const int set = find(k + 1, "set");
    if (set < 0)
        return out;
    if (set > k + 1) // an alias
        ref = text(items[set - 1].at, items[set - 1].end);
    const int where = find(set + 1, "where");
    int from = find(set + 1, "from");
    if (where >= 0 && from > where)
        from = -1; // IS DISTINCT FROM in the condition
    const int returning = find(set + 1, "returning");
    const qsizetype headEnd = where >= 0 ? items[where].at : returning >= 0 ? items[returning].at : sql.size();
    const QString target = text(items[1].at, items[set].at);
    QString rows = QStringLiteral("SELECT DISTINCT %1.\"__vtr_rowid\" FROM %2").arg(ref, target);
    if (from >= 0)
        rows += QStringLiteral(", ") + text(items[from].end, where >= 0 ? items[where].at : headEnd);
    if (where >= 0) {
        out.where = text(items[where].end, returning >= 0 ? items[returning].at : sql.size());
        rows += QStringLiteral(" WHERE ") + out.where;
    }
    out.rows = rows + QStringLiteral(" ORDER BY 1");
    out.eachHead = text(0, headEnd);
    out.ref = ref;
    return out;
}

// "Skip failing rows" after the statement failed on a rule: its rows
// written one by one, each under a savepoint of its own, so that those that
// break a rule are skipped and the others written in the statement's order
// (its source's; an UPDATE's by row key), with AutoNumbers, Currency rounding
// and triggers as the statement itself would. The rows go in batches, one
// round trip each (a pipeline); after a row that fails, the next batch
// starts behind it (the rows after it in its batch did not run). All of it
// is one step: in the caller's transaction under a savepoint, else in a
// transaction of its own; any other error undoes it and is the statement's.
int ServerCursor::writeEachRow(const EachRow &each, const QList<const char *> &values)
{
    constexpr int kRowsPerTrip = 100;
    PGconn *pg = m_c->pg;
    const bool own = PQtransactionStatus(pg) == PQTRANS_IDLE;
    auto quiet = [pg](const QByteArray &sql) { PQclear(PQexec(pg, sql.constData())); };
    auto works = [](const PGresult *r) {
        const ExecStatusType st = PQresultStatus(r);
        return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    };
    PGresult *res = PQexec(pg, own ? "BEGIN" : "SAVEPOINT vtr_each");
    if (!works(res)) {
        m_c->noteError(res);
        PQclear(res);
        return kServerError;
    }
    PQclear(res);
    const QByteArray name = m_name + "_each", savepoint = name + "_sp", release = name + "_rl";
    const QByteArray deallocate = "DEALLOCATE " + name + "; DEALLOCATE " + savepoint + "; DEALLOCATE " + release;
    bool prepared = false;
    auto undo = [&](PGresult *error) {
        m_c->noteError(error);
        PQclear(error);
        quiet(own ? "ROLLBACK" : "ROLLBACK TO SAVEPOINT vtr_each; RELEASE SAVEPOINT vtr_each");
        if (prepared)
            quiet(deallocate);
        return kServerError;
    };
    PGresult *rows = PQexecParams(pg, each.rows.toUtf8().constData(), int(values.size()), m_paramTypes.constData(),
                                  values.constData(), nullptr, nullptr, 0);
    if (PQresultStatus(rows) != PGRES_TUPLES_OK)
        return undo(rows);
    QList<Oid> types;
    QString sql;
    if (each.insert) {
        QStringList params;
        for (int c = 0; c < PQnfields(rows); ++c) {
            // A text (a literal among them) is read as the column's own
            // type, as the statement reads its literals.
            const Oid t = PQftype(rows, c);
            types << (t == 25 || t == 705 || t == 1042 || t == 1043 ? 0 : t);
            params << u'$' + QString::number(c + 1);
        }
        sql = each.eachHead + QStringLiteral(" VALUES (") + params.join(QStringLiteral(", ")) + u')';
        if (m_returnsId)
            sql += QStringLiteral(" RETURNING \"__vtr_rowid\"");
    } else {
        types = m_paramTypes;
        types << 20; // the row key, bigint
        sql = each.eachHead + QStringLiteral(" WHERE ")
              + (each.where.isEmpty() ? QString() : u'(' + each.where + QStringLiteral(") AND "))
              + QStringLiteral("%1.\"__vtr_rowid\" = $%2").arg(each.ref).arg(types.size());
    }
    res = PQprepare(pg, name.constData(), sql.toUtf8().constData(), int(types.size()), types.constData());
    if (!works(res)) {
        PQclear(rows);
        return undo(res);
    }
    PQclear(res);
    prepared = true;
    PQclear(PQprepare(pg, savepoint.constData(), "SAVEPOINT vtr_row", 0, nullptr));
    PQclear(PQprepare(pg, release.constData(), "RELEASE SAVEPOINT vtr_row", 0, nullptr));
    const int total = PQntuples(rows);
    int written = 0;
    qint64 lastKey = 0;
    QList<const char *> row(types.size());
    for (int next = 0, trip = kRowsPerTrip; next < total;) {
        const int batch = qMin(total - next, trip);
        if (PQenterPipelineMode(pg) != 1) {
            PQclear(rows);
            return undo(nullptr);
        }
        for (int r = next; r < next + batch; ++r) {
            if (each.insert) {
                for (int c = 0; c < row.size(); ++c)
                    row[c] = PQgetisnull(rows, r, c) ? nullptr : PQgetvalue(rows, r, c);
            } else {
                std::copy(values.cbegin(), values.cend(), row.begin());
                row.last() = PQgetvalue(rows, r, 0);
            }
            PQsendQueryPrepared(pg, savepoint.constData(), 0, nullptr, nullptr, nullptr, 0);
            PQsendQueryPrepared(pg, name.constData(), int(row.size()), row.constData(), nullptr, nullptr, 0);
            PQsendQueryPrepared(pg, release.constData(), 0, nullptr, nullptr, nullptr, 0);
        }
        PQpipelineSync(pg);
        PGresult *error = nullptr;
        int failedQuery = -1;
        for (int q = 0; q < 3 * batch; ++q) {
            while (PGresult *r = PQgetResult(pg)) {
                if (!error && PQresultStatus(r) == PGRES_FATAL_ERROR) {
                    error = r;
                    failedQuery = q;
                    continue;
                }
                if (!error && q % 3 == 1 && works(r)) {
                    written += QByteArray(PQcmdTuples(r)).toInt();
                    if (PQntuples(r) > 0)
                        lastKey = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
                }
                PQclear(r);
            }
        }
        endPipeline(pg);
        if (PQstatus(pg) != CONNECTION_OK || (error && failedQuery % 3 != 1)) {
            PQclear(rows);
            return undo(error);
        }
        if (!error) {
            next += batch;
            trip = qMin(kRowsPerTrip, 2 * trip);
            continue;
        }
        const char *state = PQresultErrorField(error, PG_DIAG_SQLSTATE);
        if (!state || !isRuleState(QByteArray(state))) {
            PQclear(rows);
            return undo(error);
        }
        // The row breaks a rule: it is undone alone and the next one goes on.
        PQclear(error);
        quiet("ROLLBACK TO SAVEPOINT vtr_row; RELEASE SAVEPOINT vtr_row");
        next += failedQuery / 3 + 1;
        trip = qBound(4, 2 * (failedQuery / 3 + 1), kRowsPerTrip); // the rows after it were not run: sent again
    }
    PQclear(rows);
    res = PQexec(pg, own ? "COMMIT" : "RELEASE SAVEPOINT vtr_each");
    if (!works(res))
        return undo(res);
    PQclear(res);
    quiet(deallocate);
    m_c->lastCount = written;
    if (m_returnsId && lastKey)
        m_c->lastId = lastKey;
    m_result = PQmakeEmptyPGresult(pg, PGRES_COMMAND_OK);
    m_row = 0;
    return kStepDone;
}

} // namespace vtr::db::detail
