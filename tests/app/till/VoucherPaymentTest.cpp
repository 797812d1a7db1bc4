// Paying with a voucher's balance and paying a voucher out: the booked
// position, the payment of the rest, the voucher's new balance, every
// refusal, and that a voucher is never spent twice.
#include "SettlementDocumentsFixture.h"
#include "tests/support/ScriptedUi.h"

#include "app/till/window/VoucherPayment.h"
#include "app/till/window/frmKasse.h"
#include "platform/terminal/FakeTerminal.h"

#include <QLabel>
#include <QTreeWidget>

using vtr::Currency;
using vtr::ui::Answer;

namespace {

// Runs VoucherPayment against a recording till and a real shop database. A test puts rows into
// Bestellung and Gutscheine, queues the cashier's answers, calls payment() and then reads
// Rechnung, RechnungsDetail and the voucher's balance back from the tables. Voucher numbers are
// taken from inputAnswers and message boxes from answers, so both must be filled before the call
// that uses them.
class VoucherPaymentTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        // A skip in the base SetUp ends only that function, so this one has to stop by itself
        // before it touches the session and the database.
        if (IsSkipped())
            return;
        GlobalData &g = G();
        // order() writes its rows under this name, so the session has to carry the same one.
        g.SitzungRecord.Maschine = maschine;
        g.GutscheinEinloesen = true;
        g.GutscheinAuszahlung = true;
        g.ShowWechselgeldDialog = false;
        g.DruckModus = 0;
        // The one ordinary article of these tests; voucherLine() relies on its number.
        addArtikel("1001", "Kaffee", 2.50, 100, 0, true);
    }
    void TearDown() override
    {
        // A handler set by a test captures that test's locals by reference, so it must not stay
        // installed once the test is over.
        setPrintTargetQuestion({});
        TillFixture::TearDown();
    }
    double balance(qint32 id)
    {
        return db().scalar(QStringLiteral("SELECT Betrag FROM Gutscheine WHERE GutscheinID = ?"), {id}).toDouble();
    }
    // The total is turned into a quantity at 2.50, so 80 becomes 32 pieces in a single position.
    // That is why the tests expect a position count of 1 after an order of whatever size.
    void order(double total) { addBestellung(maschine, "1001", "Kaffee", total / 2.5, 2.50); }
    void answerNumber(const QString &number) { ui.ui().inputAnswers.push_back(number); }
    int rechnungen() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM Rechnung")).toInt(); }
    // Newest receipt first. The column name is pasted into the SQL because a name cannot be bound
    // as a parameter, so pass literals here.
    QVariant rechnung(const char *column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM Rechnung ORDER BY RechnungID DESC").arg(column));
    }
    // Finds the redemption or payout line as the one that is not article 1001. An order with other
    // articles, or a second voucher line in the table, would make the result ambiguous.
    QVariant voucherLine(const char *column)
    {
        return db().scalar(
            QStringLiteral("SELECT %1 FROM RechnungsDetail WHERE ArtikelNummer <> '1001'").arg(column));
    }
    // Compares whole messages, not parts of them, but at any place in the sequence; a later
    // message does not hide the one looked for.
    bool sawMessage(const QString &text)
    {
        return ui.ui().texts().contains(text);
    }
    // Each call builds a new object on the same till and settlement, so whatever blocks a second
    // settlement cannot rest in a single VoucherPayment. The two callbacks book the voucher's
    // position and take it out again by its id; they capture the fixture and must not outlive it.
    VoucherPayment payment()
    {
        return VoucherPayment(till, settlement, [this] { return till.insertBestellung(); },
                              [this](qint32 id) { till.removePosition(id); });
    }

    DocumentTestTill till;
    // Must stay below till: members are built in the order of declaration, and this one is built
    // from till.
    Settlement settlement{till};
};

// Expected after a redemption as well as after a payout has emptied the voucher.
const QString KeinGuthaben = QStringLiteral("Es befindet sich auf diesen Gutschein kein Guthaben mehr.");

} // namespace

// With four price decimals and RoundDecimal the balance left is an amount.
TEST_F(VoucherPaymentTest, FourPriceDecimalsNameTheBalanceWithTwo)
{
    G().DecimalStellen = 4;
    G().VKPreisFormat = QStringLiteral("###0.0000");
    G().RoundDecimal = true;
    order(25);
    const qint32 id = addVoucher(25);
    answerNumber(QString::number(id));
    ui.ui().answers = {Answer::Yes};
    payment().PayGutschein();
    ASSERT_EQ(rechnungen(), 1) << ui.ui().texts().join('\n').toStdString();
    // The order takes 25 of 25. The remaining zero has to read 0,00, although the price format set
    // above would give 0,0000.
    EXPECT_EQ(voucherLine("LangText").toString(),
              QStringLiteral("Erlös aus Gutschein Nr. %1\r\nAktuelles Guthaben: 0,00 €").arg(id));
}

// The smaller of order and balance is redeemed, here 30 of 50: the line is booked at -30, the
// receipt comes to 30 - 30 = 0 and the voucher keeps 20.
TEST_F(VoucherPaymentTest, BalanceLargerThanTheOrderPaysItAllAndKeepsTheRest)
{
    order(30);
    const qint32 id = addVoucher(50);
    answerNumber(QString::number(id));
    ui.ui().answers = {Answer::Yes}; // the rest (0,00) in cash

    payment().PayGutschein();

    ASSERT_EQ(rechnungen(), 1) << ui.ui().texts().join('\n').toStdString();
    // The question about the rest comes even when nothing is left to pay.
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, "Zahlart...");
    EXPECT_EQ(ui.ui().messages[0].text,
              "Möchten Sie die eventuell anfallende Differenz als Barzahlung verbuchen?\r\n\r\n"
              "Wählen Sie Nein, wenn diese per Kreditkarte verrechnet werden soll.");
    EXPECT_EQ(ui.ui().inputs.at(0).title, "Gutscheinnummer");
    EXPECT_EQ(ui.ui().inputs.at(0).prompt, "Bitte geben Sie die gewünschte Gutscheinnummer ein.");
    EXPECT_EQ(rechnung("ZahlArt").toString(), "BAR");
    EXPECT_DOUBLE_EQ(rechnung("Betrag_Gesamt").toDouble(), 0);
    EXPECT_DOUBLE_EQ(voucherLine("VKPreis_Brutto").toDouble(), -30);
    EXPECT_EQ(voucherLine("ArtikelName").toString(), "Gutscheinerlös Nr. " + QString::number(id));
    EXPECT_EQ(voucherLine("LangText").toString(), QStringLiteral("Erlös aus Gutschein Nr. %1\r\nAktuelles Guthaben: "
                                                                 "20,00 €").arg(id));
    EXPECT_DOUBLE_EQ(balance(id), 20);
    EXPECT_TRUE(till.called("OpenKassenLade"));
    EXPECT_EQ(till.positionCount(), 0);
    // After the sale the session is back on the standard customer; a payout, tested below, leaves
    // the customer as it was.
    EXPECT_EQ(G().SitzungRecord.Name_1, "Standardkunde");
}

TEST_F(VoucherPaymentTest, RestPaidByCardEmptiesTheVoucherWhichIsThenRefused)
{
    order(80);
    const qint32 id = addVoucher(50);
    answerNumber(QString::number(id));
    // The order matters: No declines cash for the rest, OK then confirms the card payment. The
    // rest is 80 - 50 = 30.
    ui.ui().answers = {Answer::No, Answer::OK}; // card, confirmed by hand

    payment().PayGutschein();

    ASSERT_EQ(rechnungen(), 1) << ui.ui().texts().join('\n').toStdString();
    EXPECT_EQ(rechnung("ZahlArt").toString(), "KARTE");
    EXPECT_EQ(rechnung("KartenTyp").toString(), "sonstige Kreditkarten");
    EXPECT_DOUBLE_EQ(rechnung("Betrag_Gesamt").toDouble(), 30);
    EXPECT_DOUBLE_EQ(voucherLine("VKPreis_Brutto").toDouble(), -50);
    EXPECT_DOUBLE_EQ(balance(id), 0);
    // With the rest paid by card the drawer stays shut, unlike the cash case above.
    EXPECT_FALSE(till.called("OpenKassenLade"));

    // A new order against the same voucher, now at zero. It must stay open and no second receipt
    // may appear.
    order(10);
    answerNumber(QString::number(id));
    payment().PayGutschein();
    EXPECT_EQ(ui.ui().messages.back().text, KeinGuthaben);
    EXPECT_EQ(rechnungen(), 1);
    EXPECT_EQ(till.positionCount(), 1);
}

TEST_F(VoucherPaymentTest, RefusalsBookNothing)
{
    const qint32 id = addVoucher(50);
    // Empty order.
    payment().PayGutschein();
    EXPECT_EQ(ui.ui().messages.back().text, "Sie müssen zuerst eine Position buchen bevor Sie den Betrag von "
                                            "einem Gutschein abbuchen können.");
    // No number was asked for, so the empty order is refused before the input box.
    EXPECT_TRUE(ui.ui().inputs.empty());

    order(10);
    // No number (letters, nothing, cancelled): no message at all.
    for (const std::optional<QString> &answer : {std::optional<QString>("abc"), std::optional<QString>(""),
                                                 std::optional<QString>()}) {
        // Drops the previous refusal, so that an empty list means this answer brought no message.
        ui.ui().messages.clear();
        ui.ui().inputAnswers = {answer};
        payment().PayGutschein();
        EXPECT_TRUE(ui.ui().messages.empty());
    }
    // A number no voucher has.
    answerNumber(QString::number(id + 11));
    payment().PayGutschein();
    EXPECT_EQ(ui.ui().messages.back().text,
              QStringLiteral("Der Gutschein mit der Nummer %1 konnte nicht gefunden werden.").arg(id + 11));
    EXPECT_EQ(ui.ui().messages.back().title, "Systemmeldung...");
    // Switched off: not even the question.
    G().GutscheinEinloesen = false;
    // Earlier steps have already asked for numbers, so the count is compared instead of expecting
    // an empty list.
    const size_t inputs = ui.ui().inputs.size();
    payment().PayGutschein();
    EXPECT_EQ(ui.ui().inputs.size(), inputs);

    EXPECT_EQ(till.positionCount(), 1);
    EXPECT_EQ(rechnungen(), 0);
    EXPECT_DOUBLE_EQ(balance(id), 50);
}

TEST_F(VoucherPaymentTest, CancelledCardUndoesTheRedemption)
{
    order(80);
    const qint32 id = addVoucher(50);
    answerNumber(QString::number(id));
    ui.ui().answers = {Answer::No, Answer::Cancel};

    payment().PayGutschein();

    // The redemption was already booked when the card was cancelled. Its -50 has to leave the
    // order again, which brings the shown total back to 80,00.
    EXPECT_TRUE(till.called("removeCurrentPosition"));
    EXPECT_EQ(till.positionCount(), 1);
    EXPECT_EQ(till.shownTotal(), "80,00");
    EXPECT_EQ(rechnungen(), 0);
    EXPECT_DOUBLE_EQ(balance(id), 50);
}

TEST_F(VoucherPaymentTest, VoucherSpentElsewhereBeforeTheRestIsPaidAsksNoPaymentAndWritesNothing)
{
    // Another till redeems the voucher after this one read it, before the
    // rest is paid: by hand (card, asked with OK/Cancel) and on the
    // terminal fake. No payment is asked, nothing is written or charged.
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "terminal" : "by hand");
        // Removes the order the first pass left open; otherwise the position count at the end
        // would be 2.
        db().execute(QStringLiteral("DELETE FROM Bestellung"));
        order(30);
        const qint32 id = addVoucher(50);
        answerNumber(QString::number(id));
        // Shared with the fake terminal, which logs its calls here, so the test can still read
        // them after the payment.
        auto calls = std::make_shared<QStringList>();
        G().ZVTEnabled = terminal;
        G().ZVTObjekt = terminal ? std::make_shared<vtr::terminal::FakeTerminal>(
                                       std::make_shared<vtr::terminal::FakeTerminal::Script>(), calls)
                                 : nullptr;
        // Cuts the balance to 5 after the voucher was read at 50, so the 30 to be redeemed are no
        // longer covered.
        till.beforeBooking = [&] {
            db().execute(QStringLiteral("UPDATE Gutscheine SET Betrag = 5 WHERE GutscheinID = ?"), {id});
        };
        ui.ui().messages.clear();
        // Queued although no question is expected: if the rest were asked for after all, these
        // answers would confirm the payment and the missing receipt would not be down to a cancel.
        ui.ui().answers = {Answer::No, Answer::OK};

        payment().PayGutschein();
        // The hook refers to this pass's id and must be gone before that variable is.
        till.beforeBooking = nullptr;

        EXPECT_EQ(rechnungen(), 0);
        // The other till's value stands; undoing the redemption must not write the old 50 back.
        EXPECT_DOUBLE_EQ(balance(id), 5);
        EXPECT_TRUE(sawMessage("Das Guthaben des Gutscheins wurde inzwischen an einer anderen Stelle verändert. "
                               "Bitte geben Sie die Gutscheinnummer erneut ein."));
        for (const auto &m : ui.ui().messages) // how to pay the rest is never asked
            EXPECT_NE(m.title, QStringLiteral("Zahlart..."));
        EXPECT_TRUE(calls->isEmpty()); // the terminal was never asked to charge
        EXPECT_EQ(till.positionCount(), 1);
    }
}

TEST_F(VoucherPaymentTest, NoOtherSettlementStartsWhileARedemptionRuns)
{
    order(30);
    const qint32 id = addVoucher(10);
    answerNumber(QString::number(id));
    // Clicks queued while the redemption asks how to pay the rest.
    ui.ui().onMessage = [&](const vtr::ui::ScriptedUi::Message &m) {
        // Limited to the payment question, so messages raised by the nested calls do not start
        // further ones.
        if (m.title == "Zahlart...") {
            settlement.PayBar();
            settlement.PayKarte(QStringLiteral("VISA"));
            payment().PayGutschein();
            payment().PayOutGutschein();
        }
    };
    ui.ui().answers = {Answer::Yes};
    payment().PayGutschein();
    EXPECT_EQ(rechnungen(), 1);
    // The coffee and one voucher line; a second redemption would add another.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM RechnungsDetail")).toInt(), 2);
    EXPECT_EQ(till.calls.count("SaveRechnung"), 1);
    EXPECT_DOUBLE_EQ(balance(id), 0);
}

// On the file and on a server database.
using VoucherPaymentOn = OnBothBackends<VoucherPaymentTest>;
INSTANTIATE_TEST_SUITE_P(Backends, VoucherPaymentOn, ::testing::Bool(), vtr::test::BackendName);

TEST_P(VoucherPaymentOn, FailedSaleGivesTheBalanceBackAndTakesTheRedemptionOut)
{
    order(30);
    const qint32 id = addVoucher(50);
    answerNumber(QString::number(id));
    // With this table away, writing the sale's positions fails. The receipt, the new balance and
    // the booked redemption must then all be undone.
    renameTable(QStringLiteral("RechnungsDetail"), QStringLiteral("RechnungsDetailWeg"));

    payment().PayGutschein();

    renameTable(QStringLiteral("RechnungsDetailWeg"), QStringLiteral("RechnungsDetail"));
    EXPECT_EQ(ui.ui().messages.back().text, "Beim Erstellen der Rechnung ist ein Fehler aufgetreten.");
    EXPECT_EQ(rechnungen(), 0);
    EXPECT_DOUBLE_EQ(balance(id), 50);
    EXPECT_EQ(till.positionCount(), 1);
}

TEST_F(VoucherPaymentTest, ARedemptionOrPayoutWhosePositionIsNotBookedChangesNothing)
{
    for (const bool payout : {false, true}) {
        SCOPED_TRACE(payout ? "payout" : "redemption");
        db().execute(QStringLiteral("DELETE FROM Bestellung"));
        // A redemption needs an open order, while a payout is refused on one.
        if (!payout)
            order(30);
        const qint32 id = addVoucher(20);
        answerNumber(QString::number(id));
        till.failBooking = true;
        // Forgets the calls of the first pass, so the checks below see this one alone.
        till.calls.clear();
        if (payout)
            payment().PayOutGutschein();
        else
            payment().PayGutschein();
        till.failBooking = false;
        EXPECT_DOUBLE_EQ(balance(id), 20);
        EXPECT_EQ(rechnungen(), 0);
        EXPECT_FALSE(till.called("OpenKassenLade"));
        EXPECT_FALSE(till.called("SaveRechnung"));
        EXPECT_EQ(till.positionCount(), payout ? 0 : 1);
    }
}

TEST_F(VoucherPaymentTest, AVoucherSoldInAnOpenOrderCannotBeRedeemedBeforeItsSaleIsWritten)
{
    // Sold at another till, not yet paid there.
    const qint32 id = addVoucher(25);
    // SNNummer holds the voucher's number, which ties this unpaid sale to the voucher.
    db().execute(QStringLiteral("INSERT INTO Bestellung (Maschine, ArtikelNummer, ArtikelName, Buchungs_Menge, Menge, "
                                "VKPreis, VKPreis_Rabatt, SteuerSatz, SNNummer) "
                                "VALUES ('ANDERE', '401-Gutschein', 'Gutschein', 1, 1, 25, 25, 0, ?)"),
                 {QString::number(id)});
    order(30);
    answerNumber(QString::number(id));
    payment().PayGutschein();
    EXPECT_EQ(rechnungen(), 0);
    EXPECT_DOUBLE_EQ(balance(id), 25);
    // The other till's row lies in the same table but does not count as a position of this order.
    EXPECT_EQ(till.positionCount(), 1);
    EXPECT_TRUE(sawMessage(QStringLiteral("Der Gutschein mit der Nummer %1 ist noch nicht bezahlt. Er kann erst "
                                          "eingelöst werden, wenn der Verkauf abgerechnet ist.")
                               .arg(id)));

    // Once that sale is written, it is redeemed.
    db().execute(QStringLiteral("DELETE FROM Bestellung WHERE Maschine = 'ANDERE'"));
    // The refused attempt used up the first number, so it is queued again. This time 25 of the 30
    // come from the voucher and 5 are paid in cash.
    answerNumber(QString::number(id));
    ui.ui().answers = {Answer::Yes};
    payment().PayGutschein();
    EXPECT_EQ(rechnungen(), 1);
    EXPECT_DOUBLE_EQ(balance(id), 0);
}

TEST_F(VoucherPaymentTest, PrintTargetIsAskedWhateverTheModeAndTheModeComesBack)
{
    order(30);
    const qint32 id = addVoucher(50);
    answerNumber(QString::number(id));
    G().DruckModus = 1;
    int asked = 0;
    // Stands in for the cashier choosing another target: mode 2 may apply to this one receipt, and
    // the 1 set before must be back afterwards.
    setPrintTargetQuestion([&](QWidget *) {
        ++asked;
        G().DruckModus = 2;
    });

    payment().PayGutschein();

    EXPECT_EQ(asked, 1);
    const qint32 rechnungId = rechnung("RechnungID").toInt();
    EXPECT_TRUE(till.calls.contains(QStringLiteral("Print_Formular:%1:Quittung.pld:0").arg(rechnungId)));
    EXPECT_EQ(G().DruckModus, 1);
}

TEST_F(VoucherPaymentTest, PayoutWritesAWithdrawalAndEmptiesTheVoucher)
{
    const qint32 id = addVoucher(20);
    // Values left over from earlier work: the customer has to survive the payout, while the card
    // type must not reach its receipt.
    G().SitzungRecord.KundenID = 7;
    G().SitzungRecord.Name_1 = QStringLiteral("Hans Beispiel");
    G().ZahlungRecord.KartenTyp = QStringLiteral("VISA");
    answerNumber(QString::number(id));

    payment().PayOutGutschein();

    ASSERT_EQ(rechnungen(), 1) << ui.ui().texts().join('\n').toStdString();
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_EQ(rechnung("ZahlArt").toString(), "ENTNAHME");
    EXPECT_EQ(rechnung("KartenTyp").toString(), "");
    // The amount is positive although money leaves the drawer; the payment type ENTNAHME marks the
    // direction. The payout line is likewise +20, where a redemption is booked negative.
    EXPECT_DOUBLE_EQ(rechnung("Betrag_Gesamt").toDouble(), 20);
    EXPECT_DOUBLE_EQ(rechnung("Betrag_Gegeben").toDouble(), 0);
    EXPECT_DOUBLE_EQ(rechnung("Betrag_Zurueck").toDouble(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM RechnungsDetail")).toInt(), 1);
    EXPECT_EQ(voucherLine("ArtikelNummer").toString(), "401-Entnahme");
    EXPECT_EQ(voucherLine("ArtikelName").toString(), "Gutscheinauszahlung");
    EXPECT_DOUBLE_EQ(voucherLine("VKPreis_Brutto").toDouble(), 20);
    EXPECT_DOUBLE_EQ(balance(id), 0);
    EXPECT_TRUE(till.called("OpenKassenLade"));
    EXPECT_EQ(till.positionCount(), 0);
    EXPECT_EQ(G().SitzungRecord.KundenID, 7);

    answerNumber(QString::number(id));
    payment().PayOutGutschein();
    EXPECT_EQ(ui.ui().messages.back().text, KeinGuthaben);
    EXPECT_EQ(rechnungen(), 1);
}

TEST_F(VoucherPaymentTest, PayoutRefusedOnAnOpenOrder)
{
    const qint32 id = addVoucher(20);
    order(10);

    payment().PayOutGutschein();

    // Refused before the number is asked for, as the empty input list shows.
    EXPECT_EQ(ui.ui().messages.back().text,
              "Sie müssen zuerst die Positionen abrechnen, bevor Sie den Gutschein einlösen können.");
    EXPECT_TRUE(ui.ui().inputs.empty());
    EXPECT_DOUBLE_EQ(balance(id), 20);
}

TEST_P(VoucherPaymentOn, FailedPayoutKeepsTheBalanceAndTheDrawerShut)
{
    const qint32 id = addVoucher(20);
    answerNumber(QString::number(id));
    renameTable(QStringLiteral("RechnungsDetail"), QStringLiteral("RechnungsDetailWeg"));

    payment().PayOutGutschein();

    renameTable(QStringLiteral("RechnungsDetailWeg"), QStringLiteral("RechnungsDetail"));
    EXPECT_EQ(ui.ui().messages.back().text, "Beim Erstellen des Beleges ist ein Fehler aufgetreten.");
    // The drawer may open only once the withdrawal is written, or cash could be taken out without
    // a receipt.
    EXPECT_FALSE(till.called("OpenKassenLade"));
    EXPECT_DOUBLE_EQ(balance(id), 20);
    EXPECT_EQ(till.positionCount(), 0);
}

// Through the till window itself: the redemption position is booked into the
// window's order and a cancelled card payment takes exactly it out again;
// a confirmed one writes the sale and empties the window.
TEST_F(VoucherPaymentTest, TillWindowBooksAndUndoesTheRedemption)
{
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    ArtikelRecordType &a = G().ArtikelRecord;
    a = ArtikelRecordType();
    a.Nummer = QStringLiteral("1001");
    a.Name = QStringLiteral("Kaffee");
    // 4 pieces at 2.50 give the 10,00 expected in the window. All three prices are equal, so the
    // total does not depend on which one is used.
    a.Buchungs_Menge = 4;
    a.Menge = 1;
    a.Einheit = QStringLiteral("Stk");
    a.VKPreis = a.VKPreis2 = a.VKPreis3 = Currency::fromDouble(2.5);
    a.SteuerSatz = Currency::fromUnits(19);
    kasse.InsertBestellung();
    ASSERT_EQ(kasse.lblGesamt->text(), "10,00");
    const qint32 id = addVoucher(4);

    answerNumber(QString::number(id));
    ui.ui().answers = {Answer::No, Answer::Cancel};
    kasse.PayGutschein();
    EXPECT_EQ(kasse.lvwBestellung->topLevelItemCount(), 1);
    EXPECT_EQ(kasse.lblGesamt->text(), "10,00");
    // One row is left in the window, and this shows it is the coffee and not the redemption.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT ArtikelNummer FROM Bestellung")).toString(), "1001");
    EXPECT_DOUBLE_EQ(balance(id), 4);

    // The same voucher again in the same window: the cancelled attempt must not have blocked it.
    // The receipt comes to 10 - 4 = 6.
    answerNumber(QString::number(id));
    ui.ui().answers = {Answer::No, Answer::OK};
    kasse.PayGutschein();
    EXPECT_EQ(kasse.lvwBestellung->topLevelItemCount(), 0);
    EXPECT_DOUBLE_EQ(rechnung("Betrag_Gesamt").toDouble(), 6);
    EXPECT_DOUBLE_EQ(balance(id), 0);
}
