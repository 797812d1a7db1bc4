// Cash put into or taken out of the till: stored as a sale of one special
// position, printed by the chosen print target, the open order empty
// again afterwards.
#include "PrintingTillFixture.h"

#include "app/closing/frmKasseEinlage.h"
#include "app/till/window/CashSlip.h"
#include "app/till/window/Settlement.h"
#include "app/till/window/frmKasse.h"
#include "components/bars/VTRNTitleBar.h"
#include "platform/ui/ToolBar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The till with its cashier changes counted.
class CountingKasse : public frmKasse {
public:
    // The base method is not called, so a cashier change has no effect here beyond the count.
    void ChangeBenutzer() override { ++benutzerWechsel; }
    int benutzerWechsel = 0;
};

// A till that records what the slip asks of it.
class FakeTill : public SettlementTill {
public:
    QWidget *owner() override { return nullptr; }
    int positionCount() override { return positions; }
    QString shownTotal() override { return {}; }
    void setShownTotal(const QString &) override {}
    // Throws on purpose: a slip that asked for the customer display would end the test with this
    // exception.
    CustomerDisplay &display() override { throw std::logic_error("no display"); }
    void showSelectedPosition() override {}
    void OpenKassenLade() override { calls << "Lade"; }
    // Returns the number that the print calls must receive. With the default 42, a receipt shows
    // up in the calls as "BON 42", which proves that the saved id reached the printer.
    qint32 SaveRechnung() override
    {
        calls << "Save";
        return rechnungID;
    }
    void Print_BON(qint32 id) override { calls << QStringLiteral("BON %1").arg(id); }
    // Recorded under a name of its own, so a slip sent to the direct printer would differ from the
    // expected list instead of passing as a BON.
    void Print_BON_Direct(qint32 id) override { calls << QStringLiteral("Direct %1").arg(id); }
    void Print_Formular(qint32 id, const QString &vorlage, int art) override
    {
        calls << QStringLiteral("Formular %1 %2 %3").arg(id).arg(vorlage).arg(art);
    }
    void requeryOrder() override { calls << "Requery"; }
    void WriteKundenZeile() override { calls << "Kunde"; }
    void moveMousePointerAway() override { calls << "Maus"; }
    // Empties the order as a reload after the sale would: the position added by the insert
    // callback is gone again.
    void LoadBestellungen() override
    {
        positions = 0;
        calls << "Load";
    }
    void ChangeBenutzer() override { calls << "Benutzer"; }
    void FocusInput() override {}

    int positions = 0;
    qint32 rechnungID = 42;
    QStringList calls;
};

} // namespace

class CashSlipTest : public PrintingTillFixture<CountingKasse> {
protected:
    // The base set-up has to run first. The till is opened last, when the print settings are
    // already in place; mode 0 prints nothing, and tests that want paper raise it themselves.
    void SetUp() override
    {
        PrintingTillFixture::SetUp();
        GlobalData &g = G();
        g.Kopies = 1;
        g.DruckModus = 0;
        openTill();
    }
    void TearDown() override
    {
        // Handlers installed by a test can capture its local variables by reference. The empty one
        // replaces them before those variables could be used after their end.
        setPrintTargetQuestion({});
        PrintingTillFixture::TearDown();
    }

    // Only registers the entries; they are typed when the dialog opens later, hence the capture by
    // copy. The script stays in place, so one call serves several slips in the same test.
    void dialogEnters(const QString &betrag, const QString &satz = QStringLiteral("0"))
    {
        modal.on(QStringLiteral("frmKasseEinlage"), [=](QDialog &d) {
            auto &f = static_cast<frmKasseEinlage &>(d);
            f.txtBetrag->setText(betrag);
            f.cboSteuerSatz->setEditText(satz);
            f.cmdOK->click();
        });
    }
    void tool(const char *key) { kasse->mainToolBar_ToolClick({QStringLiteral("popFunction"), QString::fromLatin1(key), {}}); }
    // The walk-in customer has to be back in two places: the session record and the title above
    // the order, which also shows the discount as 0/100.
    void walkInExpected()
    {
        EXPECT_EQ(G().SitzungRecord.KundenID, 0);
        EXPECT_EQ(G().SitzungRecord.Name_1, "Standardkunde");
        EXPECT_EQ(kasse->Title_Bestellung->Caption(), " Standardkunde  -  Rabatt: 0/100");
    }
};

// Withdrawal and deposit are stored as a sale of their special position.
TEST_F(CashSlipTest, StoredAsSaleOfTheSpecialPosition)
{
    struct Case {
        const char *tool, *nummer, *zahlArt, *text;
        bool einlage;
    };
    for (const Case c : {Case{"FileEntnahme", "401-Entnahme", "ENTNAHME", "Entnahme", false},
                         Case{"FileEinlage", "401-Einlage", "EINLAGE", "Einlage", true}}) {
        SCOPED_TRACE(c.tool);
        // a customer chosen before and a card name of an earlier payment
        G().SitzungRecord.KundenID = 7;
        G().SitzungRecord.Name_1 = QStringLiteral("Meier");
        G().SitzungRecord.Rabatt = 10;
        G().ZahlungRecord.KartenTyp = QStringLiteral("VISA");
        // Starts as the opposite of the expected value. For the withdrawal it is true, and only
        // the script below can turn it to false, so a dialog that never opened fails the check
        // after the click.
        bool einlage = !c.einlage;
        modal.on(QStringLiteral("frmKasseEinlage"), [&](QDialog &d) {
            auto &f = static_cast<frmKasseEinlage &>(d);
            // Read while the dialog is open, so the direction must be set before the dialog is
            // shown, not after it is confirmed.
            einlage = G().EinlageRecord.IstEinlage;
            EXPECT_EQ(f.cboWarenGruppe->currentText(), c.text);
            EXPECT_EQ(f.txtName->text(), c.text);
            EXPECT_EQ(f.txtBetrag->text(), "0,00");
            f.txtBetrag->setText(QStringLiteral("50"));
            f.cboSteuerSatz->setEditText(QStringLiteral("0"));
            f.cmdOK->click();
        });
        // The second round already finds the sale of the first, so the test compares with the
        // count before the click rather than with 1.
        const int before = rechnungen();
        tool(c.tool);
        EXPECT_EQ(einlage, c.einlage);
        ASSERT_EQ(rechnungen(), before + 1);
        // The highest number comes first, which makes the first row the sale just written, in the
        // second round too.
        vtr::db::Recordset r = db().openRecordset(
            QStringLiteral("SELECT * FROM Rechnung ORDER BY RechnungID DESC"));
        const qint32 id = r.value(QStringLiteral("RechnungID")).toInt();
        EXPECT_EQ(r.text(QStringLiteral("ZahlArt")), c.zahlArt);
        EXPECT_EQ(r.currency(QStringLiteral("Betrag_Gesamt")), vtr::Currency::fromUnits(50));
        // A slip has no tendered money: amount given and change stay zero although the total is
        // 50.
        EXPECT_EQ(r.currency(QStringLiteral("Betrag_Gegeben")), vtr::Currency());
        EXPECT_EQ(r.currency(QStringLiteral("Betrag_Zurueck")), vtr::Currency());
        // Customer 7, chosen above, must not reach the sale. The session therefore goes back to
        // the walk-in customer before the sale is stored, not merely afterwards.
        EXPECT_EQ(r.value(QStringLiteral("KundenNummer")).toInt(), 0);
        EXPECT_EQ(r.text(QStringLiteral("Kunde")), "Standardkunde");
        EXPECT_EQ(r.text(QStringLiteral("KartenTyp")), "");
        vtr::db::Recordset d = db().openRecordset(QStringLiteral("SELECT * FROM RechnungsDetail WHERE RechnungID = ?"),
                                                  vtr::db::RecordsetType::Snapshot, {id});
        ASSERT_FALSE(d.eof());
        EXPECT_EQ(d.text(QStringLiteral("ArtikelNummer")), c.nummer);
        EXPECT_EQ(d.value(QStringLiteral("Buchungs_Menge")).toDouble(), 1);
        EXPECT_EQ(d.text(QStringLiteral("Einheit")), "x");
        EXPECT_EQ(d.currency(QStringLiteral("VKPreis_Brutto")), vtr::Currency::fromUnits(50));
        EXPECT_EQ(d.value(QStringLiteral("SteuerSatz")).toDouble(), 0);
        // Stepping past the first row must reach the end: the sale has exactly one detail row.
        d.moveNext();
        EXPECT_TRUE(d.eof());
        EXPECT_EQ(offen(), 0);
        EXPECT_EQ(kasse->lvwBestellung->topLevelItemCount(), 0);
        walkInExpected();
    }
    // print mode 0: nothing printed, no print-target question
    EXPECT_TRUE(recorder->jobs.empty());
    EXPECT_EQ(G().DruckModus, 0);
    EXPECT_EQ(kasse->benutzerWechsel, 0);
}

// Two ways to be turned away before the dialog opens: a switched-off withdrawal is ignored
// silently, while an open order is answered with a message.
TEST_F(CashSlipTest, SwitchOffAndOpenOrder)
{
    // The switch stays off for the rest of the test, and the deposit further down still gets as
    // far as the open-order message.
    G().Kassenentnahme = false;
    tool("FileEntnahme");
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseEinlage")), 0);
    EXPECT_TRUE(ui.ui().messages.empty());

    // a position in the order: refused, order and customer stay
    kasse->txtInput->setText(QStringLiteral("4006381333931"));
    kasse->cmdEnter_Click();
    ASSERT_EQ(kasse->lvwBestellung->topLevelItemCount(), 1);
    // Set after the article was entered. The name survives only if the refusal comes before the
    // customer is reset.
    G().SitzungRecord.Name_1 = QStringLiteral("Meier");
    tool("FileEinlage");
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseEinlage")), 0);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].text,
              "Diese Aktion ist nur möglich, wenn keine aktiven Buchungen vorhanden sind.");
    EXPECT_EQ(ui.ui().messages[0].title, "Systemmeldung...");
    EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Information);
    EXPECT_EQ(offen(), 1);
    EXPECT_EQ(G().SitzungRecord.Name_1, "Meier");
}

TEST_F(CashSlipTest, CancelledDialogOnlyResetsTheCustomer)
{
    G().SitzungRecord.KundenID = 7;
    G().SitzungRecord.Name_1 = QStringLiteral("Meier");
    // With the login per order switched on, a count of zero at the end shows that cancelling is
    // what prevents the cashier change.
    G().AbfrageLoginProOrder = true;
    modal.on(QStringLiteral("frmKasseEinlage"), [](QDialog &d) { static_cast<frmKasseEinlage &>(d).cmdCancel->click(); });
    tool("FileEinlage");
    EXPECT_EQ(rechnungen(), 0);
    EXPECT_EQ(offen(), 0);
    walkInExpected();
    EXPECT_EQ(kasse->benutzerWechsel, 0);
}

// The cashier change follows every confirmed slip, also a failed write;
// the failed write leaves nothing in the order.
TEST_F(CashSlipTest, FailedWriteClearsTheOrderAndChangesTheCashier)
{
    G().AbfrageLoginProOrder = true;
    dialogEnters(QStringLiteral("20"));
    tool("FileEinlage");
    EXPECT_EQ(kasse->benutzerWechsel, 1);

    // Without the detail table the sale cannot be written completely, which makes the second
    // deposit fail after its dialog was confirmed.
    db().execute(QStringLiteral("DROP TABLE RechnungsDetail"));
    tool("FileEinlage");
    EXPECT_EQ(kasse->benutzerWechsel, 2);
    // The one sale is the first deposit. The failed one must leave no Rechnung row, even though
    // only the table of its details is missing.
    EXPECT_EQ(rechnungen(), 1);
    ASSERT_FALSE(ui.ui().messages.empty());
    EXPECT_EQ(ui.ui().messages.back().text, "Beim Erstellen des Beleges ist ein Fehler aufgetreten.");
    EXPECT_EQ(offen(), 0);
    EXPECT_EQ(kasse->lvwBestellung->topLevelItemCount(), 0);
}

// The print target chosen by the cashier, the print mode restored.
TEST_F(CashSlipTest, PrintTargetByPrintMode)
{
    struct Case {
        qint32 modus;
        // The value the cashier's answer writes into DruckModus. Where it is empty the question
        // must not appear, because the handler reads it without a check.
        std::optional<qint32> chosen; // nothing: no question asked
        const char *printed;
    };
    // Third row as an example: mode 1 asks, the answer sets 2, the form Quittung.pld is printed
    // for sale 42, and the mode is 1 again afterwards. An answer of 0 prints nothing.
    const Case cases[] = {
        {0, std::nullopt, nullptr},
        {1, 1, "BON 42"},
        {1, 2, "Formular 42 Quittung.pld 0"},
        {2, 2, "Formular 42 Quittung.pld 0"},
        {3, 0, nullptr},
        {3, 1, "BON 42"},
    };
    G().PrintDirectIO = true; // the slip never goes to the direct receipt printer
    for (const Case &c : cases) {
        SCOPED_TRACE(c.modus);
        G().DruckModus = c.modus;
        int asked = 0;
        setPrintTargetQuestion([&](QWidget *) {
            ++asked;
            // The answer travels through the global print mode itself, so the booking has to
            // remember the old mode before asking and put it back after printing.
            G().DruckModus = *c.chosen;
        });
        FakeTill till;
        dialogEnters(QStringLiteral("12,5"), QStringLiteral("19"));
        // The callback takes the place of the insert into the order and raises the position count
        // from 0 to 1; LoadBestellungen sets it back to 0.
        BookCashSlip(CashSlip::Entnahme, till, [&] { ++till.positions; });
        EXPECT_EQ(asked, c.chosen ? 1 : 0);
        EXPECT_EQ(G().DruckModus, c.modus);
        // The whole list is compared, so order matters: the sale is saved before it is printed,
        // and the order is reloaded last. An opened drawer or a cashier change would add an entry
        // and fail.
        QStringList expected{"Kunde", "Save"};
        if (c.printed)
            expected << c.printed;
        expected << "Requery" << "Maus" << "Load";
        EXPECT_EQ(till.calls, expected);
        // The comma is the decimal sign in the dialog: "12,5" must arrive as 12.5 and not as 125.
        EXPECT_EQ(G().ZahlungRecord.Betrag_Gesamt, vtr::Currency::fromDouble(12.5));
        EXPECT_EQ(G().ArtikelRecord.SteuerSatz, vtr::Currency::fromUnits(19));
    }
}

// A receipt printed for a deposit through the till's receipt printer.
TEST_F(CashSlipTest, ReceiptOfADeposit)
{
    // Runs the till window down to the recorded print job, where the cases above stop at the calls
    // to a fake till.
    G().DruckModus = 1;
    setPrintTargetQuestion([](QWidget *) { G().DruckModus = 1; });
    dialogEnters(QStringLiteral("100"));
    tool("FileEinlage");
    ASSERT_EQ(recorder->jobs.size(), 1u);
    const QStringList t = recorder->jobs[0].document.texts();
    EXPECT_TRUE(t.contains(QStringLiteral("Einlage"))) << t.join('|').toStdString();
    EXPECT_EQ(G().DruckModus, 1);
}
