#pragma once
// Test servers of a test's own, for what the shared test server must not
// see: a PostgreSQL cluster made with scripts/pg-cluster in a temporary
// folder (to restart it, or with md5 logins), and a relay in the middle
// that answers TLS with a certificate of its own.
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace vtr::test {

class PrivateServer {
public:
    // "scram-sha-256" or "md5" (scripts/pg-cluster's VTR_PG_AUTH). Without
    // a server `url()` is empty and `error()` says why.
    explicit PrivateServer(const QString &auth = QStringLiteral("scram-sha-256"));
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    // As VTR_PG_URL (database "postgres", TLS checked against its
    // certificate) and VTR_PG_PASSWORD.
    const QString &url() const { return m_url; }
    const QString &password() const { return m_password; }
    const QString &error() const { return m_error; }
    QString certificate() const { return m_dir.path() + QStringLiteral("/server.crt"); }
    quint16 port() const;
    // Stops and starts the server again (sessions end, the start time moves).
    bool restart();

private:
    bool script(const QString &command, const QString &auth = {});
    QTemporaryDir m_dir;
    QString m_url, m_password, m_error;
};

// Takes PostgreSQL connections on a loopback port, answers their request
// for TLS itself with a self-signed certificate of its own, and passes
// what they say to the server over a TLS connection of its own (which does
// not check the server): what a device in the middle does.
class TlsRelay {
public:
    TlsRelay(const QString &serverHost, quint16 serverPort);
    ~TlsRelay();
    TlsRelay(const TlsRelay &) = delete;
    TlsRelay &operator=(const TlsRelay &) = delete;
    // 0 when the relay could not start.
    quint16 port() const;
    // Connections it passed to the server, TLS made on both sides.
    int relayed() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vtr::test
