// The server backend's cursor: a prepared statement, its values and its
// steps.
#include "platform/db/ServerConnection.h"

#include <QRegularExpression>
#include <QThread>

namespace vtr::db::detail {

// Reads what is left of a pipeline up to its (next) sync point.
void readToSync(PGconn *pg)
{
    for (int idle = 0; PQstatus(pg) == CONNECTION_OK && idle < 3;) {
        PGresult *r = PQgetResult(pg);
        if (!r) {
            ++idle;
            continue;
        }
        const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (sync)
            break;
    }
}

// Reads what is left of a pipeline up to its sync point and leaves
// pipeline mode (also when the session is gone).
void endPipeline(PGconn *pg)
{
    readToSync(pg);
    PQexitPipelineMode(pg);
}

// ---------------------------------------------------------------- values

QByteArray paramText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QByteArrayLiteral("-1") : QByteArrayLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: return QByteArray::number(v.toDouble(), 'g', 17);
    default: return storageText(v);
    }
}

// The texts of a statement's values as libpq takes them (null for Null).
void paramTexts(const QList<QVariant> &params, QList<QByteArray> &texts, QList<const char *> &values)
{
    texts.resize(params.size());
    values.resize(params.size());
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QVariant &v = params.at(i);
        if (!v.isValid() || v.isNull()) {
            values[i] = nullptr;
            continue;
        }
        texts[i] = paramText(v);
        values[i] = texts.at(i).constData();
    }
}

namespace {

QVariant naturalValue(const char *text, int len, Oid type)
{
    const QByteArray b = QByteArray::fromRawData(text, len);
    switch (type) {
    case 16: return b == "t"; // bool
    case 20:
    case 21:
    case 23: { // int8, int2, int4
        const qlonglong v = b.toLongLong();
        if (v >= INT_MIN && v <= INT_MAX)
            return int(v);
        return v;
    }
    case 700:
    case 701:
    case 1700: return b.toDouble(); // float4, float8, numeric
    default: return QString::fromUtf8(text, len);
    }
}

} // namespace

// ---------------------------------------------------------------- cursor

ServerCursor::~ServerCursor()
{
    reset();
    if (m_c->pg && !m_c->closing && !m_name.isEmpty() && session == m_c->session
        && PQstatus(m_c->pg) == CONNECTION_OK) {
        // In an aborted transaction this fails; the name then dies with the session.
        PGresult *r = PQexec(m_c->pg, ("DEALLOCATE " + m_name).constData());
        PQclear(r);
    }
}

void ServerCursor::describe(PGresult *desc)
{
    m_params.resize(PQnparams(desc));
    m_paramTypes.resize(m_params.size());
    for (int i = 0; i < m_paramTypes.size(); ++i)
        m_paramTypes[i] = PQparamtype(desc, i);
    m_readOnly = isRead(m_sql);
    static const QRegularExpression returning(QStringLiteral("\\bRETURNING\\b"), QRegularExpression::CaseInsensitiveOption);
    m_returnsId = m_sql.contains(QLatin1String(kRowid)) && returning.match(m_sql).hasMatch() && !m_readOnly;
    bool rowidSeen = false;
    const int n = PQnfields(desc);
    for (int i = 0; i < n; ++i) {
        Col c;
        c.pgIndex = i;
        c.name = QString::fromUtf8(PQfname(desc, i));
        c.type = PQftype(desc, i);
        if (c.name == QLatin1String(kRowid)) {
            // One key column, the one the statement asked for; a "*" also
            // lists the table's own, which is never a field.
            if (!m_injected || rowidSeen)
                continue;
            rowidSeen = true;
            m_cols << c;
            continue;
        }
        const Oid table = PQftable(desc, i);
        const int attnum = PQftablecol(desc, i);
        if (table != InvalidOid && attnum > 0) {
            const ServerConnection::BaseTable &base = m_c->baseTable(table);
            const auto f = base.byAttnum.constFind(attnum);
            if (f != base.byAttnum.cend()) {
                c.table = base.table;
                c.origin = f->name();
                c.jetType = int(f->type());
                c.size = f->size();
                // The name as stored, unless the query gave the column one of its own.
                if (c.name == base.pgName.value(attnum))
                    c.name = f->name();
            }
        }
        if (c.origin.isEmpty() || c.name != c.origin)
            c.name = labels.value(c.name, c.name);
        m_cols << c;
    }
    if (m_returnsId)
        m_cols.clear();
}

int ServerCursor::step()
{
    if (m_result) {
        if (++m_row < PQntuples(m_result))
            return kStepRow;
        return kStepDone;
    }
    m_c->sendQueuedRows(); // this statement may read or change them
    QList<QByteArray> texts;
    QList<const char *> values;
    paramTexts(m_params, texts, values);
    const bool inTransaction = m_c->inTransaction();
    if (!inTransaction)
        m_c->ensureSession();
    if (session != m_c->session)
        prepareAgain(false); // the session it was prepared on is gone
    m_c->syncClock();
    PGconn *pg = m_c->pg;
    // Inside a transaction a failing statement is undone alone, as on the
    // file, instead of spoiling the whole transaction.
    const bool guarded = PQtransactionStatus(pg) == PQTRANS_INTRANS;
    bool checkLayout = std::exchange(m_c->schemaCheckDue, false);
    // A write outside a transaction: the answers read before it may be
    // changed by it; the reads not yet sent go in its trip, after it.
    PGresult *written = nullptr;
    if (!m_readOnly) {
        m_c->dropReadAhead(true);
        if (!guarded && !inTransaction && m_c->aheadUnsent()) {
            const ServerConnection::AheadWrite write{m_name, values};
            written = m_c->sendReadAhead(checkLayout, &write);
            pg = m_c->pg;
        } else {
            m_c->dropReadAhead();
        }
    } else if (!inTransaction && !m_c->ahead.isEmpty()) {
        if (PGresult *kept = m_c->takeReadAhead(m_name, texts, values, checkLayout)) {
            m_c->lastCount = QByteArray(PQcmdTuples(kept)).toInt();
            m_result = kept;
            m_row = 0;
            return PQntuples(kept) > 0 ? kStepRow : kStepDone;
        }
        pg = m_c->pg;
    }
    for (int attempt = 0, restored = 0;; ++attempt) {
        int version = -1;
        PGresult *res = std::exchange(written, nullptr);
        if (!res)
            res = guarded || checkLayout
                            ? runPipelined(values.constData(), int(values.size()), guarded,
                                           checkLayout ? &version : nullptr)
                            : PQexecPrepared(pg, m_name.constData(), int(values.size()), values.constData(), nullptr,
                                             nullptr, 0);
        if (checkLayout) {
            checkLayout = false;
            m_c->noteSchemaVersion(version); // this statement stays lent until it is done
        }
        const ExecStatusType st = PQresultStatus(res);
        if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
            m_c->lastCount = QByteArray(PQcmdTuples(res)).toInt();
            m_result = res;
            m_row = 0;
            if (m_returnsId) {
                if (PQntuples(res) > 0) {
                    m_c->lastId = QByteArray(PQgetvalue(res, PQntuples(res) - 1, 0)).toLongLong();
                    m_c->lastNumber =
                        PQnfields(res) > 1 ? QByteArray(PQgetvalue(res, PQntuples(res) - 1, 1)).toLongLong() : 0;
                }
                return kStepDone;
            }
            return PQntuples(res) > 0 ? kStepRow : kStepDone;
        }
        m_c->noteError(res);
        PQclear(res);
        // A write that failed may yet write (its rows one by one, a retry):
        // what was read after it could be older than that.
        if (!m_readOnly)
            m_c->dropReadAhead();
        if (m_c->recoverFromLoss(inTransaction, m_readOnly, restored++)) {
            pg = m_c->pg;
            prepareAgain(false);
            checkLayout = std::exchange(m_c->schemaCheckDue, false);
            continue;
        }
        if (guarded && PQtransactionStatus(pg) == PQTRANS_INERROR) {
            PQclear(PQexec(pg, "ROLLBACK TO SAVEPOINT vtr_stmt"));
            PQclear(PQexec(pg, "RELEASE SAVEPOINT vtr_stmt"));
        }
        const QByteArray &state = m_c->lastState;
        // The table's layout changed since the statement was prepared
        // (here or on another PC): prepared again, it runs as written.
        if ((state == "0A000" && m_c->lastMessage.contains(QLatin1String("cached plan"))) && attempt == 0) {
            prepareAgain();
            continue;
        }
        // Outside a transaction the statement may simply run again; inside
        // one the other side waits for what this transaction holds, so it
        // fails at once and the transaction's scope rolls it back.
        if ((state == "40001" || state == "40P01") && !guarded && attempt < kBusyRetries) {
            QThread::msleep(20 * (attempt + 1));
            continue;
        }
        // Rows that break a rule are skipped and the others written; any
        // other statement (an index over duplicates) fails as on the file.
        if (m_skip && !m_readOnly && isRuleState(state)) {
            const EachRow each = splitRows(m_sql);
            if (each.single) { // the one row is skipped
                m_c->lastCount = 0;
                m_result = PQmakeEmptyPGresult(pg, PGRES_COMMAND_OK);
                m_row = 0;
                return kStepDone;
            }
            if (!each.rows.isEmpty()) {
                if (writeEachRow(each, values) == kStepDone)
                    return kStepDone;
                if ((state == "40001" || state == "40P01") && !guarded && attempt < kBusyRetries) {
                    QThread::msleep(20 * (attempt + 1));
                    continue;
                }
            }
        }
        return kServerError;
    }
}

// The schema version read, SAVEPOINT, the statement and RELEASE, as far as
// asked for, in one round trip (a pipeline); on a failure of the statement
// the transaction is left in error for the caller to roll back to the
// savepoint.
PGresult *ServerCursor::runPipelined(const char *const *values, int n, bool guarded, int *version)
{
    static const char schemaRead[] = "SELECT last_value FROM \"__vtr_schema\"";
    PGconn *pg = m_c->pg;
    const auto readVersion = [version](PGresult *r) {
        if (version && PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0)
            *version = int(QByteArray(PQgetvalue(r, 0, 0)).toLongLong() & 0x3fffffff);
    };
    if (PQenterPipelineMode(pg) != 1) {
        if (version) {
            PGresult *r = PQexec(pg, schemaRead);
            readVersion(r);
            PQclear(r);
        }
        if (guarded)
            PQclear(PQexec(pg, "SAVEPOINT vtr_stmt"));
        PGresult *res = PQexecPrepared(pg, m_name.constData(), n, values, nullptr, nullptr, 0);
        const ExecStatusType st = PQresultStatus(res);
        if (guarded && (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK))
            PQclear(PQexec(pg, "RELEASE SAVEPOINT vtr_stmt"));
        return res;
    }
    int queries = 0, schemaAt = -1, statementAt = -1;
    if (version) {
        PQsendQueryParams(pg, schemaRead, 0, nullptr, nullptr, nullptr, nullptr, 0);
        schemaAt = queries++;
    }
    if (guarded) {
        PQsendQueryParams(pg, "SAVEPOINT vtr_stmt", 0, nullptr, nullptr, nullptr, nullptr, 0);
        ++queries;
    }
    PQsendQueryPrepared(pg, m_name.constData(), n, values, nullptr, nullptr, 0);
    statementAt = queries++;
    if (guarded) {
        PQsendQueryParams(pg, "RELEASE SAVEPOINT vtr_stmt", 0, nullptr, nullptr, nullptr, nullptr, 0);
        ++queries;
    }
    PQpipelineSync(pg);
    PGresult *statement = nullptr;
    PGresult *firstError = nullptr;
    for (int query = 0; query < queries && PQstatus(pg) == CONNECTION_OK; ++query) {
        while (PGresult *r = PQgetResult(pg)) {
            if (query == statementAt && !statement) {
                statement = r;
                continue;
            }
            if (query == schemaAt)
                readVersion(r);
            if (!firstError && PQresultStatus(r) == PGRES_FATAL_ERROR)
                firstError = r;
            else
                PQclear(r);
        }
    }
    endPipeline(pg);
    if (!statement || PQresultStatus(statement) == PGRES_PIPELINE_ABORTED) {
        // What ran before it failed (or the session is gone): its error tells.
        if (statement)
            PQclear(statement);
        return firstError ? firstError : PQmakeEmptyPGresult(pg, PGRES_FATAL_ERROR);
    }
    if (firstError)
        PQclear(firstError);
    return statement;
}

void ServerCursor::prepareAgain(bool deallocate)
{
    PGconn *pg = m_c->pg;
    if (deallocate)
        PQclear(PQexec(pg, ("DEALLOCATE " + m_name).constData()));
    session = m_c->session;
    PGresult *res = PQprepare(pg, m_name.constData(), m_sql.toUtf8().constData(), 0, nullptr);
    PQclear(res);
    PGresult *desc = PQdescribePrepared(pg, m_name.constData());
    if (PQresultStatus(desc) == PGRES_COMMAND_OK) {
        const QList<QVariant> params = m_params;
        m_cols.clear();
        describe(desc);
        m_params = params;
    }
    PQclear(desc);
}

QVariant ServerCursor::value(int col, int jetType) const
{
    const int i = m_cols.at(col).pgIndex;
    if (PQgetisnull(m_result, m_row, i))
        return {};
    const QVariant v = naturalValue(PQgetvalue(m_result, m_row, i), PQgetlength(m_result, m_row, i), m_cols.at(col).type);
    return jetType < 0 ? v : normalizeValue(v, jetType);
}

} // namespace vtr::db::detail
