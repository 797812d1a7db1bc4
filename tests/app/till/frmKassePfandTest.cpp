/*
 * Drives the deposit pad and the till's deposit key with simulated keys and clicks and checks what
 * they leave behind. The pad takes its presets from G().PfandRecord when it opens and leaves its
 * result there, so a test fills the record, lets openPad run a callback on the live pad and reads
 * the record afterwards. A booking of empties stores a negative amount with Rueckgabe set, while
 * Escape leaves a count and an amount of 0. The last test calls BookPfand on a loaded till instead
 * and compares the rows that reach the table Bestellung.
 */
#include "PadFixture.h"
#include "TillFixture.h"

#include "app/till/window/frmKasse.h"
#include "app/till/window/frmKassePfand.h"
#include "components/wizard/WizardPane.h"
#include "tests/support/TestSupport.h"

#include <QPushButton>

using namespace padtest;
using vtr::ui::Answer;

class DepositPad : public PadFixture {
protected:
    void SetUp() override
    {
        // The preset follows the base set-up and so has the last word: no return, a count of 1 and
        // an amount of 0.
        PadFixture::SetUp();
        G().PfandRecord = {false, 1, vtr::Currency()};
    }

    // Types the keys; "C" presses the clear key, "2" after "F" is F2 and
    // so on.
    static void keys(frmKassePfand &p, const QString &typed)
    {
        // An F also consumes the character after it, so it must have one; 2 gives F2 and any other
        // gives F4. For 6*0,25F4 the pad receives six typed characters and then the F4 key.
        for (qsizetype i = 0; i < typed.size(); ++i) {
            const QChar ch = typed.at(i);
            if (ch == QLatin1Char('C')) {
                QTest::mouseClick(p.cmdClear, Qt::LeftButton);
            } else if (ch == QLatin1Char('F')) {
                const QChar n = typed.at(++i);
                QTest::keyClick(p.txtInput, n == QLatin1Char('2') ? Qt::Key_F2 : Qt::Key_F4);
            } else if (ch == QLatin1Char('E')) {
                QTest::keyClick(p.txtInput, Qt::Key_Return);
            } else {
                QTest::keyClicks(p.txtInput, QString(ch));
            }
        }
    }
};

TEST_F(DepositPad, CountAmountAndKindOfTheBooking)
{
    // Where open is set, anzahl, betrag and rueckgabe are not compared: Escape then ends the pad,
    // and the record must hold zeros whatever was typed.
    struct Case {
        const char *typed;
        std::vector<Answer> answers; // to the question about a large amount
        qint16 anzahl;
        double betrag;
        bool rueckgabe;
        bool open;
        int questions;
    };
    // The price of empties is typed without a sign and stored negative: 12*0.08F2 gives 12 and
    // -0.08, with the point taken as a comma. The question comes at 10000 but not at 9999; a No
    // empties the amount and keeps the pad open.
    const Case cases[] = {
        {"6*0,25F4", {}, 6, 0.25, false, false, 0},
        {"12*0.08F2", {}, 12, -0.08, true, false, 0},
        {"0,15F4", {}, 1, 0.15, false, false, 0}, // the preset count
        {"*4F4", {}, 4, 0, false, false, 0},      // "*" first, then the count
        {"F4", {}, 1, 0, false, false, 0},        // the preset 0: nothing to book
        {"\bF4", {}, 1, 0, false, false, 0},      // empty amount
        {"0F2", {}, 1, 0, true, false, 0},        // no empties of 0
        {"3*a0,1xF4", {}, 3, 0.1, false, false, 0}, // letters are dropped
        {"10000F4", {Answer::Yes}, 1, 10000, false, false, 1},
        {"10000F2", {Answer::Yes}, 1, -10000, true, false, 1},
        {"9999F4", {}, 1, 9999, false, false, 0},
        {"10000F4", {Answer::No}, 1, 0, false, true, 1},
        {"2*5CF4", {}, 1, 0, false, false, 0},    // "C" empties both fields
        {"2*5E", {}, 2, 0, false, true, 0},       // the keyboard's Enter does nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // The pad overwrites the record, so the presets are restored for each row; otherwise a row
        // ended by Escape would hand its successor a count of 0.
        G().PfandRecord = {false, 1, vtr::Currency()};
        ui.ui().messages.clear();
        ui.ui().answers = c.answers;
        bool open = false;
        QString left;
        openPad<frmKassePfand>([&](frmKassePfand &p) {
            keys(p, QString::fromUtf8(c.typed));
            // Text and visibility are read before the Escape below, which would hide whether the
            // typed keys had closed the pad.
            left = p.txtInput->text();
            open = p.isVisible();
            if (open)
                QTest::keyClick(p.txtInput, Qt::Key_Escape);
        });
        const PfandRecordType &r = G().PfandRecord;
        EXPECT_EQ(open, c.open);
        if (!c.open) {
            EXPECT_EQ(r.Anzahl, c.anzahl);
            EXPECT_EQ(r.Betrag, money(c.betrag));
            EXPECT_EQ(r.Rueckgabe, c.rueckgabe);
        } else {
            // Escape after the pad stayed open.
            EXPECT_EQ(r.Anzahl, 0);
            EXPECT_EQ(r.Betrag, vtr::Currency());
        }
        ASSERT_EQ(messages().size(), c.questions);
        if (c.questions) {
            const auto &m = ui.ui().messages.front();
            // The wording depends on the booking key, and the amount appears without a sign even
            // where -10000 is stored.
            const bool empties = QString::fromUtf8(c.typed).endsWith(QLatin1String("F2"));
            EXPECT_EQ(m.text, QStringLiteral("Sind Sie sicher, dass Sie %1 über 10000,00 EUR buchen möchten?")
                                  .arg(empties ? QStringLiteral("Leergut") : QStringLiteral("Pfand")));
            EXPECT_EQ(m.icon, vtr::ui::Icon::Question);
            EXPECT_EQ(m.buttons, vtr::ui::Buttons::YesNo);
            EXPECT_EQ(m.title, "Systemmeldung...");
        }
        if (c.questions && c.open) {
            EXPECT_EQ(left, ""); // No empties the amount
        }
    }
}

TEST_F(DepositPad, StarMovesARoundedNumberIntoTheCount)
{
    struct Case {
        const char *typed;
        const char *anzahl, *input;
    };
    // A half is rounded to the even neighbour, so 2,5 becomes 2 and 3,5 becomes 4. The star acts
    // as soon as a number stands beside it: in *4 the 4 completes the entry, the count turns 4 and
    // the field empties. Without a digit the text stays and the count keeps its 1.
    const Case cases[] = {
        {"2,5*", "2", ""}, {"3,5*", "4", ""}, {"*", "1", "*"}, {"*4", "4", ""}, {",*", "1", ",*"},
        {"40000*", "1", "40000*"}, // beyond the count's range: ignored
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        G().PfandRecord = {false, 1, vtr::Currency()};
        QString anzahl, input;
        openPad<frmKassePfand>([&](frmKassePfand &p) {
            EXPECT_EQ(p.txtAnzahl->text(), "1");
            EXPECT_EQ(p.txtInput->text(), "0");
            EXPECT_TRUE(wholeTextSelected(p.txtInput));
            keys(p, QString::fromUtf8(c.typed));
            anzahl = p.txtAnzahl->text();
            input = p.txtInput->text();
            QTest::keyClick(p.txtInput, Qt::Key_Escape);
        });
        EXPECT_EQ(anzahl, QString::fromUtf8(c.anzahl));
        EXPECT_EQ(input, QString::fromUtf8(c.input));
    }
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(DepositPad, KeysTypeIntoTheAmountAndEscapeCancels)
{
    openPad<frmKassePfand>([&](frmKassePfand &p) {
        EXPECT_EQ(p.wizPane->HeaderTitle(), "Leergut/ Pfand...");
        EXPECT_EQ(p.wizPane->HeaderDescription(), "Bitte geben Sie die Anzahl, sowie den Preis an.");
        EXPECT_EQ(p.cmdEnter->text(), "Pfand  (F4)");
        EXPECT_EQ(p.cmdRetour->text(), "Leergut (F2)");
        EXPECT_EQ(p.txtAnzahl->focusPolicy(), Qt::NoFocus);
        // The 6 replaces the selected preset 0, and the multiply key moves it into the count, so
        // the amount starts again from an empty field.
        QTest::mouseClick(p.cmdNumber[6], Qt::LeftButton);
        QTest::mouseClick(p.cmdMal, Qt::LeftButton);
        EXPECT_EQ(p.txtAnzahl->text(), "6");
        QTest::mouseClick(p.cmdNumber[0], Qt::LeftButton);
        QTest::mouseClick(p.cmdDecimal, Qt::LeftButton);
        QTest::mouseClick(p.cmdDecimal, Qt::LeftButton); // one comma only
        QTest::mouseClick(p.cmdNumber[2], Qt::LeftButton);
        QTest::mouseClick(p.cmdNumber[5], Qt::LeftButton);
        EXPECT_EQ(p.txtInput->text(), "0,25");
        p.grab().save(vtr::test::reviewDir() + "/till_pad_pfand.png");
        QTest::mouseClick(p.cmdRetour, Qt::LeftButton);
    });
    EXPECT_EQ(G().PfandRecord.Anzahl, 6);
    EXPECT_EQ(G().PfandRecord.Betrag, money(-0.25));
    EXPECT_TRUE(G().PfandRecord.Rueckgabe);

    // Values unlike the defaults show that the pad reads the record on opening; starting with true
    // makes the later check for a cleared Rueckgabe meaningful.
    G().PfandRecord = {true, 3, money(2)};
    openPad<frmKassePfand>([&](frmKassePfand &p) {
        EXPECT_EQ(p.txtInput->text(), "2");
        EXPECT_EQ(p.txtAnzahl->text(), "3");
        QTest::keyClick(p.txtInput, Qt::Key_Escape);
    });
    EXPECT_EQ(G().PfandRecord.Anzahl, 0);
    EXPECT_EQ(G().PfandRecord.Betrag, vtr::Currency());
    EXPECT_FALSE(G().PfandRecord.Rueckgabe);
}

class DepositKey : public TillFixture {};

TEST_F(DepositKey, BooksDepositOrEmptiesAsAPositionOfTheOrder)
{
    G().VollerSteuerSatz = 19;
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    // The handler has to be set before BookPfand runs the pad. Each press expects 1 and 0 again,
    // even after a booking of 6 or an Escape, so the deposit key must preset the record itself.
    const auto press = [&](const QString &typed, Qt::Key key) {
        vtr::ui::setModalHandler(QStringLiteral("frmKassePfand"), [=](QDialog &d) {
            auto &p = static_cast<frmKassePfand &>(d);
            EXPECT_EQ(p.txtAnzahl->text(), "1");
            EXPECT_EQ(p.txtInput->text(), "0");
            QTest::keyClicks(p.txtInput, typed);
            QTest::keyClick(p.txtInput, key);
        });
        kasse.BookPfand();
    };
    press(QStringLiteral("6*0,25"), Qt::Key_F4);
    press(QStringLiteral("12*0,08"), Qt::Key_F2);
    press(QStringLiteral("5"), Qt::Key_Escape); // cancelled: nothing booked
    press(QString(), Qt::Key_F4);               // no amount: nothing booked
    vtr::db::Recordset rs = db().openRecordset(
        QStringLiteral("SELECT ArtikelNummer, ArtikelName, WarenGruppe, Buchungs_Menge, VKPreis, VKPreis_Rabatt, "
                       "EKPreis, SteuerSatz, Einheit FROM Bestellung ORDER BY ID"),
        vtr::db::RecordsetType::Snapshot);
    QStringList rows;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList f;
        for (int i = 0; i < rs.fieldCount(); ++i)
            f << rs.value(i).toString();
        rows << f.join(QLatin1Char('|'));
    }
    // Four presses leave two rows. Empties keep a positive count and carry the sign in the price,
    // so 12 times -0,08 takes 0,96 off the order.
    EXPECT_EQ(rows, (QStringList{"400-Pfand|Pfand|Leergut Pfand|6|0.25|0.25|0|19|Stück",
                                 "400-Pfand|Pfand|Leergut Rückgabe|12|-0.08|-0.08|0|19|Stück"}));
    EXPECT_TRUE(ui.ui().texts().isEmpty());
}
