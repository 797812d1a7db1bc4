// Card payment from the till window through the real terminal component to
// the terminal simulator: F11 and the card button, a declined card, a
// terminal that does not answer, a link lost after approval, the terminal
// menu's entries and the till closing's end of day.
#include "TillFixture.h"

#include "app/core/ZvtComponent.h"
#include "app/till/frmKasse.h"
#include "platform/terminal/ZvtTerminal.h"
#include "platform/ui/ToolBar.h"
#include "tools/zvtsim/ZvtSimulator.h"

#include <QPushButton>
#include <QTreeWidget>

using vtr::ui::Answer;

class ZvtKasseTest : public KeyboardTillFixture<> {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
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

        sim.options().stepDelayMs = 5;
        ASSERT_TRUE(sim.listen());
        g.ECTerminal.Port = sim.port();
        g.ECTerminal.ackTimeoutMs = 300;
        g.ECTerminal.answerTimeoutMs = 2000;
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
