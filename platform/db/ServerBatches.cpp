// Database::executeBatched on the server: rows queued and sent in trips.
#include "platform/db/ServerConnection.h"
#include "platform/base/AppError.h"

#include <QRegularExpression>
#include <map>

namespace vtr::db::detail {

namespace {
// Rows of Database::executeBatched per round trip: few enough that their
// answers always fit in the sockets' buffers while the rest is sent.
constexpr int kQueuedRowsPerTrip = 500;
// Rows of one INSERT written by one statement of many rows of values.
constexpr int kRowsPerStatement = 100;

// `sql` (the server form of an INSERT of one row of values, its values
// numbered $1..$n) as the INSERT of `rows` such rows, the placeholders of
// row r numbered on by r * n, without the key of each new row the one-row
// form returns (nothing reads the keys of batched rows); empty when it has
// another form.
QString multiRowInsert(const QString &sql, int rows)
{
    static const QRegularExpression values(QStringLiteral("\\bVALUES\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = values.match(sql);
    if (!m.hasMatch() || !sql.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive))
        return {};
    const qsizetype open = m.capturedEnd() - 1;
    // The row's closing parenthesis, past quoted texts and nested ones.
    qsizetype close = -1;
    int depth = 0, params = 0;
    for (qsizetype i = open; i < sql.size() && close < 0; ++i) {
        const QChar ch = sql.at(i);
        if (ch == u'\'' || ch == u'"') {
            const qsizetype end = sql.indexOf(ch, i + 1);
            if (end < 0)
                return {};
            i = end;
        } else if (ch == u'$') {
            ++params;
        } else if (ch == u'(') {
            ++depth;
        } else if (ch == u')' && --depth == 0) {
            close = i;
        }
    }
    QString tail = sql.mid(close + 1);
    if (close < 0 || params == 0 || tail.contains(u'$') || tail.contains(u'('))
        return {};
    if (tail.trimmed().startsWith(QLatin1String("RETURNING"), Qt::CaseInsensitive))
        tail.clear();
    else if (!tail.trimmed().isEmpty())
        return {};
    const QString row = sql.mid(open, close - open + 1);
    QString out = sql.left(open);
    out.reserve(sql.size() + rows * (row.size() + 8));
    for (int r = 0; r < rows; ++r) {
        if (r)
            out += QStringLiteral(", ");
        for (qsizetype i = 0; i < row.size(); ++i) {
            const QChar ch = row.at(i);
            if (ch == u'\'' || ch == u'"') {
                const qsizetype end = row.indexOf(ch, i + 1);
                out += QStringView(row).mid(i, end - i + 1);
                i = end;
            } else if (ch == u'$') {
                qsizetype j = i + 1;
                while (j < row.size() && row.at(j).isDigit())
                    ++j;
                out += u'$' + QString::number(QStringView(row).mid(i + 1, j - i - 1).toInt() + r * params);
                i = j - 1;
            } else {
                out += ch;
            }
        }
    }
    return out + tail;
}
} // namespace

void ServerConnection::queueRow(const QString &jetSql, const QVariantList &params)
{
    if (jetSql != lastQueuedSql || params.size() != lastQueuedParams) {
        // Nothing may be prepared or dropped while a trip is on its way.
        if (trip.active)
            sendQueuedRows();
        // Bad SQL and a wrong number of values fail the call, as execute.
        Statement st = prepareJet(jetSql);
        if (st.cursor()->readOnly() && st.info().isSelect)
            raise(dberr::CannotExecuteSelect, QStringLiteral("Cannot execute a select query."));
        if (st.cursor()->paramCount() != params.size())
            st.bindAll(params);
        lastQueuedSql = jetSql;
        lastQueuedParams = int(params.size());
    }
    queued.append({jetSql, params});
    if (queued.size() < kQueuedRowsPerTrip)
        return;
    // A full trip goes at once, and the server writes it while the caller
    // makes the next one; the answer of the one before is read first.
    if (trip.active) {
        int written = 0;
        const int failed = finishTrip(written);
        if (failed != -1) {
            const int count = int(trip.rows.size());
            sendRows(std::exchange(trip.rows, {}) + std::exchange(queued, {}), failed, count);
            return;
        }
    }
    trip.rows = std::exchange(queued, {});
    startTrip(trip.rows, 0, int(trip.rows.size()), true);
}

void ServerConnection::sendQueuedRows()
{
    int failed = -1, count = 0;
    QList<QueuedRow> rows;
    if (trip.active) {
        int written = 0;
        failed = finishTrip(written);
        count = int(trip.rows.size());
        rows = std::exchange(trip.rows, {});
        if (failed == -1)
            rows.clear();
    }
    rows += std::exchange(queued, {});
    if (rows.isEmpty())
        return;
    lastQueuedSql.clear(); // the next row's statement is checked again (a layout may change now)
    sendRows(rows, failed, count);
}

void ServerConnection::dropQueuedRows()
{
    queued.clear();
    lastQueuedSql.clear();
    if (trip.active) {
        int written = 0;
        finishTrip(written); // its answer read: the rollback undoes it
    }
    trip.rows.clear();
}

// The rows go in trips of kQueuedRowsPerTrip, an INSERT's rows many in one
// statement. A trip that fails is undone whole and goes again row by row;
// where a row fails then, the rows before it go again in a trip of their
// own and the failing row runs alone, exactly as execute runs it, so that
// its error is the one a row-by-row write raises.
void ServerConnection::sendRows(const QList<QueuedRow> &rows, int failed, int count)
{
    int written = 0;
    qsizetype next = 0;
    int size = kQueuedRowsPerTrip;
    bool together = true;
    const auto outcome = [&](int failedAt, int sent) {
        size = kQueuedRowsPerTrip;
        if (failedAt == -1) {
            next += sent;
            together = true;
        } else if (failedAt == -2) {
            size = sent;
            together = false;
        } else if (failedAt > 0) {
            size = failedAt;
        } else {
            written += executeJet(rows.at(next).jetSql, rows.at(next).params, false);
            ++next;
        }
    };
    if (failed != -1) // the first `count` rows are a trip that failed
        outcome(failed, count);
    while (next < rows.size()) {
        const int n = int(qMin<qsizetype>(size, rows.size() - next));
        startTrip(rows, next, n, together);
        outcome(finishTrip(written), n);
    }
    lastCount = written;
}

void ServerConnection::startTrip(const QList<QueuedRow> &rows, qsizetype from, int count, bool together)
{
    // The statements are prepared on this session before the pipeline
    // starts (nothing synchronous runs inside one).
    struct Named {
        QByteArray one, many;
        bool returnsId = false;
    };
    std::map<QString, Named> names;
    if (multiSession != session) {
        multiNames.clear(); // prepared on a session that is gone
        multiSession = session;
    }
    for (qsizetype r = from; r < from + count; ++r) {
        const QString &sql = rows.at(r).jetSql;
        if (names.count(sql))
            continue;
        Statement st = prepareJet(sql);
        auto *cursor = static_cast<ServerCursor *>(st.cursor());
        if (cursor->session != session)
            cursor->prepareAgain(false);
        if (together && !multiNames.contains(cursor->name())) {
            const QString many = multiRowInsert(cursor->sql(), kRowsPerStatement);
            QByteArray name;
            if (!many.isEmpty() && cursor->paramCount() * kRowsPerStatement <= 65535) {
                name = "vtr_m" + QByteArray::number(++statementNo);
                PGresult *res = PQprepare(pg, name.constData(), many.toUtf8().constData(), 0, nullptr);
                if (PQresultStatus(res) != PGRES_COMMAND_OK)
                    name.clear(); // row by row then
                PQclear(res);
            }
            multiNames.insert(cursor->name(), name);
        }
        names.emplace(sql, Named{cursor->name(), together ? multiNames.value(cursor->name()) : QByteArray(),
                                 cursor->returnsId()});
    }
    syncClock();
    trip.active = true;
    trip.sent.clear();
    trip.started = PQenterPipelineMode(pg) == 1;
    if (!trip.started)
        return;
    PQsendQueryParams(pg, "SAVEPOINT vtr_rows", 0, nullptr, nullptr, nullptr, nullptr, 0);
    QList<QByteArray> texts, someTexts;
    QList<const char *> values, someValues;
    for (qsizetype r = from; r < from + count;) {
        const Named &named = names.at(rows.at(r).jetSql);
        qsizetype run = 1;
        while (r + run < from + count && run < kRowsPerStatement && rows.at(r + run).jetSql == rows.at(r).jetSql)
            ++run;
        if (!named.many.isEmpty() && run == kRowsPerStatement) {
            texts.clear();
            values.clear();
            for (qsizetype k = r; k < r + run; ++k) {
                paramTexts(rows.at(k).params, someTexts, someValues);
                for (qsizetype v = 0; v < someValues.size(); ++v) {
                    texts << someTexts.at(v);
                    values << (someValues.at(v) ? texts.last().constData() : nullptr);
                }
            }
            PQsendQueryPrepared(pg, named.many.constData(), int(values.size()), values.constData(), nullptr, nullptr,
                                0);
            trip.sent.append({-1, false});
            r += run;
            continue;
        }
        paramTexts(rows.at(r).params, texts, values);
        PQsendQueryPrepared(pg, named.one.constData(), int(values.size()), values.constData(), nullptr, nullptr, 0);
        trip.sent.append({r - from, named.returnsId});
        ++r;
    }
    PQsendQueryParams(pg, "RELEASE SAVEPOINT vtr_rows", 0, nullptr, nullptr, nullptr, nullptr, 0);
    PQpipelineSync(pg);
}

int ServerConnection::finishTrip(int &written)
{
    trip.active = false;
    if (!trip.started)
        return 0;
    const int queries = int(trip.sent.size()) + 2;
    int failedQuery = -1, tripWritten = 0;
    qint64 id = 0;
    for (int q = 0; q < queries && PQstatus(pg) == CONNECTION_OK; ++q) {
        while (PGresult *r = PQgetResult(pg)) {
            const ExecStatusType st = PQresultStatus(r);
            if (failedQuery < 0 && st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
                failedQuery = q;
                noteError(r);
            } else if (failedQuery < 0 && q >= 1 && q <= trip.sent.size()) {
                tripWritten += QByteArray(PQcmdTuples(r)).toInt();
                if (trip.sent.at(q - 1).returnsId && PQntuples(r) > 0)
                    id = QByteArray(PQgetvalue(r, PQntuples(r) - 1, 0)).toLongLong();
            }
            PQclear(r);
        }
    }
    endPipeline(pg);
    if (failedQuery < 0 && PQstatus(pg) == CONNECTION_OK) {
        written += tripWritten;
        if (id)
            lastId = id;
        return -1;
    }
    PQclear(PQexec(pg, "ROLLBACK TO SAVEPOINT vtr_rows"));
    PQclear(PQexec(pg, "RELEASE SAVEPOINT vtr_rows"));
    if (failedQuery < 1 || failedQuery > trip.sent.size() || PQstatus(pg) != CONNECTION_OK)
        return 0;
    const qsizetype row = trip.sent.at(failedQuery - 1).row;
    return row < 0 ? -2 : int(row);
}

} // namespace vtr::db::detail
