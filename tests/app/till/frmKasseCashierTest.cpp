// The till driven as a cashier drives it: a finger sliding over the order
// list, keys held down or pressed inside a dialog, long totals, and
// articles changed at another PC while the till is open.
#include "TillFixture.h"

#include "app/till/window/frmKasse.h"
#include "app/till/dialogs/frmKasseArtikelInfo.h"
#include "app/till/dialogs/frmKasseRabatt.h"
#include "app/till/dialogs/frmKasseTotal.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using vtr::Currency;
using vtr::ui::Answer;

namespace {

// A till that notes when the article search would open.
class SearchWatchingKasse : public frmKasse {
public:
    // The count starts at zero for each till, so a test can tell a key that did nothing (0) from
    // one that opened the search once (1).
    int searches = 0;
    // The base version is not called, so no search dialog comes up and the test keeps control of
    // the keyboard focus.
    void ShowArtikelSuche() override { ++searches; }
};

// Every test here reads its result twice where it can: from the widgets the cashier sees and,
// through stored(), from the table behind them.
class frmKasseCashierTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        GlobalData &g = G();
        // stored() filters on this machine number, so the till has to book under the same one or
        // its rows would not be seen.
        g.SitzungRecord.Maschine = maschine;
        g.Rabatt = true;
        g.SitzungRecord.R_Rabatt = true;
        g.ShowWechselgeldDialog = true;
        g.SitzungRecord.R_KassenAbschluss = true;
        g.DruckModus = 0;
    }

    // Form_Load has to succeed before the window is shown. A failed assertion leaves this helper
    // only, and the calling test runs on.
    void open(frmKasse &kasse)
    {
        ASSERT_TRUE(kasse.Form_Load());
        // The size is fixed because a test compares the width of the total's text with the width
        // of its label.
        kasse.resize(1024, 768);
        kasse.show();
        QApplication::setActiveWindow(&kasse);
        kasse.txtInput->setFocus();
    }

    static void book(frmKasse &kasse, const QString &nummer, double vk, qint32 count = 1)
    {
        bookAtTill(kasse, nummer, vk, count);
    }

    // A press on one line and the release on another, the finger sliding
    // over the line between.
    static void slide(QTreeWidget *list, int from, int to)
    {
        // visualItemRect gives viewport coordinates, so the mouse events go to the viewport and
        // not to the tree widget itself.
        QWidget *port = list->viewport();
        const QPoint a = list->visualItemRect(list->topLevelItem(from)).center();
        const QPoint b = list->visualItemRect(list->topLevelItem(to)).center();
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, a);
        // The midpoint gives the list a move while the button is down, before the finger reaches
        // the target line. A press and a release alone would not be a slide.
        QTest::mouseMove(port, (a + b) / 2);
        QTest::mouseMove(port, b);
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, b);
    }

    struct Stored {
        double count;
        double charged;
    };
    // The rows are keyed by article number, so two positions with the same number would collapse
    // into one entry. The tests book different articles for that reason and can compare the map's
    // size with the number of positions.
    std::map<QString, Stored> stored()
    {
        std::map<QString, Stored> rows;
        vtr::db::Recordset rs = db().openRecordset(
            QStringLiteral("SELECT ArtikelNummer, Buchungs_Menge, VKPreis_Rabatt FROM Bestellung WHERE Maschine = ?"),
            {maschine});
        for (; !rs.eof(); rs.moveNext())
            rows[rs.text(QStringLiteral("ArtikelNummer"))] = {rs.value(QStringLiteral("Buchungs_Menge")).toDouble(),
                                                               rs.value(QStringLiteral("VKPreis_Rabatt")).toDouble()};
        return rows;
    }
};

} // namespace

// Each case starts with A, B and C, three pieces each at 2, and slides from the first line to the
// second. The key must then act on B, the highlighted line, and not on A, where the press began,
// or on C, which was booked last.
TEST_F(frmKasseCashierTest, AfterASlideOverTheListEveryKeyActsOnTheHighlightedPosition)
{
    struct Case {
        const char *what;
        std::function<void(frmKasse &)> act;
        std::function<void(const std::map<QString, Stored> &, const QString &)> check;
    };
    // The expected values follow from three pieces at 2: voiding leaves 2 of 3 rows, a 10 percent
    // discount charges 2 - 0.2 = 1.8, "2+" gives 3 + 2 = 5 pieces and "1-" gives 3 - 1 = 2.
    const Case cases[] = {
        {"void (F5)", [](frmKasse &k) { QTest::keyClick(k.txtInput, Qt::Key_F5); },
         [](const auto &rows, const QString &chosen) {
             EXPECT_EQ(rows.count(chosen), 0u);
             EXPECT_EQ(rows.size(), 2u);
         }},
        {"discount (F2)",
         [this](frmKasse &k) {
             ui.ui().answers = {Answer::No}; // not all positions
             // The handler must be registered before F2 is sent, because the key click does not
             // return until the modal dialog has been dealt with.
             vtr::ui::setModalHandler(QStringLiteral("frmKasseRabatt"), [](QDialog &d) {
                 auto &pad = static_cast<frmKasseRabatt &>(d);
                 pad.txtInput->setText(QStringLiteral("10"));
                 pad.cmdEnter->click();
             });
             QTest::keyClick(k.txtInput, Qt::Key_F2);
         },
         [](const auto &rows, const QString &chosen) { EXPECT_DOUBLE_EQ(rows.at(chosen).charged, 1.8); }},
        {"count up (2+)", [](frmKasse &k) { QTest::keyClicks(k.txtInput, QStringLiteral("2+")); },
         [](const auto &rows, const QString &chosen) { EXPECT_DOUBLE_EQ(rows.at(chosen).count, 5); }},
        {"count down (1-)", [](frmKasse &k) { QTest::keyClicks(k.txtInput, QStringLiteral("1-")); },
         [](const auto &rows, const QString &chosen) { EXPECT_DOUBLE_EQ(rows.at(chosen).count, 2); }},
    };
    for (const Case &c : cases) {
        // The rows of the previous case would otherwise still be in the table and spoil the
        // counts.
        db().execute(QStringLiteral("DELETE FROM Bestellung"));
        frmKasse kasse;
        open(kasse);
        book(kasse, QStringLiteral("A"), 2, 3);
        book(kasse, QStringLiteral("B"), 2, 3);
        book(kasse, QStringLiteral("C"), 2, 3);
        slide(kasse.lvwBestellung, 0, 1);
        QTreeWidgetItem *highlighted = kasse.lvwBestellung->currentItem();
        ASSERT_NE(highlighted, nullptr) << c.what;
        // The number is copied out before the key is sent, since voiding takes the position off
        // the list and the item pointer may not outlive that.
        const QString chosen = highlighted->text(0);
        EXPECT_EQ(chosen, QStringLiteral("B")) << c.what;

        c.act(kasse);

        const auto rows = stored();
        c.check(rows, chosen);
        // The two positions that were not chosen must keep their 3 pieces at 2. This catches a key
        // that hits the right line and another one as well.
        for (const auto &[nummer, row] : rows) {
            if (nummer == chosen)
                continue;
            EXPECT_DOUBLE_EQ(row.count, 3) << c.what << " " << nummer.toStdString();
            EXPECT_DOUBLE_EQ(row.charged, 2) << c.what << " " << nummer.toStdString();
        }
        // The list shows what is stored.
        EXPECT_EQ(kasse.lvwBestellung->topLevelItemCount(), int(rows.size())) << c.what;
        // The discount handler is dropped here so that it cannot answer a dialog in a later case.
        vtr::ui::clearModalHandlers();
    }
}

TEST_F(frmKasseCashierTest, AHeldF5VoidsOnePosition)
{
    frmKasse kasse;
    open(kasse);
    book(kasse, QStringLiteral("A"), 1);
    book(kasse, QStringLiteral("B"), 1);
    book(kasse, QStringLiteral("C"), 1);
    // Held down: the keyboard repeats the key until it is let go.
    QTest::keyPress(kasse.txtInput, Qt::Key_F5);
    // Each round sends a release and then a press, both flagged as auto-repeat, which is how a
    // held key can reach a widget. Code that looked at releases alone would take these for six
    // separate keystrokes.
    for (int i = 0; i < 6; ++i) {
        QTest::simulateEvent(kasse.txtInput, false, Qt::Key_F5, Qt::NoModifier, QString(), true);
        QTest::simulateEvent(kasse.txtInput, true, Qt::Key_F5, Qt::NoModifier, QString(), true);
    }
    QTest::keyRelease(kasse.txtInput, Qt::Key_F5);
    // Three positions less one void leaves two. Acting on the repeats would have emptied the list.
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Stornos")).toInt(), 1);
}

TEST_F(frmKasseCashierTest, AFunctionKeyPressedInsideTheTillsDialogDoesNothingAtTheTill)
{
    SearchWatchingKasse kasse;
    open(kasse);
    book(kasse, QStringLiteral("A"), 1.49);
    // F3 goes down in the payment pad, which then takes the payment and
    // closes; the key is let go over the till.
    vtr::ui::setModalHandler(QStringLiteral("frmKasseTotal"), [](QDialog &d) {
        auto &pad = static_cast<frmKasseTotal &>(d);
        // Only the press is sent here. The matching release goes to the till's input field further
        // down, after the pad has closed.
        QTest::keyPress(&pad, Qt::Key_F3);
        pad.cmdBar->click();
    });
    QTest::keyClick(kasse.txtInput, Qt::Key_F10);
    // One invoice proves that the pad ran and took the payment. Without it the later check for no
    // search would pass for the wrong reason.
    ASSERT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Rechnung")).toInt(), 1);
    QApplication::setActiveWindow(&kasse);
    kasse.txtInput->setFocus();
    // The stray release has to arrive where a real one would, so the test makes sure that the
    // input field has the focus again.
    ASSERT_EQ(QApplication::focusWidget(), kasse.txtInput);
    QTest::keyRelease(kasse.txtInput, Qt::Key_F3);
    EXPECT_EQ(kasse.searches, 0);
    // F3 pressed and let go at the till opens the search.
    QTest::keyClick(kasse.txtInput, Qt::Key_F3);
    // The counterpart to the check above: a full press and release must still work, so ignoring
    // the stray release may not disable F3 for good.
    EXPECT_EQ(kasse.searches, 1);
}

TEST_F(frmKasseCashierTest, TheTotalIsTheSameAfterBookingAndAfterReloading)
{
    // Four decimals are set before the till is created. The price then matters to the last place:
    // 3 x 1.9990 = 5.9970, while a price rounded to two places would give 6.00.
    G().DecimalStellen = 4;
    G().VKPreisFormat = QStringLiteral("###0.0000");
    frmKasse kasse;
    open(kasse);
    book(kasse, QStringLiteral("A"), 1.9990, 3);
    const QString booked = kasse.lblGesamt->text();
    const QString line = kasse.lvwBestellung->topLevelItem(0)->text(5);
    // This rebuilds the list from the stored rows, so the booked figures are compared with ones
    // worked out anew from the table.
    kasse.LoadBestellungen();
    EXPECT_EQ(kasse.lblGesamt->text(), booked);
    EXPECT_EQ(kasse.lvwBestellung->topLevelItem(0)->text(5), line);
    EXPECT_EQ(booked, QStringLiteral("5,9970"));
}

TEST_F(frmKasseCashierTest, ALongTotalShrinksAndAnUnstorableLineIsRefused)
{
    frmKasse kasse;
    open(kasse);
    book(kasse, QStringLiteral("A"), 7.50, 999999999);
    // 999999999 x 7.50 = 7499999992.50, which must appear in full, neither cut off nor in exponent
    // form.
    EXPECT_EQ(kasse.lblGesamt->text(), QStringLiteral("7499999992,50"));
    const QFontMetrics metrics(kasse.lblGesamt->font());
    EXPECT_LE(metrics.horizontalAdvance(kasse.lblGesamt->text()), kasse.lblGesamt->contentsRect().width());
    // The fit alone could come from a wide label, so the font must also have become smaller than
    // 20 points.
    EXPECT_LT(kasse.lblGesamt->font().pointSizeF(), 20.0);
    kasse.grab().save(vtr::test::reviewDir() + QStringLiteral("/frmKasse_long_total.png"));

    // A line no amount can hold is not booked: the overflow message.
    ui.ui().messages.clear();
    // The count of 2000000000 still fits a qint32 (at most 2147483647). It is the product, about 2
    // x 10^15, that cannot be held.
    book(kasse, QStringLiteral("B"), 999999.0, 2000000000);
    EXPECT_EQ(stored().size(), 1u);
    ASSERT_FALSE(ui.ui().messages.empty());
    EXPECT_TRUE(ui.ui().messages.back().text.contains(QStringLiteral("Überlauf")))
        << ui.ui().messages.back().text.toStdString();
    // The refused line may not linger in the list either, so the view still agrees with the single
    // stored row.
    EXPECT_EQ(kasse.lvwBestellung->topLevelItemCount(), 1);
}

TEST_F(frmKasseCashierTest, TheArticleCardShowsArticlesAddedOrChangedAfterTheTillOpened)
{
    frmKasse kasse;
    open(kasse);
    G().ArtikelInfo = true;
    // Created at another PC after the till opened, and booked here.
    addArtikel(QStringLiteral("N1"), QStringLiteral("Neu"), 3.00);
    book(kasse, QStringLiteral("N1"), 3.00);
    // The price is changed directly in the table, past the till, so a copy kept in memory since
    // the booking would still say 3.00.
    db().execute(QStringLiteral("UPDATE Artikel SET VKPreis = 4.25 WHERE Nummer = 'N1'"));
    Currency shown;
    vtr::ui::setModalHandler(QStringLiteral("frmKasseArtikelInfo"),
                             [&shown](QDialog &) { shown = G().ArtikelRecord.VKPreis; });
    kasse.ShowArtikelInfo();
    // Had the dialog not run, `shown` would have kept its initial value. The run count tells that
    // apart from a wrong price.
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseArtikelInfo")), 1);
    EXPECT_EQ(shown, Currency::fromDouble(4.25));
}
