/*
 * Drives the payment pad by keys, clicks and timer ticks and checks what it shows and what it
 * leaves in G().ZahlungRecord. Each run begins with pay(), which resets the record and sets the
 * total; openPad then runs the checks inside the open pad, and the record is read after it has
 * closed. A payment counts as made only when Bezahlt is 1. The take-away tests add a small
 * database, because that key also changes tax rates in the open order. Messages pile up in the
 * scripted UI, so tests with several runs clear them in between.
 */
#include "PadFixture.h"

#include "app/till/dialogs/frmKasseTotal.h"
#include "components/wizard/WizardPane.h"
#include "platform/db/Database.h"
#include "tests/support/TestSupport.h"

#include <QClipboard>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace padtest;
using vtr::Currency;
using vtr::ui::Answer;
using vtr::ui::Buttons;
using vtr::ui::Icon;

namespace {

const QString kShort = QStringLiteral("FEHLER: Der gegebene Betrag kann nicht kleiner sein als die Rechnungssumme.");
const QString kNoRight = QStringLiteral("Sie sind nicht berechtigt, diese Aktion abzubrechen.");

} // namespace

class PaymentPad : public PadFixture {
protected:
    // What the cash settlement puts into the record before it opens the pad.
    void pay(double total)
    {
        // A reference into the global record, which is where the pad reads the total and writes
        // its result.
        ZahlungRecordType &z = G().ZahlungRecord;
        // Clears Bezahlt and both amounts, so nothing from an earlier case can pass for the result
        // of the current one.
        z = {};
        z.Betrag_Gesamt = money(total);
        // Old values that no payment here produces: the tests can tell that the pad really wrote
        // "BAR" and emptied the card type.
        z.ZahlArt = QStringLiteral("alt");
        z.KartenTyp = QStringLiteral("alt");
    }
};

TEST_F(PaymentPad, AmountGivenChangeAndConfirmation)
{
    struct Case {
        const char *what;
        double total;
        const char *typed; // over the selected amount; "\b" deletes
        const char *given; // the field before Enter
        const char *back;  // the change shown before Enter
        bool paid;
        double gegeben, zurueck;
    };
    // Change is given minus total: 20 - 12,50 = 7,50, and for the total -5 it is 0 + 5 = 5,00. An
    // emptied field or a misplaced comma brings back the amount to pay, so "1,2," ends at 12,50
    // and Enter pays exactly.
    const Case cases[] = {
        {"exact amount on opening", 12.5, "", "12,50", "0,00", true, 12.5, 0},
        {"20 for 12,50", 12.5, "20", "20", "7,50", true, 20, 7.5},
        {"typed exactly", 12.5, "12,5", "12,5", "0,00", true, 12.5, 0},
        {"decimal point typed", 12.5, "13.2", "13,2", "0,70", true, 13.2, 0.7},
        {"negative total starts at 0", -5, "", "0,00", "5,00", true, 0, 5},
        {"minus is no key of this pad", 12.5, "-20", "20", "7,50", true, 20, 7.5},
        {"whole amount deleted", 12.5, "\b", "12,50", "0,00", true, 12.5, 0},
        {"second comma typed", 12.5, "1,2,", "12,50", "0,00", true, 12.5, 0},
        {"lone comma", 12.5, ",", "12,50", "0,00", true, 12.5, 0},
    };
    for (const Case &c : cases) {
        pay(c.total);
        QString given, back;
        bool selected = false;
        openPad<frmKasseTotal>([&](frmKasseTotal &p) {
            // The amount is selected on opening, which is why the first typed digit replaces it
            // and does not extend it.
            EXPECT_TRUE(wholeTextSelected(p.txtGegeben)) << c.what;
            type(p.txtGegeben, QString::fromUtf8(c.typed));
            // Copied out before Enter, since Enter closes the pad and its fields no longer exist
            // once openPad returns.
            given = p.txtGegeben->text();
            back = p.txtBack->text();
            selected = wholeTextSelected(p.txtGegeben);
            enter(p.txtGegeben);
        });
        EXPECT_EQ(given, QString::fromUtf8(c.given)) << c.what;
        EXPECT_EQ(back, QString::fromUtf8(c.back)) << c.what;
        // Picks the two cases with a misplaced comma, "1,2," and ",". The case "12,5" contains a
        // comma too, but its field reads 12,5 and so is left out.
        if (QString::fromUtf8(c.typed).contains(QLatin1Char(',')) && given == "12,50") {
            EXPECT_TRUE(selected) << c.what; // reset to the amount to pay, selected
        }
        const ZahlungRecordType &z = G().ZahlungRecord;
        EXPECT_EQ(z.Bezahlt, c.paid ? 1 : 0) << c.what;
        EXPECT_EQ(z.Betrag_Gegeben, money(c.gegeben)) << c.what;
        EXPECT_EQ(z.Betrag_Zurueck, money(c.zurueck)) << c.what;
        EXPECT_EQ(z.ZahlArt, "BAR") << c.what;
        EXPECT_EQ(z.KartenTyp, "") << c.what;
        EXPECT_TRUE(messages().isEmpty()) << c.what;
    }
}

TEST_F(PaymentPad, ShortAmountIsRefusedAndTheTotalEnteredAgain)
{
    pay(12.5);
    bool open = false;
    openPad<frmKasseTotal>(
        [&](frmKasseTotal &p) {
            EXPECT_EQ(p.txtSumme->text(), "12,50");
            type(p.txtGegeben, "10");
            // 10 - 12,50: a short amount shows as negative change while typing, and is refused
            // only on Enter.
            EXPECT_EQ(p.txtBack->text(), "-2,50");
            enter(p.txtGegeben);
            // After the refusal the cashier can type the next amount at once: the total is back,
            // selected, and the field has the focus.
            EXPECT_EQ(p.txtGegeben->text(), "12,50");
            EXPECT_TRUE(wholeTextSelected(p.txtGegeben));
            EXPECT_EQ(p.focusWidget(), p.txtGegeben);
        },
        &open);
    EXPECT_TRUE(open);
    EXPECT_EQ(G().ZahlungRecord.Bezahlt, 0);
    // Still zero, as pay() left it: a refused amount is not written to the record.
    EXPECT_EQ(G().ZahlungRecord.Betrag_Gegeben, Currency());
    ASSERT_EQ(messages(), QStringList{kShort});
    EXPECT_EQ(ui.ui().messages[0].title, "Systemmeldung...");
    EXPECT_EQ(ui.ui().messages[0].icon, Icon::Critical);
    EXPECT_EQ(ui.ui().messages[0].buttons, Buttons::OK);
}

TEST_F(PaymentPad, AScannedNumberInGegebenIsRefusedNamingTheLimit)
{
    const struct {
        const char *typed;
        // 999999,99 is the largest amount taken; 1000000 has seven digits before the comma and is
        // refused just like the thirteen digits of a scanned article number.
        bool paid;
    } cases[] = {{"4006381333931", false}, {"1000000", false}, {"999999,99", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        pay(12.5);
        ui.ui().messages.clear();
        openPad<frmKasseTotal>([&](frmKasseTotal &p) {
            type(p.txtGegeben, QString::fromUtf8(c.typed));
            enter(p.txtGegeben); // a scanner ends with Enter
            if (!c.paid) {
                // The digits are gone again, so a following Enter cannot book them.
                EXPECT_EQ(p.txtGegeben->text(), "12,50");
                EXPECT_TRUE(wholeTextSelected(p.txtGegeben));
            }
        });
        EXPECT_EQ(G().ZahlungRecord.Bezahlt, c.paid ? 1 : 0);
        if (c.paid) {
            EXPECT_TRUE(messages().isEmpty());
        } else {
            ASSERT_EQ(messages(), QStringList{QStringLiteral("FEHLER: Der gegebene Betrag darf höchstens 6 Stellen "
                                                             "vor dem Komma haben (höchstens 999999,99).")});
            // Nothing of the scanned number reaches the record.
            EXPECT_EQ(G().ZahlungRecord.Betrag_Gegeben, Currency());
        }
    }
}

TEST_F(PaymentPad, KeysTypeIntoTheFieldAndClearShowsTheTotal)
{
    // A negative total separates two starting values: the field opens with 0,00, while the clear
    // key puts in the total itself.
    pay(-3.2);
    openPad<frmKasseTotal>([&](frmKasseTotal &p) {
        EXPECT_EQ(p.txtGegeben->text(), "0,00");
        EXPECT_EQ(p.txtBack->text(), "3,20");
        QTest::mouseClick(p.cmdNumber[5], Qt::LeftButton); // replaces the selection
        QTest::mouseClick(p.cmdDecimal, Qt::LeftButton);
        QTest::mouseClick(p.cmdNumber[5], Qt::LeftButton);
        QTest::mouseClick(p.cmdDecimal, Qt::LeftButton); // a second comma: nothing
        EXPECT_EQ(p.txtGegeben->text(), "5,5");
        // 5,50 - (-3,20) = 8,70.
        EXPECT_EQ(p.txtBack->text(), "8,70");
        // Pasting is no way past the key filter.
        QApplication::clipboard()->setText("abc");
        QTest::keyClick(p.txtGegeben, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(p.txtGegeben->text(), "5,5");
        // Clicking the pad's keys leaves the focus in the field, so keyboard and mouse input can
        // be mixed.
        EXPECT_EQ(p.focusWidget(), p.txtGegeben);
        QTest::mouseClick(p.cmdClear, Qt::LeftButton); // the total, negative as it is
        EXPECT_EQ(p.txtGegeben->text(), "-3,20");
        EXPECT_EQ(p.txtBack->text(), "0,00");
        // This key confirms as Enter does. Given and total are both -3,20, so the amount is not
        // short and the change is 0.
        QTest::mouseClick(p.cmdBar, Qt::LeftButton);
    });
    EXPECT_EQ(G().ZahlungRecord.Bezahlt, 1);
    EXPECT_EQ(G().ZahlungRecord.Betrag_Gegeben, money(-3.2));
    EXPECT_EQ(G().ZahlungRecord.Betrag_Zurueck, Currency());
}

TEST_F(PaymentPad, EscapeNeedsTheClosingRight)
{
    pay(12.5);
    G().SitzungRecord.R_KassenAbschluss = false;
    bool open = false;
    openPad<frmKasseTotal>(
        [&](frmKasseTotal &p) {
            // Two ways for the key to arrive, in the field and at the window. Each has to ask for
            // the right, hence two equal notices.
            escape(p.txtGegeben);
            QTest::keyClick(&p, Qt::Key_Escape); // also when the window itself gets the key
        },
        &open);
    EXPECT_TRUE(open);
    EXPECT_EQ(messages(), (QStringList{kNoRight, kNoRight}));
    EXPECT_EQ(ui.ui().messages[0].icon, Icon::Information);
    EXPECT_EQ(ui.ui().messages[0].title, "Systemmeldung...");

    ui.ui().messages.clear();
    G().SitzungRecord.R_KassenAbschluss = true;
    // Set beforehand, so the 0 checked below can only come from cancelling.
    G().ZahlungRecord.Bezahlt = 1;
    const int result = openPad<frmKasseTotal>([&](frmKasseTotal &p) { escape(p.txtGegeben); }, &open);
    EXPECT_FALSE(open);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(G().ZahlungRecord.Bezahlt, 0);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PaymentPad, AutoConfirmFiresOnceAfterFiveSeconds)
{
    // Off: the timer never runs.
    pay(12.5);
    bool open = false;
    openPad<frmKasseTotal>([&](frmKasseTotal &p) { EXPECT_FALSE(p.mainTimer->isActive()); }, &open);

    // On, no key pressed: the sale is paid exactly.
    G().EnabledAutoClose = true;
    pay(12.5);
    openPad<frmKasseTotal>(
        [&](frmKasseTotal &p) {
            ASSERT_TRUE(p.mainTimer->isActive());
            EXPECT_EQ(p.mainTimer->interval(), 5000);
            // The tick is sent by hand, so the test does not wait five seconds. The empty braces
            // fill the private argument of the timer's signal.
            emit p.mainTimer->timeout({});
        },
        &open);
    EXPECT_FALSE(open);
    EXPECT_EQ(G().ZahlungRecord.Bezahlt, 1);
    // No key was pressed, so the preset total counts as given and the change is 0.
    EXPECT_EQ(G().ZahlungRecord.Betrag_Gegeben, money(12.5));
    EXPECT_EQ(G().ZahlungRecord.Betrag_Zurueck, Currency());

    // A short amount typed before it fires: the stop message, once.
    pay(12.5);
    openPad<frmKasseTotal>(
        [&](frmKasseTotal &p) {
            type(p.txtGegeben, "5");
            emit p.mainTimer->timeout({});
            // The timer has to stop before a further tick: the refusal has put 12,50 back into the
            // field, and a second confirmation would settle the sale without the cashier.
            EXPECT_FALSE(p.mainTimer->isActive());
            EXPECT_EQ(p.txtGegeben->text(), "12,50");
            emit p.mainTimer->timeout({}); // a late tick of the stopped timer does nothing
        },
        &open);
    EXPECT_TRUE(open);
    EXPECT_EQ(G().ZahlungRecord.Bezahlt, 0);
    EXPECT_EQ(messages(), QStringList{kShort});
}

TEST_F(PaymentPad, TakeAwayKeyOnlyWithTheSetting)
{
    pay(12.5);
    openPad<frmKasseTotal>([&](frmKasseTotal &p) {
        // isHidden asks for the key's own state and does not depend on whether the window is
        // shown.
        EXPECT_TRUE(p.cmdAHVerkauf->isHidden());
        EXPECT_EQ(p.cmdAHVerkauf->text(), "Ausser Haus");
        // Without the take-away key, the confirming key takes up the whole column and is more than
        // three ordinary keys high.
        EXPECT_GT(p.cmdBar->height(), 3 * p.cmdClear->height());
    });
    G().AHVerkaufAktiv = true;
    openPad<frmKasseTotal>([&](frmKasseTotal &p) {
        EXPECT_FALSE(p.cmdAHVerkauf->isHidden());
        // Both share the Enter key's column, Enter above.
        EXPECT_EQ(p.cmdAHVerkauf->x(), p.cmdBar->x());
        EXPECT_GT(p.cmdAHVerkauf->y(), p.cmdBar->y());
        // The two share the column's height in equal halves; 2 pixels are allowed for rounding.
        EXPECT_NEAR(p.cmdAHVerkauf->height(), p.cmdBar->height(), 2);
        EXPECT_EQ(p.wizPane->HeaderTitle(), "Total...");
        type(p.txtGegeben, "20");
        p.grab().save(vtr::test::reviewDir() + "/till_pad_total.png");
    });
}

// The take-away rate, against a database with this till's and another
// till's open order.
class TakeAway : public PaymentPad {
protected:
    void SetUp() override
    {
        // The base resets the global data, so the database and the setting can only be put in
        // afterwards.
        PaymentPad::SetUp();
        ASSERT_TRUE(dir.isValid());
        db = std::make_shared<vtr::db::Database>(vtr::db::Database::create(dir.filePath("VTRNTLRA.mdb")));
        // Only the columns that these tests fill and read are created. The table exists in the
        // database once appendTableDef is called.
        vtr::db::TableDef t = db->createTableDef("Bestellung");
        vtr::db::Field id("ID", vtr::db::FieldType::Long);
        // Gives the rows their ascending IDs, by which rates() sorts.
        id.setAttributes(vtr::db::FieldAttribute::AutoIncrement);
        t.appendField(id);
        t.appendField(vtr::db::Field("Maschine", vtr::db::FieldType::Text, 50));
        t.appendField(vtr::db::Field("ArtikelNummer", vtr::db::FieldType::Text, 50));
        t.appendField(vtr::db::Field("SteuerSatz", vtr::db::FieldType::Double));
        db->appendTableDef(t);
        // Two plain articles, a deposit and a voucher of this till, and one article of another
        // till; all start at 19.
        for (const auto &[maschine, nummer] : {std::pair{"KASSE1", "1001"}, {"KASSE1", "2002"},
                                               {"KASSE1", "400-Pfand"}, {"KASSE1", "401-Gutschein"},
                                               {"KASSE2", "1001"}})
            db->execute("INSERT INTO Bestellung (Maschine, ArtikelNummer, SteuerSatz) VALUES (?, ?, 19)",
                        {QString::fromUtf8(maschine), QString::fromUtf8(nummer)});
        // The pad reaches the order through the global pointer, so it works on the same database
        // as the tests.
        G().Datenbank = db;
        G().AHVerkaufAktiv = true;
    }
    void TearDown() override
    {
        // The database has two owners, and both let go here, before the temporary folder is
        // removed.
        G().Datenbank.reset();
        db.reset();
        PaymentPad::TearDown();
    }
    // "Maschine/ArtikelNummer=SteuerSatz" of every row, in booking order.
    QStringList rates()
    {
        QStringList out;
        for (auto rs = db->openRecordset("SELECT * FROM Bestellung ORDER BY ID"); !rs.eof(); rs.moveNext())
            out << rs.value("Maschine").toString() + "/" + rs.value("ArtikelNummer").toString() + "="
                       + QString::number(rs.value("SteuerSatz").toDouble());
        return out;
    }
    const QStringList fullRates{"KASSE1/1001=19", "KASSE1/2002=19", "KASSE1/400-Pfand=19",
                                "KASSE1/401-Gutschein=19", "KASSE2/1001=19"};

    QTemporaryDir dir;
    std::shared_ptr<vtr::db::Database> db;
};

TEST_F(TakeAway, ConfirmedPaymentMovesThisTillsArticlesToTheReducedRate)
{
    pay(12.5);
    // Starts as true, so the false below proves that the pad closed.
    bool open = true;
    openPad<frmKasseTotal>(
        [&](frmKasseTotal &p) {
            type(p.txtGegeben, "20");
            QTest::mouseClick(p.cmdAHVerkauf, Qt::LeftButton);
        },
        &open);
    EXPECT_FALSE(open);
    EXPECT_EQ(G().ZahlungRecord.Bezahlt, 1);
    EXPECT_EQ(G().ZahlungRecord.Betrag_Zurueck, money(7.5));
    // The rate 7 comes from HalberSteuerSatz. Deposit and voucher keep 19, and so does the other
    // till's row, although its article 1001 is also sold here.
    EXPECT_EQ(rates(), (QStringList{"KASSE1/1001=7", "KASSE1/2002=7", "KASSE1/400-Pfand=19",
                                    "KASSE1/401-Gutschein=19", "KASSE2/1001=19"}));
}

TEST_F(TakeAway, RefusedOrFailedPaymentLeavesTheRates)
{
    // Short amount: the stop message, no rate changed, the pad stays; a
    // cancel afterwards leaves the order as it was.
    pay(12.5);
    // Without this right the Escape at the end would be refused and the pad would stay open.
    G().SitzungRecord.R_KassenAbschluss = true;
    bool open = false;
    // `open` is only set once the whole drive has ended, after Escape, so the state right after
    // the refusal needs a flag of its own.
    bool openAfterRefusal = false;
    openPad<frmKasseTotal>(
        [&](frmKasseTotal &p) {
            type(p.txtGegeben, "10");
            QTest::mouseClick(p.cmdAHVerkauf, Qt::LeftButton);
            openAfterRefusal = p.isVisible();
            escape(p.txtGegeben);
        },
        &open);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_FALSE(open);
    EXPECT_EQ(G().ZahlungRecord.Bezahlt, 0);
    EXPECT_EQ(messages(), QStringList{kShort});
    // The amount is checked before any rate is touched; otherwise the cancelled order would be
    // left at 7.
    EXPECT_EQ(rates(), fullRates);

    // The update fails (the till's table is gone): no message, no payment.
    ui.ui().messages.clear();
    db->deleteTableDef("Bestellung");
    pay(12.5);
    // Nothing is typed, so the preset 12,50 would be enough to pay. The failed update alone keeps
    // Bezahlt at 0 and the pad open.
    openPad<frmKasseTotal>([&](frmKasseTotal &p) { QTest::mouseClick(p.cmdAHVerkauf, Qt::LeftButton); }, &open);
    EXPECT_TRUE(open);
    EXPECT_EQ(G().ZahlungRecord.Bezahlt, 0);
    EXPECT_TRUE(messages().isEmpty());
}
