#pragma once
// The time the card-terminal client waits by: a steady count of
// milliseconds for its time-outs, the date and time of day for what it
// tells the cashier and writes to its log, and the waiting itself in a
// local event loop. The system clock is the one of the program; tests put
// a clock of their own in its place, so that minutes of a terminal's
// silence pass at once.
#include <QDateTime>
#include <QEventLoop>

namespace vtr::terminal {

class ZvtClock {
public:
    virtual ~ZvtClock() = default;
    // Milliseconds since some fixed moment; never goes back.
    virtual qint64 msecs() const = 0;
    virtual QDateTime now() const = 0;
    // Runs `loop` until something quits it or `ms` milliseconds have passed
    // on this clock. It may return earlier: callers look again and wait on.
    virtual void wait(QEventLoop &loop, qint64 ms) = 0;
};

// The program's clock. Waiting leaves nothing behind: a wait cut short by
// a message of the terminal takes its timer with it.
ZvtClock &systemClock();

} // namespace vtr::terminal
