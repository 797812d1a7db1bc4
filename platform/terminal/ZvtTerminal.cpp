/*
 * Carries out card payments, reversals, refunds, the end-of-day closing, registration and status
 * enquiry on a ZVT terminal, holding the caller in local event loops until an outcome is known. An
 * operation takes the busy guard, builds its command and hands it to run(), which opens a new
 * connection and turns the terminal's messages, its silence or a lost link into an Outcome. Link
 * signals and the cancel button just store what happened and quit the current loop; next() then
 * reads it. A payment left open goes on to resolveUnknown(), which asks for the terminal's last
 * receipt, and finally to the cashier.
 */
#include "platform/terminal/ZvtTerminal.h"

#include "platform/text/Codec.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtr::terminal {

using namespace zvt;

namespace {

const QString Title = QStringLiteral("EC - Terminal...");
const QString CrLf = QStringLiteral("\r\n");

QString euro(qint64 cents)
{
    // Currency's raw value counts ten-thousandths, hence the factor: 1250 cents become raw 125000,
    // which is 12.50.
    return vtr::text::vbFormat(Currency::fromRaw(cents * 100), QStringLiteral("#,##0.00")) + QStringLiteral(" €");
}

// Whole cents, halves to the even neighbour.
qint64 centsOf(Currency amount)
{
    // Rounding comes first because the integer division would simply cut off: 12.345 is raw
    // 123450, rounds to 123400 and gives 1234 cents.
    return amount.rounded(2).raw() / 100;
}

} // namespace

std::optional<quint16> settingsPort(const QString &text)
{
    bool ok = false;
    const uint v = text.trimmed().toUInt(&ok);
    // The range is checked before the cast, which would otherwise turn 65536 into port 0.
    if (!ok || v < 1 || v > 65535)
        return std::nullopt;
    return static_cast<quint16>(v);
}

std::optional<int> settingsCurrency(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // The same range the commands can code. Leading zeros do no harm, as the text is read as
    // decimal: "036" gives 36.
    if (!ok || v < 1 || v > 999)
        return std::nullopt;
    return v;
}

bool validPassword(const QString &text)
{
    // Uses the coding itself as the check, so a password accepted here is one the commands can
    // carry.
    return passwordBytes(text).has_value();
}

// ---------------------------------------------------------------------------
// Status window

ZvtStatusWindow::ZvtStatusWindow(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmZVTStatus"));
    setWindowTitle(QStringLiteral("EC - Terminal"));
    // The operations run local event loops, so the till's other windows must take no input while
    // this one is open.
    setWindowModality(Qt::ApplicationModal);
    // The Window guard below decides when this window is deleted; closing must not do it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(this);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    lblStatus->setMinimumSize(320, 60);
    lblStatus->setAlignment(Qt::AlignCenter);
    QFont f = lblStatus->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lblStatus->setFont(f);
    cmdAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    layout->addWidget(lblStatus);
    layout->addWidget(cmdAbbrechen, 0, Qt::AlignHCenter);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &ZvtStatusWindow::cancelRequested);
}

void ZvtStatusWindow::setStatus(const QString &text)
{
    lblStatus->setText(text);
}

void ZvtStatusWindow::setCancelEnabled(bool on)
{
    cmdAbbrechen->setEnabled(on);
}

void ZvtStatusWindow::closeEvent(QCloseEvent *event)
{
    // Closing the window while the terminal works means cancelling.
    event->ignore();
    // The event is ignored in either case. With the button disabled, as in administrative
    // operations, closing does nothing and the window stays until its guard deletes it.
    if (cmdAbbrechen->isEnabled())
        emit cancelRequested();
}

// ---------------------------------------------------------------------------
// Guards

// One operation at a time: a member called while another runs (from an
// event of the local loop) refuses at once.
class ZvtTerminal::Busy {
public:
    // m_entered takes the old value of the flag before the body sets it, so it is true just for
    // the outermost guard.
    explicit Busy(bool &flag) : m_flag(flag), m_entered(!flag) { m_flag = true; }
    ~Busy()
    {
        // A refused guard must leave the flag set, or a nested call would release the operation
        // still running around it.
        if (m_entered)
            m_flag = false;
    }
    bool entered() const { return m_entered; }

private:
    bool &m_flag;
    bool m_entered;
};

// The status window for the lifetime of an operation.
class ZvtTerminal::Window {
public:
    Window(ZvtTerminal &t, bool cancellable) : m_t(t), m_owner(QApplication::activeWindow())
    {
        auto *w = new ZvtStatusWindow(m_owner);
        w->setCancelEnabled(cancellable);
        // The press is kept in m_cancel because it can arrive while no loop is waiting, for
        // example during processEvents(). When a loop does wait, quitting it lets next() or
        // pause() see the press at once.
        QObject::connect(w, &ZvtStatusWindow::cancelRequested, w, [&t] {
            t.m_cancel = true;
            if (t.m_loop)
                t.m_loop->quit();
        });
        t.m_window = w;
        w->setStatus(QStringLiteral("Verbindung zum EC - Terminal wird aufgebaut..."));
        w->show();
        QApplication::processEvents();
    }
    ~Window()
    {
        delete m_t.m_window.data();
        m_t.m_window = nullptr;
        // The till gets its keys back.
        if (m_owner)
            m_owner->activateWindow();
    }

private:
    ZvtTerminal &m_t;
    // The window that was active may be destroyed while the operation runs its event loops; the
    // pointer is then null and nothing is activated.
    QPointer<QWidget> m_owner;
};

// ---------------------------------------------------------------------------
// Link and protocol

ZvtTerminal::ZvtTerminal(ZvtSettings settings, LinkFactory linkFactory)
    : m_settings(std::move(settings)), m_linkFactory(std::move(linkFactory))
{
    // Without a factory from the caller the link is TCP to the host and port of the settings.
    // connectLink() calls the factory on the first run and keeps the link for later ones.
    if (!m_linkFactory)
        m_linkFactory = [](const ZvtSettings &s) {
            return std::make_unique<TcpLink>(s.Host, s.Port);
        };
}

ZvtTerminal::~ZvtTerminal()
{
    delete m_window.data();
}

QString ZvtTerminal::logPath() const
{
    QString folder = m_settings.logFolder;
    // An empty folder is left empty, which makes the log "zvt.log" in the working directory;
    // "/var/till" gives "/var/till/zvt.log".
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("zvt.log");
}

QString ZvtTerminal::olderLogPath() const
{
    return logPath() + QStringLiteral(".1");
}

ZvtClock &ZvtTerminal::clock() const
{
    return m_settings.clock ? *m_settings.clock : systemClock();
}

void ZvtTerminal::log(const QString &line)
{
    if (!m_protokoll)
        return;
    const QByteArray bytes = vtr::text::encode(
        clock().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")) + line + CrLf);
    // A full log becomes the older one (the one before it goes), so that a
    // terminal that talks for hours fills no disk.
    const QFileInfo current(logPath());
    // The new line counts towards the limit before it is written. With a limit of 1000 bytes, a
    // log of 950 and a line of 80, the log is moved away first and the line starts a new one.
    if (current.exists() && current.size() + bytes.size() > m_settings.logLimitBytes) {
        // QFile::rename() does not overwrite an existing file, so the older log has to go first.
        // If the rename still fails, the full log is deleted, as it would otherwise keep growing
        // past the limit.
        QFile::remove(olderLogPath());
        if (!QFile::rename(logPath(), olderLogPath()))
            QFile::remove(logPath());
    }
    // Owner-only: the log tells amounts and times of the shop's payments.
    QFile f(logPath());
    // The permissions given here apply when open() creates the file; one that already exists keeps
    // its own, which is why they are looked at again below.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return; // the log never stops a payment
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (f.permissions() & others) // an older log made with the default mode
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(bytes);
}

void ZvtTerminal::setProtokoll(bool on)
{
    m_protokoll = on;
}

// Opens a new connection for one run and waits until it is open, has failed or the time is up. On
// false the link is closed again and `failure` holds the text for the cashier, the same for a
// refused connection and for a time-out.
bool ZvtTerminal::connectLink(QString &failure)
{
    if (!m_link) {
        m_link = m_linkFactory(m_settings);
        // The signals are connected once, with the link itself as context. The handlers do no
        // protocol work: they record the event and end the current wait, and the waiting code
        // decides what it means.
        QObject::connect(m_link.get(), &ZvtLink::received, m_link.get(), [this](const QByteArray &b) {
            m_buffer += b;
            if (m_loop)
                m_loop->quit();
        });
        auto ended = [this] {
            m_closed = true;
            if (m_loop)
                m_loop->quit();
        };
        QObject::connect(m_link.get(), &ZvtLink::closed, m_link.get(), ended);
        QObject::connect(m_link.get(), &ZvtLink::failed, m_link.get(), ended);
        QObject::connect(m_link.get(), &ZvtLink::opened, m_link.get(), [this] {
            if (m_loop)
                m_loop->quit();
        });
    }
    // Order matters: closing an earlier connection can emit closed(), which sets m_closed.
    // Resetting the flag and the buffer afterwards keeps the old connection's end and its leftover
    // bytes out of the new run.
    m_link->close();
    m_buffer.clear();
    m_closed = false;
    log(QStringLiteral("Verbindung zu ") + m_link->where());
    m_link->open();
    const qint64 until = nowMs() + m_settings.connectTimeoutMs;
    while (!m_link->isOpen() && !m_closed) {
        // Two limits apply: the connection time-out and, while an uncertain payment is being
        // cleared up, the shared deadline m_until. The loop is needed because a wait may return
        // early.
        if (nowMs() >= until || (m_until && nowMs() >= *m_until))
            break;
        waitUntil(until);
    }
    if (m_link->isOpen())
        return true;
    failure = QStringLiteral("Das EC - Terminal (%1) ist nicht erreichbar. Bitte prüfen Sie, ob es eingeschaltet "
                             "und mit dem Netzwerk verbunden ist.")
                  .arg(m_link->where());
    log(QStringLiteral("Keine Verbindung zu ") + m_link->where());
    m_link->close();
    return false;
}

void ZvtTerminal::closeLink()
{
    if (m_link)
        m_link->close();
}

// Logs the masked text and sends. On a link that is no longer open the bytes are dropped without
// an error; the caller learns of it from next(), which returns Closed.
void ZvtTerminal::send(const Apdu &apdu)
{
    const QByteArray bytes = encode(apdu);
    log(QStringLiteral("Kasse > Terminal: ") + logText(bytes, true));
    if (m_link && m_link->isOpen())
        m_link->send(bytes);
}

// Waits once, at most until `untilMs` or m_until, whichever is earlier, and may return sooner.
// Callers check their condition again and come back.
void ZvtTerminal::waitUntil(qint64 untilMs)
{
    if (m_until)
        untilMs = std::min(untilMs, *m_until);
    const qint64 left = untilMs - nowMs();
    if (left <= 0)
        return;
    QEventLoop loop;
    // Set only while the loop runs: the signal handlers quit it through this pointer and must find
    // null when nobody waits.
    m_loop = &loop;
    clock().wait(loop, left);
    m_loop = nullptr;
}

// Gives the next event of the dialogue. The order of the checks is the rule here: a complete
// message in the buffer comes before a cancel, a closed link and a time-out, so a completion that
// arrives together with the end of the connection is still read.
ZvtTerminal::Event ZvtTerminal::next(Apdu &out, qint64 untilMs)
{
    if (m_until)
        untilMs = std::min(untilMs, *m_until);
    while (true) {
        const QByteArray before = m_buffer;
        if (takeApdu(m_buffer, out)) {
            // takeApdu() cuts the message off the front, so the difference in size is its length:
            // 12 bytes before and 5 after mean that the first 7 are logged.
            log(QStringLiteral("Terminal > Kasse: ")
                + logText(before.left(before.size() - m_buffer.size()), false));
            return Event::Apdu;
        }
        if (m_cancel) {
            // A press is reported once; clearing it here keeps the next call from returning the
            // same one.
            m_cancel = false;
            return Event::Cancel;
        }
        if (m_closed || !m_link->isOpen())
            return Event::Closed;
        if (nowMs() >= untilMs)
            return Event::Timeout;
        waitUntil(untilMs);
    }
}

void ZvtTerminal::showStatus(const QString &text)
{
    // Registration and enquiry run without a status window; their texts are dropped here.
    if (m_window) {
        m_window->setStatus(text);
        QApplication::processEvents();
    }
}

// Sends one command and follows the dialogue to its end; the link is closed again on every return.
// The mode decides what a cancel does: a query is given up at once, a payment sends one abort and
// keeps listening, an administrative command goes on as before.
ZvtTerminal::Outcome ZvtTerminal::run(const Apdu &command, RunMode mode)
{
    Outcome o;
    // A query keeps an "Abbrechen" pressed between two questions, and the
    // time left to ask.
    if (mode != RunMode::Query) {
        m_cancel = false;
        m_until.reset();
    }
    if (!connectLink(o.failure))
        return o;
    send(command);
    bool abortSent = false;
    // True when the run ends here (a query given up).
    auto cancel = [&] {
        if (mode == RunMode::Query) {
            o.kind = Outcome::Unknown;
            o.cancelled = true;
            o.failure = QStringLiteral("Abfrage abgebrochen");
            closeLink();
            return true;
        }
        if (mode != RunMode::Payment || abortSent)
            return false;
        // Once, and no time-out starts again: the terminal answers the abort
        // within the acknowledgement time, and the outcome is asked for at
        // most the enquiry time from this press on.
        abortSent = true;
        // This deadline outlives the run: resolveUnknown() picks it up, so that asking for the
        // outcome does not get its full time again after the press.
        m_until = nowMs() + m_settings.enquiryTimeoutMs;
        showStatus(QStringLiteral("Abbruch wird an das EC - Terminal gesendet..."));
        send(ecrAbort());
        // The run goes on because the terminal may already have approved the payment. Its own
        // answer decides the outcome, not the press.
        return false;
    };
    // After an abort the terminal has the acknowledgement time to answer.
    auto silenceUntil = [&] {
        return nowMs() + (abortSent ? m_settings.ackTimeoutMs : m_settings.answerTimeoutMs);
    };
    auto unknown = [&](const QString &why) {
        o.kind = Outcome::Unknown;
        o.failure = why;
        log(why);
        closeLink();
        return o;
    };
    const QString broken = QStringLiteral("Die Verbindung zum EC - Terminal wurde unterbrochen.");

    // The acknowledgement of the command.
    Apdu a;
    bool pending = false;
    // Fixed before the loop, so that a cancel during the wait does not lengthen it.
    const qint64 ackUntil = nowMs() + m_settings.ackTimeoutMs;
    for (bool acknowledged = false; !acknowledged;) {
        switch (next(a, ackUntil)) {
        case Event::Apdu:
            if (isNak(a)) {
                o.failure = QStringLiteral("Das EC - Terminal hat den Befehl abgelehnt.");
                // Tells a terminal that answered with a refusal from one that did not answer at
                // all. resolveUnknown() takes the first as reachable and goes on to ask for the
                // receipt.
                o.refused = true;
                closeLink();
                return o;
            }
            // Only a query ends here, to be asked again later. For a payment or an administrative
            // command the request for more time counts as the acknowledgement.
            if (isMoreTime(a) && mode == RunMode::Query) {
                o.kind = Outcome::Busy;
                closeLink();
                return o;
            }
            acknowledged = true;
            // If the first message is already a real answer, such as an intermediate status, it
            // stays in `a` and the loop below handles it before reading another.
            pending = !isAck(a) && !isMoreTime(a); // a terminal that answers at once
            break;
        case Event::Timeout:
            // Part of an answer came: the terminal took the command.
            if (!m_buffer.isEmpty())
                return unknown(QStringLiteral("Die Antwort des EC - Terminals war unvollständig."));
            // Unacknowledged, the terminal does not carry the command out.
            o.failure = QStringLiteral("Das EC - Terminal antwortet nicht (Zeitüberschreitung). Der Vorgang wurde "
                                       "nicht ausgeführt.");
            log(QStringLiteral("Keine Quittung des Terminals"));
            closeLink();
            return o;
        case Event::Closed:
            // The command may have reached the terminal before the link broke, so this is an
            // unknown outcome and not a command that was not started.
            return unknown(broken);
        case Event::Cancel:
            if (cancel())
                return o;
            break;
        }
    }

    // Every message of the terminal gives it the answer time again; a press
    // of "Abbrechen" does not.
    qint64 quietUntil = silenceUntil();
    while (true) {
        if (!pending) {
            const Event e = next(a, quietUntil);
            if (e == Event::Cancel) {
                if (cancel())
                    return o;
                // A press can shorten the wait but not lengthen it. With 40 seconds left and an
                // acknowledgement time of 5, an aborted payment waits 5 more; with 2 seconds left
                // it stays at 2.
                quietUntil = std::min(quietUntil, silenceUntil());
                continue;
            }
            if (e != Event::Apdu)
                return unknown(e == Event::Timeout
                                   ? QStringLiteral("Das EC - Terminal antwortet nicht mehr (Zeitüberschreitung).")
                                   : broken);
        }
        pending = false;
        quietUntil = silenceUntil();
        // These carry no result and are not acknowledged in turn, but they have renewed the quiet
        // time above. A refusal here does not end the run either, since the command itself was
        // already accepted.
        if (isAck(a) || isNak(a) || isMoreTime(a))
            continue;
        if (isCmd(a, cmd::IntermediateStatus)) {
            const IntermediateStatus p = parseIntermediateStatus(a.data);
            QString text = p.texts.join(QLatin1Char('\n')).trimmed();
            // A text sent by the terminal goes before the text for its code. When neither gives
            // anything, the window keeps what it shows.
            if (text.isEmpty() && p.code && *p.code != 0xFF)
                text = intermediateText(*p.code);
            if (!text.isEmpty())
                showStatus(text);
            send(ack());
        } else if (isCmd(a, cmd::StatusInformation)) {
            const BitmapParse p = parseBitmaps(a.data);
            // A status is stored only when it carries a result code, so callers may read
            // *status->result whenever a status is set. statusBroken is not cleared again within a
            // run: after one unreadable message, a readable one is not relied on for the payment
            // either.
            if (p.ok && p.info.result)
                o.status = p.info;
            else
                o.statusBroken = true;
            // Whether the terminal reads this acknowledgement no one can
            // tell here; only its completion makes the result final.
            send(ack());
        } else if (isCmd(a, cmd::Completion)) {
            // The acknowledgement has to go out before the link is closed, because the terminal
            // may reverse an approval whose completion was not acknowledged.
            send(ack());
            o.kind = Outcome::Completed;
            o.completion = a.data;
            closeLink();
            return o;
        } else if (isCmd(a, cmd::Abort)) {
            send(ack());
            o.kind = Outcome::Aborted;
            // The code is optional. Without one abortCode stays empty and the callers fall back to
            // 0x6C, which they treat as a plain cancellation.
            if (!a.data.isEmpty())
                o.abortCode = static_cast<quint8>(a.data.at(0));
            closeLink();
            return o;
        } else {
            // Print lines and other messages: taken, not acted on.
            send(ack());
        }
    }
}

// Waits between two questions to the terminal. True means that the cashier cancelled, and the
// press is used up; false means that the time or the shared deadline has passed.
bool ZvtTerminal::pause(qint64 ms)
{
    const qint64 until = nowMs() + ms;
    while (!m_cancel) {
        if (nowMs() >= until || (m_until && nowMs() >= *m_until))
            return false;
        waitUntil(until);
    }
    m_cancel = false;
    return true;
}

void ZvtTerminal::message(const QString &text, bool problem)
{
    // The status window is application-modal and its text no longer applies once a result is told,
    // so it is hidden before the box opens.
    if (m_window)
        m_window->hide();
    vtr::ui::msgBox(text, vtr::ui::Buttons::OK, problem ? vtr::ui::Icon::Exclamation : vtr::ui::Icon::Information,
                    Title);
}

bool ZvtTerminal::passwordAccepted()
{
    // Storno() and Kassenschnitt() dereference their commands without a further check and depend
    // on this test coming first.
    if (validPassword(m_settings.Passwort))
        return true;
    message(QStringLiteral("Das Passwort des EC - Terminals (Einstellungen, Abschnitt ECTerminal) muss aus sechs "
                           "Ziffern bestehen."));
    return false;
}

std::optional<qint64> ZvtTerminal::knownTrace()
{
    if (m_settings.loadTrace) {
        try {
            // A stored number replaces the one in memory. If nothing is stored or reading throws,
            // the number from this program run remains.
            if (const auto stored = m_settings.loadTrace())
                m_lastTrace = stored;
        } catch (const std::exception &e) {
            log(QStringLiteral("Letzte Trace-Nummer nicht lesbar: ") + QString::fromLocal8Bit(e.what()));
        }
    }
    return m_lastTrace;
}

void ZvtTerminal::noteTrace(const Outcome &o)
{
    if (!o.status || !o.status->trace)
        return;
    // The number is kept in memory before saving is tried, so a failed save costs only the copy
    // that outlives the program. Refused transactions count too, since the terminal numbered them
    // as well.
    m_lastTrace = o.status->trace;
    if (!m_settings.saveTrace)
        return;
    try {
        m_settings.saveTrace(*m_lastTrace);
    } catch (const std::exception &e) {
        log(QStringLiteral("Trace-Nummer nicht gespeichert: ") + QString::fromLocal8Bit(e.what()));
    }
}

bool traceAfter(qint64 trace, qint64 earlier)
{
    constexpr qint64 Wrap = 1000000;
    // Counts how far `trace` lies ahead on a circle of one million. 3 after 999998 is 5 ahead and
    // counts as newer; 100 against 103 gives 999997, more than half the circle, and counts as
    // older. Equal numbers give 0 and are not newer.
    const qint64 ahead = ((trace - earlier) % Wrap + Wrap) % Wrap;
    return ahead > 0 && ahead < Wrap / 2;
}

// ---------------------------------------------------------------------------
// Members

bool ZvtTerminal::FindTerminal()
{
    Busy busy(m_busy);
    if (!busy.entered())
        return false;
    const auto command = registration(m_settings.Passwort, m_settings.Waehrung);
    if (!command) {
        log(QStringLiteral("Anmeldung nicht möglich: Passwort oder Währung ungültig"));
        return false;
    }
    const Outcome o = run(*command, RunMode::Admin);
    if (o.kind != Outcome::Completed) {
        if (!o.failure.isEmpty())
            log(o.failure);
        return false;
    }
    // A completion without a status information is a success; if a status came, its result must be
    // 0.
    return !o.status || o.status->result == 0;
}

void ZvtTerminal::enquire()
{
    if (m_enquired)
        return;
    Busy busy(m_busy);
    if (!busy.entered())
        return;
    // Marked before the run, so a terminal that does not answer costs its time-outs once and not
    // again for each question about maker and version. A call refused by the busy guard returns
    // earlier and leaves the mark unset, so a later one can still ask.
    m_enquired = true;
    const auto command = statusEnquiry(m_settings.Passwort);
    if (!command)
        return;
    const Outcome o = run(*command, RunMode::Admin);
    if (o.status) {
        m_hersteller = o.status->deviceName;
        m_version = o.status->softwareVersion;
    }
    if (o.kind != Outcome::Completed)
        return;
    const EnquiryAnswer e = parseEnquiryCompletion(o.completion);
    // The completion comes last and replaces what a status information gave, but only where it
    // names something. Its plain version field is used when no container held a version.
    if (!e.info.deviceName.isEmpty())
        m_hersteller = e.info.deviceName;
    if (!e.info.softwareVersion.isEmpty())
        m_version = e.info.softwareVersion;
    else if (m_version.isEmpty())
        m_version = e.version;
}

QString ZvtTerminal::Hersteller()
{
    enquire();
    return m_hersteller;
}

QString ZvtTerminal::Version()
{
    enquire();
    return m_version;
}

void ZvtTerminal::approve(const StatusInfo &status, qint64 cents)
{
    m_kartenName = status.cardName;
    // The card's own name comes first, then the name for its type, then a general word, so
    // KartenName() is not empty after an approval.
    if (m_kartenName.isEmpty() && status.cardType)
        m_kartenName = cardTypeName(*status.cardType);
    if (m_kartenName.isEmpty())
        m_kartenName = QStringLiteral("Karte");
    // The receipt number may be missing; Storno() then refuses this payment.
    m_lastPayment = Payment{cents, status.receipt};
    log(QStringLiteral("Zahlung genehmigt: ") + euro(cents));
}

// True means that the payment counts as paid: either the terminal approved the requested amount,
// or the cashier confirmed it. Every other way out returns false, after a message or a question
// where the operation was not refused as busy.
bool ZvtTerminal::Bezahlen(Currency betrag)
{
    Busy busy(m_busy);
    if (!busy.entered())
        return false;
    const qint64 cents = centsOf(betrag);
    const auto command = authorization(cents, m_settings.Waehrung);
    if (!command) {
        message(QStringLiteral("Der Betrag ") + euro(cents)
                + QStringLiteral(" kann nicht über das EC - Terminal gebucht werden."));
        return false;
    }
    Window window(*this, true);
    // What the terminal knew before this payment: a repeat receipt proves
    // this payment only when it is newer than both.
    const std::optional<qint64> known = knownTrace();
    // Otherwise askCashier() could name a receipt fetched for an earlier payment.
    m_answered.reset();
    m_sentAt = clock().now();
    // The terminal's receipt time has whole seconds. Sent at 14:03:12.700 and printed as 14:03:12,
    // a receipt would look older than its own payment if the milliseconds stayed.
    m_sentAt.setTime(QTime(m_sentAt.time().hour(), m_sentAt.time().minute(), m_sentAt.time().second()));
    const Outcome o = run(*command, RunMode::Payment);
    noteTrace(o);
    // A refusal is final: nothing was charged.
    if (o.status && !o.statusBroken && *o.status->result != 0) {
        message(QStringLiteral("Die Kartenzahlung wurde abgelehnt: ") + resultText(*o.status->result));
        return false;
    }
    // An approval is final only with the terminal's completion: one whose
    // acknowledgement the terminal never read it reverses. Without the
    // completion only the same transaction in its last receipt is paid.
    if (o.status && !o.statusBroken) {
        if (o.kind == Outcome::Completed)
            return approved(*o.status, cents);
        // An approval without a trace number is found in no receipt (-1).
        const QString why = o.failure.isEmpty()
            ? QStringLiteral("Das EC - Terminal hat die Zahlung nicht abgeschlossen.")
            : o.failure;
        // The -1 also keeps `unconfirmed` set, so that resolveUnknown() demands an exact match and
        // does not fall back to accepting any newer receipt.
        return resolveUnknown(cents, why, known, o.status->trace.value_or(-1));
    }
    switch (o.kind) {
    case Outcome::Completed:
        // The terminal finished, but no readable result came with it, so the completion alone does
        // not count as an approval.
        return resolveUnknown(cents, QStringLiteral("Die Antwort des EC - Terminals war unvollständig."), known,
                              std::nullopt);
    case Outcome::Aborted: {
        const quint8 code = o.abortCode.value_or(0x6C);
        message(code == 0x6C ? QStringLiteral("Die Kartenzahlung wurde abgebrochen.")
                             : QStringLiteral("Die Kartenzahlung wurde abgelehnt: ") + resultText(code));
        return false;
    }
    case Outcome::NotStarted:
        // The terminal was not reached, refused the command or did not acknowledge it. This is the
        // case in which the cashier is told that the card was not charged.
        message(o.failure + CrLf + CrLf + QStringLiteral("Die Karte wurde nicht belastet."));
        return false;
    case Outcome::Busy:
    case Outcome::Unknown:
        return resolveUnknown(cents, o.failure, known, std::nullopt);
    }
    return false;
}

namespace {

// The moment a terminal's date (MMDD) and time (HHMMSS) name, in the year
// that puts it nearest before or at `reference`'s day.
QDateTime terminalMoment(const QString &mmdd, const QString &hhmmss, const QDate &reference)
{
    if (mmdd.size() != 4 || hhmmss.size() != 6)
        return {};
    const QTime time(hhmmss.left(2).toInt(), hhmmss.mid(2, 2).toInt(), hhmmss.mid(4, 2).toInt());
    QDate date(reference.year(), mmdd.left(2).toInt(), mmdd.mid(2, 2).toInt());
    // The terminal sends no year. With 2 January 2025 as reference, "1231" first becomes 31
    // December 2025 and is moved back to 2024. One day ahead is allowed, for a receipt printed
    // just after midnight.
    if (date.isValid() && date > reference.addDays(1))
        date = date.addYears(-1);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

// "14:03:12 Uhr", with the date before it when it is not `day`.
QString momentText(const QDateTime &when, const QDate &day)
{
    const QString time = when.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Uhr");
    if (when.date() == day)
        return time;
    return QStringLiteral("am ") + when.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" um ") + time;
}

QString currencyName(int code)
{
    // The numeric codes of ISO 4217. The names are in the form that follows "in" in the message of
    // approved().
    switch (code) {
    case 978: return QStringLiteral("Euro");
    case 840: return QStringLiteral("US-Dollar");
    case 826: return QStringLiteral("Pfund Sterling");
    case 756: return QStringLiteral("Schweizer Franken");
    case 208: return QStringLiteral("Dänischen Kronen");
    case 203: return QStringLiteral("Tschechischen Kronen");
    case 985: return QStringLiteral("Złoty");
    default: return QStringLiteral("einer anderen Währung");
    }
}

} // namespace

bool ZvtTerminal::otherTillAtTerminal()
{
    // Without this callback the terminal counts as used by this till alone.
    if (!m_settings.sharedTerminal)
        return false;
    try {
        return m_settings.sharedTerminal();
    } catch (const std::exception &e) {
        log(QStringLiteral("Andere Kassen am Terminal nicht feststellbar: ") + QString::fromLocal8Bit(e.what()));
        // When it cannot be found out, another till is assumed: the receipt then proves nothing
        // and the cashier is asked.
        return true;
    }
}

// Clears up a payment without a final answer by asking the terminal for its status and then for
// its last receipt. `known` is the trace number from before the payment, `unconfirmed` that of an
// approval without completion. A receipt that belongs to this payment decides; in all other cases
// the cashier does.
bool ZvtTerminal::resolveUnknown(qint64 cents, const QString &why, std::optional<qint64> known,
                                 std::optional<qint64> unconfirmed)
{
    log(QStringLiteral("Ausgang der Zahlung unbekannt: ") + why);
    const QString asking = QStringLiteral("Zahlungsstatus wird beim Terminal erfragt…");
    if (m_window)
        m_window->setCancelEnabled(true);
    const auto enquiry = statusEnquiry(m_settings.Passwort);
    const auto receipt = repeatReceipt(m_settings.Passwort);
    const QDateTime sentAt = m_sentAt;
    // Which transaction of the terminal's last receipt is this payment: the
    // one the terminal approved without completing it; otherwise one newer
    // than the one known before the payment and not older than the moment
    // it was sent, provided no other till can have paid at this terminal
    // meanwhile.
    auto ours = [&](const StatusInfo &s) {
        if (unconfirmed)
            return s.trace == unconfirmed;
        // Without a trace number from before the payment there is nothing to compare with, so no
        // receipt is accepted as proof.
        if (!known || !s.trace || !traceAfter(*s.trace, *known))
            return false;
        const QDateTime when = terminalMoment(s.date, s.time, sentAt.date());
        if (!when.isValid() || when < sentAt)
            return false;
        if (otherTillAtTerminal()) {
            log(QStringLiteral("Eine andere Kasse zahlt am selben Terminal: der letzte Beleg beweist nichts"));
            return false;
        }
        return true;
    };
    // A terminal that does not answer is asked for the enquiry time; one
    // that answers busy (still with the customer) up to the answer time;
    // after "Abbrechen" never past what that press left.
    const std::optional<qint64> pressed = m_until;
    const qint64 start = nowMs();
    const qint64 quietEnd = start + m_settings.enquiryTimeoutMs;
    // With an enquiry time of 60 seconds and an answer time of 90, a silent terminal is asked for
    // 60 seconds and a busy one for 90. If a press left 20 seconds, both end after 20.
    const qint64 busyEnd = std::max(quietEnd, start + m_settings.answerTimeoutMs);
    auto end = [&](bool busyAnswer) {
        const qint64 e = busyAnswer ? busyEnd : quietEnd;
        return pressed ? std::min(e, *pressed) : e;
    };
    bool busyAnswer = false;
    bool cancelled = false;
    // With an invalid password neither command can be built; the loop is skipped and the cashier
    // is asked straight away.
    while (enquiry && receipt) {
        m_until = end(busyAnswer);
        showStatus(asking);
        // The status enquiry first: a terminal still busy with the
        // customer answers 84 9C, and the question waits.
        const Outcome e = run(*enquiry, RunMode::Query);
        cancelled = e.cancelled;
        busyAnswer = e.kind == Outcome::Busy;
        // Any clear reply will do, even a refused or aborted enquiry: it shows that the terminal
        // is free to be asked for its receipt. A busy or silent one is tried again after the
        // pause.
        const bool reachable = e.kind == Outcome::Completed || e.kind == Outcome::Aborted || e.refused;
        if (!cancelled && reachable) {
            const Outcome r = run(*receipt, RunMode::Query);
            cancelled = r.cancelled;
            busyAnswer = r.kind == Outcome::Busy;
            if (r.kind == Outcome::Completed && r.status && !r.statusBroken) {
                // Stores the receipt's number for the next payment. ours() is not affected, since
                // it compares with the separate value in `known`.
                noteTrace(r);
                m_answered = r.status;
                if (ours(*r.status)) {
                    m_until.reset();
                    if (*r.status->result == 0)
                        return approved(*r.status, cents);
                    message(QStringLiteral("Die Kartenzahlung wurde abgelehnt: ") + resultText(*r.status->result));
                    return false;
                }
                log(QStringLiteral("Letzter Beleg des Terminals gehört nicht zu dieser Zahlung"));
                // The terminal has answered clearly, but with another transaction, so it is not
                // asked again.
                break;
            }
            if (r.kind == Outcome::Aborted || r.refused) {
                log(QStringLiteral("Das Terminal wiederholt keinen Beleg"));
                break;
            }
        }
        // No pause is begun that would end at or after the limit, since no time would be left for
        // another question.
        if (cancelled || nowMs() + m_settings.retryPauseMs >= end(busyAnswer))
            break;
        // Set again because the last answer may have changed the limit, for instance from silent
        // to busy.
        m_until = end(busyAnswer);
        showStatus(asking);
        if (pause(m_settings.retryPauseMs)) {
            cancelled = true;
            break;
        }
    }
    m_until.reset();
    if (cancelled)
        log(QStringLiteral("Nachfrage beim Terminal abgebrochen"));
    return askCashier(cents, QString());
}

bool ZvtTerminal::approved(const StatusInfo &status, qint64 cents)
{
    const bool otherCurrency = status.currency && *status.currency != m_settings.Waehrung;
    // The two missing values are treated differently: an approval without a currency passes as the
    // requested one, but one without an amount does not equal `cents` and goes to the cashier.
    if (status.amountCents == cents && !otherCurrency) {
        approve(status, cents);
        return true;
    }
    QString terminalSays;
    QString voidIt = QStringLiteral(" Eine Zahlung über einen anderen Betrag stornieren Sie am Terminal.");
    if (otherCurrency) {
        const QString amount = status.amountCents
            ? vtr::text::vbFormat(Currency::fromRaw(*status.amountCents * 100), QStringLiteral("#,##0.00"))
                  + QStringLiteral(" ")
            : QString();
        terminalSays = QStringLiteral("Das EC - Terminal hat eine Zahlung über ") + amount + QStringLiteral("in ")
                       + currencyName(*status.currency) + QStringLiteral(" (Währungscode ")
                       + QStringLiteral("%1").arg(*status.currency, 3, 10, QLatin1Char('0'))
                       + QStringLiteral(") genehmigt, angefordert waren ") + euro(cents) + QStringLiteral(".");
        voidIt = QStringLiteral(" Eine Zahlung in einer anderen Währung stornieren Sie am Terminal.");
        log(QStringLiteral("Genehmigte Währung weicht ab"));
    } else {
        terminalSays = status.amountCents
            ? QStringLiteral("Das EC - Terminal hat eine Zahlung über ") + euro(*status.amountCents)
                  + QStringLiteral(" genehmigt, angefordert waren ") + euro(cents) + QStringLiteral(".")
            : QStringLiteral("Das EC - Terminal hat eine Zahlung ohne lesbaren Betrag genehmigt, angefordert waren ")
                  + euro(cents) + QStringLiteral(".");
        log(QStringLiteral("Genehmigter Betrag weicht ab"));
    }
    // A differing approval is not taken as this payment. The cashier is asked whether the terminal
    // shows the requested amount as approved, and the text says how to deal with the other one.
    return askCashier(cents, terminalSays + voidIt);
}

bool ZvtTerminal::askCashier(qint64 cents, const QString &reason)
{
    if (m_window)
        m_window->hide();
    QString text = reason.isEmpty()
        ? QStringLiteral("Der Zahlungsstatus ist unbekannt. Bitte prüfen Sie den Beleg am Terminal.")
        : reason;
    // What the cashier looks for at the terminal: an approval from the
    // moment the payment was sent on; the terminal's last receipt, when it
    // gave one, is named with its number and time.
    if (m_sentAt.isValid()) {
        const QDate day = m_sentAt.date();
        const QString sent = momentText(m_sentAt, day);
        text += CrLf + CrLf + QStringLiteral("Die Zahlung wurde um ") + sent + QStringLiteral(" an das Terminal gesendet.");
        if (m_answered) {
            const QDateTime when = terminalMoment(m_answered->date, m_answered->time, day);
            // Padded to four digits, so that receipt 42 reads "0042".
            QString named = m_answered->receipt
                ? QStringLiteral("Beleg-Nr. %1").arg(*m_answered->receipt, 4, 10, QLatin1Char('0'))
                : QStringLiteral("ein Beleg ohne Nummer");
            if (when.isValid())
                named += QStringLiteral(" von ") + momentText(when, day);
            text += QStringLiteral(" Der letzte Beleg des Terminals ist ") + named + QStringLiteral(".");
        }
        text += QStringLiteral(" Eine Genehmigung, die vor ") + sent
                + QStringLiteral(" gedruckt wurde, ist nicht diese Zahlung.");
    }
    text += CrLf + CrLf + QStringLiteral("Zeigt das Terminal die Zahlung über ") + euro(cents)
            + QStringLiteral(" als genehmigt an?");
    // Neither Enter nor Escape answers: the cashier decides with a click.
    const vtr::ui::Answer answer = vtr::ui::msgBox(text, vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, Title,
                                                   vtr::ui::NoDefaultButton);
    // Only a clear yes counts as paid; any other answer is taken as not approved.
    if (answer != vtr::ui::Answer::Yes) {
        log(QStringLiteral("Zahlung vom Kassierer als nicht genehmigt angegeben"));
        return false;
    }
    log(QStringLiteral("Zahlung vom Kassierer als genehmigt bestätigt"));
    m_kartenName = QStringLiteral("Karte");
    // No receipt number is known for a payment confirmed by hand, so Storno() will refuse it.
    m_lastPayment = Payment{cents, std::nullopt};
    return true;
}

QString ZvtTerminal::KartenName()
{
    return m_kartenName;
}

bool ZvtTerminal::adminSucceeded(const Outcome &o, const QString &what)
{
    noteTrace(o);
    switch (o.kind) {
    case Outcome::Completed:
        // A missing status is accepted, as some commands complete without one; an unreadable one
        // is not.
        if (!o.statusBroken && (!o.status || *o.status->result == 0))
            return true;
        message(what + QStringLiteral(" wurde nicht ausgeführt: ")
                + (o.status ? resultText(*o.status->result) : QStringLiteral("Antwort unlesbar")));
        return false;
    case Outcome::Aborted:
        message(what + QStringLiteral(" wurde nicht ausgeführt: ") + resultText(o.abortCode.value_or(0x6C)));
        return false;
    case Outcome::NotStarted:
        message(o.failure);
        return false;
    case Outcome::Busy: // only queries end busy
    // The command may have been carried out, so the message sends the cashier to the terminal and
    // claims neither success nor failure.
    case Outcome::Unknown:
        message(o.failure + CrLf + CrLf + QStringLiteral("Bitte prüfen Sie am Terminal, ob ") + what
                + QStringLiteral(" ausgeführt wurde."));
        return false;
    }
    return false;
}

bool ZvtTerminal::runAdmin(const Apdu &command, const QString &what, const QString &done)
{
    // The cancel button is disabled because run() sends no abort in this mode.
    Window window(*this, false);
    if (!adminSucceeded(run(command, RunMode::Admin), what))
        return false;
    message(done, false);
    return true;
}

bool ZvtTerminal::Storno()
{
    Busy busy(m_busy);
    if (!busy.entered())
        return false;
    // Only the last payment approved through this object can be reversed, and only with the
    // receipt number that the command needs.
    if (!m_lastPayment || !m_lastPayment->receipt) {
        message(QStringLiteral("Es gibt keine Kartenzahlung mit Belegnummer, die storniert werden kann."));
        return false;
    }
    if (!passwordAccepted())
        return false;
    const Payment last = *m_lastPayment;
    const QString beleg = QStringLiteral("%1").arg(*last.receipt, 4, 10, QLatin1Char('0'));
    if (vtr::ui::msgBox(QStringLiteral("Soll die Kartenzahlung über ") + euro(last.cents)
                            + QStringLiteral(" (Beleg-Nr. ") + beleg + QStringLiteral(") storniert werden?"),
                        vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, Title)
        != vtr::ui::Answer::Yes)
        return false;
    if (!runAdmin(*reversal(m_settings.Passwort, static_cast<int>(*last.receipt)), QStringLiteral("Die Stornierung"),
                  QStringLiteral("Die Kartenzahlung über ") + euro(last.cents) + QStringLiteral(" wurde storniert.")))
        return false;
    // Forgotten after success, so the same payment cannot be reversed twice. After a failure it is
    // kept and the cashier may try again.
    m_lastPayment.reset();
    return true;
}

bool ZvtTerminal::Gutschrift()
{
    Busy busy(m_busy);
    if (!busy.entered())
        return false;
    if (!passwordAccepted())
        return false;
    const QString text = vtr::ui::inputBox(QStringLiteral("Bitte geben Sie den Betrag der Gutschrift ein:"),
                                           QStringLiteral("Gutschrift..."));
    // An empty input, as after cancelling the box, ends without a message.
    if (text.trimmed().isEmpty())
        return false;
    const auto value = vtr::text::parseGermanNumber(text);
    // "12,50" is read as 12.5 and gives 1250 cents. Unreadable text gives 0, which refund()
    // refuses just like a negative amount, so both end in the message below.
    const qint64 cents = value ? centsOf(Currency::fromDouble(*value)) : 0;
    const auto command = refund(m_settings.Passwort, cents, m_settings.Waehrung);
    if (!value || !command) {
        message(QStringLiteral("Bitte geben Sie einen gültigen Betrag ein."));
        return false;
    }
    return runAdmin(*command, QStringLiteral("Die Gutschrift"),
                    QStringLiteral("Die Gutschrift über ") + euro(cents) + QStringLiteral(" wurde gebucht."));
}

bool ZvtTerminal::Kassenschnitt()
{
    Busy busy(m_busy);
    if (!busy.entered())
        return false;
    if (!passwordAccepted())
        return false;
    return runAdmin(*endOfDay(m_settings.Passwort), QStringLiteral("Der Kassenschnitt"),
                    QStringLiteral("Der Kassenschnitt am EC - Terminal wurde durchgeführt."));
}

void registerZvtComponent(std::function<ZvtSettings()> settings)
{
    registerComponent(ComponentName, [settings]() -> std::unique_ptr<PaymentTerminal> {
        // The settings are fetched anew for each terminal created, so a change takes effect with
        // the next one; an existing terminal keeps its own copy.
        return std::make_unique<ZvtTerminal>(settings());
    });
}

} // namespace vtr::terminal
