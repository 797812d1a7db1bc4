#pragma once
// The payment-terminal component: a ZVT client that drives a card terminal
// over a byte link (TCP/IP today). Every member keeps the synchronous
// contract the till relies on, but waits in a local event loop, so windows
// repaint while the terminal works; payments and other operations show
// their progress in a small status window with "Abbrechen".
#include "platform/terminal/PaymentTerminal.h"
#include "platform/terminal/ZvtApdu.h"
#include "platform/terminal/ZvtClock.h"
#include "platform/terminal/ZvtLink.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QEventLoop;

namespace vtr::terminal {

// Where the terminal is and how the till talks to it (section "ECTerminal"
// of the settings), with the protocol's waiting times.
struct ZvtSettings {
    QString Host = QStringLiteral("127.0.0.1");
    quint16 Port = 20007;
    QString Passwort = QStringLiteral("000000");
    int Waehrung = 978; // EUR
    QString logFolder;  // the data folder; the traffic log is "zvt.log" there
    int connectTimeoutMs = 5000;
    int ackTimeoutMs = 5000;      // the terminal acknowledges every command within this time
    int answerTimeoutMs = 180000; // longest silence while the terminal works (reset by every message)
    int retryPauseMs = 2000;      // pause between two questions while a payment's outcome is unknown
    // How long the till asks the terminal about a payment whose outcome is
    // unknown, and how long after "Abbrechen" it waits at most before it
    // asks the cashier. A terminal that answers busy is asked on for up to
    // answerTimeoutMs (but not after "Abbrechen").
    int enquiryTimeoutMs = 30000;
    // The traffic log's size: past it "zvt.log" becomes "zvt.log.1" (the one
    // older file kept) and a new "zvt.log" begins.
    qint64 logLimitBytes = 4 * 1024 * 1024;
    // The clock the waiting goes by; none: the system clock.
    std::shared_ptr<ZvtClock> clock;
    // The last trace number seen at this till's terminal, kept outside the
    // component so that it outlives the program (the shop database); empty
    // functions keep it in memory only. Either may throw: a store that
    // fails counts as no trace known.
    std::function<std::optional<qint64>()> loadTrace;
    std::function<void(qint64)> saveTrace;
    // Whether another till pays at the same terminal (its address), so that
    // the terminal's last receipt may be that till's customer's. Empty: no
    // other till. One that throws counts as another till.
    std::function<bool()> sharedTerminal;
};

// Whether a trace number comes after another (the terminal counts up to
// 999999 and starts again at 0).
bool traceAfter(qint64 trace, qint64 earlier);

// The values of the settings file: a port 1..65535 and an ISO currency
// number 1..999, blanks around allowed; no value when the text is neither.
std::optional<quint16> settingsPort(const QString &text);
std::optional<int> settingsCurrency(const QString &text);
// A terminal password: six digits.
bool validPassword(const QString &text);

// The small window over the till while the terminal works.
class ZvtStatusWindow : public QWidget {
    Q_OBJECT
public:
    explicit ZvtStatusWindow(QWidget *parent);
    void setStatus(const QString &text);
    void setCancelEnabled(bool on);

    QLabel *lblStatus;
    QPushButton *cmdAbbrechen;

signals:
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
};

class ZvtTerminal : public PaymentTerminal {
public:
    using LinkFactory = std::function<std::unique_ptr<ZvtLink>(const ZvtSettings &)>;

    // Without a link factory the terminal is reached over TCP/IP.
    explicit ZvtTerminal(ZvtSettings settings, LinkFactory linkFactory = {});
    ~ZvtTerminal() override;

    void setProtokoll(bool on) override;
    bool Protokoll() const override { return m_protokoll; }
    bool FindTerminal() override;
    QString Hersteller() override;
    QString Version() override;
    bool Bezahlen(Currency betrag) override;
    QString KartenName() override;
    bool Storno() override;
    bool Gutschrift() override;
    bool Kassenschnitt() override;

    // The full path of the traffic log; the older one beside it.
    QString logPath() const;
    QString olderLogPath() const;
    const ZvtSettings &settings() const { return m_settings; }

private:
    struct Outcome {
        // Busy: the terminal asked for more time before it took a query.
        enum Kind { Completed, Aborted, NotStarted, Unknown, Busy } kind = NotStarted;
        QString failure;                    // German text of what went wrong
        std::optional<quint8> abortCode;    // result code of the terminal's abort
        std::optional<zvt::StatusInfo> status;
        bool statusBroken = false;          // a status answer could not be read
        bool refused = false;               // NotStarted: the terminal refused the command
        bool cancelled = false;             // a query given up through "Abbrechen"
        QByteArray completion;              // data of the completion
    };
    // Payment: "Abbrechen" sends the abort, 84 9C is more time. Admin: not
    // cancellable. Query: "Abbrechen" ends the query, 84 9C ends it as Busy.
    enum class RunMode { Payment, Admin, Query };
    enum class Event { Apdu, Timeout, Closed, Cancel };
    struct Payment {
        qint64 cents = 0;
        std::optional<qint64> receipt;
    };
    class Busy;
    class Window;

    Outcome run(const zvt::Apdu &command, RunMode mode);
    bool connectLink(QString &failure);
    void closeLink();
    void send(const zvt::Apdu &apdu);
    // The next message of the terminal, waiting until `untilMs` on the
    // clock (and never past m_until).
    Event next(zvt::Apdu &out, qint64 untilMs);
    // One wait of the local event loop, up to `untilMs` (and m_until).
    void waitUntil(qint64 untilMs);
    ZvtClock &clock() const;
    qint64 nowMs() const { return clock().msecs(); }
    void showStatus(const QString &text);
    void log(const QString &line);
    void message(const QString &text, bool problem = true);
    bool adminSucceeded(const Outcome &o, const QString &what);
    // An administrative command under the status window: judged as
    // adminSucceeded does, and on success the cashier is told `done`.
    bool runAdmin(const zvt::Apdu &command, const QString &what, const QString &done);
    // Asks the terminal again (status enquiry, repeat receipt) until its
    // last transaction shows this payment's result or the enquiry time has
    // passed, then the cashier. `unconfirmed`: the trace of an approval the
    // terminal sent for this payment without completing it; only that trace
    // is this payment then.
    bool resolveUnknown(qint64 cents, const QString &why, std::optional<qint64> knownTrace,
                        std::optional<qint64> unconfirmed);
    // An approval the terminal reported: paid when its amount and currency
    // are the ones asked for, else the cashier decides.
    bool approved(const zvt::StatusInfo &status, qint64 cents);
    // The question to the cashier; it names when the payment was sent and
    // the terminal's last receipt the till was given.
    bool askCashier(qint64 cents, const QString &reason);
    bool otherTillAtTerminal();
    void approve(const zvt::StatusInfo &status, qint64 cents);
    // Waits `ms` under the status window; true when "Abbrechen" ended it.
    bool pause(qint64 ms);
    std::optional<qint64> knownTrace();
    void noteTrace(const Outcome &o);
    void enquire();
    // Whether the password of the settings can be sent; tells the cashier
    // when not.
    bool passwordAccepted();

    ZvtSettings m_settings;
    LinkFactory m_linkFactory;
    std::unique_ptr<ZvtLink> m_link;
    QByteArray m_buffer;
    bool m_closed = false;
    bool m_cancel = false;
    QEventLoop *m_loop = nullptr;
    QPointer<ZvtStatusWindow> m_window;
    bool m_busy = false;
    bool m_protokoll = false;
    bool m_enquired = false;
    QString m_hersteller;
    QString m_version;
    QString m_kartenName;
    std::optional<Payment> m_lastPayment;
    std::optional<qint64> m_lastTrace;
    // No wait goes past this moment of the clock (set by "Abbrechen" and
    // while the outcome of a payment is asked).
    std::optional<qint64> m_until;
    QDateTime m_sentAt;                        // when the payment went to the terminal
    std::optional<zvt::StatusInfo> m_answered; // the last receipt the terminal repeated for it
};

// Registers the component under its registered name; each new component
// takes the settings the function gives at that moment.
void registerZvtComponent(std::function<ZvtSettings()> settings);

} // namespace vtr::terminal
