#pragma once
// A card terminal in software: listens on a local TCP port and answers the
// till's ZVT commands as a terminal does, so card payment can be tried
// without a terminal and tests can drive every path.
//
// Payments follow the cents of the amount:
//   ,11  approved, the result acknowledged, then the link drops before the
//        completion (the repeat receipt returns this payment)
//   ,13  declined by the card issuer
//   ,22  a repeated payment of the same amount as the last approved one:
//        the link drops before the terminal acknowledges, nothing is
//        charged, and the repeat receipt returns the earlier payment (the
//        first payment of an amount is approved)
//   ,33  acknowledged with 84 00 00, then approved
//   ,44  answered with 84 9C 00 (more time) first, then approved
//   ,55  a slow PIN entry: the link drops while the customer types; the
//        terminal answers 84 9C 00 (busy) until the PIN is in
//        (`pinDelayMs`), then the payment is approved and its receipt can be
//        repeated
//   ,66  the terminal does not answer at all (the till runs into its time-out)
//   ,77  approved, then the link drops before the result is sent, and the
//        terminal cannot tell the last result afterwards (outcome unknown)
//   ,88  approved, then the link drops before the result is sent; asked
//        again, the terminal reports the approved payment
//   ,98  the acknowledgement is cut short (two of its three bytes), the
//        payment is approved and its receipt can be repeated
//   ,99  approved, but for 0,01 (an approval of another amount)
//   any other amount is approved.
// The repeat receipts of ,55, ,88 and ,98 book the payment only on a till
// that knows the terminal's trace from a payment before; on its first
// payment the till asks the cashier.
// Messages follow the protocol's public form: intermediate statuses with
// their time-out byte and a display text, card names ended by NUL, the
// status enquiry's answer with the version's length before it.
#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace vtr::zvtsim {

class ZvtSimulator : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString maker = QStringLiteral("VTR Terminal-Simulator");
        QString version = QStringLiteral("1.0");
        QString password = QStringLiteral("000000");
        QString cardName = QStringLiteral("girocard");
        quint8 cardType = 0x05;
        // The simulator sends the full card number, as some terminals do,
        // so that the till's masking can be seen at work.
        QString pan = QStringLiteral("6799998900000012345");
        QString terminalId = QStringLiteral("52500035");
        int firstReceipt = 1;
        int firstTrace = 1;
        int stepDelayMs = 300;  // pause between the terminal's messages
        int pinDelayMs = 20000; // how long the slow PIN entry (,55) takes
        int clockAheadSecs = 0; // how far the terminal's clock runs ahead of the till's
    };

    // One booking of the terminal's journal.
    struct Booking {
        QString kind; // "Zahlung", "Gutschrift", "Storno"
        qint64 cents = 0;
        int receipt = 0;
        int trace = 0;
        quint8 result = 0;
        bool reversed = false;
        QDateTime at = QDateTime::currentDateTime(); // the terminal's date and time of the booking
    };

    explicit ZvtSimulator(Options options, QObject *parent = nullptr);
    explicit ZvtSimulator(QObject *parent = nullptr);

    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    // Why listen() failed (the port is taken, ...).
    QAbstractSocket::SocketError listenError() const { return m_server.serverError(); }
    // Whether the terminal is still busy with a payment (a slow PIN entry).
    bool busy() const { return m_busy; }

    // Every command received, as "06 01" and so on (acknowledgements left out).
    const QStringList &commands() const { return m_commands; }
    const QList<Booking> &journal() const { return m_journal; }
    int endOfDayCount() const { return m_endOfDays; }
    Options &options() { return m_options; }

signals:
    // A line of what the simulator does, for its program's console.
    void note(const QString &line);

private:
    struct Step {
        enum Type { Send, Drop } type = Send;
        QByteArray bytes;
    };

    void takeConnection();
    void readClient();
    void handle(quint8 cls, quint8 ins, const QByteArray &data);
    void sendNow(const QByteArray &bytes);
    void queue(const QByteArray &bytes);
    void queueDrop();
    void sendNext();
    bool passwordOk(const QByteArray &data);
    void payment(qint64 cents);
    void approveLater(Booking b);
    const Booking *lastPayment() const;
    QByteArray statusOf(const Booking &b, bool withCard) const;
    Booking *findReceipt(int receipt);

    Options m_options;
    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    QByteArray m_buffer;
    QList<Step> m_outbox;
    bool m_awaitingAck = false;
    int m_generation = 0; // cancels the steps of an aborted or dropped run
    QStringList m_commands;
    QList<Booking> m_journal;
    int m_nextReceipt = 1;
    int m_nextTrace = 1;
    int m_endOfDays = 0;
    bool m_lastForgotten = false;
    bool m_busy = false;
};

} // namespace vtr::zvtsim
