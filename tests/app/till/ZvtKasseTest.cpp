// Card payment from the till window through the real terminal component to
// the terminal simulator: F11 and the card button, a declined card, a
// terminal that does not answer, a link lost after approval, the terminal
// menu's entries and the till closing's end of day.
#include "TillFixture.h"

#include "app/core/ZvtComponent.h"
#include "app/till/window/frmKasse.h"
#include "platform/terminal/ZvtTerminal.h"
#include "platform/ui/ToolBar.h"
#include "tools/zvtsim/ZvtSimulator.h"

#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

using vtr::ui::Answer;

class ZvtKasseTest : public KeyboardTillFixture<> {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        if (IsSkipped())
            return;
        GlobalData &g = G();
        allSwitches(true);
        g.DecimalStellen = 3;
        g.VKPreisFormat = QStringLiteral("###0.000");
        g.DefaultDruckModus = 1;
        g.BonDrucker = QStringLiteral("Bondrucker");
        g.Kopies = 1;
        g.SitzungRecord.R_KassenAbschluss = true;
        recordPrinting();
        addArtikel("1001", "Wein", 12.345);
        addArtikel("1013", "Sekt", 12.13);
        addArtikel("1066", "Saft", 12.66);
        addArtikel("1077", "Bier", 12.77);
        addArtikel("1011", "Brot", 12.11);
        addArtikel("1022", "Kaese", 12.22);

        sim.options().stepDelayMs = 5;
        ASSERT_TRUE(sim.listen());
        g.ECTerminal.Port = sim.port();
        g.ECTerminal.ackTimeoutMs = 300;
        g.ECTerminal.answerTimeoutMs = 2000;
        g.ECTerminal.retryPauseMs = 50;
        g.ECTerminal.enquiryTimeoutMs = 1000;
        RegisterZvtComponent();
        g.ZVTEnabled = CreateZVTObject();
        ASSERT_TRUE(g.ZVTEnabled);

        ASSERT_NO_FATAL_FAILURE(showTill(std::make_unique<frmKasse>()));
    }
    void TearDown() override
    {
        kassePtr.reset();
        vtr::terminal::unregisterComponent(vtr::terminal::ComponentName);
        KeyboardTillFixture::TearDown();
    }

    QString lastMessage() { return ui.ui().messages.empty() ? QString() : ui.ui().messages.back().text; }

    // The cashier's way to an entry of the terminal's menu: a click on
    // "sonstige Funktionen", one on the terminal's entry in the menu that
    // opens and one on the entry in its sub-menu.
    void clickTerminalEntry(const QString &caption)
    {
        const auto entry = [](QMenu *menu, const QString &text) -> QAction * {
            for (QAction *a : menu->actions())
                if (a->text() == text)
                    return a;
            return nullptr;
        };
        QTest::mouseClick(kasse->cmdFunction, Qt::LeftButton);
        QMenu *menu = kasse->mainToolBar->lastPopup();
        ASSERT_NE(menu, nullptr);
        QAction *ec = nullptr;
        for (QAction *a : menu->actions())
            if (a->menu() && a->menu()->objectName() == QLatin1String("popECTerminal"))
                ec = a;
        ASSERT_NE(ec, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(ec).center());
        QMenu *sub = ec->menu();
        // The sub-menu opens a moment after the click.
        ASSERT_TRUE(QTest::qWaitFor([sub] { return sub->isVisible(); }, 2000));
        QAction *chosen = entry(sub, caption);
        ASSERT_NE(chosen, nullptr);
        QTest::mouseClick(sub, Qt::LeftButton, {}, sub->actionGeometry(chosen).center());
        menu->close();
    }

    // The program started again on the same shop database: a new
    // connection, a new terminal component (which remembers nothing) and a
    // new till window.
    void restartProgram()
    {
        kassePtr.reset();
        kasse = nullptr;
        GlobalData &g = G();
        g.ZVTObjekt.reset();
        const QString path = db().path();
        g.Datenbank = std::make_shared<vtr::db::Database>(vtr::db::Database::open(
            path, vtr::db::OpenOptions{false, false, onServer ? server->password() : QStringLiteral("geheim")}));
        g.ZVTEnabled = CreateZVTObject();
        ASSERT_TRUE(g.ZVTEnabled);
        ASSERT_NO_FATAL_FAILURE(showTill(std::make_unique<frmKasse>()));
    }
    // Pays `article` through F11 with the cashier answering No; the one
    // question the till must have asked.
    QString payAnsweringNo(const char *article)
    {
        ui.ui().messages.clear();
        ui.ui().answers = {Answer::No};
        scan(article);
        key(Qt::Key_F11);
        EXPECT_EQ(ui.ui().messages.size(), 1u) << ui.ui().texts().join(" | ").toStdString();
        return lastMessage();
    }
    QVariant storedTrace()
    {
        return db().scalar(QStringLiteral("SELECT TraceNummer FROM TerminalTrace WHERE Maschine = ?"), {maschine});
    }

    vtr::zvtsim::ZvtSimulator sim;
};

TEST_F(ZvtKasseTest, F11PaysTheRoundedAmountAndWritesTheCardName)
{
    scan("1001");
    key(Qt::Key_F11);
    ASSERT_EQ(sim.journal().size(), 1);
    EXPECT_EQ(sim.journal()[0].cents, 1234); // 12,345 charged as 12,34
    ASSERT_EQ(rechnungen(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT ZahlArt FROM Rechnung")).toString(), "KARTE");
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT KartenTyp FROM Rechnung")).toString(), "girocard");
    EXPECT_EQ(offen(), 0);
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(ZvtKasseTest, DeclinedOrSilentTerminalWritesNothingAndKeepsTheOrder)
{
    struct Case {
        const char *article;
        const char *message;
    };
    const Case cases[] = {
        {"1013", "Die Kartenzahlung wurde abgelehnt: "},
        {"1066", "Das EC - Terminal antwortet nicht (Zeitüberschreitung)."},
    };
    for (const Case &c : cases) {
        db().execute(QStringLiteral("DELETE FROM Bestellung"));
        kasse->LoadBestellungen();
        ui.ui().messages.clear();
        scan(c.article);
        kasse->cmdKarte->click();
        EXPECT_EQ(rechnungen(), 0) << c.article;
        EXPECT_EQ(offen(), 1) << c.article;
        EXPECT_EQ(kasse->lvwBestellung->topLevelItemCount(), 1) << c.article;
        ASSERT_EQ(ui.ui().messages.size(), 1u) << c.article;
        EXPECT_TRUE(lastMessage().startsWith(QString::fromUtf8(c.message))) << lastMessage().toStdString();
    }
}

TEST_F(ZvtKasseTest, LinkLostAfterApprovalWritesTheSaleOnlyOnYes)
{
    scan("1077");
    ui.ui().answers = {Answer::No};
    key(Qt::Key_F11);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_TRUE(lastMessage().startsWith("Der Zahlungsstatus ist unbekannt. Bitte prüfen Sie den Beleg am Terminal."));
    EXPECT_EQ(ui.ui().messages.back().buttons, vtr::ui::Buttons::YesNo);
    EXPECT_EQ(rechnungen(), 0);
    EXPECT_EQ(offen(), 1);

    ui.ui().answers = {Answer::Yes};
    key(Qt::Key_F11);
    ASSERT_EQ(rechnungen(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT KartenTyp FROM Rechnung")).toString(), "Karte");
    EXPECT_EQ(offen(), 0);
}

TEST_F(ZvtKasseTest, TerminalMenuAndTillClosingReachTheTerminal)
{
    G().SitzungRecord.R_Rabatt = G().SitzungRecord.R_RechnungEdit = true;
    scan("1001");
    key(Qt::Key_F11);
    ASSERT_EQ(rechnungen(), 1);

    ui.ui().answers = {Answer::Yes};
    kasse->mainToolBar->click(QStringLiteral("popECTerminal"), QStringLiteral("ECStorno"));
    EXPECT_TRUE(sim.journal()[0].reversed);
    EXPECT_EQ(lastMessage(), "Die Kartenzahlung über 12,34 € wurde storniert.");

    ui.ui().inputAnswers = {QStringLiteral("7,50")};
    kasse->mainToolBar->click(QStringLiteral("popECTerminal"), QStringLiteral("ECGutschrift"));
    EXPECT_EQ(sim.journal().last().kind, "Gutschrift");
    EXPECT_EQ(sim.journal().last().cents, 750);

    kasse->mainToolBar->click(QStringLiteral("popECTerminal"), QStringLiteral("ECKassenSchnitt"));
    EXPECT_EQ(sim.endOfDayCount(), 1);

    // The till closing runs the terminal's end of day after its confirmation.
    ui.ui().messages.clear();
    ui.ui().answers = {Answer::Yes};
    kasse->mainToolBar->click(QStringLiteral("popFunction"), QStringLiteral("FileKassenAbschluss"));
    EXPECT_EQ(sim.endOfDayCount(), 2);
    EXPECT_EQ(sim.commands().count("06 50"), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KassenAbschluss")).toInt(), 1);
    EXPECT_FALSE(kasse->isVisible());
}

// Money leaves the shop through the terminal's refund and void: the refund
// needs the right of the till's own credit note, the void the right to edit
// receipts. A cashier without it is told so, and the terminal is not asked;
// the neighbour's right does not stand in for it.
TEST_F(ZvtKasseTest, RefundAndVoidAtTheTerminalNeedTheirRights)
{
    scan("1001");
    key(Qt::Key_F11);
    ASSERT_EQ(rechnungen(), 1);
    struct Case {
        const char *caption;
        bool SitzungRecordType::*right;
        const char *command;
    };
    const Case cases[] = {
        {"Stornieren", &SitzungRecordType::R_RechnungEdit, "06 30"},
        {"Gutschrift", &SitzungRecordType::R_Rabatt, "06 31"},
    };
    SitzungRecordType &cashier = G().SitzungRecord;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        cashier.R_Rabatt = cashier.R_RechnungEdit = true;
        cashier.*c.right = false;
        ui.ui().messages.clear();
        ui.ui().inputAnswers = {QStringLiteral("250,00")};
        ui.ui().answers = {Answer::Yes};
        ASSERT_NO_FATAL_FAILURE(clickTerminalEntry(QString::fromLatin1(c.caption)));
        ASSERT_EQ(ui.ui().messages.size(), 1u) << ui.ui().texts().join(" | ").toStdString();
        EXPECT_EQ(lastMessage(), "Sie besitzen nicht die nötigen Rechte um diese Aktion auszuführen.");
        EXPECT_EQ(ui.ui().messages.back().title, "Systemmeldung...");
        EXPECT_EQ(sim.commands().count(QString::fromLatin1(c.command)), 0);

        // With the right, the same clicks reach the terminal.
        cashier.*c.right = true;
        ui.ui().messages.clear();
        ASSERT_NO_FATAL_FAILURE(clickTerminalEntry(QString::fromLatin1(c.caption)));
        EXPECT_EQ(sim.commands().count(QString::fromLatin1(c.command)), 1)
            << ui.ui().texts().join(" | ").toStdString();
    }
    EXPECT_TRUE(sim.journal()[0].reversed);
    EXPECT_EQ(sim.journal().last().kind, "Gutschrift");
    EXPECT_EQ(sim.journal().last().cents, 25000);
}

TEST_F(ZvtKasseTest, LinkLostAfterTheAcknowledgedApprovalWritesTheSaleOnce)
{
    scan("1011");
    key(Qt::Key_F11);
    // Paid without a question: the terminal's last receipt, asked for once,
    // is this very transaction.
    EXPECT_TRUE(ui.ui().messages.empty()) << ui.ui().texts().join(" | ").toStdString();
    ASSERT_EQ(rechnungen(), 1);
    EXPECT_NEAR(db().scalar(QStringLiteral("SELECT Betrag_Gesamt FROM Rechnung")).toDouble(), 12.11, 1e-9);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT KartenTyp FROM Rechnung")).toString(), "girocard");
    EXPECT_EQ(offen(), 0);
    EXPECT_EQ(sim.commands().count("06 20"), 1);
    EXPECT_EQ(sim.commands().count("06 01"), 1);
}

// The repeated 12,22: the terminal's last receipt is the first customer's.
// The question names when this payment was sent and that receipt, so the
// cashier does not take the earlier approval on the terminal for it.
TEST_F(ZvtKasseTest, TheQuestionNamesTheRequestTimeAndTheTerminalsLastReceipt)
{
    scan("1022");
    key(Qt::Key_F11);
    ASSERT_EQ(rechnungen(), 1);
    ASSERT_EQ(sim.journal().size(), 1);
    const QString firstAt = sim.journal()[0].at.toString(QStringLiteral("HH:mm:ss"));

    ui.ui().answers = {Answer::No};
    scan("1022");
    QDateTime before = QDateTime::currentDateTime();
    before.setTime(QTime(before.time().hour(), before.time().minute(), before.time().second()));
    key(Qt::Key_F11);
    const QDateTime after = QDateTime::currentDateTime();
    ASSERT_EQ(ui.ui().messages.size(), 1u) << ui.ui().texts().join(" | ").toStdString();
    const QString text = lastMessage();
    const QRegularExpressionMatch sent =
        QRegularExpression(QStringLiteral("Die Zahlung wurde um (\\d\\d:\\d\\d:\\d\\d) Uhr an das Terminal gesendet\\."))
            .match(text);
    ASSERT_TRUE(sent.hasMatch()) << text.toStdString();
    const QTime sentTime = QTime::fromString(sent.captured(1), QStringLiteral("HH:mm:ss"));
    EXPECT_GE(sentTime, before.time()) << text.toStdString();
    EXPECT_LE(sentTime, after.time()) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" Der letzte Beleg des Terminals ist Beleg-Nr. 0001 von ") + firstAt
                              + QStringLiteral(" Uhr.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Eine Genehmigung, die vor ") + sent.captured(1)
                              + QStringLiteral(" Uhr gedruckt wurde, ist nicht diese Zahlung.")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("Zeigt das Terminal die Zahlung über 12,22 € als genehmigt an?"));
    EXPECT_EQ(rechnungen(), 1);
    EXPECT_EQ(offen(), 1);
}

// On the file and on a server: the last trace the terminal showed is kept
// with the till's name, so after a restart a repeat receipt of the earlier
// customer is never taken for the new payment.
using ZvtKasseRestart = vtr::test::OnBothBackends<ZvtKasseTest>;

TEST_P(ZvtKasseRestart, ARestartNeverBooksTheEarlierReceiptForALostPayment)
{
    scan("1022");
    key(Qt::Key_F11);
    ASSERT_EQ(rechnungen(), 1);
    ASSERT_EQ(storedTrace().toInt(), sim.journal().last().trace);
    const int firstTrace = sim.journal().last().trace;

    ASSERT_NO_FATAL_FAILURE(restartProgram());
    EXPECT_EQ(storedTrace().toInt(), firstTrace); // survived the restart
    // The same amount again; the link drops before the terminal takes it,
    // and its repeat receipt is the first customer's payment.
    const QString question = payAnsweringNo("1022");
    EXPECT_EQ(sim.commands().count("06 20"), 1);
    EXPECT_TRUE(question.startsWith("Der Zahlungsstatus ist unbekannt.")) << question.toStdString();
    EXPECT_TRUE(question.contains("12,22 €"));
    ASSERT_FALSE(ui.ui().messages.empty());
    EXPECT_EQ(ui.ui().messages.back().defaultButton, vtr::ui::NoDefaultButton);
    EXPECT_EQ(rechnungen(), 1);
    EXPECT_EQ(offen(), 1);
    EXPECT_EQ(sim.journal().size(), 1); // nothing was charged
}

INSTANTIATE_TEST_SUITE_P(Backends, ZvtKasseRestart, ::testing::Bool(), vtr::test::BackendName);

// Two tills at one terminal: till A's request is lost, the other till's
// customer has paid the same amount, and the terminal's last receipt is
// that payment, newer than A's trace and (the terminal's clock running
// ahead) later than A's request. The other till's row in the shop database
// makes the receipt prove nothing: the cashier is asked.
using ZvtKasseShared = vtr::test::OnBothBackends<ZvtKasseTest>;

TEST_P(ZvtKasseShared, AnotherTillsReceiptIsNeverBookedForALostRequest)
{
    scan("1001");
    key(Qt::Key_F11);
    ASSERT_EQ(rechnungen(), 1);

    sim.options().clockAheadSecs = 60;
    GlobalData &g = G();
    const QString self = g.SitzungRecord.Maschine;
    g.SitzungRecord.Maschine = QStringLiteral("KASSE-B");
    {
        auto other = vtr::terminal::createByName(vtr::terminal::ComponentName);
        ASSERT_TRUE(other);
        ASSERT_TRUE(other->Bezahlen(vtr::Currency::fromDouble(12.22)));
    }
    g.SitzungRecord.Maschine = self;
    // The other till runs in this process only here: the keys go back to
    // this till's input line.
    kasse->activateWindow();
    kasse->txtInput->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM TerminalTrace WHERE Maschine = 'KASSE-B'")).toInt(), 1);

    const QString question = payAnsweringNo("1022");
    EXPECT_EQ(sim.commands().count("06 20"), 1);
    EXPECT_TRUE(question.startsWith("Der Zahlungsstatus ist unbekannt.")) << question.toStdString();
    EXPECT_TRUE(question.contains("Beleg-Nr. 0002")) << question.toStdString();
    EXPECT_EQ(rechnungen(), 1);
    EXPECT_EQ(offen(), 1);
    EXPECT_EQ(sim.journal().size(), 2); // A's customer was not charged
}

INSTANTIATE_TEST_SUITE_P(Backends, ZvtKasseShared, ::testing::Bool(), vtr::test::BackendName);
