// Cash and card settlement on a fixture database, through a small till of
// the test's own: what is written, shown on the display, printed and
// cleared, and what a cancelled, refused or failed payment leaves.
#include "TillFixture.h"

#include "app/till/sale/SaleWriter.h"
#include "app/till/window/Settlement.h"
#include "app/till/dialogs/frmKasseTotal.h"
#include "platform/serial/CommControl.h"
#include "platform/serial/PseudoTerminal.h"
#include "platform/terminal/FakeTerminal.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using vtr::Currency;
using vtr::ui::Answer;

namespace {

// Lets a test compare amounts as Currency, exact to the ten-thousandth, instead of as doubles.
Currency money(double v) { return Currency::fromDouble(v); }

// The till as the settlement sees it; every call is logged.
class TestTill : public SettlementTill {
public:
    // Maps COM port 1 to the pseudo terminal, so what the customer display sends can be read back
    // with pty.takeOutput(). The map is set before the display is made on that port.
    TestTill()
    {
        vtr::serial::DeviceMap map;
        map.setComPath(1, pty.devicePath());
        com.setDeviceMap(map);
    }

    QWidget *owner() override { return nullptr; }
    // Counts the rows in the database, so it drops to 0 only when the writer has really removed
    // the order. Like the other getters it leaves no log entry, which keeps the expected call
    // lists to actions.
    int positionCount() override
    {
        return G().Datenbank->scalar(QStringLiteral("SELECT COUNT(*) FROM Bestellung WHERE Maschine = ?"),
                                     {G().SitzungRecord.Maschine}).toInt();
    }
    QString shownTotal() override { return total; }
    // Only logged: `total` keeps the text the test gave it, so a test that books another line must
    // set the new total itself.
    void setShownTotal(const QString &text) override { log("setShownTotal:" + text); }
    CustomerDisplay &display() override
    {
        // Made on first use, with the settings of the test.
        if (!display_)
            display_ = std::make_unique<CustomerDisplay>(com, CustomerDisplaySettings{1, 12, false, G().RoundDecimal});
        return *display_;
    }
    void showSelectedPosition() override { log("showSelectedPosition"); }
    void OpenKassenLade() override { log("OpenKassenLade"); }
    // The one action that does real work: it runs the real writer on the fixture database. The
    // hook runs before it, while the order is still open.
    qint32 SaveRechnung() override
    {
        log("SaveRechnung");
        if (duringSave)
            duringSave();
        return WriteRechnung(DocumentWriterInput::fromTill(nullptr));
    }
    void Print_BON(qint32 id) override { log("Print_BON:" + QString::number(id)); }
    void Print_BON_Direct(qint32 id) override { log("Print_BON_Direct:" + QString::number(id)); }
    void Print_Formular(qint32 id, const QString &vorlage, int art) override
    {
        // Logged as id, template and kind, for example "Print_Formular:5:Quittung.pld:0";
        // PrintByDruckModus compares this text whole.
        log(QStringLiteral("Print_Formular:%1:%2:%3").arg(id).arg(vorlage).arg(art));
    }
    void requeryOrder() override { log("requeryOrder"); }
    void WriteKundenZeile() override { log("WriteKundenZeile"); }
    void moveMousePointerAway() override { log("moveMousePointerAway"); }
    void LoadBestellungen() override { log("LoadBestellungen"); }
    void ChangeBenutzer() override { log("ChangeBenutzer"); }
    void FocusInput() override { log("FocusInput"); }

    void log(const QString &call) { calls << call; }
    // Matches the beginning only, because some entries carry an id or a text after the colon.
    bool called(const QString &prefix) const
    {
        return std::any_of(calls.begin(), calls.end(), [&](const QString &c) { return c.startsWith(prefix); });
    }

    QString total;
    QStringList calls;
    // Empty unless a test sets it; used to act in the middle of a settlement.
    std::function<void()> duringSave;
    // Declared before `com`, and so destroyed after it: the device is still there when the port
    // object goes.
    vtr::serial::PseudoTerminal pty;
    vtr::serial::CommControl com;

private:
    // Made with a reference to `com`; as the last member it is destroyed first.
    std::unique_ptr<CustomerDisplay> display_;
};

class SettlementTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        // A skip in the base SetUp only leaves that function, so it is asked for again here before
        // the database is used.
        if (IsSkipped())
            return;
        G().SitzungRecord.Maschine = maschine;
        // Defaults of the tests: print on the receipt printer and take cash through the pad. Tests
        // that need something else change it before they pay.
        G().DruckModus = 1;
        G().ShowWechselgeldDialog = true;
        G().SitzungRecord.R_KassenAbschluss = true;
        // Stock is 10 coffees and 5 teas; the cash test expects 8 and 4 after one order.
        addArtikel("1001", "Kaffee", 2.50, 10, 0, true);
        addArtikel("1002", "Tee", 7.50, 5, 0, true);
    }
    void TearDown() override
    {
        // The question is set globally and may refer to locals of the test that set it, so it must
        // not outlive that test.
        setPrintTargetQuestion({});
        vtr::terminal::unregisterComponent(vtr::terminal::ComponentName);
        TillFixture::TearDown();
    }

    // Two coffees and a tea: 12,50.
    void bookOrder()
    {
        // 2 x 2,50 + 7,50 = 12,50. The shown total is set by hand to match, as this till doesn't
        // add up its lines.
        addBestellung(maschine, "1001", "Kaffee", 2, 2.50);
        addBestellung(maschine, "1002", "Tee", 1, 7.50);
        till.total = QStringLiteral("12,50");
    }
    // The payment pad answers with `given` typed, or is cancelled.
    void padPays(std::optional<QString> given)
    {
        // Runs later, when the pad opens, so `given` is captured by value. A payment without the
        // pad leaves it unused.
        modal.on(QStringLiteral("frmKasseTotal"), [given](QDialog &d) {
            auto &pad = static_cast<frmKasseTotal &>(d);
            if (!given) {
                QTest::keyClick(&pad, Qt::Key_Escape);
                return;
            }
            // Selects the preset amount so that the typed one replaces it instead of being added
            // to it.
            pad.txtGegeben->selectAll();
            QTest::keyClicks(pad.txtGegeben, *given);
            pad.cmdBar->click();
        });
    }
    std::shared_ptr<vtr::terminal::FakeTerminal::Script> useTerminal()
    {
        // The script and the call list are shared with the terminal, so a test can change the
        // behaviour between two payments and read the calls afterwards. A second call replaces
        // both.
        auto script = std::make_shared<vtr::terminal::FakeTerminal::Script>();
        terminalCalls = std::make_shared<QStringList>();
        G().ZVTObjekt = std::make_shared<vtr::terminal::FakeTerminal>(script, terminalCalls);
        G().ZVTEnabled = true;
        return script;
    }
    int rechnungen() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM Rechnung")).toInt(); }
    int offen() { return till.positionCount(); }
    QVariant rechnung(const char *column)
    {
        // Reads the newest receipt, the one with the highest id. The column name goes into the SQL
        // text, so it has to be a literal of the test.
        return db().scalar(QStringLiteral("SELECT %1 FROM Rechnung ORDER BY RechnungID DESC").arg(column));
    }
    // The writer stores the head before the lines, so with the lines' table gone it fails in the
    // middle of the sale. A receipt count of 0 afterwards shows that the head was taken back too.
    // mendWriter() must follow before lines are read or a sale is retried.
    void breakWriter() { renameTable(QStringLiteral("RechnungsDetail"), QStringLiteral("RechnungsDetailWeg")); }
    void mendWriter() { renameTable(QStringLiteral("RechnungsDetailWeg"), QStringLiteral("RechnungsDetail")); }

    // Must stay above `settlement`, which is constructed with a reference to it.
    TestTill till;
    Settlement settlement{till};
    vtr::ui::ModalScriptGuard modal;
    std::shared_ptr<QStringList> terminalCalls;
};

const QByteArray AmountFrame(const char *amount)
{
    // The amount is padded on the left to 20 characters: "12,50" follows 15 blanks. Tests compare
    // the whole output with one frame, so a frame sent twice fails them.
    return QByteArray("\x1b\x0c") + "Zu zahlender Betrag:\r" + QByteArray(amount).rightJustified(20, ' ');
}

} // namespace

TEST_F(SettlementTest, CashSaleThroughThePadIsWrittenPrintedAndCleared)
{
    bookOrder();
    GlobalData &g = G();
    // A customer whose id and number differ, so the checks can tell which one was written and that
    // each field is reset afterwards.
    g.SitzungRecord.KundenID = 7;
    g.SitzungRecord.KundenNummer = QStringLiteral("K7");
    g.SitzungRecord.Name_1 = QStringLiteral("Hans Beispiel");
    g.SitzungRecord.Name_2 = QStringLiteral("Zweite Zeile");
    g.SitzungRecord.Rabatt = 5;
    padPays(QStringLiteral("20"));

    settlement.PayBar();

    EXPECT_TRUE(ui.ui().messages.empty()) << ui.ui().texts().join('\n').toStdString();
    ASSERT_EQ(rechnungen(), 1);
    EXPECT_EQ(rechnung("ZahlArt").toString(), "BAR");
    EXPECT_EQ(rechnung("KartenTyp").toString(), "");
    // The customer's discount of 5 is not taken off here: settling writes the total of the lines
    // as booked.
    EXPECT_DOUBLE_EQ(rechnung("Betrag_Gesamt").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(rechnung("Betrag_Gegeben").toDouble(), 20);
    EXPECT_DOUBLE_EQ(rechnung("Betrag_Zurueck").toDouble(), 7.5);
    // The column takes the customer's id 7 and not the text "K7", which would read as 0.
    EXPECT_EQ(rechnung("KundenNummer").toInt(), 7);
    const qint32 id = rechnung("RechnungID").toInt();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM RechnungsDetail WHERE RechnungID = ?"), {id}).toInt(), 2);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = '1001'")).toDouble(), 8);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = '1002'")).toDouble(), 4);
    EXPECT_EQ(offen(), 0);
    EXPECT_EQ(till.pty.takeOutput(), AmountFrame("12,50"));
    // The whole sequence is compared because its order matters: the drawer opens before the sale
    // is saved, the printout needs the id that saving returns, and the order is read again only
    // after that.
    EXPECT_EQ(till.calls, (QStringList{"moveMousePointerAway", "OpenKassenLade", "SaveRechnung",
                                       "Print_BON:" + QString::number(id), "requeryOrder", "WriteKundenZeile",
                                       "moveMousePointerAway", "LoadBestellungen", "FocusInput"}));
    // The customer goes back to the standard one for the next sale, while the till's own name
    // stays.
    const SitzungRecordType &s = g.SitzungRecord;
    EXPECT_EQ(s.KundenID, 0);
    EXPECT_EQ(s.KundenNummer, "0");
    EXPECT_EQ(s.Name_1, "Standardkunde");
    EXPECT_EQ(s.Name_2, "");
    EXPECT_EQ(s.Rabatt, 0);
    EXPECT_EQ(s.Maschine, maschine);
    EXPECT_FALSE(settlement.running());
}

// No lines are booked, so both ways to pay return before the pad, the display or a message.
TEST_F(SettlementTest, EmptyOrderDoesNothing)
{
    till.total = QStringLiteral("0,00");
    settlement.PayBar();
    settlement.PayKarte(QStringLiteral("VISA"));
    EXPECT_TRUE(till.calls.isEmpty());
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseTotal")), 0);
    EXPECT_TRUE(till.pty.takeOutput().isEmpty());
}

TEST_F(SettlementTest, CancelledPadWritesNothing)
{
    bookOrder();
    padPays(std::nullopt);
    settlement.PayBar();
    EXPECT_EQ(rechnungen(), 0);
    EXPECT_EQ(offen(), 2);
    // The drawer opens before the pad, so it is open even after a cancel. Nothing was saved, and
    // the list is not reloaded.
    EXPECT_EQ(till.calls, (QStringList{"moveMousePointerAway", "OpenKassenLade", "showSelectedPosition"}));
    EXPECT_TRUE(ui.ui().messages.empty());
}

// On the file and on a server database.
using SettlementOn = OnBothBackends<SettlementTest>;
// Runs each TEST_P of SettlementOn twice, once per parameter value; the TEST_F tests stay on the
// plain fixture.
INSTANTIATE_TEST_SUITE_P(Backends, SettlementOn, ::testing::Bool(), vtr::test::BackendName);

TEST_P(SettlementOn, FailedWriteKeepsTheOrder)
{
    bookOrder();
    // Mode 3 would ask for the print target. A failed write must not get that far, and the mode
    // must still be 3 at the end.
    G().DruckModus = 3;
    padPays(QStringLiteral("20"));
    breakWriter();
    settlement.PayBar();
    mendWriter();
    EXPECT_EQ(rechnungen(), 0);
    EXPECT_EQ(offen(), 2);
    ASSERT_EQ(ui.ui().messages.size(), 2u); // the writer's error box, then the settlement's message
    EXPECT_EQ(ui.ui().messages[0].title, "Unerwarteter Fehler...");
    EXPECT_EQ(ui.ui().messages[1].text, "Beim Erstellen der Rechnung ist ein Fehler aufgetreten.");
    EXPECT_EQ(ui.ui().messages[1].title, "Systemmeldung...");
    EXPECT_EQ(ui.ui().messages[1].icon, vtr::ui::Icon::Information);
    // After the failed save only the list is reloaded: nothing is printed and the customer is not
    // reset.
    EXPECT_EQ(till.calls.mid(till.calls.indexOf("SaveRechnung")), (QStringList{"SaveRechnung", "LoadBestellungen"}));
    EXPECT_EQ(G().DruckModus, 3);
    EXPECT_EQ(G().ZahlungRecord.Betrag_Gegeben, money(20)); // the payment is still held
}

TEST_F(SettlementTest, ExactPaymentWithRoundingShowsTwoDecimalsAndWritesTheShownTotal)
{
    GlobalData &g = G();
    // Without the pad the amount given is taken as the total, so the change is 0.
    g.ShowWechselgeldDialog = false;
    g.RoundDecimal = true;
    g.DecimalStellen = 3;
    g.VKPreisFormat = QStringLiteral("###0.000");
    g.EnabledAutoClose = true;
    g.AbfrageLoginProOrder = true;
    // A till of its own, made after the settings above, so its display is created with
    // RoundDecimal on.
    TestTill rounding;
    Settlement s(rounding);
    addBestellung(maschine, "1001", "Kaffee", 1, 12.345);
    rounding.total = QStringLiteral("12,345");
    s.PayBar();
    EXPECT_EQ(rounding.pty.takeOutput(), AmountFrame("12,35"));
    // With RoundDecimal the line's amount has two decimals, as every
    // printout shows it: the total shown and written is 12,35.
    EXPECT_DOUBLE_EQ(rechnung("Betrag_Gesamt").toDouble(), 12.35);
    EXPECT_DOUBLE_EQ(rechnung("Betrag_Gegeben").toDouble(), 12.35);
    EXPECT_DOUBLE_EQ(rechnung("Betrag_Zurueck").toDouble(), 0);
    EXPECT_EQ(rechnung("ZahlArt").toString(), "BAR");
    // The close shows the amount first set (rounded, with the amounts' two
    // decimals) and asks for the cashier.
    EXPECT_TRUE(rounding.calls.contains("ChangeBenutzer"));
    // Here the half goes up, 12,345 to 12,35; the terminal test below gets 12,34 for the same
    // amount.
    EXPECT_TRUE(rounding.calls.contains("setShownTotal:12,35"));
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseTotal")), 0);
}

TEST_F(SettlementTest, PrintByDruckModus)
{
    struct Case {
        // Names the case in a failure; the other fields are the settings before the sale and what
        // they must lead to.
        const char *what;
        qint32 modus;
        bool direct;
        qint32 chosen; // in the print-target question; -1 not asked
        const char *printed; // call prefix, empty: nothing
    };
    const Case cases[] = {
        {"receipt printer", 1, false, -1, "Print_BON:"},
        {"direct receipt printer", 1, true, -1, "Print_BON_Direct:"},
        {"A4 form", 2, false, -1, "Print_Formular:"},
        {"no printout", 0, false, -1, ""},
        {"asked, receipt, direct", 3, true, 1, "Print_BON_Direct:"},
        {"asked, receipt", 3, false, 1, "Print_BON:"},
        {"asked, A4", 3, false, 2, "Print_Formular:"},
        {"asked, nothing", 3, true, 0, ""},
    };
    // Sixteen sales on one database. They take 32 coffees from a stock of 10, so the settlement
    // must not stop at an empty stock.
    for (bool card : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (card ? " (card)" : " (cash)"));
            bookOrder();
            till.calls.clear();
            G().DruckModus = c.modus;
            G().PrintDirectIO = c.direct;
            int asked = 0;
            // Stands in for the question to the cashier and answers as the real one must, by
            // changing DruckModus.
            setPrintTargetQuestion([&](QWidget *) {
                ++asked;
                G().DruckModus = c.chosen;
            });
            padPays(QStringLiteral("20"));
            // Meant for the box of the manual card payment; the cash rounds don't ask.
            ui.ui().answers = {Answer::OK};
            if (card)
                settlement.PayKarte(QStringLiteral("VISA"));
            else
                settlement.PayBar();
            const qint32 id = rechnung("RechnungID").toInt();
            // Exactly one question in mode 3 and none in the fixed modes.
            EXPECT_EQ(asked, c.chosen >= 0 ? 1 : 0);
            QStringList printed;
            for (const QString &call : till.calls)
                if (call.startsWith("Print_"))
                    printed << call;
            // An empty prefix means that no print call may appear at all. Otherwise there must be
            // exactly one, with the id of the new receipt; the A4 form adds its template and kind.
            if (*c.printed == 0)
                EXPECT_TRUE(printed.isEmpty()) << printed.join(',').toStdString();
            else
                EXPECT_EQ(printed, QStringList{QString::fromLatin1(c.printed) + QString::number(id)
                                               + (c.modus == 2 || c.chosen == 2 ? ":Quittung.pld:0" : "")});
            // In the asked cases the answer replaced the mode 3 for this sale only, so the next
            // sale asks again.
            EXPECT_EQ(G().DruckModus, c.modus);
            EXPECT_EQ(offen(), 0);
            if (card) {
                // The card payment changes the pointer while it works and has to put it back.
                EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
            }
        }
    }
}

TEST_F(SettlementTest, ManualCardPayment)
{
    bookOrder();
    // The expected message still shows €, so this setting must not reach its text.
    G().WaehrungsSymbol = QStringLiteral("EUR");
    ui.ui().answers = {Answer::OK};
    settlement.PayKarte(QStringLiteral("VISA"));
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    const auto &m = ui.ui().messages[0];
    EXPECT_EQ(m.title, "Kreditkartenbuchung...");
    EXPECT_EQ(m.buttons, vtr::ui::Buttons::OKCancel);
    EXPECT_EQ(m.icon, vtr::ui::Icon::Information);
    EXPECT_EQ(m.text, "OK, Zahlung erfolgt mit Kreditkarte!\r\n\r\nGesamtsumme: 12,50 €\r\n\r\nBuchen Sie diesen Betrag "
                      "jetzt über das Zahlungsverkehrsterminal. Warten Sie bis der Betrag gebucht wurde und bestätigen "
                      "Sie mit OK.");
    EXPECT_EQ(rechnung("ZahlArt").toString(), "KARTE");
    EXPECT_EQ(rechnung("KartenTyp").toString(), "VISA");
    // A card pays exactly the total, so there is no change and the drawer stays shut.
    EXPECT_DOUBLE_EQ(rechnung("Betrag_Gegeben").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(rechnung("Betrag_Zurueck").toDouble(), 0);
    EXPECT_FALSE(till.called("OpenKassenLade"));
    EXPECT_EQ(till.pty.takeOutput(), AmountFrame("12,50"));
    EXPECT_EQ(offen(), 0);

    // Cancelled: nothing written, the order list is not reloaded.
    bookOrder();
    till.calls.clear();
    ui.ui().answers = {Answer::Cancel};
    settlement.PayKarte(QStringLiteral("VISA"));
    // The one receipt is from the first payment. The cancelled one leaves its order open and makes
    // no logged call on the till.
    EXPECT_EQ(rechnungen(), 1);
    EXPECT_EQ(offen(), 2);
    EXPECT_TRUE(till.calls.isEmpty()) << till.calls.join(',').toStdString();
}

TEST_F(SettlementTest, TerminalChargesTheRoundedAmountAndWritesIt)
{
    G().DecimalStellen = 3;
    G().VKPreisFormat = QStringLiteral("###0.000");
    auto script = useTerminal();
    script->kartenName = QStringLiteral("girocard");
    // A half goes to the even cent: 12,345 is charged as 12,34 and 12,355 as 12,36. The third case
    // is even already and must stay as it is.
    const struct {
        const char *shown;
        double total;
        qint64 charged; // ten-thousandths
    } cases[] = {{"12,345", 12.345, 123400}, {"12,355", 12.355, 123600}, {"12,500", 12.5, 125000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        terminalCalls->clear();
        addBestellung(maschine, "1001", "Kaffee", 1, c.total);
        till.total = QString::fromLatin1(c.shown);
        settlement.PayKarte(QStringLiteral("VISA")); // ignored on the terminal
        // The amount is logged in ten-thousandths, 123400 for 12,34. The card name is read after
        // the charge, a step that can fail on its own.
        EXPECT_EQ(*terminalCalls, (QStringList{QStringLiteral("Bezahlen %1").arg(c.charged), "KartenName"}));
        // The receipt carries the charged amount and not the shown one, so that both agree to the
        // cent.
        EXPECT_EQ(Currency::fromDouble(rechnung("Betrag_Gesamt").toDouble()), Currency::fromRaw(c.charged));
        EXPECT_EQ(Currency::fromDouble(rechnung("Betrag_Gegeben").toDouble()), Currency::fromRaw(c.charged));
        EXPECT_EQ(rechnung("KartenTyp").toString(), "girocard");
        EXPECT_EQ(rechnung("ZahlArt").toString(), "KARTE");
    }
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_FALSE(till.called("OpenKassenLade"));
}

TEST_F(SettlementTest, RefusedTerminalPaymentReloadsWithoutAMessage)
{
    bookOrder();
    // The terminal answers that the payment failed; this is no error, so no box appears and no
    // charge is kept.
    useTerminal()->payOk = false;
    settlement.PayKarte(QString());
    EXPECT_EQ(rechnungen(), 0);
    EXPECT_EQ(offen(), 2);
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_EQ(till.calls.back(), "LoadBestellungen");
    EXPECT_FALSE(till.called("SaveRechnung"));
    EXPECT_FALSE(settlement.openCharge());
}

TEST_F(SettlementTest, TerminalErrorGoesToTheErrorBox)
{
    bookOrder();
    auto script = useTerminal();
    // The text names the call to fail in the form the log uses: 125000 is 12,50. It fails at the
    // charge itself, so nothing counts as charged.
    script->failIn = QStringLiteral("Bezahlen 125000");
    settlement.PayKarte(QString());
    EXPECT_EQ(rechnungen(), 0);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, "Unerwarteter Fehler...");
    EXPECT_FALSE(settlement.running());
    EXPECT_FALSE(settlement.openCharge());

    // Charged, but the card name could not be read: the charge is kept in
    // mind, so the next attempt asks first.
    script->failIn = QStringLiteral("KartenName");
    settlement.PayKarte(QString());
    EXPECT_EQ(rechnungen(), 0);
    EXPECT_EQ(ui.ui().messages.size(), 2u);
    EXPECT_TRUE(settlement.openCharge());
}

TEST_F(SettlementTest, ChargedButNotWrittenIsToldAndNotChargedAgainUnasked)
{
    bookOrder();
    useTerminal();
    // Broken before the payment, so the card is charged first and then the sale can't be written.
    breakWriter();
    settlement.PayKarte(QString());
    mendWriter();
    EXPECT_EQ(rechnungen(), 0);
    EXPECT_EQ(offen(), 2);
    // The writer's own error box comes first, then the settlement's message, which names the
    // amount already charged.
    ASSERT_EQ(ui.ui().messages.size(), 2u);
    EXPECT_TRUE(ui.ui().messages[1].text.startsWith("Beim Erstellen der Rechnung ist ein Fehler aufgetreten."));
    EXPECT_TRUE(ui.ui().messages[1].text.contains("Die Karte wurde bereits mit 12,50 € belastet."));
    ASSERT_TRUE(settlement.openCharge());
    EXPECT_EQ(terminalCalls->count("Bezahlen 125000"), 1);

    // The retry asks; Yes writes the sale with the earlier charge.
    ui.ui().messages.clear();
    ui.ui().answers = {Answer::Yes};
    settlement.PayKarte(QString());
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].buttons, vtr::ui::Buttons::YesNo);
    EXPECT_TRUE(ui.ui().messages[0].text.contains("12,50 €"));
    // Still one charge: the retry used the earlier one and only wrote the sale.
    EXPECT_EQ(terminalCalls->count("Bezahlen 125000"), 1);
    EXPECT_EQ(rechnungen(), 1);
    EXPECT_EQ(rechnung("KartenTyp").toString(), "girocard");
    EXPECT_EQ(offen(), 0);
    EXPECT_FALSE(settlement.openCharge());

    // A retry answered No charges anew.
    bookOrder();
    breakWriter();
    settlement.PayKarte(QString());
    mendWriter();
    ui.ui().answers = {Answer::No};
    settlement.PayKarte(QString());
    // One charge from the first sale, one from the attempt that failed to write, and one more
    // after the No.
    EXPECT_EQ(terminalCalls->count("Bezahlen 125000"), 3);
    EXPECT_EQ(rechnungen(), 2);

    // An order changed since the charge: asked whether to charge the new
    // amount; No leaves everything as it is.
    bookOrder();
    breakWriter();
    settlement.PayKarte(QString());
    mendWriter();
    // The order grows from 12,50 to 15,00, so the kept charge no longer covers it.
    addBestellung(maschine, "1001", "Kaffee", 1, 2.50);
    till.total = QStringLiteral("15,00");
    ui.ui().messages.clear();
    ui.ui().answers = {Answer::No};
    settlement.PayKarte(QString());
    EXPECT_TRUE(ui.ui().messages.at(0).text.contains("Soll die Karte jetzt mit 15,00 € belastet werden?"));
    // After the No neither the new amount is charged nor a receipt written; the three lines stay
    // open.
    EXPECT_EQ(terminalCalls->count("Bezahlen 150000"), 0);
    EXPECT_EQ(rechnungen(), 2);
    EXPECT_EQ(offen(), 3);
}

TEST_F(SettlementTest, AKeptChargeBelongsToItsOrderOnly)
{
    useTerminal();
    // Charged, not written; then the order is settled in cash: the charge
    // is done with, the next order's card payment charges without asking.
    bookOrder();
    breakWriter();
    settlement.PayKarte(QString());
    mendWriter();
    ASSERT_TRUE(settlement.openCharge());
    // Cash without the pad, so no dialog has to be answered here.
    G().ShowWechselgeldDialog = false;
    settlement.PayBar();
    EXPECT_FALSE(settlement.openCharge());

    // Charged, not written; then the order is voided (or parked) and
    // another one of the same amount is booked: never offered to it.
    bookOrder();
    breakWriter();
    settlement.PayKarte(QString());
    mendWriter();
    ASSERT_TRUE(settlement.openCharge());
    // Removes the order behind the settlement's back. openCharge() must notice that from the order
    // itself, as no payment runs in between.
    db().execute(QStringLiteral("DELETE FROM Bestellung"));
    EXPECT_FALSE(settlement.openCharge());
    // The same articles and the same 12,50: the amount alone must not be enough to match a kept
    // charge to an order.
    bookOrder();
    ui.ui().messages.clear();
    settlement.PayKarte(QString());
    EXPECT_TRUE(ui.ui().messages.empty()); // no question about an earlier charge
    // Two charges whose sale could not be written and one for the new order; of the two receipts
    // one is cash and one is card.
    EXPECT_EQ(terminalCalls->count("Bezahlen 125000"), 3);
    EXPECT_EQ(rechnungen(), 2);
}

TEST_F(SettlementTest, ASecondSettlementCannotStartWhileOneRuns)
{
    bookOrder();
    // Calls the settlement again from inside its own dialog. Both calls must return at once, and
    // the click then finishes the first payment.
    modal.on(QStringLiteral("frmKasseTotal"), [&](QDialog &d) {
        // A click on the total button and one on the card button that
        // arrive while the pad is open.
        settlement.PayBar();
        settlement.PayKarte(QStringLiteral("VISA"));
        static_cast<frmKasseTotal &>(d).cmdBar->click();
    });
    // The second moment to get in: the order is still open here, so a settlement that started
    // would find lines to settle.
    till.duringSave = [&] { settlement.PayBar(); };
    settlement.PayBar();
    // One pad and one save show that neither nested call got through, and no message means they
    // were dropped silently.
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseTotal")), 1);
    EXPECT_EQ(rechnungen(), 1);
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_EQ(till.calls.count("SaveRechnung"), 1);
    EXPECT_FALSE(settlement.running());

    // Free again afterwards.
    bookOrder();
    // The hook in duringSave is still set, so this card sale has to turn away a nested cash
    // payment as well.
    ui.ui().answers = {Answer::OK};
    settlement.PayKarte(QStringLiteral("VISA"));
    EXPECT_EQ(rechnungen(), 2);
}
