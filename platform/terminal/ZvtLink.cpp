/*
 * Turns the events of one QTcpSocket into the link's signals. Connecting and receiving run
 * asynchronously, so their results arrive as signals from the event loop.
 */
#include "platform/terminal/ZvtLink.h"

namespace vtr::terminal {

TcpLink::TcpLink(QString host, quint16 port, QObject *parent)
    : ZvtLink(parent), m_host(std::move(host)), m_port(port)
{
    connect(&m_socket, &QTcpSocket::connected, this, &ZvtLink::opened);
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] { emit received(m_socket.readAll()); });
    connect(&m_socket, &QTcpSocket::disconnected, this, &ZvtLink::closed);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // An error on a connected socket is not a failed opening; closed() tells when that
        // connection ends.
        if (m_socket.state() == QAbstractSocket::ConnectedState)
            return;
        emit failed(m_socket.errorString());
    });
}

void TcpLink::open()
{
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.abort();
    m_socket.connectToHost(m_host, m_port);
}

void TcpLink::close()
{
    m_socket.abort();
}

bool TcpLink::isOpen() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

void TcpLink::send(const QByteArray &bytes)
{
    m_socket.write(bytes);
    // close() aborts and drops bytes not yet written, so they are pushed out at once.
    m_socket.flush();
}

QString TcpLink::where() const
{
    return m_host + QLatin1Char(':') + QString::number(m_port);
}

} // namespace vtr::terminal
