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
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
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

// A link that answers each command with recorded bytes, for answers the
// simulator never gives.
class ScriptedLink : public ZvtLink {
public:
    // The answers to each command the till sends (acknowledgements excluded).
    std::function<QList<QByteArray>(const QByteArray &sent)> answer;
    QList<QByteArray> sent;

    void open() override
    {
        m_open = true;
        QTimer::singleShot(0, this, [this] { emit opened(); });
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    void send(const QByteArray &bytes) override
    {
        sent << bytes;
        if (bytes.startsWith(QByteArray::fromHex("8000")))
            return;
        for (const QByteArray &reply : answer(bytes))
            QTimer::singleShot(0, this, [this, reply] { emit received(reply); });
    }
    QString where() const override { return QStringLiteral("Testlink"); }

private:
    bool m_open = false;
};

QByteArray hexBytes(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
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
    }
    std::unique_ptr<ZvtTerminal> terminal() { return std::make_unique<ZvtTerminal>(settings); }
    int count(const QString &command) const { return static_cast<int>(sim.commands().count(command)); }

    QTemporaryDir dir;
    ZvtSimulator sim;
    ZvtSettings settings;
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
    };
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
    // The dropped links were followed by the question for the last transaction.
    EXPECT_EQ(count("06 20"), 3);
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

TEST_F(ZvtTerminalTest, UnreadableOrMissingResultIsAnUnknownOutcomeNeverNotPaid)
{
    struct Case {
        const char *what;
        QList<QByteArray> toPayment;   // the terminal's answers to the authorization
        QList<QByteArray> toLastQuery; // and to the question for its last transaction
        bool paid;                     // with the cashier answering No to the question
        bool asked;
    };
    const QByteArray ackBytes = hexBytes("80 00 00");
    const QByteArray done = hexBytes("06 0F 00");
    const QByteArray approvedLast = hexBytes("04 0F 0D 27 00 04 00 00 00 00 12 34 0B 00 00 09");
    const Case cases[] = {
        {"status with an unknown bitmap", {ackBytes, hexBytes("04 0F 04 27 00 FE 00"), done},
         {ackBytes, hexBytes("06 1E 01 FF")}, false, true},
        {"status with a field cut off", {ackBytes, hexBytes("04 0F 03 27 00 04"), done},
         {ackBytes, hexBytes("06 1E 01 FF")}, false, true},
        {"completion without any status", {ackBytes, done}, {ackBytes, hexBytes("06 1E 01 FF")}, false, true},
        {"silence after the acknowledgement", {ackBytes}, {ackBytes, hexBytes("06 1E 01 FF")}, false, true},
        // The terminal tells its last transaction: approved, no question.
        {"unreadable status, last transaction approved", {ackBytes, hexBytes("04 0F 02 FE 00"), done},
         {ackBytes, approvedLast, done}, true, false},
        // Its last transaction is of another amount: still unknown.
        {"last transaction of another amount", {ackBytes},
         {ackBytes, hexBytes("04 0F 0D 27 00 04 00 00 00 00 99 99 0B 00 00 09"), done}, false, true},
    };
    settings.answerTimeoutMs = 200;
    for (const Case &c : cases) {
        ui.ui().messages.clear();
        ui.ui().answers = {Answer::No};
        ScriptedLink *link = nullptr;
        ZvtTerminal t(settings, [&](const ZvtSettings &) {
            auto l = std::make_unique<ScriptedLink>();
            link = l.get();
            l->answer = [&c](const QByteArray &sent) {
                return sent.startsWith(hexBytes("06 01")) ? c.toPayment : c.toLastQuery;
            };
            return l;
        });
        EXPECT_EQ(t.Bezahlen(euro(12.34)), c.paid) << c.what;
        const bool asked = !ui.ui().messages.empty()
                           && ui.ui().messages.back().text.startsWith("Der Zahlungsstatus ist unbekannt.");
        EXPECT_EQ(asked, c.asked) << c.what;
        ASSERT_NE(link, nullptr);
        // The last transaction was asked for before anything was decided.
        EXPECT_TRUE(std::any_of(link->sent.begin(), link->sent.end(),
                                [](const QByteArray &b) { return b.startsWith(hexBytes("06 20")); }))
            << c.what;
    }
}
