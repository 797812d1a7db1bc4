/*
 * Runs a throwaway PostgreSQL cluster through an external script, and a TLS relay that sits
 * between a client and a server. The cluster's constructor starts it and reads its address and
 * password from the env file in the temporary folder; the destructor stops it. The relay runs on
 * its own thread, where each accepted client socket is paired with a socket to the server, and
 * signal handlers move bytes between the two. Both constructors report failure through state
 * rather than exceptions: an error text for the cluster, port 0 for the relay.
 */
#include "tests/support/PrivateServer.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>

namespace vtr::test {

// ---------------------------------------------------------------- the cluster

PrivateServer::PrivateServer(const QString &auth)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    if (!script(QStringLiteral("start"), auth))
        return;
    QFile env(m_dir.path() + QStringLiteral("/env"));
    if (!env.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("no env file");
        return;
    }
    // Multiline mode lets ^ and $ match at every line of the file. A line export VTR_PG_URL='abc'
    // yields the name in group 1 and abc in group 2, which picks the member to fill.
    static const QRegularExpression line(QStringLiteral("^export (VTR_PG_URL|VTR_PG_PASSWORD)='([^']*)'$"),
                                         QRegularExpression::MultilineOption);
    const QString text = QString::fromUtf8(env.readAll());
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        (m.captured(1) == u"VTR_PG_URL" ? m_url : m_password) = m.captured(2);
    }
    if (m_url.isEmpty() || m_password.isEmpty())
        m_error = QStringLiteral("env file without the server");
}

PrivateServer::~PrivateServer()
{
    // Also runs after a failed start, since the constructor returns normally then.
    if (m_dir.isValid())
        script(QStringLiteral("stop"));
}

quint16 PrivateServer::port() const
{
    return quint16(QUrl(m_url).port());
}

bool PrivateServer::restart()
{
    return script(QStringLiteral("restart"));
}

// Runs the cluster script on the temporary folder and waits up to three minutes. A timeout, crash
// or non-zero exit returns false and puts the script's stderr into m_error. With an empty auth the
// child simply inherits the environment.
bool PrivateServer::script(const QString &command, const QString &auth)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!auth.isEmpty())
        env.insert(QStringLiteral("VTR_PG_AUTH"), auth);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VTR_PG_CLUSTER_SCRIPT), {command, m_dir.path()});
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("scripts/pg-cluster %1: %2").arg(command, QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the relay

namespace {

// PostgreSQL's request for TLS: length 8, code 80877103.
const QByteArray kSslRequest = QByteArray::fromHex("0000000804d2162f");

class RelayServer : public QTcpServer {
public:
    std::function<void(qintptr)> incoming;

protected:
    // The base class is not called, so no QTcpSocket is made and the raw descriptor is free for a
    // QSslSocket.
    void incomingConnection(qintptr fd) override { incoming(fd); }
};

} // namespace

struct TlsRelay::Impl {
    QString host;
    quint16 serverPort = 0;
    QSslCertificate certificate;
    QSslKey key;
    // Atomic because the relay thread writes it while the test's thread reads it.
    std::atomic<quint16> port{0};
    std::atomic<int> relayed{0};
    QSemaphore ready;

    class Thread : public QThread {
    public:
        Impl *d = nullptr;

    protected:
        void run() override
        {
            // Lives on this thread's stack, so the server and its sockets belong to the thread
            // whose event loop serves them.
            RelayServer server;
            server.incoming = [this, &server](qintptr fd) { d->accept(server, fd); };
            if (server.listen(QHostAddress::LocalHost, 0))
                d->port = server.serverPort();
            // Released even when listening failed, or the constructor would wait forever.
            d->ready.release();
            if (d->port != 0)
                exec();
        }
    } thread;

    void accept(QTcpServer &server, qintptr fd)
    {
        // State of one connection, kept alive by the handlers that share it.
        struct Pair {
            QByteArray request;
            bool downTls = false, upTls = false, upReady = false;
            QByteArray toServer;
        };
        auto pair = std::make_shared<Pair>();
        auto *down = new QSslSocket(&server);
        if (!down->setSocketDescriptor(fd)) {
            delete down;
            return;
        }
        // A child of the client socket, so deleting that one frees both.
        auto *up = new QSslSocket(down);
        QObject::connect(down, &QSslSocket::readyRead, down, [this, pair, down, up] {
            if (!pair->downTls) {
                pair->request += down->readAll();
                // The 8 bytes may arrive in pieces, so they are collected until complete.
                if (pair->request.size() < kSslRequest.size())
                    return;
                if (pair->request != kSslRequest) {
                    down->abort();
                    return;
                }
                // Yes to TLS, with a certificate of its own.
                pair->downTls = true;
                // Has to be written before encryption starts, as the client expects this byte in
                // the clear.
                down->write("S");
                down->setLocalCertificate(certificate);
                down->setPrivateKey(key);
                down->setPeerVerifyMode(QSslSocket::VerifyNone);
                down->startServerEncryption();
                up->connectToHost(host, serverPort);
                return;
            }
            const QByteArray data = down->readAll();
            // The client can finish its handshake before the server side has, so early data waits
            // in toServer until the encrypted handler sends it.
            if (pair->upReady)
                up->write(data);
            else
                pair->toServer += data;
        });
        QObject::connect(up, &QSslSocket::connected, up, [up] { up->write(kSslRequest); });
        QObject::connect(up, &QSslSocket::readyRead, up, [pair, down, up] {
            if (!pair->upTls) {
                // Takes just the one answer byte. Anything but S, such as a refusal, ends the
                // client's connection.
                if (up->read(1) != "S") {
                    down->abort();
                    return;
                }
                pair->upTls = true;
                up->setPeerVerifyMode(QSslSocket::VerifyNone);
                up->startClientEncryption();
                return;
            }
            down->write(up->readAll());
        });
        QObject::connect(up, &QSslSocket::encrypted, up, [this, pair, up] {
            pair->upReady = true;
            ++relayed;
            if (!pair->toServer.isEmpty())
                up->write(std::exchange(pair->toServer, {}));
        });
        QObject::connect(up, &QSslSocket::sslErrors, up, [up](const QList<QSslError> &) { up->ignoreSslErrors(); });
        QObject::connect(up, &QSslSocket::disconnected, down, [down] { down->disconnectFromHost(); });
        // A connection that was never established emits no disconnected, so a refused connect
        // reaches the client only through here.
        QObject::connect(up, &QAbstractSocket::errorOccurred, down, [down](QAbstractSocket::SocketError) {
            down->disconnectFromHost();
        });
        // Deletion is deferred because this runs inside a signal of the very socket being deleted.
        QObject::connect(down, &QSslSocket::disconnected, down, [down, up] {
            up->abort();
            down->deleteLater();
        });
    }
};

TlsRelay::TlsRelay(const QString &serverHost, quint16 serverPort) : d(std::make_unique<Impl>())
{
    d->host = serverHost;
    d->serverPort = serverPort;
    QTemporaryDir dir;
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-sha256"), QStringLiteral("-days"), QStringLiteral("1"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"),
                   dir.filePath(QStringLiteral("relay.key")), QStringLiteral("-out"),
                   dir.filePath(QStringLiteral("relay.crt"))});
    if (!dir.isValid() || !openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return;
    QFile crt(dir.filePath(QStringLiteral("relay.crt"))), key(dir.filePath(QStringLiteral("relay.key")));
    if (!crt.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return;
    // Read into memory here, since the temporary folder goes away when the constructor returns.
    d->certificate = QSslCertificate(crt.readAll());
    d->key = QSslKey(key.readAll(), QSsl::Rsa);
    if (d->certificate.isNull() || d->key.isNull() || !QSslSocket::supportsSsl())
        return;
    // Must be set before the start, as run() uses it at once.
    d->thread.d = d.get();
    d->thread.start();
    // Blocks until the listen attempt is over, so port() is final once the constructor returns.
    d->ready.acquire();
}

TlsRelay::~TlsRelay()
{
    // Not running if setup failed early. Otherwise the wait keeps Impl alive until the thread has
    // stopped using it.
    if (d->thread.isRunning()) {
        d->thread.quit();
        d->thread.wait();
    }
}

quint16 TlsRelay::port() const
{
    return d->port;
}

int TlsRelay::relayed() const
{
    return d->relayed;
}

} // namespace vtr::test
