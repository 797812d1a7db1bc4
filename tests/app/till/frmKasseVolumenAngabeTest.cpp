/*
 * Opens the quantity pad over the global article record, drives it with keys and clicks, and
 * checks what it leaves there. The pad takes base quantity, unit and prices from that record and,
 * on Enter, puts back the scaled price, the typed quantity and OK. The session record decides
 * which price is scaled. Because both records outlive the pad, a run has to refill them before
 * openPad, or the last result would become the next base.
 */
#include "PadFixture.h"

#include "app/till/dialogs/frmKasseVolumenAngabe.h"
#include "components/wizard/WizardPane.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QPushButton>

using namespace padtest;

namespace {

// Compared whole with the text of the box, so a change of wording in the dialog needs the same
// change here.
const QString kInvalid = QStringLiteral("Bitte geben Sie eine gültige Menge für diesen Artikel ein.");

// 1 kg of cheese: 12,50 (group 2: 11, group 3: 10, purchase 8).
void cheese()
{
    ArtikelRecordType &a = G().ArtikelRecord;
    // The reset drops what an earlier run left in OK, PreisInfoPreis and PreisInfoMenge, which the
    // tests below check afterwards.
    a = ArtikelRecordType{};
    a.Name = QStringLiteral("Käse");
    a.Menge = 1;
    a.Einheit = QStringLiteral("kg");
    a.EKPreis = money(8);
    a.VKPreis = money(12.5);
    a.VKPreis2 = money(11);
    a.VKPreis3 = money(10);
}

} // namespace

class VolumePad : public PadFixture {};

TEST_F(VolumePad, ScalesThePriceTheCustomerPays)
{
    // ek to vk3 are the record's four prices after the run. At most one of them differs from
    // cheese(): the one this customer pays. info is that same price before scaling.
    struct Case {
        const char *typed;
        bool ekKunde;
        qint16 gruppe;
        double ek, vk, vk2, vk3, info;
        double menge;
    };
    // The price is multiplied by the typed quantity and divided by the base quantity: 12,50 * 0,35
    // / 1 = 4,375 and 11 * 0,35 / 1 = 3,85. In the fourth row the customer has price group 1 as
    // well, yet the purchase price is scaled (8 * 0,35 = 2,8) and VKPreis2 stays 11. A typed 0 is
    // accepted and gives the price 0.
    const Case cases[] = {
        {"0,35", false, 0, 8, 4.375, 11, 10, 12.5, 0.35}, // walk-in customer: sale price 1
        {"0,35", false, 1, 8, 12.5, 3.85, 10, 11, 0.35},  // price group 1
        {"0,35", false, 2, 8, 12.5, 11, 3.5, 10, 0.35},   // price group 2
        {"0,35", true, 1, 2.8, 12.5, 11, 10, 8, 0.35},    // purchase prices come first
        {"1", false, 0, 8, 12.5, 11, 10, 12.5, 1},        // the base quantity: unchanged
        {"0", false, 0, 8, 0, 11, 10, 12.5, 0},
        {"2.5", false, 0, 8, 31.25, 11, 10, 12.5, 2.5},   // "." becomes ","
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        cheese();
        G().SitzungRecord.EKPreis = c.ekKunde;
        G().SitzungRecord.PreisGruppe = c.gruppe;
        QString shown;
        openPad<frmKasseVolumenAngabe>([&](frmKasseVolumenAngabe &p) {
            EXPECT_EQ(p.txtInput->text(), "1");
            // With the preset 1 selected, the first key replaces it; otherwise the typed digits
            // would be added to the 1.
            EXPECT_TRUE(wholeTextSelected(p.txtInput));
            type(p.txtInput, QString::fromUtf8(c.typed));
            // Copied before Enter, while the pad is still open.
            shown = p.txtInput->text();
            enter(p.txtInput);
        });
        const ArtikelRecordType &a = G().ArtikelRecord;
        EXPECT_EQ(a.OK, 1);
        EXPECT_EQ(shown, QString::fromUtf8(c.typed).replace(QLatin1Char('.'), QLatin1Char(',')));
        EXPECT_EQ(a.EKPreis, money(c.ek));
        EXPECT_EQ(a.VKPreis, money(c.vk));
        EXPECT_EQ(a.VKPreis2, money(c.vk2));
        EXPECT_EQ(a.VKPreis3, money(c.vk3));
        EXPECT_EQ(a.PreisInfoPreis, money(c.info));
        // PreisInfoMenge keeps the base quantity that belongs to PreisInfoPreis, while Menge
        // becomes the typed one.
        EXPECT_DOUBLE_EQ(a.PreisInfoMenge, 1);
        EXPECT_DOUBLE_EQ(a.Menge, c.menge);
    }
    EXPECT_TRUE(messages().isEmpty());

    // Sold per 100 g at 1,99: 250 g cost 4,975.
    cheese();
    G().SitzungRecord = {};
    ArtikelRecordType &a = G().ArtikelRecord;
    a.Menge = 100;
    a.Einheit = QStringLiteral("g");
    a.VKPreis = money(1.99);
    openPad<frmKasseVolumenAngabe>([&](frmKasseVolumenAngabe &p) {
        EXPECT_EQ(p.lblEinheit->text(), "g");
        for (int d : {2, 5, 0})
            QTest::mouseClick(p.cmdNumber[size_t(d)], Qt::LeftButton);
        QTest::mouseClick(p.cmdEnter, Qt::LeftButton);
    });
    // 1,99 * 250 / 100 = 4,975: the scaled price keeps its third decimal and is not rounded to
    // cents.
    EXPECT_EQ(a.VKPreis, money(4.975));
    EXPECT_DOUBLE_EQ(a.PreisInfoMenge, 100);
    EXPECT_DOUBLE_EQ(a.Menge, 250);
}

TEST_F(VolumePad, HeaderNamesTheArticleAndSalePriceOne)
{
    cheese();
    // Group 1 would pay 11, but the header below still shows sale price 1, 12,50.
    G().SitzungRecord.PreisGruppe = 1;
    openPad<frmKasseVolumenAngabe>([&](frmKasseVolumenAngabe &p) {
        EXPECT_EQ(p.wizPane->HeaderTitle(), "Volumenangabe: Käse");
        EXPECT_EQ(p.wizPane->HeaderDescription(), "1 kg  =  12,50\nBitte geben Sie die gewünschte Menge ein.");
        EXPECT_TRUE(p.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(p.cmdMinus, nullptr);
        ASSERT_NE(p.cmdDecimal, nullptr);
        type(p.txtInput, "0,35");
        p.grab().save(vtr::test::reviewDir() + "/till_pad_volumen.png");
        escape(p.txtInput);
    });
}

TEST_F(VolumePad, RefusalsAndCancelsLeaveTheRecordAlone)
{
    struct Case {
        const char *what;
        double menge;   // base quantity of the article
        const char *typed;
        bool escape;
        bool open;      // the pad stays open
        const char *message; // "" none, "invalid", "error"
    };
    // A backspace deletes the selected 1 and so empties the box. Confirming an empty box closes
    // the pad like a cancel, without a message, whereas a lone comma is an entry that is no number
    // and keeps the pad open. A base quantity of 0 cannot be divided by and ends in the error box.
    const Case cases[] = {
        {"lone comma", 1, ",", false, true, "invalid"},
        {"letters are dropped, empty", 1, "\bkg", false, false, ""},
        {"empty entry", 1, "\b", false, false, ""},
        {"blanks only", 1, "\b", false, false, ""},
        {"escape", 1, "5", true, false, ""},
        {"base quantity 0", 0, "5", false, true, "error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ui.ui().messages.clear();
        cheese();
        G().ArtikelRecord.Menge = c.menge;
        // A copy, not a reference, so it still holds the old values after the pad has run.
        const ArtikelRecordType before = G().ArtikelRecord;
        bool open = false;
        bool selected = false;
        openPad<frmKasseVolumenAngabe>(
            [&](frmKasseVolumenAngabe &p) {
                type(p.txtInput, QString::fromUtf8(c.typed));
                if (c.escape) {
                    escape(p.txtInput);
                    return;
                }
                enter(p.txtInput);
                selected = wholeTextSelected(p.txtInput) && p.txtInput->hasFocus();
            },
            &open);
        const ArtikelRecordType &a = G().ArtikelRecord;
        EXPECT_EQ(a.OK, 0);
        EXPECT_EQ(open, c.open);
        EXPECT_EQ(a.VKPreis, before.VKPreis);
        EXPECT_DOUBLE_EQ(a.Menge, before.Menge);
        EXPECT_EQ(a.PreisInfoPreis, vtr::Currency());
        const QString m = QString::fromUtf8(c.message);
        // Stops the test here on a wrong count, since front() below needs a message in the list.
        ASSERT_EQ(messages().size(), m.isEmpty() ? 0 : 1);
        if (m == QLatin1String("invalid")) {
            EXPECT_EQ(messages().front(), kInvalid);
            EXPECT_EQ(ui.ui().messages.front().title, "Systemmeldung...");
            EXPECT_EQ(ui.ui().messages.front().icon, vtr::ui::Icon::Information);
        } else if (m == QLatin1String("error")) {
            EXPECT_EQ(ui.ui().messages.front().title, "Unerwarteter Fehler...");
        }
        // The refused entry must be selected and focused, so that the next key overwrites it. For
        // a closed pad the value means nothing and is not checked.
        if (c.open) {
            EXPECT_TRUE(selected);
        }
    }
}
