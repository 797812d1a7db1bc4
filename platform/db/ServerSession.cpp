// The server backend's session: connecting, setting the session up, and
// opening it again when it is lost (with what it held).
#include "platform/db/ServerConnection.h"
#include "platform/db/ReportRights.h"
#include "platform/base/AppError.h"

#include <QThread>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>

namespace vtr::db::detail {

namespace {

struct ServerHooks {
    std::mutex mutex;
    Database::ReconnectNotice notice;
    Database::CommitFault fault = Database::CommitFault::None;
    bool layoutReadFault = false;
};
ServerHooks &hooks()
{
    static ServerHooks h;
    return h;
}

// Why a connection's TLS or its binding to it failed, as the description
// of the error (kTlsRefused, the reason's key in brackets, libpq's own
// text); empty when `why` is no such failure.
QString tlsRefusal(const QString &why)
{
    const char *key = nullptr;
    if (why.contains(QLatin1String("channel binding check failed")))
        key = "binding-failed"; // the server saw another certificate than this PC
    else if (why.contains(QLatin1String("channel binding")))
        key = "no-binding"; // md5, password, trust: nothing binds the login to the channel
    else if (why.contains(QLatin1String("does not match host name")))
        key = "certificate-name";
    else if (why.contains(QLatin1String("root certificate file")))
        key = "root-certificate";
    else if (why.contains(QLatin1String("certificate verify failed")) || why.contains(QLatin1String("certificate")))
        key = "certificate";
    else if (why.contains(QLatin1String("does not support SSL")))
        key = "no-tls";
    else if (why.contains(QLatin1String("SSL")))
        key = "tls";
    if (!key)
        return {};
    return QStringLiteral("%1 (%2): %3").arg(QLatin1String(kTlsRefused), QLatin1String(key), why);
}

} // namespace

bool takeLayoutReadFault()
{
    ServerHooks &h = hooks();
    std::lock_guard lock(h.mutex);
    return std::exchange(h.layoutReadFault, false);
}

Database::CommitFault takeCommitFault()
{
    ServerHooks &h = hooks();
    std::lock_guard lock(h.mutex);
    return std::exchange(h.fault, Database::CommitFault::None);
}

void notifyReconnect(int elapsedMs)
{
    Database::ReconnectNotice notice;
    {
        ServerHooks &h = hooks();
        std::lock_guard lock(h.mutex);
        notice = h.notice;
    }
    if (notice)
        notice(elapsedMs);
}

// The URL without a password and with the database `dbname` (empty: as
// given).
QString cleanUrl(const QString &url, const QString &dbname)
{
    QUrl u(url);
    u.setPassword(QString());
    if (!dbname.isEmpty())
        u.setPath(u'/' + dbname);
    return u.toString();
}

// ---------------------------------------------------------------- connection

PGconn *ServerConnection::openSession(QString &why, const QElapsedTimer *restoring, int connectMs) const
{
    const QByteArray dbname = cleanUrl(url).toUtf8();
    const QByteArray pw = options.password.toUtf8();
    // The connection is encrypted unless the address says otherwise (its
    // own sslmode, read from dbname, overrides the one before it). A
    // certificate that is not checked (sslmode require) does not show whom
    // the connection reached: the login must then be bound to the TLS
    // channel (SCRAM with channel binding), so that a device in the middle
    // with a certificate of its own cannot log in; a server that does not
    // bind is refused. A dead server or link is noticed within about 10 s:
    // keepalives after 3 s of silence, and no sent data left unacknowledged
    // for longer than 9 s.
    const QUrlQuery query{QUrl(url)};
    const QString mode = query.hasQueryItem(QStringLiteral("sslmode")) ? query.queryItemValue(QStringLiteral("sslmode"))
                                                                      : QStringLiteral("require");
    const char *binding = mode == u"require" ? "require" : "prefer";
    const char *keys[] = {"sslmode",  "channel_binding", "dbname",           "password",           "application_name",
                          "client_encoding", "keepalives", "keepalives_idle", "keepalives_interval",
                          "keepalives_count", "tcp_user_timeout", nullptr};
    const char *vals[] = {"require", binding, dbname.constData(), pw.constData(), "VTRNTLRA", "UTF8", "1", "3", "2", "3",
                          "9000",    nullptr};
    PGconn *c = PQconnectStartParams(keys, vals, 1);
    if (!c) {
        why = QStringLiteral("out of memory");
        return nullptr;
    }
    const QDeadlineTimer deadline(connectMs);
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (PQstatus(c) != CONNECTION_BAD && state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            why = QStringLiteral("timeout expired");
            PQfinish(c);
            return nullptr;
        }
        pollfd fd{PQsocket(c), short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int ready = ::poll(&fd, 1, int(qMin<qint64>(left, 100)));
        if (restoring)
            notifyReconnect(int(qBound(qint64(1), restoring->elapsed(), qint64(INT_MAX)))); // 0 is the start alone
        if (ready == 0)
            continue;
        state = PQconnectPoll(c);
    }
    if (PQstatus(c) != CONNECTION_OK) {
        why = QString::fromUtf8(PQerrorMessage(c)).trimmed();
        PQfinish(c);
        return nullptr;
    }
    // The server's farewell to a session it ends is no message for the user.
    PQsetNoticeProcessor(c, [](void *, const char *) {}, nullptr);
    return c;
}

void ServerConnection::connect(const QString &address, const QString &password)
{
    url = address;
    options.password = password;
    QString msg;
    pg = openSession(msg, nullptr);
    if (!pg) {
        const QString where = cleanUrl(url);
        const QString tls = tlsRefusal(msg);
        if (!tls.isEmpty())
            raise(dberr::DiskError, tls);
        if (msg.contains(QLatin1String("does not exist")) && msg.contains(QLatin1String("database")))
            raise(err::DbFileNotFound, QStringLiteral("Could not find the database '%1'.").arg(where));
        if (msg.contains(QLatin1String("password")) || msg.contains(QLatin1String("authentication")))
            raise(err::WrongPassword, QStringLiteral("Not a valid password for %1").arg(where));
        if (msg.contains(QLatin1String("too many")) || msg.contains(QLatin1String("starting up"))
            || msg.contains(QLatin1String("shutting down")))
            raise(err::DbCannotLock, QStringLiteral("The server cannot open '%1' now: %2").arg(where, msg));
        raise(dberr::DiskError, QStringLiteral("Cannot reach the database server for '%1': %2").arg(where, msg));
    }
    setUpSession();
    if (options.queryOnly)
        takeReportRights();
}

void ServerConnection::takeReportRights()
{
    if (execQuiet(QStringLiteral("BEGIN READ WRITE; ") + reportRightsSql() + QStringLiteral("; COMMIT")) != 0) {
        const QString why = lastMessage;
        execQuiet(QStringLiteral("ROLLBACK"));
        raise(dberr::NoReadPermission, reportRightsRefusedText(why));
    }
    if (execQuiet(QStringLiteral("SET ROLE ") + QLatin1String(kReportRole)) != 0)
        raise(dberr::NoReadPermission, reportRightsRefusedText(lastMessage));
}

void ServerConnection::setUpSession()
{
    const int v = PQserverVersion(pg);
    serverVersion = QStringLiteral("%1.%2").arg(v / 10000).arg(v % 10000);
    if (execQuiet(QStringLiteral("SET search_path = public, vtr; SET client_min_messages = warning; "
                                 "SET extra_float_digits = 3; SET standard_conforming_strings = on"))
        != 0)
        fail(kServerError);
    // Date(), Time() and Now() defaults in this PC's local time, as on the file.
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    if (!zone.isEmpty())
        execQuiet(QStringLiteral("SET TimeZone = ") + quoteText(QString::fromLatin1(zone)));
    applyBusyTimeout();
    // A query-only connection's statements stop after their time-out
    // (57014, raised as 3234); set with the session, also when it is made anew.
    if (options.statementTimeoutMs > 0
        && execQuiet(QStringLiteral("SET statement_timeout = %1").arg(options.statementTimeoutMs)) != 0)
        fail(kServerError);
    if (options.readOnly)
        execNative(QStringLiteral("SET default_transaction_read_only = on"));
    backendPid = PQbackendPID(pg);
    PGresult *res = run(QStringLiteral("SELECT backend_start::text FROM pg_stat_activity WHERE pid = pg_backend_pid()"));
    backendStart = PQntuples(res) > 0 ? QString::fromUtf8(PQgetvalue(res, 0, 0)) : QString();
    PQclear(res);
}

bool ServerConnection::sessionAlive() const
{
    if (sessionLost())
        return false;
    // A session the server ended (a restart, an administrator) has sent
    // its farewell and closed the link: read it now, before a statement is
    // sent into it.
    pollfd fd{PQsocket(pg), POLLIN, 0};
    for (int reads = 0; reads < 4 && ::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR)); ++reads) {
        if (!PQconsumeInput(pg))
            break;
        while (PGnotify *n = PQnotifies(pg))
            PQfreemem(n);
    }
    return PQstatus(pg) == CONNECTION_OK;
}

void ServerConnection::dropSession()
{
    if (pg)
        PQfinish(pg); // the old session's prepared statements are gone with it
    pg = nullptr;
    ++session;
    clockSent = false;
    restoreDue = true; // until all is taken again: the next statement tries again
    schemaCheckDue = lastSchemaVersion >= 0; // a layout changed meanwhile is seen with the next statement
}

namespace {
// While a session is made anew: statements fail at once instead of
// restoring again; with `notify`, the reconnect notice is told.
struct Restoring {
    bool &flag;
    bool notify;
    Restoring(bool &f, bool n) : flag(f), notify(n)
    {
        flag = true;
        if (notify)
            notifyReconnect(0);
    }
    ~Restoring()
    {
        flag = false;
        if (notify)
            notifyReconnect(-1);
    }
};
} // namespace

void ServerConnection::restoreSession()
{
    const int oldPid = backendPid;
    const QString oldStart = backendStart;
    dropSession();
    Restoring scope(restoring, true);
    QElapsedTimer since;
    since.start();
    QString why;
    for (;;) {
        pg = openSession(why, &since);
        // A login or database that is no more does not come back by waiting.
        if (pg || since.hasExpired(kRestoreMs) || why.contains(QLatin1String("password"))
            || why.contains(QLatin1String("authentication")) || why.contains(QLatin1String("does not exist")))
            break;
        for (QDeadlineTimer pause(500); !pause.hasExpired() && !since.hasExpired(kRestoreMs);) {
            QThread::msleep(100);
            notifyReconnect(int(qBound(qint64(1), since.elapsed(), qint64(INT_MAX))));
        }
    }
    if (!pg) {
        const QString tls = tlsRefusal(why);
        if (!tls.isEmpty())
            raise(dberr::DiskError, tls);
        raise(dberr::DiskError,
              QStringLiteral("Cannot reach the database server for '%1' again: %2").arg(cleanUrl(url), why));
    }
    resumeSession(oldPid, oldStart);
}

void ServerConnection::resumeSession(int oldPid, const QString &oldStart)
{
    setUpSession();
    // The old session's server process may still live (a lost link is
    // noticed there only later, or it may still be committing): it is ended
    // and waited for, so that what it did is final and its locks are free.
    if (oldPid > 0)
        PQclear(run(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE pid = $1 AND "
                                   "backend_start::text = $2"),
                    {oldPid, oldStart}));
    // After ending the old process, which only the login may.
    if (options.queryOnly)
        takeReportRights();
    // What the session held: the opening's lock and every name, each still
    // marked as this hold's (none other took it after its grace time).
    if (!tryOpeningLock(options.exclusive))
        raise(options.exclusive ? err::DbInUse : err::DbOpenedExclusively,
              QStringLiteral("The database '%1' was taken by another user while the connection was lost.").arg(path));
    for (auto it = heldNames.cbegin(); it != heldNames.cend(); ++it) {
        const bool got = tryNameLock(it->id);
        if (!got
            || noteNames(QStringLiteral("UPDATE vtr.lock_names SET seen = now() WHERE id = $1 AND holder = $2"),
                         {it->id, it->holder})
                   != 1) {
            if (got)
                execQuiet(QStringLiteral("SELECT pg_advisory_unlock(%1, %2)").arg(kNameLockClass).arg(it->id));
            raise(err::DbCannotLock,
                  QStringLiteral("The name '%1' was taken by another connection while the connection to the "
                                 "database server was lost.")
                      .arg(it.key()));
        }
    }
    namesSeen.start();
    restoreDue = false;
}

void ServerConnection::keepNames()
{
    if (heldNames.isEmpty() || restoring || closing || txDepth > 0 || trip.active || !queued.isEmpty())
        return;
    if (pg && PQstatus(pg) == CONNECTION_OK
        && (PQtransactionStatus(pg) != PQTRANS_IDLE || PQpipelineStatus(pg) != PQ_PIPELINE_OFF))
        return;
    if (sessionAlive()) {
        keepFailures = 0;
        if (namesSeen.isValid() && !namesSeen.hasExpired(kNameSeenMs))
            return;
        noteNamesQuietly(QStringLiteral("UPDATE vtr.lock_names SET seen = now() WHERE holder IN (%1)").arg(heldMarks()));
        namesSeen.start();
        return;
    }
    if (!nextKeepTry.hasExpired())
        return;
    const int oldPid = backendPid;
    const QString oldStart = backendStart;
    dropSession();
    QString why;
    {
        Restoring scope(restoring, false);
        pg = openSession(why, nullptr, kKeepConnectMs);
    }
    if (!pg) {
        nextKeepTry.setRemainingTime(qMin(kKeepRetryMaxMs, kKeepConnectMs << qMin(keepFailures, 3)));
        ++keepFailures;
        return;
    }
    keepFailures = 0;
    Restoring scope(restoring, false);
    resumeSession(oldPid, oldStart);
}

bool ServerConnection::recoverFromLoss(bool inTransaction, bool read, int restored)
{
    if (!sessionLost())
        return false;
    if (inTransaction) {
        engineRolledBack = txDepth > 0;
        raise(dberr::DiskError, QString::fromLatin1(kSessionLost));
    }
    // A change may have reached the server before the link broke: it is
    // not sent a second time.
    if (!read)
        raise(dberr::DiskError, QString::fromLatin1(kSessionLostUnknown));
    if (restored > 0)
        raise(dberr::DiskError, QString::fromLatin1(kSessionLost));
    restoreSession();
    return true;
}

void ServerConnection::dropLink()
{
    if (pg && PQsocket(pg) >= 0)
        ::shutdown(PQsocket(pg), SHUT_RDWR);
    PQconsumeInput(pg); // libpq learns that the link is gone
}

void ServerConnection::changePassword(const QString &newPassword)
{
    // The password of the login role: the shop's key as on the file.
    PGresult *user = run(QStringLiteral("SELECT current_user"));
    const QString role = QString::fromUtf8(PQgetvalue(user, 0, 0));
    PQclear(user);
    const QByteArray pw = newPassword.toUtf8(), r = role.toUtf8();
    char *encrypted = PQencryptPasswordConn(pg, pw.constData(), r.constData(), nullptr);
    if (!encrypted)
        raise(dberr::EngineError, QStringLiteral("The password could not be changed."));
    const QString sql = QStringLiteral("ALTER ROLE %1 PASSWORD %2").arg(quoteIdent(role), quoteText(QString::fromUtf8(encrypted)));
    PQfreemem(encrypted);
    PQclear(run(sql));
    options.password = newPassword;
}

} // namespace vtr::db::detail

namespace vtr::db {

void Database::setReconnectNotice(ReconnectNotice notice)
{
    detail::ServerHooks &h = detail::hooks();
    std::lock_guard lock(h.mutex);
    h.notice = std::move(notice);
}

void Database::setCommitFaultForTests(CommitFault fault)
{
    detail::ServerHooks &h = detail::hooks();
    std::lock_guard lock(h.mutex);
    h.fault = fault;
}

void Database::setLayoutReadFaultForTests(bool lose)
{
    detail::ServerHooks &h = detail::hooks();
    std::lock_guard lock(h.mutex);
    h.layoutReadFault = lose;
}

} // namespace vtr::db
