// Memory and traffic log of the card-terminal client while a terminal
// floods it with intermediate status messages: one payment, answered by
// the terminal with 04 FF after 04 FF (each sent as soon as the till has
// acknowledged the one before) for the given seconds, then approved. The
// client waits by the program's own clock, over an in-process link. Prints
// the messages taken, the resident size at the start, after 10,000
// messages, its peak and its end (KiB), and the sizes of "zvt.log" and "zvt.log.1" (KiB; the limit is the
// component's default). Resident size should stay flat however long the
// flood lasts, and the two logs within their limit.
//
//   bench_zvt_flood [seconds]
#include "platform/terminal/ZvtTerminal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace vtr::terminal;

namespace {

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// A terminal that acknowledges the payment, then sends intermediate status
// messages until the time is up, then the approval and its completion.
class FloodLink : public ZvtLink {
public:
    explicit FloodLink(qint64 ms) : m_ms(ms) {}
    void open() override
    {
        m_open = true;
        QTimer::singleShot(0, this, [this] { emit opened(); });
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    QString where() const override { return QStringLiteral("Flut"); }
    void send(const QByteArray &bytes) override
    {
        if (bytes.startsWith(QByteArray::fromHex("0601"))) {
            m_clock.start();
            reply(QByteArray::fromHex("800000"));
            reply(QByteArray::fromHex("04FF020E1E"));
            return;
        }
        if (!bytes.startsWith(QByteArray::fromHex("800000")) || m_done)
            return;
        if (m_clock.elapsed() < m_ms) {
            ++messages;
            if (messages % 1000 == 0) {
                const long now = residentKiB();
                peakKiB = std::max(peakKiB, now);
                if (messages == 10000)
                    warmKiB = now;
            }
            reply(QByteArray::fromHex("04FF020E1E"));
        } else if (!m_approved) {
            m_approved = true;
            // Result 00, 12,34 in euro.
            reply(QByteArray::fromHex("040F0C270004000000001234490978"));
        } else {
            m_done = true;
            reply(QByteArray::fromHex("060F00"));
        }
    }

    long messages = 0;
    long peakKiB = 0;
    long warmKiB = 0; // after the first 10,000 messages

private:
    void reply(const QByteArray &b)
    {
        QTimer::singleShot(0, this, [this, b] { emit received(b); });
    }
    qint64 m_ms;
    QElapsedTimer m_clock;
    bool m_open = false;
    bool m_approved = false;
    bool m_done = false;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 seconds = argc > 1 ? QByteArray(argv[1]).toLongLong() : 20;
    QTemporaryDir dir;
    ZvtSettings s;
    s.logFolder = dir.path();
    FloodLink *link = nullptr;
    ZvtTerminal t(s, [&](const ZvtSettings &) {
        auto l = std::make_unique<FloodLink>(seconds * 1000);
        link = l.get();
        return l;
    });
    t.setProtokoll(true);
    const long start = residentKiB();
    const bool paid = t.Bezahlen(vtr::Currency::fromDouble(12.34));
    const long end = residentKiB();
    std::printf("seconds\t%lld\nmessages\t%ld\npaid\t%d\nrss_start_kib\t%ld\nrss_10000_kib\t%ld\nrss_peak_kib\t%ld\nrss_end_kib\t%ld\n"
                "log_kib\t%lld\nolder_log_kib\t%lld\n",
                static_cast<long long>(seconds), link ? link->messages : 0, paid ? 1 : 0, start, link ? link->warmKiB : 0,
                std::max(link ? link->peakKiB : 0, end), end,
                static_cast<long long>(QFileInfo(t.logPath()).size() / 1024),
                static_cast<long long>(QFileInfo(t.olderLogPath()).size() / 1024));
    return paid ? 0 : 1;
}
