#include "platform/terminal/ZvtClock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <limits>

namespace vtr::terminal {

namespace {

class SystemClock : public ZvtClock {
public:
    SystemClock() { m_started.start(); }
    qint64 msecs() const override { return m_started.elapsed(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    void wait(QEventLoop &loop, qint64 ms) override
    {
        if (ms <= 0)
            return;
        // A timer of this wait alone, gone with it: a terminal that sends
        // thousands of messages leaves no pending timers behind.
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(static_cast<int>(std::min<qint64>(ms, std::numeric_limits<int>::max())));
        loop.exec();
    }

private:
    QElapsedTimer m_started;
};

} // namespace

ZvtClock &systemClock()
{
    static SystemClock clock;
    return clock;
}

} // namespace vtr::terminal
