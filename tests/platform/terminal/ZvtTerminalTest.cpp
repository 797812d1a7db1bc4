// The terminal component against the terminal simulator on a local port:
// finding the terminal, payments by the simulator's amount rules, the
// status window's "Abbrechen", refused re-entry, void, refund, end of day,
// and a traffic log without card numbers or password.
#include "platform/terminal/ZvtTerminal.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestSupport.h"
#include "tools/zvtsim/ZvtSimulator.h"
#include "tests/support/ScriptedUi.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <map>
#include <gtest/gtest.h>

using namespace vtr::terminal;
using vtr::Currency;
using vtr::ui::Answer;
using vtr::zvtsim::ZvtSimulator;

namespace {

Currency euro(double v)
{
    return Currency::fromDouble(v);
}

ZvtStatusWindow *visibleStatusWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<ZvtStatusWindow *>(w); s && s->isVisible())
            return s;
    return nullptr;
}

// Runs `action` once, as soon as the status window shows `text` (or any
// text when empty); from inside the component's own waiting.
void whenStatusShows(const QString &text, std::function<void(ZvtStatusWindow &)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, text, action] {
        ZvtStatusWindow *w = visibleStatusWindow();
        if (!w || (!text.isEmpty() && w->lblStatus->text() != text))
            return;
        timer->stop();
        timer->deleteLater();
        action(*w);
    });
    timer->start();
}

// A terminal scripted with recorded bytes, for answers the simulator never
// gives. Like a terminal, it sends the next message of an answer only after
// the till acknowledged the one before; "DROP" ends the link there.
class ScriptedLink : public ZvtLink {
public:
    // The answers to a command the till sends on connection `n` (0 first).
    std::function<QList<QByteArray>(const QByteArray &sent, int n)> answer;
    std::function<bool(int n)> reachable = [](int) { return true; };
    // Called before each message the terminal sends (a test clock moves on).
    std::function<void()> beforeEach;
    QList<QByteArray> sent;
    int connections = 0;

    void open() override
    {
        const int n = connections++;
        if (!reachable(n)) {
            QTimer::singleShot(0, this, [this] { emit failed(QStringLiteral("nicht erreichbar")); });
            return;
        }
        m_open = true;
        m_queue.clear();
        m_waiting = false;
        QTimer::singleShot(0, this, [this] { emit opened(); });
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    void send(const QByteArray &bytes) override
    {
        sent << bytes;
        if (bytes.startsWith(QByteArray::fromHex("8000"))) {
            m_waiting = false;
            pump();
            return;
        }
        m_queue = answer(bytes, connections - 1);
        m_waiting = false;
        pump();
    }
    QString where() const override { return QStringLiteral("Testlink"); }
    int count(const QByteArray &command) const
    {
        return static_cast<int>(std::count_if(sent.begin(), sent.end(),
                                              [&](const QByteArray &b) { return b.startsWith(command); }));
    }

private:
    void pump()
    {
        while (!m_queue.isEmpty() && !m_waiting && m_open) {
            const QByteArray reply = m_queue.takeFirst();
            if (reply == "DROP") {
                m_queue.clear();
                QTimer::singleShot(0, this, [this] {
                    m_open = false;
                    emit closed();
                });
                return;
            }
            if (beforeEach)
                beforeEach();
            QTimer::singleShot(0, this, [this, reply] { emit received(reply); });
            // A message of the terminal waits for the till's acknowledgement.
            const auto cls = static_cast<quint8>(reply.at(0));
            m_waiting = reply.size() >= 3 && (cls == 0x04 || cls == 0x06);
        }
    }
    bool m_open = false;
    bool m_waiting = false;
    QList<QByteArray> m_queue;
};

QByteArray hexBytes(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The test's clock: time passes only while the component waits with
// nothing to do, and then jumps to the end of the wait, or to the next
// moment something is planned (a press of "Abbrechen").
class TestClock : public ZvtClock {
public:
    qint64 t = 0;
    QDateTime start = QDateTime::currentDateTime();
    std::multimap<qint64, std::function<void()>> plan;

    qint64 msecs() const override { return t; }
    QDateTime now() const override { return start.addMSecs(t); }
    void wait(QEventLoop &loop, qint64 ms) override
    {
        const qint64 until = t + ms;
        // Behind whatever the link has sent already.
        QTimer::singleShot(0, &loop, [this, &loop, until] {
            if (!loop.isRunning())
                return; // a message came first
            if (!plan.empty() && plan.begin()->first <= until) {
                auto step = plan.extract(plan.begin());
                t = std::max(t, step.key());
                step.mapped()();
            } else {
                t = until;
            }
            loop.quit();
        });
        loop.exec();
    }
};

// The answers of a scripted terminal: to the payment, to each status
// enquiry in turn (the last list repeats; `asked` counts them) and to the
// repeat receipt; nothing to any other command.
std::function<QList<QByteArray>(const QByteArray &, int)>
scriptedAnswers(const QList<QByteArray> &toPayment, const QList<QList<QByteArray>> &toEnquiry,
                const QList<QByteArray> &toReceipt, int &asked)
{
    return [&toPayment, &toEnquiry, &toReceipt, &asked](const QByteArray &sent, int) -> QList<QByteArray> {
        if (sent.startsWith(hexBytes("06 01")))
            return toPayment;
        if (sent.startsWith(hexBytes("05 01"))) {
            if (toEnquiry.isEmpty())
                return {};
            return toEnquiry[std::min<int>(asked++, toEnquiry.size() - 1)];
        }
        if (sent.startsWith(hexBytes("06 20")))
            return toReceipt;
        return {};
    };
}

quint16 closedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort(); // free again once s is gone
}

} // namespace

class ZvtTerminalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        sim.options().stepDelayMs = 5;
        ASSERT_TRUE(sim.listen());
        settings.Port = sim.port();
        settings.logFolder = dir.path();
        settings.connectTimeoutMs = 1000;
        settings.ackTimeoutMs = 300;
        settings.answerTimeoutMs = 2000;
        settings.retryPauseMs = 50;
        settings.enquiryTimeoutMs = 1000;
        // The till's durable store of the last trace, shared by every
        // component as the shop database is.
        settings.loadTrace = [this] { return storedTrace; };
        settings.saveTrace = [this](qint64 t) { storedTrace = t; };
    }
    std::unique_ptr<ZvtTerminal> terminal() { return std::make_unique<ZvtTerminal>(settings); }
    int count(const QString &command) const { return static_cast<int>(sim.commands().count(command)); }

    QTemporaryDir dir;
    ZvtSimulator sim;
    ZvtSettings settings;
    std::optional<qint64> storedTrace;
    vtr::ui::ScriptedUiGuard ui;
};

TEST_F(ZvtTerminalTest, FindsTheTerminalAndAsksMakerAndVersionOnce)
{
    auto t = terminal();
    EXPECT_TRUE(t->FindTerminal());
    EXPECT_EQ(t->Hersteller(), "VTR Terminal-Simulator");
    EXPECT_EQ(t->Version(), "1.0");
    EXPECT_EQ(sim.commands(), (QStringList{"06 00", "05 01"}));

    // A wrong password is refused by the terminal; nothing listening at the
    // address gives no terminal and empty names; neither shows a message.
    settings.Passwort = "111111";
    EXPECT_FALSE(terminal()->FindTerminal());
    settings.Port = closedPort();
    auto none = terminal();
    EXPECT_FALSE(none->FindTerminal());
    EXPECT_EQ(none->Hersteller(), "");
    EXPECT_EQ(none->Version(), "");
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(ZvtTerminalTest, PaymentsFollowTheTerminalsAnswer)
{
    struct Case {
        double amount;
        std::optional<Answer> question; // the cashier's answer to the unknown outcome
        bool paid;
        const char *message;            // start of the message shown, empty for none
        const char *kartenName;
    };
    const Case cases[] = {
        {12.34, {}, true, "", "girocard"},
        {12.13, {}, false, "Die Kartenzahlung wurde abgelehnt: Vom Kartenherausgeber abgelehnt", ""},
        {12.66, {}, false, "Das EC - Terminal antwortet nicht (Zeitüberschreitung).", ""},
        // The link drops after approval; asked again, the terminal confirms.
        {12.88, {}, true, "", "girocard"},
        // The link drops and the terminal cannot tell: the cashier decides.
        {12.77, Answer::Yes, true, "Der Zahlungsstatus ist unbekannt. Bitte prüfen Sie den Beleg am Terminal.", "Karte"},
        {12.77, Answer::No, false, "Der Zahlungsstatus ist unbekannt. Bitte prüfen Sie den Beleg am Terminal.", ""},
        // The simulator's other unknown cases.
        {12.11, {}, true, "", "girocard"}, // link lost before the completion: its receipt asked for, found
        {12.33, {}, true, "", "girocard"}, // 84 00 00
        {12.44, {}, true, "", "girocard"}, // 84 9C 00 first
        {12.55, {}, true, "", "girocard"}, // slow PIN entry: busy, then approved
        {12.98, {}, true, "", "girocard"}, // acknowledgement cut short, found again
        {12.99, Answer::No, false, "Das EC - Terminal hat eine Zahlung über 0,01 € genehmigt, angefordert waren 12,99 €.",
         ""},
        {12.22, {}, true, "", "girocard"}, // the first payment of the amount
        {12.22, Answer::No, false, "Der Zahlungsstatus ist unbekannt.", ""}, // its repeat: the earlier receipt
    };
    sim.options().pinDelayMs = 300;
    for (const Case &c : cases) {
        const std::string name = std::to_string(c.amount);
        ui.ui().messages.clear();
        if (c.question)
            ui.ui().answers = {*c.question};
        auto t = terminal();
        EXPECT_EQ(t->Bezahlen(euro(c.amount)), c.paid) << name;
        if (*c.message) {
            ASSERT_EQ(ui.ui().messages.size(), 1u) << name;
            EXPECT_TRUE(ui.ui().messages[0].text.startsWith(QString::fromUtf8(c.message)))
                << name << ": " << ui.ui().messages[0].text.toStdString();
            EXPECT_EQ(ui.ui().messages[0].title, "EC - Terminal...");
        } else {
            EXPECT_TRUE(ui.ui().messages.empty()) << name;
        }
        if (c.paid) {
            EXPECT_EQ(t->KartenName(), QString::fromUtf8(c.kartenName)) << name;
        }
        EXPECT_EQ(visibleStatusWindow(), nullptr) << name;
    }
    // The dropped links were followed by the question for the last
    // transaction (12,11, 12,88, 12,77 twice, 12,55, 12,98, the repeated
    // 12,22).
    EXPECT_EQ(count("06 20"), 7);
    EXPECT_EQ(ui.ui().messages.back().buttons, vtr::ui::Buttons::YesNo);
}

TEST_F(ZvtTerminalTest, CardNameFallsBackToTheCardTypeThenKarte)
{
    sim.options().cardName.clear();
    sim.options().cardType = 0x0A;
    auto t = terminal();
    ASSERT_TRUE(t->Bezahlen(euro(5)));
    EXPECT_EQ(t->KartenName(), "VISA");
    sim.options().cardType = 0x7F;
    ASSERT_TRUE(t->Bezahlen(euro(5)));
    EXPECT_EQ(t->KartenName(), "Karte");
}

TEST_F(ZvtTerminalTest, AbbrechenSendsTheAbortAndNothingIsPaid)
{
    sim.options().stepDelayMs = 100;
    QString shown;
    whenStatusShows("Karte einstecken", [&](ZvtStatusWindow &w) {
        shown = w.lblStatus->text();
        EXPECT_TRUE(w.cmdAbbrechen->isVisible() && w.cmdAbbrechen->isEnabled());
        EXPECT_EQ(w.cmdAbbrechen->text(), "Abbrechen");
        EXPECT_TRUE(w.grab().save(vtr::test::reviewDir() + "/zvt_status.png"));
        QTest::mouseClick(w.cmdAbbrechen, Qt::LeftButton);
    });
    auto t = terminal();
    EXPECT_FALSE(t->Bezahlen(euro(12.34)));
    EXPECT_EQ(shown, "Karte einstecken");
    EXPECT_EQ(count("06 B0"), 1);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].text, "Die Kartenzahlung wurde abgebrochen.");
    ASSERT_FALSE(sim.journal().isEmpty());
    EXPECT_EQ(sim.journal().last().result, 0x6C);
    // Nothing to void: the aborted payment never became the last one.
    ui.ui().messages.clear();
    EXPECT_FALSE(t->Storno());
    EXPECT_EQ(count("06 30"), 0);
}

TEST_F(ZvtTerminalTest, ASecondOperationWhileOneRunsIsRefused)
{
    sim.options().stepDelayMs = 50;
    auto t = terminal();
    std::optional<bool> second, storno;
    whenStatusShows(QString(), [&](ZvtStatusWindow &) {
        second = t->Bezahlen(euro(1));
        storno = t->Kassenschnitt();
    });
    EXPECT_TRUE(t->Bezahlen(euro(12.34)));
    EXPECT_EQ(second, false);
    EXPECT_EQ(storno, false);
    EXPECT_EQ(count("06 01"), 1);
    EXPECT_EQ(count("06 50"), 0);
}

TEST_F(ZvtTerminalTest, VoidRefundAndEndOfDayReachTheTerminal)
{
    auto t = terminal();
    ASSERT_TRUE(t->Bezahlen(euro(12.34)));

    // Void of the last payment by its receipt number, after the cashier says yes.
    ui.ui().answers = {Answer::Yes};
    EXPECT_TRUE(t->Storno());
    EXPECT_TRUE(ui.ui().messages[0].text.contains("(Beleg-Nr. 0001)"));
    EXPECT_EQ(ui.ui().messages.back().text, "Die Kartenzahlung über 12,34 € wurde storniert.");
    EXPECT_TRUE(sim.journal().first().reversed);
    ui.ui().messages.clear();
    EXPECT_FALSE(t->Storno()); // voided already
    EXPECT_EQ(count("06 30"), 1);

    // Refund of the amount typed; a text that is no amount sends nothing.
    ui.ui().inputAnswers = {QStringLiteral("abc"), std::nullopt, QStringLiteral("5,00")};
    ui.ui().messages.clear();
    EXPECT_FALSE(t->Gutschrift());
    EXPECT_EQ(ui.ui().messages.back().text, "Bitte geben Sie einen gültigen Betrag ein.");
    EXPECT_FALSE(t->Gutschrift()); // cancelled
    EXPECT_EQ(count("06 31"), 0);
    EXPECT_TRUE(t->Gutschrift());
    EXPECT_EQ(ui.ui().inputs.back().title, "Gutschrift...");
    EXPECT_EQ(sim.journal().last().kind, "Gutschrift");
    EXPECT_EQ(sim.journal().last().cents, 500);

    EXPECT_TRUE(t->Kassenschnitt());
    EXPECT_EQ(sim.endOfDayCount(), 1);
    EXPECT_EQ(ui.ui().messages.back().text, "Der Kassenschnitt am EC - Terminal wurde durchgeführt.");

    // A terminal that is gone: the operation says so and reports failure.
    settings.Port = closedPort();
    ui.ui().messages.clear();
    EXPECT_FALSE(terminal()->Kassenschnitt());
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_TRUE(ui.ui().messages[0].text.startsWith("Das EC - Terminal (127.0.0.1:"));
}

TEST_F(ZvtTerminalTest, TrafficLogHoldsNoCardNumberAndNoPassword)
{
    settings.Passwort = "975310";
    sim.options().password = "975310";
    auto t = terminal();
    t->setProtokoll(true);
    ASSERT_TRUE(t->FindTerminal());
    t->Hersteller();
    ASSERT_TRUE(t->Bezahlen(euro(12.34)));
    ASSERT_TRUE(t->Bezahlen(euro(3.88))); // recovered through the last transaction
    ui.ui().answers = {Answer::Yes};
    ASSERT_TRUE(t->Storno());
    ui.ui().inputAnswers = {QStringLiteral("2,50")};
    ASSERT_TRUE(t->Gutschrift());
    ASSERT_TRUE(t->Kassenschnitt());

    const QString log = QString::fromLatin1(vtr::test::readFileBytes(dir.path() + "/zvt.log"));
    ASSERT_FALSE(log.isEmpty());
    const QString digits = QString(log).remove(QLatin1Char(' '));
    const QString pan = sim.options().pan;
    // No run of the card number's digits, from its first twelve on, nor the password.
    EXPECT_FALSE(digits.contains(pan.left(12))) << log.toStdString();
    EXPECT_FALSE(digits.contains(pan.left(6) + pan.mid(6, 6)));
    EXPECT_FALSE(log.contains("97 53 10"));
    EXPECT_TRUE(log.contains("06 01 0A 04 00 00 00 00 12 34 49 09 78"));
    EXPECT_TRUE(log.contains("EE EE E2 34 5F")); // the masked number as the receipt shows it
    EXPECT_TRUE(log.contains("** ** **"));
    for (const QString &line : log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} ")).match(line).hasMatch())
            << line.toStdString();

    // Switched off, the component writes nothing.
    QFile::remove(dir.path() + "/zvt.log");
    t->setProtokoll(false);
    ASSERT_TRUE(t->Bezahlen(euro(1)));
    EXPECT_FALSE(QFile::exists(dir.path() + "/zvt.log"));
}

namespace {

// Byte sequences of the public protocol, built for the moment of the test.
QByteArray apduOf(const char *controlField, const QByteArray &data)
{
    return hexBytes(controlField) + QByteArray(1, static_cast<char>(data.size())) + data;
}

QByteArray bcdText(const QString &digits)
{
    return QByteArray::fromHex(digits.toLatin1());
}

// A status information (04 0F): result 27, amount 04 (none when empty),
// trace 0B, time 0C, date 0D, receipt 87, card name 8B with its NUL.
QByteArray status(quint8 result, const char *amount12, int trace, const QDateTime &when,
                  const QByteArray &cardName = "girocard", const char *currency4 = "", int receipt = 1)
{
    QByteArray d = QByteArray(1, char(0x27)) + QByteArray(1, static_cast<char>(result));
    if (*amount12)
        d += QByteArray(1, char(0x04)) + bcdText(QString::fromLatin1(amount12));
    d += QByteArray(1, char(0x0B)) + bcdText(QStringLiteral("%1").arg(trace, 6, 10, QLatin1Char('0')));
    d += QByteArray(1, char(0x0C)) + bcdText(when.toString(QStringLiteral("HHmmss")));
    d += QByteArray(1, char(0x0D)) + bcdText(when.toString(QStringLiteral("MMdd")));
    if (*currency4)
        d += QByteArray(1, char(0x49)) + bcdText(QString::fromLatin1(currency4));
    d += QByteArray(1, char(0x87)) + bcdText(QStringLiteral("%1").arg(receipt, 4, 10, QLatin1Char('0')));
    const QByteArray name = cardName + QByteArray(1, '\0');
    d += QByteArray(1, char(0x8B)) + QByteArray(1, static_cast<char>(0xF0 | (name.size() / 10)))
         + QByteArray(1, static_cast<char>(0xF0 | (name.size() % 10))) + name;
    return apduOf("04 0F", d);
}

// The answer to a status enquiry: the version with its length (F0 F0 F3),
// the terminal's status 00, a TLV container with maker and version.
QByteArray enquiryAnswer()
{
    return apduOf("06 0F", hexBytes("F0 F0 F3") + "1.2" + hexBytes("00 06 0A 1F 40 03 41 42 43 1F 41 03 31 2E 32"));
}

// An intermediate status (04 FF): status FF (text follows), time-out 30 s,
// TLV 06 with display texts 24 holding a text line 07.
QByteArray intermediateWithText(const QByteArray &text)
{
    const QByteArray line = hexBytes("07") + QByteArray(1, static_cast<char>(text.size())) + text;
    const QByteArray texts = hexBytes("24") + QByteArray(1, static_cast<char>(line.size())) + line;
    return apduOf("04 FF", hexBytes("FF 1E 06") + QByteArray(1, static_cast<char>(texts.size())) + texts);
}

} // namespace

// What the till gets for each way a terminal answers a payment of 12,34 €:
// paid with the amount, not paid, or an unknown outcome that the terminal
// is asked about again and, failing that, the cashier.
TEST_F(ZvtTerminalTest, ScriptedTerminalAnswersGiveTheTillItsOutcome)
{
    const QByteArray ACK = hexBytes("80 00 00");
    const QByteArray DONE = hexBytes("06 0F 00");
    const QByteArray BUSY = hexBytes("84 9C 00");
    const QByteArray NO_RECEIPT = hexBytes("06 1E 01 FF");
    const QDateTime now = QDateTime::currentDateTime().addSecs(2);
    const QDateTime earlier = now.addSecs(-600);
    const QByteArray approved = status(0x00, "000000001234", 42, now);
    // The previous customer's payment of the same amount, earlier today.
    const QByteArray previous = status(0x00, "000000001234", 41, earlier);

    struct Case {
        const char *what;
        std::optional<qint64> known;   // trace stored before the payment
        QList<QByteArray> toPayment;   // answers to 06 01
        QList<QList<QByteArray>> toEnquiry; // answers to 05 01, one list per ask (the last repeats)
        QList<QByteArray> toReceipt;   // answers to 06 20
        bool reachableAgain;           // a second connection can be made
        bool paid;                     // with the cashier answering No to a question
        const char *message;           // the start of the one message shown, "" for none
        const char *contains;          // and what it must hold
    };
    const char *question = "Der Zahlungsstatus ist unbekannt. Bitte prüfen Sie den Beleg am Terminal.";
    const Case cases[] = {
        // 1: an approval without its completion is paid when the terminal's
        // last receipt is that very transaction.
        {"approval acknowledged, link lost before the completion", 41, {ACK, approved, "DROP"},
         {{ACK, enquiryAnswer()}}, {ACK, approved, DONE}, true, true, "", ""},
        {"approval acknowledged, terminal silent afterwards", 41, {ACK, approved}, {{ACK, enquiryAnswer()}},
         {ACK, approved, DONE}, true, true, "", ""},
        {"refusal acknowledged, link lost", 41, {ACK, status(0x05, "000000001234", 42, now), "DROP"}, {}, {}, true,
         false, "Die Kartenzahlung wurde abgelehnt: ", ""},
        // 2: a repeat receipt proves only a payment newer than the one known.
        {"first payment after a start: link lost before the acknowledgement, previous receipt returned",
         std::nullopt, {"DROP"}, {{ACK, enquiryAnswer()}}, {ACK, previous, DONE}, true, false, question, "12,34 €"},
        {"link lost before the acknowledgement, the known receipt returned", 41, {"DROP"},
         {{ACK, enquiryAnswer()}}, {ACK, previous, DONE}, true, false, question, "12,34 €"},
        {"newer trace but a time before the payment", 40, {"DROP"}, {{ACK, enquiryAnswer()}},
         {ACK, previous, DONE}, true, false, question, ""},
        {"link lost after the acknowledgement, this payment returned", 41, {ACK, "DROP"},
         {{ACK, enquiryAnswer()}}, {ACK, approved, DONE}, true, true, "", ""},
        {"link lost, this payment returned as refused", 41, {ACK, "DROP"}, {{ACK, enquiryAnswer()}},
         {ACK, status(0x05, "000000001234", 42, now), DONE}, true, false, "Die Kartenzahlung wurde abgelehnt: ", ""},
        // 3: patience before the cashier.
        {"terminal busy twice, then this payment returned", 41, {ACK, "DROP"},
         {{BUSY}, {BUSY}, {ACK, enquiryAnswer()}}, {ACK, approved, DONE}, true, true, "", ""},
        {"terminal not reachable again", 41, {ACK, "DROP"}, {}, {}, false, false, question, "12,34 €"},
        {"terminal keeps no receipt", 41, {ACK, "DROP"}, {{ACK, enquiryAnswer()}}, {ACK, NO_RECEIPT}, true, false,
         question, ""},
        // 4: 84 00 and 84 9C go on; other 84 codes refuse.
        {"84 00 00 as the acknowledgement", 41, {hexBytes("84 00 00"), approved, DONE}, {}, {}, true, true, "", ""},
        {"84 9C 00 (more time) before the result", 41, {BUSY, hexBytes("04 FF 02 0E 1E"), approved, DONE}, {}, {},
         true, true, "", ""},
        {"84 83 00 refuses the command", 41, {hexBytes("84 83 00")}, {}, {}, true, false,
         "Das EC - Terminal hat den Befehl abgelehnt.", "Die Karte wurde nicht belastet."},
        // 5: "not charged" only when the terminal said nothing at all.
        {"no answer to the command", 41, {}, {}, {}, true, false,
         "Das EC - Terminal antwortet nicht (Zeitüberschreitung).", "Die Karte wurde nicht belastet."},
        {"acknowledgement cut short", 41, {hexBytes("80 00")}, {{ACK, enquiryAnswer()}}, {ACK, NO_RECEIPT}, true,
         false, question, ""},
        {"completion without any result", 41, {ACK, DONE}, {{ACK, enquiryAnswer()}}, {ACK, NO_RECEIPT}, true, false,
         question, ""},
        {"result with an unknown bitmap", 41, {ACK, hexBytes("04 0F 04 27 00 FE 00"), DONE},
         {{ACK, enquiryAnswer()}}, {ACK, NO_RECEIPT}, true, false, question, ""},
        // 6: the amount approved is the amount booked.
        {"approval of 0,01 €", 41, {ACK, status(0x00, "000000000001", 42, now), DONE}, {}, {}, true, false,
         "Das EC - Terminal hat eine Zahlung über 0,01 € genehmigt, angefordert waren 12,34 €.", "12,34 €"},
        {"approval without an amount", 41, {ACK, status(0x00, "", 42, now), DONE}, {}, {}, true, false,
         "Das EC - Terminal hat eine Zahlung ohne lesbaren Betrag genehmigt", ""},
        {"approval with an unreadable amount", 41, {ACK, status(0x00, "00000000123A", 42, now), DONE}, {}, {}, true,
         false, "Das EC - Terminal hat eine Zahlung ohne lesbaren Betrag genehmigt", ""},
        // 7: what the terminal sends is read as sent.
        {"display text with time-out byte, card name ended by NUL", 41,
         {ACK, intermediateWithText("PIN eingeben"), status(0x00, "000000001234", 42, now, "MASTERCARD"), DONE}, {},
         {}, true, true, "", ""},
    };
    settings.answerTimeoutMs = 1500;
    settings.ackTimeoutMs = 200;
    for (const Case &c : cases) {
        ui.ui().messages.clear();
        ui.ui().answers = {Answer::No};
        storedTrace = c.known;
        ScriptedLink *link = nullptr;
        int enquiries = 0;
        ZvtTerminal t(settings, [&](const ZvtSettings &) {
            auto l = std::make_unique<ScriptedLink>();
            link = l.get();
            l->reachable = [&c](int n) { return n == 0 || c.reachableAgain; };
            l->answer = scriptedAnswers(c.toPayment, c.toEnquiry, c.toReceipt, enquiries);
            return l;
        });
        EXPECT_EQ(t.Bezahlen(euro(12.34)), c.paid) << c.what;
        if (*c.message) {
            ASSERT_EQ(ui.ui().messages.size(), 1u) << c.what;
            const auto &m = ui.ui().messages[0];
            EXPECT_TRUE(m.text.startsWith(QString::fromUtf8(c.message))) << c.what << ": " << m.text.toStdString();
            EXPECT_TRUE(m.text.contains(QString::fromUtf8(c.contains))) << c.what << ": " << m.text.toStdString();
            if (m.buttons == vtr::ui::Buttons::YesNo) {
                EXPECT_EQ(m.defaultButton, vtr::ui::NoDefaultButton) << c.what;
            }
            // "Not charged" is said only where the terminal never took the command.
            if (m.text.contains("nicht belastet")) {
                EXPECT_TRUE(c.toPayment.isEmpty() || c.toPayment[0] == hexBytes("84 83 00")) << c.what;
            }
        } else {
            EXPECT_TRUE(ui.ui().messages.empty()) << c.what << ": " << ui.ui().texts().join(" | ").toStdString();
        }
        const bool master = std::any_of(c.toPayment.begin(), c.toPayment.end(),
                                        [](const QByteArray &b) { return b.contains("MASTERCARD"); });
        if (c.paid) {
            EXPECT_EQ(t.KartenName(), master ? "MASTERCARD" : "girocard") << c.what;
        }
        ASSERT_NE(link, nullptr);
        // An approval with its completion asks nothing again.
        if (c.toPayment.size() >= 3 && c.toPayment[1] == approved && c.toPayment[2] == DONE) {
            EXPECT_EQ(link->count(hexBytes("06 20")), 0) << c.what;
        }
        if (c.toEnquiry.size() == 3) {
            EXPECT_EQ(link->count(hexBytes("05 01")), 3) << c.what;
        }
        EXPECT_EQ(visibleStatusWindow(), nullptr) << c.what;
    }
}

TEST_F(ZvtTerminalTest, AbbrechenWhileTheStatusIsAskedGoesToTheCashierAtOnce)
{
    settings.answerTimeoutMs = 60000; // far longer than the wait may take
    auto clock = std::make_shared<TestClock>();
    settings.clock = clock;
    ZvtTerminal t(settings, [](const ZvtSettings &) {
        auto l = std::make_unique<ScriptedLink>();
        l->answer = [](const QByteArray &sent, int) -> QList<QByteArray> {
            if (sent.startsWith(hexBytes("06 01")))
                return {hexBytes("80 00 00"), "DROP"};
            return {hexBytes("84 9C 00")}; // busy with the customer, again and again
        };
        return l;
    });
    QString shown;
    whenStatusShows(QStringLiteral("Zahlungsstatus wird beim Terminal erfragt…"), [&](ZvtStatusWindow &w) {
        shown = w.lblStatus->text();
        EXPECT_TRUE(w.cmdAbbrechen->isEnabled());
        QTest::mouseClick(w.cmdAbbrechen, Qt::LeftButton);
    });
    ui.ui().answers = {Answer::Yes};
    EXPECT_TRUE(t.Bezahlen(euro(12.34)));
    EXPECT_LT(clock->t, 30000); // on the terminal's clock: the press ends the enquiries
    EXPECT_EQ(shown, "Zahlungsstatus wird beim Terminal erfragt…");
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_TRUE(ui.ui().messages[0].text.contains("über 12,34 € als genehmigt"));
    EXPECT_EQ(t.KartenName(), "Karte");
}

TEST_F(ZvtTerminalTest, TrafficLogIsOwnerOnlyAndLeavesTextsOut)
{
    auto t = terminal();
    t->setProtokoll(true);
    ASSERT_TRUE(t->Bezahlen(euro(12.34)));
    const QFileInfo info(dir.path() + "/zvt.log");
    ASSERT_TRUE(info.exists());
    EXPECT_EQ(info.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString log = QString::fromLatin1(vtr::test::readFileBytes(dir.path() + "/zvt.log"));
    EXPECT_TRUE(log.contains("[Text nicht protokolliert]")) << log.toStdString();
    EXPECT_FALSE(log.contains("50 49 4E")) << log.toStdString(); // "PIN" of the display text
}


// Faults a hostile terminal provokes, on the test clock with the real
// waiting times (180 s of silence, 5 s for an acknowledgement, 30 s of
// enquiries): only a completed approval, or the same transaction found
// again, is paid; a receipt that another till's customer may have paid
// proves nothing; "Abbrechen" shortens the wait, never prolongs it; an
// approval in another currency goes to the cashier; a flood of status
// messages keeps the log within its limit.
TEST_F(ZvtTerminalTest, HostileTerminalsNeverBookAPaymentThatDidNotHappen)
{
    const QByteArray ACK = hexBytes("80 00 00");
    const QByteArray DONE = hexBytes("06 0F 00");
    const QByteArray BUSY = hexBytes("84 9C 00");
    auto clock = std::make_shared<TestClock>();
    const QDateTime sent = clock->start; // the payment goes out at once
    const QDateTime later = sent.addSecs(2);
    const QByteArray approved = status(0x00, "000000001234", 42, later, "girocard", "", 7);
    const QByteArray previous = status(0x00, "000000001234", 41, sent.addSecs(-600), "girocard", "", 6);
    // Another transaction of the same amount after the request: a reversal
    // of this one's approval, or another till's customer.
    const QByteArray other = status(0x00, "000000001234", 43, sent.addSecs(5), "girocard", "", 8);
    QList<QByteArray> flood;
    for (int i = 0; i < 6000; ++i) // 10 minutes, one every 100 ms
        flood << intermediateWithText("Bitte warten");
    flood << approved << DONE;

    struct Case {
        const char *what;
        QList<QByteArray> toPayment;
        QList<QList<QByteArray>> toEnquiry; // one list per ask, the last repeats
        QList<QByteArray> toReceipt;
        bool shared = false;          // another till pays at this terminal
        QList<qint64> presses = {};   // "Abbrechen" at these moments (ms)
        bool paid = false;            // the cashier answering No
        const char *message = "";     // the start of the one message, "" for none
        const char *contains = "";
        qint64 endsBy = 0;            // the cashier asked (or paid) by then on the clock (ms), 0: no bound
        qint64 notBefore = 0;
        qint64 stepMs = 0;            // the clock moves this much before each message of the terminal
    };
    const char *question = "Der Zahlungsstatus ist unbekannt.";
    const Case cases[] = {
        {"approval, link closed before the acknowledgement was read: the terminal's last receipt is the previous one",
         {ACK, approved, "DROP"}, {{ACK, enquiryAnswer()}}, {ACK, previous, DONE}, false, {}, false, question,
         "Beleg-Nr. 0006"},
        {"approval, link closed before the acknowledgement was read: a newer approval of the amount is another one",
         {ACK, approved, "DROP"}, {{ACK, enquiryAnswer()}}, {ACK, other, DONE}, false, {}, false, question,
         "Beleg-Nr. 0008"},
        {"acknowledgement read, link closed before 06 0F: the same trace returned", {ACK, approved, "DROP"},
         {{ACK, enquiryAnswer()}}, {ACK, approved, DONE}, false, {}, true},
        {"two tills on one terminal: the request lost, the other till's customer paid the amount", {"DROP"},
         {{BUSY}, {BUSY}, {ACK, enquiryAnswer()}}, {ACK, other, DONE}, true, {}, false, question, "Beleg-Nr. 0008"},
        {"one till at the terminal: the same receipt is this payment", {"DROP"},
         {{BUSY}, {ACK, enquiryAnswer()}}, {ACK, other, DONE}, false, {}, true},
        {"Abbrechen every 10 s on a silent terminal", {ACK}, {}, {}, false,
         {10000, 20000, 30000, 40000, 50000, 60000}, false, question, "", 40000, 10000},
        {"Abbrechen once on a silent terminal", {ACK}, {}, {}, false, {10000}, false, question, "", 40000, 10000},
        {"no press on a silent terminal", {ACK}, {}, {}, false, {}, false, question, "", 210000, 180000},
        {"approval in US dollars for a euro payment",
         {ACK, status(0x00, "000000001234", 42, later, "girocard", "0840"), DONE}, {}, {}, false, {}, false,
         "Das EC - Terminal hat eine Zahlung über 12,34 in US-Dollar (Währungscode 840) genehmigt, angefordert "
         "waren 12,34 €.",
         "Zeigt das Terminal die Zahlung über 12,34 € als genehmigt an?"},
        {"10 minutes of intermediate statuses, then the approval", QList<QByteArray>{ACK} + flood, {}, {}, false, {},
         true, "", "", 0, 600000, 100},
    };
    settings = ZvtSettings{};
    settings.clock = clock;
    settings.logLimitBytes = 64 * 1024;
    settings.loadTrace = [this] { return storedTrace; };
    settings.saveTrace = [this](qint64 t) { storedTrace = t; };
    int row = 0;
    for (const Case &c : cases) {
        clock->t = 0;
        clock->plan.clear();
        ui.ui().messages.clear();
        ui.ui().answers = {Answer::No};
        storedTrace = 41;
        settings.logFolder = dir.path() + QStringLiteral("/%1").arg(row++);
        ASSERT_TRUE(QDir().mkpath(settings.logFolder));
        settings.sharedTerminal = [&c] { return c.shared; };
        ScriptedLink *link = nullptr;
        int enquiries = 0;
        ZvtTerminal t(settings, [&](const ZvtSettings &) {
            auto l = std::make_unique<ScriptedLink>();
            link = l.get();
            if (c.stepMs)
                l->beforeEach = [&] { clock->t += c.stepMs; };
            l->answer = scriptedAnswers(c.toPayment, c.toEnquiry, c.toReceipt, enquiries); // the abort unanswered
            return l;
        });
        t.setProtokoll(true);
        for (qint64 at : c.presses)
            clock->plan.emplace(at, [] {
                if (ZvtStatusWindow *w = visibleStatusWindow(); w && w->cmdAbbrechen->isEnabled())
                    QTest::mouseClick(w->cmdAbbrechen, Qt::LeftButton);
            });
        EXPECT_EQ(t.Bezahlen(euro(12.34)), c.paid) << c.what;
        if (*c.message) {
            EXPECT_EQ(ui.ui().messages.size(), 1u) << c.what << ": " << ui.ui().texts().join(" | ").toStdString();
            if (ui.ui().messages.empty())
                continue;
            const auto &m = ui.ui().messages[0];
            EXPECT_TRUE(m.text.startsWith(QString::fromUtf8(c.message))) << c.what << ": " << m.text.toStdString();
            EXPECT_TRUE(m.text.contains(QString::fromUtf8(c.contains))) << c.what << ": " << m.text.toStdString();
            EXPECT_EQ(m.buttons, vtr::ui::Buttons::YesNo) << c.what;
        } else {
            EXPECT_TRUE(ui.ui().messages.empty()) << c.what << ": " << ui.ui().texts().join(" | ").toStdString();
        }
        if (c.endsBy) {
            EXPECT_LE(clock->t, c.endsBy) << c.what;
        }
        EXPECT_GE(clock->t, c.notBefore) << c.what;
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->count(hexBytes("06 01")), 1) << c.what;
        // The abort goes out once, however often "Abbrechen" is pressed.
        EXPECT_EQ(link->count(hexBytes("06 B0")), c.presses.isEmpty() ? 0 : 1) << c.what;
        // The flood: the log keeps within its limit, one older file beside it.
        const QFileInfo log(t.logPath()), older(t.olderLogPath());
        EXPECT_LE(log.size(), settings.logLimitBytes) << c.what;
        EXPECT_LE(older.size(), settings.logLimitBytes) << c.what;
        EXPECT_EQ(QDir(settings.logFolder).entryList(QDir::Files).size(), older.exists() ? 2 : 1) << c.what;
        if (c.stepMs) {
            EXPECT_TRUE(older.exists()) << c.what;
        }
    }
}
