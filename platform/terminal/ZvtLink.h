#pragma once
// The byte link between the till and its card terminal. The ZVT client
// talks only to this seam; TCP/IP is the link built today, a serial link can
// stand beside it later.
#include <QObject>
#include <QString>
#include <QTcpSocket>

namespace vtr::terminal {

class ZvtLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ZvtLink() override = default;

    // Starts opening the link; opened() or failed() follows.
    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual void send(const QByteArray &bytes) = 0;
    // Where the link goes, for messages ("192.168.1.20:20007").
    virtual QString where() const = 0;

signals:
    void opened();
    void failed(const QString &why);
    void received(const QByteArray &bytes);
    void closed();
};

class TcpLink : public ZvtLink {
    Q_OBJECT
public:
    TcpLink(QString host, quint16 port, QObject *parent = nullptr);

    void open() override;
    void close() override;
    bool isOpen() const override;
    void send(const QByteArray &bytes) override;
    QString where() const override;

private:
    QString m_host;
    quint16 m_port;
    QTcpSocket m_socket;
};

} // namespace vtr::terminal
