// The server backend's statements: translated from Jet, prepared, run
// outside a recordset, and their errors raised as the file raises them.
#include "platform/db/ServerConnection.h"
#include "platform/db/ReportRights.h"
#include "platform/base/AppError.h"

#include <QRegularExpression>

namespace vtr::db::detail {

// Quoted names are case-sensitive on PostgreSQL, so the name is folded first, as the translator
// folds the names in a statement; quoting it as spelt would miss the folded column.
QString serverIdent(const QString &name)
{
    return quoteIdent(name.toLower());
}

namespace {

// The layer's own statements mark parameters with `?`: they become $n,
// numbered after the $n the statement has already (a translated subquery
// wrapped by the layer).
QString numberPlaceholders(const QString &sql)
{
    // Text without any question mark goes back untouched, so a translated statement already
    // numbered costs no scan.
    if (!sql.contains(u'?'))
        return sql;
    // Literals and quoted names match as whole tokens, so a "?" or "$1" inside them is passed
    // over. Group 1 is filled for a real $n alone, which is how the loops below tell the kinds
    // apart.
    static const QRegularExpression token(QStringLiteral("'(?:[^']|'')*'|\"(?:[^\"]|\"\")*\"|\\$(\\d+)|\\?"));
    // The first pass finds the highest number in use, the second counts on from it: in "a = $2 AND
    // b = ?" next ends at 2 and the "?" becomes $3. Numbering in one pass could reuse a number
    // that stands further on in the text.
    int next = 0;
    for (auto it = token.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty())
            next = qMax(next, m.captured(1).toInt());
    }
    QString out;
    qsizetype at = 0;
    for (auto it = token.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) != u"?")
            continue;
        out += sql.mid(at, m.capturedStart() - at);
        out += u'$' + QString::number(++next);
        at = m.capturedEnd();
    }
    return out + sql.mid(at);
}

// Serialization failure, deadlock, lock not available and object in use: the states that fail()
// reports as a lock.
bool isServerBusyState(const QByteArray &state)
{
    return state == "40001" || state == "40P01" || state == "55P03" || state == "55006";
}

} // namespace

// A statement that only reads.
bool isRead(const QString &sql)
{
    // Goes by the first keyword alone, after at most one opening parenthesis. The answer decides
    // whether a statement may be repeated after a lost session, and whether prepareCursor asks for
    // a writable transaction.
    static const QRegularExpression reads(QStringLiteral("^\\s*\\(?\\s*(SELECT|WITH|VALUES|SHOW)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return reads.match(sql).hasMatch();
}

// Keeps the state, message and constraint name that fail() later turns into a run-time error. It
// must run before PQclear: the field strings belong to the result and are copied here.
void ServerConnection::noteError(const PGresult *res) const
{
    const char *state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const char *primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const char *constraint = res ? PQresultErrorField(res, PG_DIAG_CONSTRAINT_NAME) : nullptr;
    // An error without a state from the server still needs one: 08006 (connection failure) when
    // the connection is down, else XX000 (internal error), so that fail() can sort it too.
    lastState = state ? QByteArray(state) : (pg && PQstatus(pg) != CONNECTION_OK ? QByteArray("08006") : QByteArray("XX000"));
    lastMessage = QString::fromUtf8(primary ? primary : (pg ? PQerrorMessage(pg) : "")).trimmed();
    lastConstraint = QString::fromUtf8(constraint ? constraint : "");
}

// Runs one statement with its values and hands back the result, which the caller must free with
// PQclear. It does not return a failed result: the error is noted, the result freed and fail()
// raises.
PGresult *ServerConnection::run(const QString &sql, const QVariantList &params) const
{
    requireOpen();
    auto *self = const_cast<ServerConnection *>(this);
    self->sendQueuedRows();
    // Taken before the session is looked after and before the loop, so each recovery is judged by
    // the state the call began in.
    const bool inTx = inTransaction();
    self->ensureSession();
    const QByteArray text = sql.toUtf8();
    // The first list owns the bytes, the second only points into them, so both must live until the
    // last PQexecParams. A Null takes an empty slot in the first and a null pointer in the second,
    // which libpq sends as SQL Null; an empty text keeps a real pointer and stays distinct from
    // it.
    QList<QByteArray> texts;
    QList<const char *> values;
    for (const QVariant &v : params) {
        texts << ((!v.isValid() || v.isNull()) ? QByteArray() : paramText(v));
        values << ((!v.isValid() || v.isNull()) ? nullptr : texts.last().constData());
    }
    for (int restored = 0;; ++restored) {
        // No parameter types are given, so the server infers each from its context; the final 0
        // asks for results as text.
        PGresult *res = PQexecParams(pg, text.constData(), int(values.size()), nullptr, values.constData(), nullptr,
                                     nullptr, 0);
        const ExecStatusType st = PQresultStatus(res);
        if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK)
            return res;
        noteError(res);
        PQclear(res);
        // Whether the statement reads is passed on, since a write may have taken effect before the
        // connection went. While a restore is itself running, a failure goes straight to fail(),
        // so recovery does not nest.
        if (restoring || !self->recoverFromLoss(inTx, isRead(sql), restored))
            fail(kServerError);
    }
}

// Gathers the function names in the statement and asks the server which of them may change state;
// a statement that calls none costs no round trip.
void ServerConnection::refuseStateChanges(const QString &sql) const
{
    const QStringList names = calledFunctions(sql);
    if (names.isEmpty())
        return;
    QStringList quoted;
    // Builds the elements of a PostgreSQL array literal: the name a"b becomes "a\"b". Backslashes
    // are doubled first, otherwise those added for the quotes would be doubled as well.
    for (QString name : names)
        quoted << u'"' + name.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")) + u'"';
    PGresult *res = run(stateChangingFunctionsSql(), {u'{' + quoted.join(u',') + u'}'});
    const QString refused = PQgetisnull(res, 0, 0) ? QString() : QString::fromUtf8(PQgetvalue(res, 0, 0));
    PQclear(res);
    if (!refused.isEmpty())
        raise(dberr::ObjectReadOnly,
              QStringLiteral("A query only reads: it may not call %1, which may change the state of the database "
                             "or of other connections.")
                  .arg(refused));
}

// Prepares and describes the statement without running it. The text is brought to its final form
// first (numbers, semicolons, checks, RETURNING), because the cursor keeps that same text along
// with the statement's name.
std::unique_ptr<Cursor> ServerConnection::prepareCursor(const QString &given, bool injectedRowid, bool skipFailingRows)
{
    requireOpen();
    sendQueuedRows(); // preparing is synchronous: no trip may be on its way
    // A write after the server ended the transaction (a lost session
    // cannot even prepare): 3246, as on the file.
    if (txDepth > 0 && !isRead(given))
        requireWritable();
    QString sql = numberPlaceholders(given.trimmed());
    // Closing semicolons must go, since a RETURNING clause may be appended below.
    while (sql.endsWith(u';'))
        sql.chop(1);
    if (options.queryOnly && changesReportSession(sql))
        raise(dberr::ObjectReadOnly, QStringLiteral("A query only reads: it may not change the session's settings."));
    if (options.queryOnly)
        refuseStateChanges(sql);
    // A new row tells its key, as the file's last insert rowid.
    static const QRegularExpression insertValues(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+(\"?)([^\"\\s(]+)\\1[\\s(].*\\bVALUES\\b[^;]*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = insertValues.match(sql);
    // Left alone are tables whose name starts with "__vtr", statements that have a RETURNING, and
    // those with the word SELECT anywhere, even inside a literal.
    if (m.hasMatch() && !m.captured(2).startsWith(QLatin1String("__vtr"))
        && !sql.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive) && !sql.contains(QLatin1String("SELECT"), Qt::CaseInsensitive))
        sql += QStringLiteral(" RETURNING ") + quoteIdent(QString::fromLatin1(kRowid));
    // The counter moves on with every cursor, so names do not clash within a session. A retry
    // after a recovery can keep the name, as prepared statements end with the session that held
    // them.
    const QByteArray name = "vtr_s" + QByteArray::number(++statementNo);
    const bool inTx = inTransaction();
    ensureSession();
    for (int restored = 0;; ++restored) {
        PGresult *res = PQprepare(pg, name.constData(), sql.toUtf8().constData(), 0, nullptr);
        if (PQresultStatus(res) == PGRES_COMMAND_OK) {
            PQclear(res);
            break;
        }
        noteError(res);
        PQclear(res);
        if (!recoverFromLoss(inTx, true, restored)) // preparing changes nothing
            fail(kServerError);
    }
    auto cursor = std::make_unique<ServerCursor>(this, sql, name, injectedRowid, skipFailingRows);
    // A prepared statement exists only in the session that prepared it, so the cursor records
    // which one; this is read after the loop, once the prepare has succeeded.
    cursor->session = session;
    // The labels come from the latest translateJet, so that call must be directly followed by the
    // prepare of its own statement. Clearing them keeps the next untranslated statement from
    // inheriting these.
    cursor->labels = std::move(pendingLabels);
    pendingLabels.clear();
    PGresult *desc = PQdescribePrepared(pg, name.constData());
    if (PQresultStatus(desc) != PGRES_COMMAND_OK) {
        noteError(desc);
        PQclear(desc);
        fail(kServerError);
    }
    cursor->describe(desc);
    PQclear(desc);
    return cursor;
}

namespace {

// A "*" lists the table's key column already (first, as the table has
// it): the key put in front of it would make the name ambiguous where the
// layer wraps the statement.
QString dropSecondKey(const QString &sql)
{
    // Turns SELECT "t"."__vtr_rowid" AS "__vtr_rowid", * FROM "t" into SELECT * FROM "t". The star
    // is only looked ahead at, so it stays outside the match and survives the cut.
    static const QRegularExpression twice(
        QStringLiteral("^(\\s*SELECT\\s+)(?:DISTINCT\\s+)?\\S+\\.\"__vtr_rowid\" AS \"__vtr_rowid\",\\s*(?=(?:\\S+\\.)?\\*)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = twice.match(sql);
    // The pattern lets DISTINCT through so that it can be recognised here, and such a statement is
    // returned unchanged.
    if (!m.hasMatch() || sql.mid(m.capturedStart(1), m.capturedLength()).contains(QLatin1String("DISTINCT"), Qt::CaseInsensitive))
        return sql;
    return m.captured(1) + sql.mid(m.capturedEnd());
}

} // namespace

// The info must not be null: its labels are parked for the next prepareCursor, and its fetch
// statement is rewritten in place when a key was injected.
QString ServerConnection::translateJet(const QString &jetSql, TranslateInfo *info, bool injectRowid) const
{
    QString sql = translate(jetSql, info, injectRowid, SqlTarget::Server);
    pendingLabels = info->labels;
    if (!injectRowid)
        return sql;
    sql = dropSecondKey(sql);
    if (!info->fetchSql.isEmpty()) {
        // The layer asks for several keys at once by the fetch's last "= ?".
        QString fetch = dropSecondKey(info->fetchSql);
        // Only the two characters "$1" are replaced, so the text ends in "= ?"; numberPlaceholders
        // gives it a number again when it is prepared.
        if (fetch.endsWith(QLatin1String("= $1")))
            fetch = fetch.chopped(2) + u'?';
        info->fetchSql = fetch;
    }
    return sql;
}

// Shifts the condition's parameters behind those of the statement it is put into: with an offset
// of 2, $1 becomes $3. Translating without an info leaves the pending labels as they are.
QString ServerConnection::translateCondition(const QString &criteria, int paramOffset) const
{
    const QString sql = translate(criteria, nullptr, false, SqlTarget::Server);
    if (paramOffset == 0)
        return sql;
    // The subquery's own parameters come first.
    QString out;
    static const QRegularExpression param(QStringLiteral("'(?:[^']|'')*'|\"(?:[^\"]|\"\")*\"|\\$(\\d+)"));
    qsizetype at = 0;
    for (auto it = param.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        out += sql.mid(at, m.capturedStart() - at);
        // An empty group 1 means a literal or a quoted name, which is copied as it stands.
        out += m.captured(1).isEmpty() ? m.captured(0) : u'$' + QString::number(m.captured(1).toInt() + paramOffset);
        at = m.capturedEnd();
    }
    return out + sql.mid(at);
}

// Gives the placeholder for a searched value, cast to suit the field's type. With a negative type
// the sample value decides; a sample that is neither Boolean nor number is searched as text in the
// layer's collation, so without regard to case.
QString ServerConnection::findColumn(int jetType, const QVariant &sample) const
{
    if (jetType < 0) {
        switch (sample.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong: jetType = int(FieldType::Long); break;
        case QMetaType::Double: jetType = int(FieldType::Double); break;
        default: break;
        }
    }
    switch (jetType) {
    case int(FieldType::Boolean):
    case int(FieldType::Byte):
    case int(FieldType::Integer):
    case int(FieldType::Long): return QStringLiteral("CAST(? AS bigint)");
    case int(FieldType::Currency):
    case int(FieldType::Single):
    case int(FieldType::Double): return QStringLiteral("CAST(? AS double precision)");
    case int(FieldType::Date): return QStringLiteral("CAST(? AS text)");
    default: return QStringLiteral("CAST(? AS text) COLLATE ") + QLatin1String(kServerCollation);
    }
}

// The program's own clock (tests set one) reaches Date(), Time() and Now()
// the server evaluates: the session's "vtr.clock" is set to it before every
// statement (a rolled-back transaction takes the setting with it), and
// emptied again once the program's clock is the system's.
void ServerConnection::syncClock()
{
    // Skipped only when there is neither a clock to send nor an earlier one to take back.
    if (!pg || (!clockIsSet() && !clockSent))
        return;
    clockSent = clockIsSet();
    const QByteArray now = clockSent ? currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1()
                                     : QByteArray();
    const char *values[] = {now.constData()};
    // The false makes the setting last for the session instead of the current transaction.
    PQclear(PQexecParams(pg, "SELECT set_config('vtr.clock', $1, false)", 1, nullptr, values, nullptr, nullptr, 0));
}

// Goes through PQexec without parameters, so the text may hold several statements; the count kept
// is then that of the last one.
void ServerConnection::execNative(const QString &sql)
{
    requireOpen();
    sendQueuedRows();
    const bool inTx = inTransaction();
    ensureSession();
    syncClock();
    for (int attempt = 0, restored = 0;; ++attempt) {
        PGresult *res = PQexec(pg, sql.toUtf8().constData());
        const ExecStatusType st = PQresultStatus(res);
        if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
            // For a command without a row count the text is empty and the count becomes 0.
            lastCount = QByteArray(PQcmdTuples(res)).toInt();
            PQclear(res);
            return;
        }
        noteError(res);
        PQclear(res);
        // BEGIN starts what the session's loss cannot have half done.
        const bool repeatable = isRead(sql) || sql.startsWith(QLatin1String("BEGIN")) || sql.startsWith(QLatin1String("SET "));
        if (!restoring && recoverFromLoss(inTx, repeatable, restored++))
            continue;
        // Both states abort the whole transaction on the server, so repeating the one statement
        // makes sense only when engineIdle() holds, and at most kBusyRetries times.
        if ((lastState == "40001" || lastState == "40P01") && attempt < kBusyRetries && engineIdle())
            continue;
        if (retryBusy(kServerError) && engineIdle())
            continue;
        fail(kServerError);
    }
}

// Reports failure by its return value and does not raise: no recovery, no retry, no clock. The
// reason is still noted for a caller that goes on to fail().
int ServerConnection::execQuiet(const QString &sql)
{
    if (!pg)
        return kServerError;
    PGresult *res = PQexec(pg, sql.toUtf8().constData());
    const ExecStatusType st = PQresultStatus(res);
    const bool ok = st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK;
    if (!ok)
        noteError(res);
    PQclear(res);
    return ok ? 0 : kServerError;
}

// Turns what noteError kept into a run-time error; each path ends in raise. The order matters: a
// lost session comes first, then the layer's own errors, then single states ahead of the class
// prefixes that would swallow them.
void ServerConnection::fail(int, const QString &what) const
{
    noteEngineRollback();
    if (sessionLost())
        raise(dberr::DiskError, QString::fromLatin1(kSessionLost));
    const QString ctx = what.isEmpty() ? lastMessage : what + QStringLiteral(": ") + lastMessage;
    // Errors raised by the layer's own functions: "vtr:<number>:<text>".
    if (lastMessage.startsWith(QLatin1String("vtr:"))) {
        // In "vtr:11:text" the search starts behind the prefix and finds the colon at 6, so the
        // number is 11 and the rest is the message.
        const qsizetype colon = lastMessage.indexOf(u':', 4);
        raise(lastMessage.mid(4, colon - 4).toInt(), lastMessage.mid(colon + 1));
    }
    const QByteArray &s = lastState;
    if (s == "23514") {
        // The constraint's name carries the rule and the field: vtr_len_last_name means that
        // last_name is too long, and zl stands for a refused empty string. Other check constraints
        // fall to the validation rule.
        static const QRegularExpression re(QStringLiteral("^vtr_(len|zl)_(.*)$"));
        const auto m = re.match(lastConstraint);
        if (m.hasMatch() && m.captured(1) == u"len")
            raise(err::ValueTooLong,
                  QStringLiteral("The field '%1' is too small to accept the amount of data.").arg(m.captured(2)));
        if (m.hasMatch())
            raise(dberr::ZeroLengthNotAllowed,
                  QStringLiteral("The field '%1' cannot be a zero-length string.").arg(m.captured(2)));
        raise(dberr::ValidationRule, QStringLiteral("Validation rule violated: %1").arg(ctx));
    }
    if (s == "22001")
        raise(err::ValueTooLong, QStringLiteral("The field is too small to accept the amount of data: %1").arg(ctx));
    if (s == "23502")
        raise(dberr::ValueRequired, QStringLiteral("A value is required: %1").arg(ctx));
    if (s == "23505")
        raise(err::DuplicateKey, QStringLiteral("Duplicate value: %1").arg(ctx));
    // What is left of the integrity class, such as a foreign key violation (23503).
    if (s.startsWith("23"))
        raise(dberr::ValidationRule, QStringLiteral("Validation rule violated: %1").arg(ctx));
    if (isServerBusyState(s))
        raise(dberr::Locked, QStringLiteral("Could not update; currently locked: %1").arg(ctx));
    if (s == "42501" && options.queryOnly)
        raise(dberr::NoReadPermission, reportPermissionText(lastMessage));
    if (s == "25006")
        raise(dberr::ObjectReadOnly, QStringLiteral("Database or object is read-only: %1").arg(ctx));
    if (s == "42P01")
        raise(dberr::TableNotFound, QStringLiteral("Cannot find the input table or query: %1").arg(ctx));
    if (s == "42703")
        raise(err::SqlSyntax, QStringLiteral("Too few parameters: %1").arg(ctx));
    if (s == "42P07" || s == "42701" || s == "42710")
        raise(dberr::ObjectExists, QStringLiteral("Object already exists: %1").arg(ctx));
    // An unknown function is bad SQL as on the file; an operator that does
    // not exist for the two types is the engine's type mismatch.
    if (s == "42883" && lastMessage.startsWith(QLatin1String("function ")))
        raise(err::SqlExpression, QStringLiteral("Undefined function in expression: %1").arg(ctx));
    // For 42883 only operators get here, as functions were raised just above.
    if (s == "22P02" || s == "42804" || s == "42883" || s == "22003")
        raise(dberr::TypeConversion, QStringLiteral("Data type mismatch: %1").arg(ctx));
    if (s == "22012")
        raise(dberr::DivisionByZero, QStringLiteral("Division by zero: %1").arg(ctx));
    // A cancelled query counts as a timeout only if a limit was set; 2500 ms reads as 2.5 seconds.
    if (s == "57014" && options.statementTimeoutMs > 0)
        raise(dberr::QueryTimeout, QStringLiteral("The query ran longer than %1 seconds and was stopped.")
                                       .arg(options.statementTimeoutMs / 1000.0));
    if (s.startsWith("08") || s == "53100" || s.startsWith("58"))
        raise(dberr::DiskError, QStringLiteral("Disk or network error on the database server: %1").arg(ctx));
    if (s == "42601" && lastMessage.contains(QLatin1String("multiple commands")))
        raise(dberr::TextAfterStatement, QStringLiteral("Characters found after end of SQL statement."));
    // Has to stay behind the other 42 states, which would otherwise all read as syntax errors.
    if (s.startsWith("42"))
        raise(err::SqlExpression, QStringLiteral("Syntax error in query expression: %1").arg(ctx));
    raise(dberr::EngineError, QStringLiteral("Engine error %1: %2").arg(QString::fromLatin1(s), ctx));
}

// Builds the expression that converts a column's values to another field type. Each cast goes by
// way of text, so one form serves whatever type the column has now; Null stays Null.
QString ServerConnection::convertExpr(const QString &column, int type) const
{
    const QString c = serverIdent(column);
    switch (type) {
    case int(FieldType::Boolean):
        // Any number but zero becomes -1, Jet's True: 5 gives -1 and 0 gives 0.
        return QStringLiteral("(CASE WHEN %1 IS NULL THEN NULL WHEN CAST(CAST(%1 AS text) AS double precision) <> 0 "
                              "THEN -1 ELSE 0 END)")
            .arg(c);
    case int(FieldType::Byte):
    case int(FieldType::Integer):
    case int(FieldType::Long): return QStringLiteral("round(CAST(CAST(%1 AS text) AS double precision))").arg(c);
    case int(FieldType::Currency):
    case int(FieldType::Single):
    case int(FieldType::Double): return QStringLiteral("CAST(CAST(%1 AS text) AS double precision)").arg(c);
    default: return QStringLiteral("CAST(%1 AS text)").arg(c);
    }
}

} // namespace vtr::db::detail
