// The settlement of a closing by its number and its cash count.
#include "ClosingFixture.h"

#include "app/closing/KassenAbrechnung.h"
#include "app/closing/frmKasseBestand.h"
#include "app/layouts/DruckSteuerung.h"
#include "platform/base/AppError.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Replaces the cash drawer by a counter and answers the modal count dialog from a script, so a
// test can tell how far PrintKassenAbrechnung got before it stopped.
class KassenAbrechnungTest : public ClosingFixture {
protected:
    void SetUp() override
    {
        ClosingFixture::SetUp();
        if (IsSkipped())
            return;
        // The opener captures this fixture; ClosingFixture::TearDown clears it.
        setKassenLadeOeffner([this] { ++drawer; });
    }

    // Counts `counts` (box index, number) in the dialog and confirms.
    void countAndConfirm(std::vector<std::pair<int, int>> counts)
    {
        // The counts are captured by value because the handler runs later, when this function's
        // argument is gone. The cast relies on the script name belonging to exactly this dialog
        // class.
        script.on("frmKasseBestand", [counts](QDialog &d) {
            auto &dlg = static_cast<frmKasseBestand &>(d);
            for (auto [box, n] : counts)
                dlg.txtZaehlung[size_t(box)]->setText(QString::number(n));
            // Boxes that were not listed keep their 0, so an empty list confirms a count of zero.
            dlg.cmdOK->click();
        });
    }

    int drawer = 0;
    vtr::ui::ModalScriptGuard script;
};

// The settlement's main path once on the file and once on a server database.
using KassenAbrechnungOn = OnBothBackends<KassenAbrechnungTest>;
// Only the TEST_P cases run on both backends; the TEST_F cases use the plain fixture and run once.
INSTANTIATE_TEST_SUITE_P(Backends, KassenAbrechnungOn, ::testing::Bool(), vtr::test::BackendName);

TEST_P(KassenAbrechnungOn, CountsPrintsAndMarksTheClosingSettled)
{
    const qint32 nr = addAbschluss(maschine);
    // 0,30 + 2 + 1000 gives the 1002,30 that is expected in the report and in the row.
    countAndConfirm({{3, 3}, {7, 1}, {14, 2}}); // 3 x 10 Cent, 1 x 2 Euro, 2 x 500 Euro
    PrintKassenAbrechnung(nr, nullptr);
    EXPECT_EQ(drawer, 1);
    ASSERT_EQ(recorder->jobs.size(), 1u);
    EXPECT_EQ(recorder->jobs[0].printer, "Bericht");
    const QString bericht = recorder->jobs[0].document.dump();
    EXPECT_TRUE(bericht.contains(QStringLiteral("Kassenabschluss Nr.: %1").arg(nr))) << bericht.toStdString();
    EXPECT_TRUE(bericht.contains("1002,30 €")); // the counted cash in the cash block
    EXPECT_TRUE(ui.ui().messages.empty());
    // Settling does two things to the row: it sets the mark and stores the counted cash.
    EXPECT_TRUE(db().scalar("SELECT Abschluss FROM KassenAbschluss WHERE AbschlussID = ?", {nr}).toBool());
    EXPECT_DOUBLE_EQ(db().scalar("SELECT KassenBestand FROM KassenAbschluss WHERE AbschlussID = ?", {nr}).toDouble(),
                     1002.3);

    // Settled once and for good.
    PrintKassenAbrechnung(nr, nullptr);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(lastMessage().text, QStringLiteral("Diese Aktion ist nicht möglich, da bereits eine Abrechnung der "
                                                 "Beleg-Nr.: %1 ausgeführt wurde.")
                                      .arg(nr));
    EXPECT_EQ(lastMessage().icon, vtr::ui::Icon::Information);
    // The script is still registered, so the unchanged drawer and dialog counts prove that a
    // settled closing is refused before either is opened.
    EXPECT_EQ(drawer, 1);
    EXPECT_EQ(vtr::ui::modalRunCount("frmKasseBestand"), 1);
}

// Both refusals must come before the drawer opens and before anybody is asked to count.
TEST_F(KassenAbrechnungTest, UnknownNumberAndMissingLayoutOpenNothing)
{
    PrintKassenAbrechnung(4711, nullptr);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(lastMessage().text, "Das System konnte den Kassenabschluss mit der Beleg-Nr.: 4711 nicht finden.");
    EXPECT_EQ(lastMessage().icon, vtr::ui::Icon::Critical);
    const qint32 nr = addAbschluss(maschine);
    // The row exists this time, so the lookup succeeds and the run gets as far as the missing
    // layout.
    QFile::remove(folder + AbschlussVorlagenName());
    PrintKassenAbrechnung(nr, nullptr);
    EXPECT_EQ(lastMessage().text, AbschlussVorlageFehltMeldung());
    EXPECT_EQ(drawer, 0);
    EXPECT_EQ(vtr::ui::modalRunCount("frmKasseBestand"), 0);
}

TEST_F(KassenAbrechnungTest, ACancelledCountOrAFailingPrinterLeavesTheClosingUnsettled)
{
    const qint32 nr = addAbschluss(maschine);
    // Escape rejects the dialog, so no count is handed back and the run ends without printing.
    script.on("frmKasseBestand", [](QDialog &d) {
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    PrintKassenAbrechnung(nr, nullptr);
    EXPECT_EQ(drawer, 1); // opened before the count whatever it gives
    EXPECT_TRUE(recorder->jobs.empty());
    EXPECT_EQ(count("SELECT Abschluss FROM KassenAbschluss WHERE AbschlussID = ?", {nr}), 0);

    // From here on the recorder is replaced and must not be read.
    vtr::print::setPrintSink(std::make_unique<FailingSink>());
    countAndConfirm({});
    PrintKassenAbrechnung(nr, nullptr);
    EXPECT_EQ(lastMessage().title, "Unerwarteter Fehler...");
    // The mark depends on a successful print. If it were set first, a printer failure would lock
    // the closing, since a settled one is refused for good.
    EXPECT_EQ(count("SELECT Abschluss FROM KassenAbschluss WHERE AbschlussID = ?", {nr}), 0);
    EXPECT_EQ(drawer, 2); // the next attempt opens and counts again
}

TEST_F(KassenAbrechnungTest, ASecondWindowSettlingTheSameClosingIsToldAndOverwritesNothing)
{
    const qint32 nr = addAbschluss(maschine);
    // Both windows read the closing unsettled; while the first one's count
    // is open, the second counts 20 Euro and settles it.
    int runs = 0;
    // One handler serves both dialogs, since they share a name. The counter rises before the
    // nested call, so the inner dialog takes the else branch, stores 20 Euro and returns; only
    // then does the outer one enter its 50 Euro.
    script.on("frmKasseBestand", [&runs, nr](QDialog &d) {
        auto &dlg = static_cast<frmKasseBestand &>(d);
        if (++runs == 1) {
            PrintKassenAbrechnung(nr, nullptr); // the second window, settled at once
            dlg.txtZaehlung[11]->setText("1");  // the first window's count: 50 Euro
        } else {
            dlg.txtZaehlung[10]->setText("1");  // 20 Euro
        }
        dlg.cmdOK->click();
    });
    PrintKassenAbrechnung(nr, nullptr);
    EXPECT_EQ(runs, 2);
    // The single message belongs to the outer run, which had found the closing unsettled at its
    // start. The state therefore has to be tested again after the count, or the 50 Euro would
    // replace the stored 20.
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(lastMessage().text, QStringLiteral("Diese Aktion ist nicht möglich, da bereits eine Abrechnung der "
                                                 "Beleg-Nr.: %1 ausgeführt wurde.")
                                      .arg(nr));
    EXPECT_DOUBLE_EQ(db().scalar("SELECT KassenBestand FROM KassenAbschluss WHERE AbschlussID = ?", {nr}).toDouble(),
                     20.0);
}

// Builds the count dialog directly, without the settlement around it, and reads its result from
// G().KassenZaehlungRecord.
class KassenBestandDialog : public ClosingFixture {};

TEST_F(KassenBestandDialog, AddsTheCountsByDenomination)
{
    frmKasseBestand dlg;
    EXPECT_EQ(dlg.windowTitle(), "Kassenbestand");
    EXPECT_EQ(dlg.txtSumme->text(), "0,00 €");
    for (QLineEdit *e : dlg.txtZaehlung)
        EXPECT_EQ(e->text(), "0");
    // The boxes are ordered by rising value, and the index used elsewhere in these tests must
    // match the object names.
    EXPECT_EQ(dlg.findChild<QLineEdit *>("txt10Cent"), dlg.txtZaehlung[3]);
    EXPECT_EQ(dlg.findChild<QLineEdit *>("txt500Euro"), dlg.txtZaehlung[14]);

    dlg.txtZaehlung[3]->setText("3");
    dlg.txtZaehlung[7]->setText("1");
    dlg.txtZaehlung[14]->setText("2");
    EXPECT_EQ(dlg.txtSumme->text(), "1002,30 €");
    // Every coin once: exact to the cent.
    for (QLineEdit *e : dlg.txtZaehlung)
        e->setText("1");
    // The cents add up to 0,88, the 1 and 2 Euro coins to 3 and the notes from 5 to 500 to 885.
    EXPECT_EQ(dlg.txtSumme->text(), "888,88 €");

    // A typed total is what is handed back, until a count changes again.
    dlg.txtSumme->setText("12,34");
    G().KassenZaehlungRecord = {};
    dlg.cmdOK->click();
    EXPECT_EQ(G().KassenZaehlungRecord.OK, 1);
    // Raw currency values carry four decimals, so 12,34 is 123400.
    EXPECT_EQ(G().KassenZaehlungRecord.Betrag, vtr::Currency::fromRaw(123400));
}

TEST_F(KassenBestandDialog, CancelGivesNothingAndATotalThatIsNoAmountKeepsTheDialogOpen)
{
    // Set before the dialog is built, whose first total already shows three decimals and the other
    // symbol.
    G().DecimalStellen = 3;
    G().WaehrungsSymbol = "EUR";
    {
        frmKasseBestand dlg;
        EXPECT_EQ(dlg.txtSumme->text(), "0,000 EUR");
        dlg.show();
        dlg.txtSumme->setText("zehn");
        dlg.cmdOK->click();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(lastMessage().title, "Unerwarteter Fehler...");
        EXPECT_EQ(G().KassenZaehlungRecord.OK, 0);
        // A planted amount shows that Cancel really clears the record instead of leaving an old
        // value behind.
        G().KassenZaehlungRecord.Betrag = vtr::Currency::fromUnits(5);
        dlg.cmdCancel->click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(G().KassenZaehlungRecord.Betrag, vtr::Currency());
    }
    G().DecimalStellen = 2;
    G().WaehrungsSymbol = "€";
    frmKasseBestand dlg;
    dlg.txtZaehlung[12]->setText("7"); // 700 Euro
    dlg.show();
    // Lets the shown dialog lay itself out and paint before its picture is taken.
    QApplication::processEvents();
    EXPECT_TRUE(dlg.grab().save(QDir(vtr::test::reviewDir()).filePath("frmKasseBestand.png")));
}

} // namespace
