#include "tools/zvtsim/ZvtSimulator.h"

#include "platform/terminal/ZvtApdu.h"

#include <QDateTime>
#include <QTimer>

namespace vtr::zvtsim {

using namespace vtr::terminal::zvt;

namespace {

QByteArray apdu(quint8 cls, quint8 ins, const QByteArray &data = {})
{
    return encode(Apdu{cls, ins, data});
}

QByteArray bmp(quint8 id, const QByteArray &value)
{
    return QByteArray(1, static_cast<char>(id)) + value;
}

QByteArray bcd(qint64 v, int bytes)
{
    return toBcd(v, bytes).value_or(QByteArray(bytes, '\0'));
}

// A variable field with its length as two F-coded digits.
QByteArray llvar(quint8 id, const QByteArray &value)
{
    const int n = static_cast<int>(value.size());
    return bmp(id, QByteArray(1, static_cast<char>(0xF0 | (n / 10))) + QByteArray(1, static_cast<char>(0xF0 | (n % 10)))
                       + value);
}

QByteArray tlv(quint16 tag, const QByteArray &value)
{
    QByteArray t;
    if (tag > 0xFF)
        t.append(static_cast<char>(tag >> 8));
    t.append(static_cast<char>(tag & 0xFF));
    return t + QByteArray(1, static_cast<char>(value.size())) + value;
}

// Digits packed two to a byte, F padding an odd count.
QByteArray bcdDigits(QString digits)
{
    if (digits.size() % 2)
        digits += QLatin1Char('F');
    return QByteArray::fromHex(digits.toLatin1());
}

// An intermediate status: its code, the time-out in seconds the terminal
// gives the customer, and the display text in a TLV container.
QByteArray intermediate(quint8 code, const QByteArray &text = {})
{
    QByteArray d = QByteArray(1, static_cast<char>(code)) + QByteArray(1, char(30));
    if (!text.isEmpty()) {
        const QByteArray lines = tlv(0x24, tlv(0x07, text));
        d += bmp(0x06, QByteArray(1, static_cast<char>(lines.size())) + lines);
    }
    return apdu(0x04, 0xFF, d);
}

// Digits of a length, F-coded.
QByteArray lengthDigits(int n, int digits)
{
    QByteArray out;
    for (int i = digits - 1; i >= 0; --i) {
        int d = n;
        for (int k = 0; k < i; ++k)
            d /= 10;
        out.append(static_cast<char>(0xF0 | (d % 10)));
    }
    return out;
}

QByteArray abortWith(quint8 result)
{
    return apdu(0x06, 0x1E, QByteArray(1, static_cast<char>(result)));
}

QByteArray completion(const QByteArray &data = {})
{
    return apdu(0x06, 0x0F, data);
}

} // namespace

ZvtSimulator::ZvtSimulator(QObject *parent) : ZvtSimulator(Options{}, parent) {}

ZvtSimulator::ZvtSimulator(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_nextReceipt(m_options.firstReceipt),
      m_nextTrace(m_options.firstTrace)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ZvtSimulator::takeConnection);
}

bool ZvtSimulator::listen(const QHostAddress &address, quint16 port)
{
    return m_server.listen(address, port);
}

void ZvtSimulator::takeConnection()
{
    while (QTcpSocket *s = m_server.nextPendingConnection()) {
        // A terminal serves one till: a new connection replaces the old.
        if (m_client)
            m_client->abort();
        m_client = s;
        m_buffer.clear();
        m_outbox.clear();
        m_awaitingAck = false;
        ++m_generation;
        connect(s, &QTcpSocket::readyRead, this, &ZvtSimulator::readClient);
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        emit note(QStringLiteral("Kasse verbunden"));
    }
}

void ZvtSimulator::readClient()
{
    auto *s = qobject_cast<QTcpSocket *>(sender());
    if (!s || s != m_client)
        return;
    m_buffer += s->readAll();
    Apdu a;
    while (takeApdu(m_buffer, a)) {
        if (isAck(a)) {
            if (m_awaitingAck) {
                m_awaitingAck = false;
                const int generation = m_generation;
                QTimer::singleShot(m_options.stepDelayMs, this, [this, generation] {
                    if (generation == m_generation)
                        sendNext();
                });
            }
            continue;
        }
        handle(a.cls, a.ins, a.data);
    }
}

void ZvtSimulator::sendNow(const QByteArray &bytes)
{
    if (m_client && m_client->state() == QAbstractSocket::ConnectedState) {
        m_client->write(bytes);
        m_client->flush();
    }
}

void ZvtSimulator::queue(const QByteArray &bytes)
{
    m_outbox.append(Step{Step::Send, bytes});
}

void ZvtSimulator::queueDrop()
{
    m_outbox.append(Step{Step::Drop, {}});
}

void ZvtSimulator::sendNext()
{
    if (m_outbox.isEmpty())
        return;
    const Step step = m_outbox.takeFirst();
    if (step.type == Step::Drop) {
        emit note(QStringLiteral("Verbindung wird getrennt"));
        m_outbox.clear();
        ++m_generation;
        if (m_client)
            m_client->abort();
        return;
    }
    sendNow(step.bytes);
    m_awaitingAck = true;
}

bool ZvtSimulator::passwordOk(const QByteArray &data)
{
    return data.left(3) == passwordBytes(m_options.password).value_or(QByteArray());
}

ZvtSimulator::Booking *ZvtSimulator::findReceipt(int receipt)
{
    for (Booking &b : m_journal)
        if (b.receipt == receipt && b.kind == QLatin1String("Zahlung") && b.result == 0)
            return &b;
    return nullptr;
}

QByteArray ZvtSimulator::statusOf(const Booking &b, bool withCard) const
{
    QByteArray d = bmp(0x27, QByteArray(1, static_cast<char>(b.result))) + bmp(0x04, bcd(b.cents, 6))
                   + bmp(0x0B, bcd(b.trace, 3)) + bmp(0x0C, bcd(b.at.toString(QStringLiteral("HHmmss")).toInt(), 3))
                   + bmp(0x0D, bcd(b.at.toString(QStringLiteral("MMdd")).toInt(), 2));
    if (withCard)
        d += bmp(0x0E, bcd(2912, 2)) + bmp(0x17, bcd(1, 2)) + bmp(0x19, QByteArray(1, char(0x40)))
             + llvar(0x22, bcdDigits(m_options.pan));
    d += bmp(0x29, bcdDigits(m_options.terminalId)) + bmp(0x49, bcd(978, 2));
    if (b.receipt)
        d += bmp(0x87, bcd(b.receipt, 2));
    if (withCard) {
        d += bmp(0x8A, QByteArray(1, static_cast<char>(m_options.cardType)));
        if (!m_options.cardName.isEmpty())
            d += llvar(0x8B, m_options.cardName.toLatin1() + QByteArray(1, '\0'));
    }
    return apdu(0x04, 0x0F, d);
}

const ZvtSimulator::Booking *ZvtSimulator::lastPayment() const
{
    const Booking *last = nullptr;
    for (const Booking &b : m_journal)
        if (b.kind == QLatin1String("Zahlung"))
            last = &b;
    return last;
}

void ZvtSimulator::approveLater(Booking b)
{
    m_busy = true;
    QTimer::singleShot(m_options.pinDelayMs, this, [this, b]() mutable {
        b.receipt = m_nextReceipt++;
        b.at = QDateTime::currentDateTime();
        m_journal.append(b);
        m_lastForgotten = false;
        m_busy = false;
        emit note(QStringLiteral("Zahlung %1 Cent: PIN eingegeben, genehmigt, Beleg %2").arg(b.cents).arg(b.receipt));
    });
}

void ZvtSimulator::payment(qint64 cents)
{
    const int rule = static_cast<int>(cents % 100);
    if (rule == 66) {
        emit note(QStringLiteral("Zahlung %1 Cent: das Terminal schweigt").arg(cents));
        return; // not even acknowledged
    }
    if (rule == 22) {
        const Booking *last = lastPayment();
        if (last && last->cents == cents && last->result == 0) {
            emit note(QStringLiteral("Zahlung %1 Cent: Verbindung bricht vor der Quittung ab, nichts belastet")
                          .arg(cents));
            ++m_generation;
            m_outbox.clear();
            m_client->abort();
            return;
        }
    }
    if (rule == 98) {
        // Two bytes of the acknowledgement, then nothing: the terminal goes
        // on with the payment all the same.
        sendNow(encode(ack()).left(2));
        Booking b{QStringLiteral("Zahlung"), cents, m_nextReceipt++, m_nextTrace++, 0, false};
        m_journal.append(b);
        m_lastForgotten = false;
        emit note(QStringLiteral("Zahlung %1 Cent: Quittung abgeschnitten, genehmigt, Beleg %2").arg(cents).arg(b.receipt));
        return;
    }
    if (rule == 44)
        sendNow(apdu(0x84, 0x9C));
    else if (rule == 33)
        sendNow(apdu(0x84, 0x00));
    else
        sendNow(encode(ack()));
    Booking b{QStringLiteral("Zahlung"), cents, 0, m_nextTrace++, 0, false};
    b.at = QDateTime::currentDateTime().addSecs(m_options.clockAheadSecs);
    queue(intermediate(0x0A, "Karte einstecken")); // insert card
    queue(intermediate(0x01, "PIN eingeben")); // watch the PIN pad
    if (rule == 55) {
        queueDrop();
        approveLater(b);
        emit note(QStringLiteral("Zahlung %1 Cent: Verbindung bricht während der PIN-Eingabe ab").arg(cents));
        sendNext();
        return;
    }
    queue(intermediate(0x0E)); // please wait
    if (rule == 13) {
        b.result = 0x05;
        m_journal.append(b);
        m_lastForgotten = false;
        queue(statusOf(b, true));
        queue(abortWith(0x05));
        emit note(QStringLiteral("Zahlung %1 Cent: abgelehnt").arg(cents));
    } else {
        b.receipt = m_nextReceipt++;
        if (rule == 99)
            b.cents = 1;
        m_journal.append(b);
        if (rule == 77 || rule == 88) {
            m_lastForgotten = rule == 77;
            queueDrop();
            emit note(QStringLiteral("Zahlung %1 Cent: genehmigt, Verbindung bricht ab").arg(cents));
        } else {
            m_lastForgotten = false;
            queue(statusOf(b, true));
            if (rule == 11) {
                queueDrop(); // after the till acknowledged the result
                emit note(QStringLiteral("Zahlung %1 Cent: genehmigt, Verbindung bricht vor dem Abschluss ab")
                              .arg(cents));
            } else {
                queue(completion());
                emit note(QStringLiteral("Zahlung %1 Cent: genehmigt über %2 Cent, Beleg %3")
                              .arg(cents)
                              .arg(b.cents)
                              .arg(b.receipt));
            }
        }
    }
    sendNext();
}

void ZvtSimulator::handle(quint8 cls, quint8 ins, const QByteArray &data)
{
    const QString name = QStringLiteral("%1 %2").arg(cls, 2, 16, QLatin1Char('0')).arg(ins, 2, 16, QLatin1Char('0')).toUpper();
    m_commands << name;
    emit note(QStringLiteral("Befehl ") + name);
    const bool needsPassword = (cls == 0x06 && (ins == 0x00 || ins == 0x30 || ins == 0x31 || ins == 0x50 || ins == 0x20))
                               || (cls == 0x05 && ins == 0x01);
    if (needsPassword && !passwordOk(data)) {
        sendNow(apdu(0x84, 0x00));
        emit note(QStringLiteral("Falsches Passwort"));
        return;
    }
    if (m_busy && !(cls == 0x06 && ins == 0xB0)) {
        sendNow(apdu(0x84, 0x9C)); // still with the customer: ask again later
        emit note(QStringLiteral("Terminal beschäftigt"));
        return;
    }
    if (cls == 0x06 && ins == 0xB0) { // abort from the till
        sendNow(encode(ack()));
        if (!m_outbox.isEmpty() && !m_journal.isEmpty()) {
            Booking &last = m_journal.last();
            last.result = 0x6C;
            last.receipt = 0;
        }
        m_outbox.clear();
        ++m_generation;
        m_awaitingAck = false;
        queue(abortWith(0x6C));
        sendNext();
        return;
    }
    if (cls == 0x06 && ins == 0x01) {
        const auto amount = data.size() >= 7 && static_cast<quint8>(data.at(0)) == 0x04 ? fromBcd(data.mid(1, 6))
                                                                                        : std::nullopt;
        if (!amount) {
            sendNow(apdu(0x84, 0x00));
            return;
        }
        payment(*amount);
        return;
    }
    const bool known = (cls == 0x05 && ins == 0x01)
                       || (cls == 0x06 && (ins == 0x00 || ins == 0x02 || ins == 0x20 || ins == 0x30 || ins == 0x31
                                           || ins == 0x50));
    if (!known) {
        sendNow(apdu(0x84, 0x83)); // command not supported
        return;
    }
    sendNow(encode(ack()));
    if (cls == 0x06 && ins == 0x00) {
        queue(completion(bmp(0x19, QByteArray(1, '\0')) + bmp(0x29, bcdDigits(m_options.terminalId))
                         + bmp(0x49, bcd(978, 2))));
    } else if (cls == 0x05 && ins == 0x01) {
        // The software version with its length, the terminal's status
        // (00: ready), then the TLV container with maker and version.
        const QByteArray version = m_options.version.toLatin1();
        const QByteArray tlvs = tlv(0x1F40, m_options.maker.toLatin1()) + tlv(0x1F41, version);
        queue(completion(lengthDigits(static_cast<int>(version.size()), 3) + version + QByteArray(1, '\0')
                         + bmp(0x06, QByteArray(1, static_cast<char>(tlvs.size())) + tlvs)));
    } else if (cls == 0x06 && ins == 0x30) {
        const auto receipt = data.size() >= 6 && static_cast<quint8>(data.at(3)) == 0x87 ? fromBcd(data.mid(4, 2))
                                                                                        : std::nullopt;
        Booking *b = receipt ? findReceipt(static_cast<int>(*receipt)) : nullptr;
        if (!b || b->reversed) {
            queue(abortWith(b ? 0xB4 : 0xB5));
        } else {
            b->reversed = true;
            Booking storno{QStringLiteral("Storno"), b->cents, b->receipt, m_nextTrace++, 0, false};
            m_journal.append(storno);
            queue(intermediate(0x0E));
            queue(statusOf(storno, false));
            queue(completion());
        }
    } else if (cls == 0x06 && ins == 0x31) {
        const auto amount = data.size() >= 10 && static_cast<quint8>(data.at(3)) == 0x04 ? fromBcd(data.mid(4, 6))
                                                                                         : std::nullopt;
        if (!amount) {
            queue(abortWith(0x9A));
        } else {
            Booking g{QStringLiteral("Gutschrift"), *amount, m_nextReceipt++, m_nextTrace++, 0, false};
            m_journal.append(g);
            queue(intermediate(0x0A));
            queue(intermediate(0x0E));
            queue(statusOf(g, true));
            queue(completion());
        }
    } else if (cls == 0x06 && ins == 0x50) {
        qint64 total = 0;
        for (const Booking &b : m_journal)
            if (b.kind == QLatin1String("Zahlung") && b.result == 0 && !b.reversed)
                total += b.cents;
        ++m_endOfDays;
        Booking day{QStringLiteral("Kassenschnitt"), total, 0, m_nextTrace++, 0, false};
        queue(intermediate(0x0F));
        queue(statusOf(day, false));
        queue(completion());
        m_journal.clear();
    } else if (cls == 0x06 && ins == 0x20) {
        const Booking *last = lastPayment();
        if (!last || m_lastForgotten)
            queue(abortWith(0xFF));
        else {
            queue(statusOf(*last, true));
            queue(completion());
        }
    }
    // Log-off (06 02): the acknowledgement is all.
    QTimer::singleShot(m_options.stepDelayMs, this, [this, generation = m_generation] {
        if (generation == m_generation)
            sendNext();
    });
}

} // namespace vtr::zvtsim
