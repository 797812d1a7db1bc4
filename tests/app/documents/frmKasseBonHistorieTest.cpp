/*
 * Drives the receipt history window against a real test database: listing receipts and their
 * lines, printing again, and deleting. The fixture books three receipts, and a till that only
 * records its print calls stands behind the window, so a test can compare which routine was
 * chosen. Message boxes are answered from a script and dialogs by handlers, both of which must be
 * set before the click that opens them. Deleting is checked against the setup right, the question,
 * and till closings, including one that happens while the question is open. The last tests open
 * the window from the till and save a picture of it.
 */
#include "app/documents/frmKasseBonHistorie.h"
#include "tests/support/ScriptedUi.h"

#include "app/closing/KassenAbschluss.h"
#include "app/documents/frmKassePrintDlg.h"
#include "app/till/window/Settlement.h"
#include "app/till/window/frmKasse.h"
#include "tests/app/QuietTill.h"
#include "tests/app/till/TillFixture.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <stdexcept>

namespace {

// The till's print routines, recorded.
class PrintTill : public shoptest::QuietTill {
public:
    // One entry per print call, as the routine's name and its arguments joined by colons, so a
    // single comparison covers the routine, the receipt and the form.
    QStringList calls;

    void Print_BON(qint32 id) override { calls << QStringLiteral("Print_BON:%1").arg(id); }
    void Print_BON_Direct(qint32 id) override { calls << QStringLiteral("Print_BON_Direct:%1").arg(id); }
    void Print_Formular(qint32 id, const QString &vorlage, int art) override
    {
        calls << QStringLiteral("Print_Formular:%1:%2:%3").arg(id).arg(vorlage).arg(art);
    }
};

class BonHistorieTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        // The base SetUp may have skipped the test, which does not stop this function by itself.
        if (IsSkipped())
            return;
        G().BonDrucker = QStringLiteral("Bon");
        G().FormularDrucker = QStringLiteral("A4");
        G().Kopies = 1;
        const QDate heute = QDate::currentDate();
        gestern = heute.addDays(-1);
        // Yesterday's receipt has no lines and its number is not kept. It shows up only when all
        // receipts or yesterday's are listed.
        addRechnung(gestern, QTime(9, 0), QStringLiteral("Standardkunde"), QStringLiteral("BAR"), 5.0, "Kasse1");
        bar = addRechnung(heute, QTime(10, 15, 30), QStringLiteral("Standardkunde"), QStringLiteral("BAR"), 12.5,
                          "Kasse1");
        // The three lines differ in count and pack size, to show each way the quantity column is
        // written.
        addLine(bar, "4006381333931", "Kaffee", 2, 6, 2.5, QTime(10, 15, 1));
        addLine(bar, "111", "Milch", 3, 1, 1.25, QTime(10, 15, 2));
        addLine(bar, "222", "Käse", 0.5, 0.25, 4, QTime(10, 15, 3));
        // The open invoice belongs to another till than the cash receipts, so a closing of Kasse1
        // leaves it open.
        rechnung = addRechnung(heute, QTime(11, 0), QStringLiteral("Meier"), QStringLiteral("RECHNUNG_OFFEN"), 100,
                               "Kasse2");
        addLine(rechnung, "333", "Tisch", 1, 1, 100, QTime(11, 0));
    }

    qint32 addRechnung(QDate datum, QTime zeit, const QString &kunde, const QString &zahlArt, double betrag,
                       const char *maschine)
    {
        // The amount is bound twice, as total and as money given, so the change is 0. Abschluss
        // starts as False: no receipt belongs to a closing until a test stamps it.
        db().execute(QStringLiteral("INSERT INTO Rechnung (Datum, Zeit, Maschine, PersonalNummer, KundenNummer, Kunde, "
                                    "ZahlArt, Betrag_Gesamt, Betrag_Gegeben, Betrag_Zurueck, Abschluss) "
                                    "VALUES (?, ?, ?, 1, 0, ?, ?, ?, ?, 0, False)"),
                     {datum, zeit, QString::fromLatin1(maschine), kunde, zahlArt, betrag, betrag});
        return db().scalar(QStringLiteral("SELECT MAX(RechnungID) FROM Rechnung")).toInt();
    }

    void addLine(qint32 id, const char *nummer, const char *name, double count, double menge, double preis,
                 QTime zeit)
    {
        // Till and day are the same for each line, whatever its receipt says, so tests must not
        // draw on them. Number and name are read as UTF-8 because of names such as Käse.
        db().execute(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, Maschine, Datum, Zeit, PersonalNummer, "
                                    "KundenNummer, ArtikelNummer, ArtikelName, Buchungs_Menge, Menge, Einheit, "
                                    "VKPreis_Brutto, SteuerSatz) VALUES (?, 'Kasse1', ?, ?, 1, 0, ?, ?, ?, ?, 'Stk', "
                                    "?, 19)"),
                     {id, QDate::currentDate(), zeit, QString::fromUtf8(nummer), QString::fromUtf8(name), count, menge,
                      preis});
    }

    static QStringList column(QTreeWidget *list, int c)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    }

    int count(const char *sql) { return db().scalar(QString::fromLatin1(sql)).toInt(); }

    // The windows keep to this till while they are open. As a member it outlives those that the
    // tests create as locals.
    PrintTill till;
    QDate gestern;
    qint32 bar = 0;
    qint32 rechnung = 0;
};

TEST_F(BonHistorieTest, OpensWithTodaysReceiptsOfAllTillsNewestFirst)
{
    frmKasseBonHistorie f(till);
    // The invoice of 11:00 stands above the cash receipt of 10:15:30, so row 0 is the invoice and
    // row 1 the cash receipt. Later tests pick their receipt by these rows.
    EXPECT_EQ(column(f.lvwRechnung, 0), (QStringList{QString::number(rechnung), QString::number(bar)}));
    EXPECT_EQ(column(f.lvwRechnung, 3), (QStringList{"RECHNUNG_OFFEN", "BAR"}));
    EXPECT_EQ(column(f.lvwRechnung, 4), (QStringList{"100,00", "12,50"}));
    EXPECT_EQ(f.lvwRechnung->topLevelItem(1)->text(1),
              QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" 10:15:30"));
    // Only the right-aligned bit is compared, as the alignment may carry a vertical part too.
    EXPECT_EQ(f.lvwRechnung->topLevelItem(0)->textAlignment(4) & Qt::AlignRight, Qt::AlignRight);
    EXPECT_TRUE(f.cmdPrint->isEnabled());
    // The newest receipt's lines.
    EXPECT_EQ(column(f.lvwDetail, 1), QStringList{"Tisch"});

    f.lvwRechnung_ItemClick(f.lvwRechnung->topLevelItem(1));
    EXPECT_EQ(column(f.lvwDetail, 0), (QStringList{"4006381333931", "111", "222"}));
    // Two packs of 6 are shown as "2x 6". With a pack size of 1 or 0.25 the count stands alone, as
    // "3" and "0,5".
    EXPECT_EQ(column(f.lvwDetail, 2), (QStringList{"2x 6", "3", "0,5"}));
    EXPECT_EQ(column(f.lvwDetail, 4), (QStringList{"2,50", "1,25", "4,00"}));

    f.cmdShowAll_Click();
    // Yesterday's receipt joins the two of today.
    EXPECT_EQ(f.lvwRechnung->topLevelItemCount(), 3);

    // A day without receipts: empty list, no print, the lines stay.
    f.dtDatum->setDate(gestern.addDays(-10));
    f.cmdSuche_Click();
    EXPECT_EQ(f.lvwRechnung->topLevelItemCount(), 0);
    EXPECT_FALSE(f.cmdPrint->isEnabled());
    // The one line left is the invoice's: listing all receipts had selected the newest again and
    // replaced the cash receipt's three lines, and the empty search did not touch them.
    EXPECT_EQ(f.lvwDetail->topLevelItemCount(), 1);
}

// An open invoice goes straight to its form without a dialog. For a cash receipt the cashier picks
// the target, and PrintDirectIO decides only between the two ways of printing a till receipt.
TEST_F(BonHistorieTest, ReprintsByPaymentKindAndTheCashiersChoice)
{
    const struct {
        const char *button; // pressed in the print-target dialog; nullptr: no dialog expected
        bool directIO;
        bool invoice;
        // %1 is filled with the receipt's number in the loop, since the numbers are known only
        // after SetUp. An empty text means that nothing is printed.
        const char *expected;
    } cases[] = {
        {nullptr, false, true, "Print_Formular:%1:Rechnung.pld:0"},
        {"cmdA5", false, false, "Print_Formular:%1:Quittung.pld:0"},
        {"cmdBon", false, false, "Print_BON:%1"},
        {"cmdBon", true, false, "Print_BON_Direct:%1"},
        {"cmdNone", false, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        // The guard lives for one pass, so a handler from one case cannot press its button in the
        // next.
        vtr::ui::ModalScriptGuard modal;
        if (c.button) {
            const QString name = QString::fromLatin1(c.button);
            modal.on(QStringLiteral("frmKassePrintDlg"),
                     [name](QDialog &d) { d.findChild<QPushButton *>(name)->click(); });
        }
        G().PrintDirectIO = c.directIO;
        G().DruckModus = 1; // the history asks whatever the mode
        till.calls.clear();
        frmKasseBonHistorie f(till);
        // Printing works on the current row, and the list is newest first: row 0 is the invoice,
        // row 1 the cash receipt.
        f.lvwRechnung->setCurrentItem(f.lvwRechnung->topLevelItem(c.invoice ? 0 : 1));
        f.cmdPrint_Click();
        const qint32 id = c.invoice ? rechnung : bar;
        const QString expected = *c.expected ? QString::fromLatin1(c.expected).arg(id) : QString();
        EXPECT_EQ(till.calls, expected.isEmpty() ? QStringList{} : QStringList{expected});
        // Catches a dialog that opens for an invoice as well as one that fails to open for a cash
        // receipt.
        EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKassePrintDlg")), c.button ? 1 : 0);
        EXPECT_EQ(G().DruckModus, 1);
    }
}

// The steps build on each other: three receipts at first, still three after the refusal and after
// No, then one fewer with each Yes.
TEST_F(BonHistorieTest, DeletingNeedsTheSetupRightAndAYes)
{
    vtr::ui::ScriptedUiGuard ui;
    frmKasseBonHistorie f(till);
    f.cmdDelete_Click();
    // One message only: without the right the refusal takes the place of the question.
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].text,
              QStringLiteral("Sie haben nicht die nötigen Rechte um diese Aktion auszuführen."));
    EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Critical);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Rechnung"), 3);

    G().SitzungRecord.R_Setup = true;
    ui.ui().messages.clear();
    ui.ui().answers = {vtr::ui::Answer::No};
    f.cmdDelete_Click();
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    const auto &q = ui.ui().messages[0];
    EXPECT_EQ(q.title, QStringLiteral("Beleg löschen..."));
    EXPECT_EQ(q.buttons, vtr::ui::Buttons::YesNo);
    EXPECT_EQ(q.icon, vtr::ui::Icon::Question);
    // The second button is No, so pressing Enter without reading does not delete.
    EXPECT_EQ(q.defaultButton, 2);
    EXPECT_EQ(q.text, QStringLiteral("Möchten Sie diesen Beleg wirklich löschen?\r\n\r\nACHTUNG: Diese Aktion könnte "
                                     "Ihr Betriebsergebnis verfälschen. Auch müssen Sie sich über die rechtlichen "
                                     "Folgen im klaren sein."));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Rechnung"), 3);

    // Listed by day: the day now in the picker is listed again.
    ui.ui().answers = {vtr::ui::Answer::Yes};
    // The picker is moved without a search, so the list still shows today and row 0 is still the
    // invoice. Only the refill after deleting uses the new day.
    f.dtDatum->setDate(gestern);
    f.lvwRechnung->setCurrentItem(f.lvwRechnung->topLevelItem(0));
    f.cmdDelete_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Rechnung"), 2);
    // The lines must go with their receipt, or they would stay behind without a head.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM RechnungsDetail WHERE RechnungID = ?"), {rechnung})
                  .toInt(),
              0);
    EXPECT_EQ(f.lvwRechnung->topLevelItemCount(), 1);
    EXPECT_EQ(f.lvwRechnung->topLevelItem(0)->text(3), QStringLiteral("BAR"));

    // Listed with all receipts: all are listed again.
    ui.ui().answers = {vtr::ui::Answer::Yes};
    f.cmdShowAll_Click();
    // Two receipts are left, and the cash receipt of today is the newer one. Deleting it leaves
    // yesterday's, which has no lines, so the line table ends up empty.
    f.lvwRechnung->setCurrentItem(f.lvwRechnung->topLevelItem(0));
    f.cmdDelete_Click();
    EXPECT_EQ(f.lvwRechnung->topLevelItemCount(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RechnungsDetail"), 0);

    // Nothing selected: the common error box after the Yes, nothing deleted.
    ui.ui().messages.clear();
    // The question comes even with an empty list, so two answers are needed: Yes for the question
    // and OK for the error box that follows.
    ui.ui().answers = {vtr::ui::Answer::Yes, vtr::ui::Answer::OK};
    f.lvwRechnung->clear();
    f.cmdDelete_Click();
    ASSERT_EQ(ui.ui().messages.size(), 2u);
    EXPECT_EQ(ui.ui().messages[1].title, QStringLiteral("Unerwarteter Fehler..."));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Rechnung"), 1);
}

// A receipt that a till closing has taken in is never deleted, on the file
// and on a server: the refusal comes before the question, and a closing that
// takes the receipt in while the question is open wins. A receipt no closing
// holds is still deleted after Yes.
using BonHistorieOn = OnBothBackends<BonHistorieTest>;
// Only the TEST_P below runs once per backend.
INSTANTIATE_TEST_SUITE_P(Backends, BonHistorieOn, ::testing::Bool(), vtr::test::BackendName);

TEST_P(BonHistorieOn, AReceiptOfATillClosingIsNeverDeleted)
{
    const QString refusal =
        QStringLiteral("Dieser Beleg gehört zu einem Kassenabschluss und kann nicht gelöscht werden.");
    vtr::ui::ScriptedUiGuard ui;
    G().SitzungRecord.R_Setup = true;
    // Closes Kasse1 only. The cash receipt is now part of a closing, while the invoice of Kasse2
    // is still open.
    StempleKassenAbschluss(db(), QStringLiteral("Kasse1"), NeuerKassenAbschluss(db()));

    frmKasseBonHistorie f(till);
    f.show();
    // The test clicks with the mouse at positions inside the list, which needs a window that is
    // laid out and on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Finds the row by the receipt number and not by position, because the list is filled again
    // along the way. A missing receipt is reported without ending the test, as this lambda cannot
    // end its caller.
    auto clickReceipt = [&](qint32 id) {
        for (int i = 0; i < f.lvwRechnung->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = f.lvwRechnung->topLevelItem(i);
            if (item->text(0) == QString::number(id)) {
                QTest::mouseClick(f.lvwRechnung->viewport(), Qt::LeftButton, {},
                                  f.lvwRechnung->visualItemRect(item).center());
                return;
            }
        }
        ADD_FAILURE() << "receipt " << id << " is not listed";
    };
    auto lines = [&](qint32 id) {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM RechnungsDetail WHERE RechnungID = ?"), {id}).toInt();
    };

    // In a closing: refused at once, nothing asked, nothing deleted.
    clickReceipt(bar);
    // Makes sure the click hit the right row before anything is deleted.
    ASSERT_EQ(f.lvwRechnung->currentItem()->text(0), QString::number(bar));
    QTest::mouseClick(f.cmdDelete, Qt::LeftButton);
    // A single message shows that the refusal came instead of the question; no answer was scripted
    // for one.
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].text, refusal);
    EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Systemmeldung..."));
    EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Information);
    EXPECT_EQ(lines(bar), 3);

    // Open when asked, but the other till closes while the question is open.
    ui.ui().messages.clear();
    ui.ui().answers = {vtr::ui::Answer::Yes};
    // Runs while the question is open, before its Yes is handed back. The check made before asking
    // is out of date by then, so the deletion has to look at the closing again. The title is
    // compared so that the refusal box does not start another closing.
    ui.ui().onMessage = [&](const vtr::ui::ScriptedUi::Message &m) {
        if (m.title == QStringLiteral("Beleg löschen..."))
            StempleKassenAbschluss(db(), QStringLiteral("Kasse2"), NeuerKassenAbschluss(db()));
    };
    clickReceipt(rechnung);
    QTest::mouseClick(f.cmdDelete, Qt::LeftButton);
    // Taken off again, because the next deletion asks the same question and would close Kasse2
    // once more.
    ui.ui().onMessage = nullptr;
    // The question did appear, so the receipt was still open at first; the refusal came only after
    // the Yes.
    ASSERT_EQ(ui.ui().messages.size(), 2u);
    EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Beleg löschen..."));
    EXPECT_EQ(ui.ui().messages[1].text, refusal);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Rechnung"), 3);
    EXPECT_EQ(lines(rechnung), 1);

    // Not in a closing: deleted with its lines after Yes.
    const qint32 offen = addRechnung(QDate::currentDate(), QTime(12, 0), QStringLiteral("Standardkunde"),
                                     QStringLiteral("BAR"), 2, "Kasse3");
    addLine(offen, "111", "Milch", 2, 1, 1, QTime(12, 0));
    // The receipt was added after the window had filled its list, so a new search is needed before
    // it can be clicked.
    QTest::mouseClick(f.cmdSuche, Qt::LeftButton);
    clickReceipt(offen);
    ui.ui().messages.clear();
    ui.ui().answers = {vtr::ui::Answer::Yes};
    QTest::mouseClick(f.cmdDelete, Qt::LeftButton);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Beleg löschen..."));
    // Back to the three receipts of SetUp; the list shows two of them, since it covers today only.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Rechnung"), 3);
    EXPECT_EQ(lines(offen), 0);
    EXPECT_EQ(f.lvwRechnung->topLevelItemCount(), 2);
}

TEST_F(BonHistorieTest, TheTillOpensItOverItself)
{
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    vtr::ui::ModalScriptGuard modal;
    // The handler runs when the dialog opens. The run count at the end proves that it did, as the
    // checks in here would otherwise be passed over silently.
    modal.on(QStringLiteral("frmKasseBonHistorie"), [&](QDialog &d) {
        EXPECT_EQ(d.parentWidget(), &kasse);
        EXPECT_EQ(static_cast<frmKasseBonHistorie &>(d).lvwRechnung->topLevelItemCount(), 2);
    });
    kasse.ShowBonHistorie();
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseBonHistorie")), 1);
}

TEST_F(BonHistorieTest, Review)
{
    frmKasseBonHistorie f(till);
    f.lvwRechnung->setCurrentItem(f.lvwRechnung->topLevelItem(1));
    // setCurrentItem does not emit itemClicked, so the click handler is called directly to show
    // the cash receipt's lines in the picture.
    f.lvwRechnung_ItemClick(f.lvwRechnung->topLevelItem(1));
    f.adjustSize();
    f.show();
    const QImage picture = f.grab().toImage();
    ASSERT_TRUE(picture.save(vtr::test::reviewDir() + QStringLiteral("/documents_bon_historie.png")));
    // Looks for both lists in the saved picture itself, not just among the window's children.
    EXPECT_TRUE(vtr::test::showsChild(f, picture, QStringLiteral("lvwRechnung")));
    EXPECT_TRUE(vtr::test::showsChild(f, picture, QStringLiteral("lvwDetail")));
    EXPECT_GT(f.lvwDetail->topLevelItemCount(), 0);
}

} // namespace
