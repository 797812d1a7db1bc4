/*
 * Drives article entry at the till with scripted dialogs and a fixed clock, then checks what gets
 * booked and what is written back to the database. Articles and promotions are stored first, a
 * number is entered, and the last record in till.booked shows the price after the active check,
 * the press price update, the promotion and the pads. Bookings pile up within a test, so the
 * checks read the newest one or compare counts. Two tests skip the entry and call BuchungsMengeOf
 * and ApplyVolumenAngabe directly.
 */
#include "EntryFixture.h"

#include "app/till/dialogs/ArticleEntryDialogs.h"
#include "app/till/dialogs/frmKasseVolumenAngabe.h"
#include "platform/base/AppError.h"

#include <QComboBox>

using namespace entrytest;
using vtr::ui::modalRunCount;

class ArticleChecks : public EntryFixture {
protected:
    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so the base has to be called here, before
        // its members are used.
        EntryFixture::SetUp();
        dialogs.on(QStringLiteral("unexpected"), [](QDialog &) {});
        // The promotion cases are laid out around this moment; moving the clock changes which of
        // them are valid.
        vtr::db::setClock([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 30)); });
    }

    // Von and Bis are bound as plain text, so a case may give a date with or without a time of
    // day.
    void promotion(const QString &nummer, const QString &von, const QString &bis, double price)
    {
        db().execute(QStringLiteral("INSERT INTO AktionsPreise (ArtikelNummer, Von, Bis, AktionsPreis) "
                                    "VALUES (?, ?, ?, ?)"),
                     {nummer, von, bis, price});
    }

    // Scripts a pad: confirms `entry`, or cancels when it is empty.
    void pad(const QString &name, const QString &entry, QStringList *order = nullptr)
    {
        // The script runs later, when the dialog opens, so name and entry are captured by copy.
        // The list behind order is not copied and must outlive the presses.
        dialogs.on(name, [=](QDialog &d) {
            if (order)
                *order << name;
            // The serial-number pad's entry field is its editable list.
            auto *field = d.findChild<QLineEdit *>(QStringLiteral("txtInput"));
            if (!field)
                field = d.findChild<QComboBox *>(QStringLiteral("cboSN"))->lineEdit();
            typeInto(field, entry);
            // There is no separate cancel click: an empty entry goes through the same button, and
            // the pad takes that as a cancel.
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("cmdEnter")), Qt::LeftButton);
        });
    }
};

TEST_F(ArticleChecks, QuantityOfThePosition)
{
    // Empty or blank text means one piece, and blanks around a number are ignored. Halves go to
    // the even neighbour: 2,5 gives 2 but 3,5 gives 4.
    const std::vector<std::pair<QString, qint32>> cases{
        {"", 1}, {"  ", 1}, {"3", 3}, {" 3 ", 3}, {"2,5", 2}, {"3,5", 4}, {"-2", -2}, {"0", 0}};
    for (const auto &[text, count] : cases)
        EXPECT_EQ(BuchungsMengeOf(text), count) << text.toStdString();
    // Text that is no number must raise an error and not fall back to 1; a sum such as 1+1 is not
    // worked out either.
    for (const QString &text : {QStringLiteral("drei"), QStringLiteral("1+1")}) {
        try {
            BuchungsMengeOf(text);
            ADD_FAILURE() << text.toStdString();
        } catch (const vtr::AppError &e) {
            EXPECT_EQ(e.number(), 13);
        }
    }
    // Above 2147483647, the largest qint32, so it must throw and not wrap round. The error number
    // is left open here.
    EXPECT_THROW(BuchungsMengeOf(QStringLiteral("3000000000")), vtr::AppError);
}

TEST_F(ArticleChecks, PressPriceUpdate)
{
    const QString code = QStringLiteral("4190000002800"); // 2,80 in positions 9-12
    article(code, {{"VKPreis", 2.5}});
    article(QStringLiteral("419"), {{"VKPreis", 1.0}});         // a short number beginning with 419
    article(QStringLiteral("4190000002801X"), {{"VKPreis", 1.0}}); // 14 characters

    // With the switch off the stored 2.50 wins, although the code itself carries 2.80.
    G().AutoPresseUpdate = false;
    enter(code);
    EXPECT_EQ(till.booked.back().VKPreis, money(2.5));
    EXPECT_DOUBLE_EQ(storedPrice(code), 2.5);

    // With the switch on the price in the code is booked, shown as the list price and written back
    // to the article.
    G().AutoPresseUpdate = true;
    enter(code);
    EXPECT_EQ(till.booked.back().VKPreis, money(2.8));
    EXPECT_EQ(till.booked.back().PreisInfoPreis, money(2.8));
    EXPECT_DOUBLE_EQ(storedPrice(code), 2.8);

    // Both begin with 419 but are not 13 characters long, so no price may be read from them even
    // with the switch on.
    for (const QString &other : {QStringLiteral("419"), QStringLiteral("4190000002801X")}) {
        enter(other);
        EXPECT_EQ(till.booked.back().VKPreis, money(1.0));
        EXPECT_DOUBLE_EQ(storedPrice(other), 1.0);
    }

    // The update is stored also for an inactive press article that is then
    // refused.
    db().execute(QStringLiteral("UPDATE Artikel SET Aktiv = False WHERE Nummer = ?"), {code});
    const size_t before = till.booked.size();
    enter(QStringLiteral("4190000003100"));
    // Stored only after the first press, so the same number now finds an inactive article. The
    // second press books nothing, yet lifts the stored 2.50 to the 3.10 in the code.
    article(QStringLiteral("4190000003100"), {{"VKPreis", 2.5}, {"Aktiv", false}});
    enter(QStringLiteral("4190000003100"));
    EXPECT_EQ(till.booked.size(), before + 1); // the first press was a plain press code
    EXPECT_DOUBLE_EQ(storedPrice(QStringLiteral("4190000003100")), 3.1);
}

TEST_F(ArticleChecks, PromotionalPrice)
{
    struct Case {
        const char *von, *bis;
        double booked;
    };
    // The clock stands at 10:30. In the second row that is before 12:00 and after 08:00, so
    // comparing times as well as dates would wrongly drop the promotion.
    const std::vector<Case> cases{
        {"2024-03-15", "2024-03-15", 1.99},                     // valid on its own days
        {"2024-03-15 12:00:00", "2024-03-15 08:00:00", 1.99},   // times of day do not count
        {"2024-03-01", "2024-03-14", 2.5},                      // ended yesterday
        {"2024-03-16", "2024-03-31", 2.5},                      // starts tomorrow
    };
    int i = 0;
    for (const Case &c : cases) {
        // A fresh number per case, P0 to P3, gives each article exactly one promotion row.
        const QString nummer = QStringLiteral("P%1").arg(i++);
        article(nummer, {{"VKPreis", 2.5}});
        promotion(nummer, QString::fromLatin1(c.von), QString::fromLatin1(c.bis), 1.99);
        enter(nummer);
        SCOPED_TRACE(nummer.toStdString());
        ASSERT_FALSE(till.booked.empty());
        EXPECT_EQ(till.booked.back().VKPreis, money(c.booked));
        EXPECT_EQ(till.booked.back().PreisInfoPreis, money(2.5)); // the list price
    }

    // Only the first promotion row counts, even when a later one is valid.
    article(QStringLiteral("P9"), {{"VKPreis", 2.5}});
    // This row ended in January and the next one covers 15 March. The order of the two inserts
    // matters: the expired row comes first, so the price stays 2.50 and not 1.50.
    promotion(QStringLiteral("P9"), QStringLiteral("2024-01-01"), QStringLiteral("2024-01-31"), 1.0);
    promotion(QStringLiteral("P9"), QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), 1.5);
    enter(QStringLiteral("P9"));
    EXPECT_EQ(till.booked.back().VKPreis, money(2.5));
}

TEST_F(ArticleChecks, InactiveArticleIsRefusedBeforeAnyPad)
{
    // Both pad flags are set so that a check made too late would show up as an opened pad.
    article(QStringLiteral("X"), {{"Aktiv", false}, {"PreisAngabe", true}, {"SNAngabe", true}});
    enter(QStringLiteral("X"), QStringLiteral("2"));
    EXPECT_TRUE(till.booked.empty());
    EXPECT_EQ(ui.ui().texts(), QStringList{QStringLiteral("Der von Ihnen gewünschte Artikel wurde als nicht Aktiv "
                                                          "markiert und kann zur Zeit nicht verkauft werden.")});
    EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Information);
    EXPECT_EQ(modalRunCount(QStringLiteral("frmKassePreisAngabe")), 0);
    EXPECT_EQ(modalRunCount(QStringLiteral("frmKasseSNAngabe")), 0);
    // A refusal still clears both fields, as a finished press does.
    EXPECT_EQ(till.input, "");
    EXPECT_EQ(till.quantity, "");
}

TEST_F(ArticleChecks, PadsOpenInOrderAndACancelledPadBooksNothing)
{
    // The price pad's 12 replaces the stored 10 and applies to the content of 1000 g, so 250 g
    // cost 12 * 250 / 1000 = 3.
    article(QStringLiteral("V"), {{"PreisAngabe", true},
                                  {"VolumenAngabe", true},
                                  {"SNAngabe", true},
                                  {"VKPreis", 10.0},
                                  {"Menge", 1000.0},
                                  {"Einheit", "g"}});
    QStringList order;
    pad(QStringLiteral("frmKassePreisAngabe"), QStringLiteral("12"), &order);
    pad(QStringLiteral("frmKasseVolumenAngabe"), QStringLiteral("250"), &order);
    pad(QStringLiteral("frmKasseSNAngabe"), QStringLiteral(" SN-1 "), &order);
    enter(QStringLiteral("V"));
    EXPECT_EQ(order, (QStringList{"frmKassePreisAngabe", "frmKasseVolumenAngabe", "frmKasseSNAngabe"}));
    ASSERT_EQ(till.booked.size(), 1u);
    const ArtikelRecordType &a = till.booked[0];
    EXPECT_EQ(a.VKPreis, money(3));         // 12 per 1000 g, 250 g sold
    EXPECT_EQ(a.PreisInfoPreis, money(12)); // the price per content
    EXPECT_DOUBLE_EQ(a.Menge, 250);
    EXPECT_EQ(a.SNNummer, "SN-1");
    EXPECT_EQ(a.OK, 0);
    EXPECT_EQ(till.mouseMoves, 3);

    // The volume pad cancelled after a confirmed price: nothing is booked,
    // and the serial-number pad does not open.
    order.clear();
    // Only the volume pad gets a new script. The serial-number script is still in place and would
    // add its name to order if that pad opened.
    pad(QStringLiteral("frmKasseVolumenAngabe"), QString(), &order);
    enter(QStringLiteral("V"), QStringLiteral("2"));
    EXPECT_EQ(order, (QStringList{"frmKassePreisAngabe", "frmKasseVolumenAngabe"}));
    EXPECT_EQ(till.booked.size(), 1u);
    EXPECT_EQ(till.input, "");
    EXPECT_EQ(till.quantity, "");
}

TEST_F(ArticleChecks, VolumePriceFollowsTheCustomer)
{
    // The prices expected after the call; info is the unscaled price per content.
    struct Case {
        bool ekKunde;
        qint16 gruppe;
        double ek, vk, vk2, vk3, info;
    };
    // EK 4, VK 10, VK2 8, VK3 6 per 1000; 500 sold. A customer who pays
    // purchase prices has the purchase price scaled, which the booking then
    // charges.
    const std::vector<Case> cases{{true, 0, 2, 10, 8, 6, 4},
                                  {false, 1, 4, 10, 4, 6, 8},
                                  {false, 2, 4, 10, 8, 3, 6},
                                  {false, 0, 4, 5, 8, 6, 10}};
    // The factor is 500 / 1000 = 0.5 and touches only the price this customer pays: group 1 turns
    // VKPreis2 from 8 into 4 and leaves the other three alone.
    for (const Case &c : cases) {
        ArtikelRecordType a;
        a.Menge = 1000;
        a.EKPreis = money(4);
        a.VKPreis = money(10);
        a.VKPreis2 = money(8);
        a.VKPreis3 = money(6);
        SitzungRecordType s;
        // The group rows run with KundenID 0, so the price group has to count without a customer
        // number.
        s.KundenID = c.ekKunde ? 5 : 0;
        s.EKPreis = c.ekKunde;
        s.PreisGruppe = c.gruppe;
        ApplyVolumenAngabe(a, s, 500);
        EXPECT_EQ(a.EKPreis, money(c.ek));
        EXPECT_EQ(a.VKPreis, money(c.vk));
        EXPECT_EQ(a.VKPreis2, money(c.vk2));
        EXPECT_EQ(a.VKPreis3, money(c.vk3));
        EXPECT_EQ(a.PreisInfoPreis, money(c.info));
        // Menge now holds the amount sold; the former content moves to PreisInfoMenge, where it
        // belongs to the unscaled info price.
        EXPECT_DOUBLE_EQ(a.Menge, 500);
        EXPECT_DOUBLE_EQ(a.PreisInfoMenge, 1000);
    }
}
