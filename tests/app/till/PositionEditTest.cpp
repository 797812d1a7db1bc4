/*
 * Drives the till's order window through its position edits: discount, free price, long text and
 * credit note. A test books articles into the order through `book`, scripts the answers of the
 * modal pads beforehand, calls the window's method, then reads the result back twice, from the
 * `Bestellung` table and from the order list on screen. Pad handlers and question answers have to
 * be in place before the call, because the dialog runs inside it. Switches, rights, customer data
 * and price decimals live in the shared `G()` state, so tests change them there between calls.
 */
#include "TillFixture.h"

#include "app/till/window/PositionEdit.h"
#include "app/till/window/frmKasse.h"
#include "app/till/dialogs/frmKasseFreierPreis.h"
#include "app/till/dialogs/frmKasseGutschrift.h"
#include "app/till/dialogs/frmKasseLangText.h"
#include "app/till/dialogs/frmKasseRabatt.h"
#include "platform/db/Recordset.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using vtr::Currency;
using vtr::ui::Answer;

namespace {

Currency money(double v)
{
    return Currency::fromDouble(v);
}

// `rows()` fills this by position, so the member order has to match the order of the columns
// there. Swapping two members of the same type would still compile and quietly mix up the values.
struct Row {
    QString nummer, name, gruppe, einheit, langText, zusatz1, zusatz2;
    double anzahl = 0, menge = 0, steuer = 0;
    // `vk` is the list price (`VKPreis`) and `charged` the price after discount
    // (`VKPreis_Rabatt`). A discount moves `charged` alone, while a free price moves both.
    Currency vk, charged;
    bool isRabatt = true;
};

} // namespace

class PositionEditTest : public TillFixture {
protected:
    // Starts each test with the switches on and the discount right granted, so a test about a
    // refusal has to take one of them away itself. The base fixture is set up first, since the
    // lines after it write into the state it prepares.
    void SetUp() override
    {
        TillFixture::SetUp();
        allSwitches(true);
        G().SitzungRecord.R_Rabatt = true;
        G().VollerSteuerSatz = 19;
    }

    // The article is filled completely before `InsertBestellung` books it. The three prices are
    // equal, so the price group cannot change the outcome, and the texts "alt", "Z1" and "Z2" are
    // markers that later show whether a field was kept, replaced or wrongly carried over.
    void book(frmKasse &kasse, const QString &nummer, double vk, qint32 count = 1, bool rabatt = true)
    {
        ArtikelRecordType &a = tillArticle(nummer, count);
        a.VKPreis = a.VKPreis2 = a.VKPreis3 = money(vk);
        a.SteuerSatz = Currency::fromUnits(19);
        a.Rabatt = rabatt;
        a.LangText = QStringLiteral("alt");
        a.Zusatz1 = QStringLiteral("Z1");
        a.Zusatz2 = QStringLiteral("Z2");
        kasse.InsertBestellung();
    }

    // `line` counts from 0 and must exist, because `topLevelItem` returns null outside the list.
    // `ShowPositionInfo` is called directly, so the selection does not depend on a click being
    // simulated.
    static void select(frmKasse &kasse, int line)
    {
        QTreeWidgetItem *item = kasse.lvwBestellung->topLevelItem(line);
        kasse.lvwBestellung->setCurrentItem(item);
        kasse.ShowPositionInfo(item);
    }

    // Ordering by `ID` lets the tests use the index as booking order, and the filter on `Maschine`
    // keeps rows of another till out of those indexes.
    std::vector<Row> rows()
    {
        std::vector<Row> out;
        vtr::db::Recordset rs = db().openRecordset(
            QStringLiteral("SELECT * FROM Bestellung WHERE Maschine = ? ORDER BY ID"),
            vtr::db::RecordsetType::Snapshot, {maschine});
        for (; !rs.eof(); rs.moveNext())
            out.push_back({rs.text("ArtikelNummer"), rs.text("ArtikelName"), rs.text("WarenGruppe"),
                           rs.text("Einheit"), rs.text("LangText"), rs.text("Zusatz1"), rs.text("Zusatz2"),
                           rs.value("Buchungs_Menge").toDouble(), rs.value("Menge").toDouble(),
                           rs.value("SteuerSatz").toDouble(), rs.currency("VKPreis"),
                           rs.currency("VKPreis_Rabatt"), rs.value("IsRabatt").toBool()});
        return out;
    }

    // The discount pad answers with `percent` typed and confirmed.
    void rabattPad(const QString &percent)
    {
        // `percent` is captured by value because the handler runs after this function has
        // returned, when the pad opens.
        vtr::ui::setModalHandler(QStringLiteral("frmKasseRabatt"), [percent](QDialog &d) {
            auto &pad = static_cast<frmKasseRabatt &>(d);
            pad.txtInput->setText(percent);
            pad.cmdEnter->click();
        });
    }

    // `name` has to belong to the dialog type `Pad`, since the cast is unchecked. `shown` receives
    // the text the pad opened with, read before it is overwritten, and must stay alive until the
    // pad has run.
    template <class Pad>
    void amountPad(const QString &name, const QString &typed, QString *shown = nullptr)
    {
        vtr::ui::setModalHandler(name, [typed, shown](QDialog &d) {
            auto &pad = static_cast<Pad &>(d);
            if (shown)
                *shown = pad.txtInput->text();
            pad.txtInput->setText(typed);
            pad.cmdEnter->click();
        });
    }

    // Column 4 is the unit price and column 5 the line total, both as displayed text: three pieces
    // at "9,00" give "27,00".
    static QString line(const frmKasse &kasse, int i, int column)
    {
        return kasse.lvwBestellung->topLevelItem(i)->text(column);
    }
};

TEST_F(PositionEditTest, DiscountStartsFromTheListPriceEveryTime)
{
    // The price charged is rounded to the price decimals, so that the line
    // is its printed count times its printed price.
    struct Case {
        double vk;
        int percent;
        int decimals;
        double expected;
    };
    // The same price gives a different result by decimals: 3.33 less 15 % is 2.8305, kept with
    // four decimals and 2.83 with two. 0.10 less 5 % is 0.095 and rounds back up to 0.10. More
    // than 100 % is not capped, so 150 % of 10 ends at -5.
    for (const Case &c : {Case{10, 10, 2, 9}, Case{10, 20, 2, 8}, Case{10, 0, 2, 10}, Case{10, 100, 2, 0},
                          Case{10, 150, 2, -5}, Case{3.33, 15, 2, 2.83}, Case{0.99, 33, 2, 0.66},
                          Case{2.49, 5, 2, 2.37}, Case{0.10, 5, 2, 0.10}, Case{3.33, 15, 4, 2.8305},
                          Case{0.99, 33, 4, 0.6633}}) {
        G().DecimalStellen = c.decimals;
        EXPECT_EQ(DiscountedPosition(money(c.vk), 1, QString(), c.percent).VKPreis_Rabatt, money(c.expected))
            << c.vk << " " << c.percent << " " << c.decimals;
    }
    // A volume-priced position: its price per unit is lowered and its
    // quantity charged at that (0,350 kg at 19,90 less 10 %: 17,91 per kg).
    G().DecimalStellen = 2;
    // quantity charged at that (0,350 kg at 19,90 less 10 %: 17,91 per kg),
    // which the position keeps.
    const ChargedPrice lowered = DiscountedPosition(money(6.97), 0.35, QStringLiteral("1 kg=19,90"), 10);
    EXPECT_EQ(lowered.VKPreis_Rabatt, money(6.27));
    EXPECT_EQ(lowered.VKPreisEinheit, money(17.91));
    // With 0 % the piece price comes back unchanged: 0.35 × 19.90 is 6.965, rounded to 6.97.
    EXPECT_EQ(DiscountedPosition(money(6.97), 0.35, QStringLiteral("1 kg=19,90"), 0).VKPreis_Rabatt, money(6.97));
    // 0,055 kg at 19,90 less 10 %: 0,99 at 17,91 per kg, which no whole
    // percentage of the piece prices tells back.
    const ChargedPrice small = DiscountedPosition(money(1.09), 0.055, QStringLiteral("1 kg=19,90"), 10);
    // This case tells the two ways of calculating apart: 0.055 × 17.91 is 0.985, so 0.99, while 10
    // % off the piece price of 1.09 would give 0.98. With 0.35 kg both ways end at 6.27.
    EXPECT_EQ(small.VKPreis_Rabatt, money(0.99));
    EXPECT_EQ(small.VKPreisEinheit, money(17.91));
}

TEST_F(PositionEditTest, SwitchOffOrEmptyOrderDoesNothingAndTheRightIsTestedAfter)
{
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    // The right is taken away before the first call, so a rights test placed ahead of the
    // empty-order test would show up as a message.
    G().SitzungRecord.R_Rabatt = false;
    // An empty order: nothing, not even the rights message.
    kasse.SetRabatt();
    kasse.SetFreierPreis();
    kasse.EditLangText();
    EXPECT_TRUE(ui.ui().messages.empty());

    book(kasse, QStringLiteral("A1"), 10);
    allSwitches(false);
    kasse.SetRabatt();
    kasse.SetFreierPreis();
    kasse.EditLangText();
    kasse.BookGutschrift();
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseLangText")), 0);

    allSwitches(true);
    kasse.SetRabatt();
    kasse.SetFreierPreis();
    kasse.BookGutschrift();
    // The list was still empty before the switches came back on, so these are exactly the messages
    // of the three calls above, in call order.
    EXPECT_EQ(ui.ui().texts(),
              (QStringList{"Sie besitzen nicht die nötigen Rechte um diese Aktion auszuführen.",
                           "Sie besitzen nicht die nötigen Rechte um diese Aktion auszuführen.",
                           "Sie haben nicht die nötigen Rechte um Gutschriften auszustellen."}));
    for (const auto &m : ui.ui().messages) {
        EXPECT_EQ(m.title, QStringLiteral("Systemmeldung..."));
        EXPECT_EQ(m.icon, vtr::ui::Icon::Information);
    }
    EXPECT_EQ(rows().size(), 1u);
}

TEST_F(PositionEditTest, ADiscountedCustomerRefusesTheDiscountButNotTheFreePrice)
{
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    book(kasse, QStringLiteral("A1"), 10);
    // Set after booking, so the position itself was booked without a customer discount.
    G().SitzungRecord.Rabatt = 5;
    kasse.SetRabatt();
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].text,
              QStringLiteral("Diese Aktion ist nicht möglich, da der ausgewählte Kunde bereits rabattiert wurde."));

    amountPad<frmKasseFreierPreis>(QStringLiteral("frmKasseFreierPreis"), QStringLiteral("12"));
    kasse.SetFreierPreis();
    EXPECT_EQ(rows()[0].vk, money(12));
    EXPECT_EQ(rows()[0].charged, money(12));
}

TEST_F(PositionEditTest, DiscountOnTheSelectedPositionRewritesItsLineInPlace)
{
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    book(kasse, QStringLiteral("A1"), 10, 3);
    book(kasse, QStringLiteral("B2"), 5, 1);
    // Picks the older line, so an edit that went to the latest booking instead would show in row 1
    // and in the sum.
    select(kasse, 0);

    struct Step {
        const char *percent;
        double price;
        const char *priceText, *totalText, *sum;
    };
    // Each step starts again from 10: 20 % after 10 % gives 8, not 7.20, and 0 % restores the full
    // price. The sum includes the untouched second line, as in 3 × 9 + 5 = 32.
    for (const Step &s : {Step{"10", 9, "9,00", "27,00", "32,00"}, Step{"20", 8, "8,00", "24,00", "29,00"},
                          Step{"0", 10, "10,00", "30,00", "35,00"}}) {
        ui.ui().answers = {Answer::No};
        rabattPad(QString::fromLatin1(s.percent));
        kasse.SetRabatt();
        EXPECT_EQ(rows()[0].charged, money(s.price)) << s.percent;
        EXPECT_EQ(rows()[0].vk, money(10));
        EXPECT_EQ(rows()[1].charged, money(5));
        EXPECT_EQ(line(kasse, 0, 4), QString::fromLatin1(s.priceText));
        EXPECT_EQ(line(kasse, 0, 5), QString::fromLatin1(s.totalText));
        EXPECT_EQ(kasse.lblGesamt->text(), QString::fromLatin1(s.sum));
        // The edited line stays first and current, so the next round works on it without a new
        // `select`.
        EXPECT_EQ(kasse.lvwBestellung->currentItem(), kasse.lvwBestellung->topLevelItem(0));
    }
    ASSERT_FALSE(ui.ui().messages.empty());
    const auto &q = ui.ui().messages[0];
    EXPECT_EQ(q.text, QStringLiteral("Möchten Sie alle Artikel rabattieren?"));
    EXPECT_EQ(q.title, QStringLiteral("Rabatt auf alles..."));
    EXPECT_EQ(q.icon, vtr::ui::Icon::Question);
    EXPECT_EQ(q.buttons, vtr::ui::Buttons::YesNo);

    // Cancelling the pad changes nothing.
    ui.ui().answers = {Answer::No};
    vtr::ui::setModalHandler(QStringLiteral("frmKasseRabatt"), [](QDialog &d) { d.reject(); });
    kasse.SetRabatt();
    EXPECT_EQ(rows()[0].charged, money(10));
}

TEST_F(PositionEditTest, ANotDiscountablePositionIsRefusedByBothKeys)
{
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    book(kasse, QStringLiteral("A1"), 10, 1, false);
    // The discount key asks its question before it looks at the position, so it needs an answer
    // here. The free price key goes straight to the refusal, which makes three messages in total.
    ui.ui().answers = {Answer::No};
    kasse.SetRabatt();
    kasse.SetFreierPreis();
    EXPECT_EQ(ui.ui().texts(), (QStringList{"Möchten Sie alle Artikel rabattieren?",
                                            "Dieser Artikel kann nicht rabattiert werden.",
                                            "Dieser Artikel kann nicht rabattiert werden."}));
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseRabatt")), 0);
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseFreierPreis")), 0);
}

TEST_F(PositionEditTest, DiscountOnAllLowersOnlyTheDiscountablePositionsOfThisTill)
{
    addBestellung(QStringLiteral("ANDERE"), QStringLiteral("X9"), QStringLiteral("fremd"), 1, 10);
    // Makes the other till's row discountable, so that its till is what keeps it out. It has no
    // WHERE clause and must run before the bookings, or N1 would become discountable too.
    db().execute(QStringLiteral("UPDATE Bestellung SET IsRabatt = True"));
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    book(kasse, QStringLiteral("A1"), 10, 2);
    book(kasse, QStringLiteral("N1"), 4, 1, false);
    book(kasse, QStringLiteral("B2"), 3.33, 1);
    select(kasse, 1); // a position that is not discountable: not tested on this path

    ui.ui().answers = {Answer::Yes};
    rabattPad(QStringLiteral("15"));
    kasse.SetRabatt();
    const auto r = rows();
    EXPECT_EQ(r[0].charged, money(8.5));
    EXPECT_EQ(r[1].charged, money(4));
    EXPECT_EQ(r[2].charged, money(2.83));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT VKPreis_Rabatt FROM Bestellung WHERE Maschine = 'ANDERE'"))
                  .toDouble(),
              10.0);
    EXPECT_EQ(kasse.lvwBestellung->currentItem(), kasse.lvwBestellung->topLevelItem(2));
    EXPECT_EQ(line(kasse, 2, 4), QStringLiteral("2,83"));
    // 2 × 8.50 + 4 + 2.83, with N1 at its full price.
    EXPECT_EQ(kasse.lblGesamt->text(), QStringLiteral("23,83"));
    EXPECT_EQ(ui.ui().messages.size(), 1u);
}

TEST_F(PositionEditTest, FreePriceReplacesTheListPriceAndAnyDiscount)
{
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    book(kasse, QStringLiteral("A1"), 10, 2);
    ui.ui().answers = {Answer::No};
    rabattPad(QStringLiteral("10"));
    kasse.SetRabatt();
    ASSERT_EQ(rows()[0].charged, money(9));

    QString shown;
    amountPad<frmKasseFreierPreis>(QStringLiteral("frmKasseFreierPreis"), QStringLiteral("12"), &shown);
    kasse.SetFreierPreis();
    // The pad opens with the list price, not with the 9 currently charged.
    EXPECT_EQ(shown, QStringLiteral("10"));
    EXPECT_EQ(rows()[0].vk, money(12));
    EXPECT_EQ(rows()[0].charged, money(12));
    EXPECT_EQ(line(kasse, 0, 4), QStringLiteral("12,00"));
    EXPECT_EQ(line(kasse, 0, 5), QStringLiteral("24,00"));
    EXPECT_EQ(kasse.lblGesamt->text(), QStringLiteral("24,00"));
    EXPECT_EQ(G().FreierPreisRecord.OK, 0);

    // A later discount starts from the free price; a negative price is kept.
    ui.ui().answers = {Answer::No};
    rabattPad(QStringLiteral("50"));
    kasse.SetRabatt();
    // Half of the free price 12; starting from the old list price would give 5.
    EXPECT_EQ(rows()[0].charged, money(6));
    amountPad<frmKasseFreierPreis>(QStringLiteral("frmKasseFreierPreis"), QStringLiteral("-3,5"));
    kasse.SetFreierPreis();
    EXPECT_EQ(rows()[0].vk, money(-3.5));
    EXPECT_EQ(rows()[0].charged, money(-3.5));
}

TEST_F(PositionEditTest, LongTextOfTheSelectedPosition)
{
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    book(kasse, QStringLiteral("A1"), 10);
    book(kasse, QStringLiteral("B2"), 10);
    select(kasse, 0);

    QString shown;
    vtr::ui::setModalHandler(QStringLiteral("frmKasseLangText"), [&](QDialog &d) {
        auto &dlg = static_cast<frmKasseLangText &>(d);
        shown = dlg.txtLangText->toPlainText();
        dlg.txtLangText->setPlainText(QStringLiteral("neu"));
        // The text is changed before cancelling, so the check below proves that the edit is
        // dropped and not merely that nothing was typed.
        dlg.cmdCancel->click();
    });
    kasse.EditLangText();
    EXPECT_EQ(shown, QStringLiteral("alt"));
    EXPECT_EQ(rows()[0].langText, QStringLiteral("alt"));

    // The empty text is a valid entry: confirming it clears the stored text.
    for (const QString &text : {QStringLiteral("Geschenk verpackt"), QString()}) {
        vtr::ui::setModalHandler(QStringLiteral("frmKasseLangText"), [text](QDialog &d) {
            auto &dlg = static_cast<frmKasseLangText &>(d);
            dlg.txtLangText->setPlainText(text);
            dlg.cmdOK->click();
        });
        kasse.EditLangText();
        EXPECT_EQ(rows()[0].langText, text);
        EXPECT_EQ(rows()[1].langText, QStringLiteral("alt"));
    }
    EXPECT_EQ(kasse.lvwBestellung->topLevelItemCount(), 2);
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(PositionEditTest, CreditNoteIsBookedNegatedAtTheSameAmountForEveryPriceGroup)
{
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    struct Case {
        int preisGruppe;
        const char *typed;
        double booked;
    };
    // The sign is turned in both directions: 25,50 is booked as -25.50 and a typed -4 as +4.
    for (const Case &c : {Case{0, "25,50", -25.5}, Case{1, "25,50", -25.5}, Case{2, "-4", 4}}) {
        book(kasse, QStringLiteral("A1"), 1); // an article with extra fields just before
        G().SitzungRecord.PreisGruppe = c.preisGruppe;
        amountPad<frmKasseGutschrift>(QStringLiteral("frmKasseGutschrift"), QString::fromLatin1(c.typed));
        kasse.BookGutschrift();
        const Row r = rows().back();
        EXPECT_EQ(r.nummer, QStringLiteral("400-Gutschrift")) << c.typed;
        EXPECT_EQ(r.name, QStringLiteral("Gutschrift"));
        EXPECT_EQ(r.gruppe, QStringLiteral("Gutschrift"));
        EXPECT_EQ(r.einheit, QStringLiteral("Stück"));
        EXPECT_DOUBLE_EQ(r.anzahl, 1);
        EXPECT_DOUBLE_EQ(r.menge, 1);
        EXPECT_DOUBLE_EQ(r.steuer, 0);
        EXPECT_EQ(r.vk, money(c.booked));
        EXPECT_EQ(r.charged, money(c.booked));
        EXPECT_FALSE(r.isRabatt);
        // The article booked just before carries "alt", "Z1" and "Z2", none of which may leak into
        // the credit note.
        EXPECT_TRUE(r.langText.isEmpty() && r.zusatz1.isEmpty() && r.zusatz2.isEmpty());
    }
    // Cancelling the pad books nothing; so does No to the question over 9999.
    const size_t before = rows().size();
    vtr::ui::setModalHandler(QStringLiteral("frmKasseGutschrift"), [](QDialog &d) { d.reject(); });
    kasse.BookGutschrift();
    EXPECT_EQ(rows().size(), before);
    ui.ui().answers = {Answer::No};
    vtr::ui::setModalHandler(QStringLiteral("frmKasseGutschrift"), [](QDialog &d) {
        auto &pad = static_cast<frmKasseGutschrift &>(d);
        pad.txtInput->setText(QStringLiteral("10000"));
        pad.cmdEnter->click();
    });
    kasse.BookGutschrift();
    EXPECT_EQ(rows().size(), before);
}

// Unlike the discount, free price and long text keys, which do nothing on an empty order, the
// credit note needs no existing position. The order total may therefore be negative.
TEST_F(PositionEditTest, ACreditNoteCanBeTheFirstPosition)
{
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    amountPad<frmKasseGutschrift>(QStringLiteral("frmKasseGutschrift"), QStringLiteral("5"));
    kasse.BookGutschrift();
    EXPECT_EQ(kasse.lvwBestellung->topLevelItemCount(), 1);
    EXPECT_EQ(kasse.lblGesamt->text(), QStringLiteral("-5,00"));
}
