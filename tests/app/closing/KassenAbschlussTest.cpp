// The till closing: refusals before anything is written, the closing row,
// the receipt, the stamps on this till's open sales and voids, the float row.
#include "ClosingFixture.h"

#include "app/closing/KassenAbschluss.h"
#include "app/till/window/frmKasse.h"
#include "platform/base/AppError.h"
#include "platform/terminal/FakeTerminal.h"
#include "platform/ui/ToolBar.h"

#include <QFile>
#include <QTreeWidget>

namespace {

// Runs the till closing with a float of 150 and a fake terminal. The order of the checks and
// writes is read from the message boxes, the terminal's call list and the tables.
class KassenAbschlussTest : public ClosingFixture {
protected:
    void SetUp() override
    {
        ClosingFixture::SetUp();
        if (IsSkipped())
            return;
        G().Wechselgeld = vtr::Currency::fromUnits(150);
        // The terminal notes its calls in the list shared with the fixture, so they can be read
        // after it was handed to G().
        auto terminal = std::make_shared<vtr::terminal::FakeTerminal>(
            std::make_shared<vtr::terminal::FakeTerminal::Script>(), calls);
        G().ZVTObjekt = terminal;
        G().ZVTEnabled = true;
    }

    // The first argument that varies is the number of open positions, where anything but 0 should
    // refuse. The callback stands for the window's own closing and is counted.
    void run(int offen = 0) { KassenAbschlussDurchfuehren(nullptr, offen, [this] { ++closed; }); }

    std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();
    int closed = 0;
};

// The main path once on the file and once on a server database.
using KassenAbschlussOn = OnBothBackends<KassenAbschlussTest>;
INSTANTIATE_TEST_SUITE_P(Backends, KassenAbschlussOn, ::testing::Bool(), vtr::test::BackendName);

// Sets up own and foreign rows side by side, so a statement that forgets the till or the open mark
// changes a row it must not touch.
TEST_P(KassenAbschlussOn, ClosesThisTillsOpenSalesAndVoidsOnly)
{
    const qint32 offen = addRechnung(maschine, "BAR", "A1", 10);
    // Already taken by closing 7; its number must survive.
    const qint32 alt = addRechnung(maschine, "BAR", "A1", 5, 1, true, 7);
    const qint32 fremd = addRechnung(andere, "BAR", "A1", 3);
    addStorno(maschine);
    addStorno(andere);
    db().execute("INSERT INTO KassenBestand (Maschine, Bestand) VALUES (?, 150)", {maschine});
    db().execute("INSERT INTO KassenBestand (Maschine, Bestand) VALUES (?, 80)", {andere});

    // One answer is enough: the question takes it, and the message with the receipt number offers
    // no choice.
    ui.ui().answers = {vtr::ui::Answer::Yes};
    run();

    // Stops here on a wrong count, because the checks below read their number from this one row.
    ASSERT_EQ(count("SELECT COUNT(*) FROM KassenAbschluss"), 1);
    vtr::db::Recordset rs = db().openRecordset("SELECT * FROM KassenAbschluss");
    const qint32 nummer = rs.value("AbschlussID").toInt();
    EXPECT_EQ(rs.text("Maschine"), maschine);
    EXPECT_EQ(rs.value("PersonalNummer").toInt(), 1);
    EXPECT_EQ(rs.text("PersonalName"), "Erika Muster");
    EXPECT_EQ(rs.currency("WechselGeld"), vtr::Currency::fromUnits(150));
    // Counted cash and settled mark stay empty at this point; PrintKassenAbrechnung fills them
    // later, when the cash is counted.
    EXPECT_EQ(rs.currency("KassenBestand"), vtr::Currency());
    EXPECT_FALSE(rs.value("Abschluss").toBool());
    EXPECT_FALSE(rs.isNull("Datum"));
    EXPECT_FALSE(rs.isNull("Zeit"));

    // The helper returns the stored closing number here, not a count of rows.
    EXPECT_EQ(count("SELECT AbschlussID FROM Rechnung WHERE RechnungID = ?", {offen}), nummer);
    EXPECT_TRUE(db().scalar("SELECT Abschluss FROM Rechnung WHERE RechnungID = ?", {offen}).toBool());
    EXPECT_EQ(count("SELECT AbschlussID FROM Rechnung WHERE RechnungID = ?", {alt}), 7);
    EXPECT_EQ(count("SELECT Abschluss FROM Rechnung WHERE RechnungID = ?", {fremd}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stornos WHERE AbschlussID = ? AND Maschine = ?", {nummer, maschine}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stornos WHERE Abschluss = False AND Maschine = ?", {andere}), 1);
    // The closing removes this till's float row, while the other till keeps its own.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KassenBestand WHERE Maschine = ?", {maschine}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KassenBestand WHERE Maschine = ?", {andere}), 1);

    // Comparing the whole list also catches a second call to the terminal.
    EXPECT_EQ(*calls, QStringList{"Kassenschnitt"});
    ASSERT_EQ(recorder->jobs.size(), 1u);
    // The closing receipt goes to the receipt printer, unlike the settlement report, which goes to
    // the printer named Bericht.
    EXPECT_EQ(recorder->jobs[0].printer, "Bon");
    const QString beleg = recorder->jobs[0].document.dump();
    EXPECT_TRUE(beleg.contains(QStringLiteral("Kassenabschlussbeleg Nr.: %1").arg(nummer))) << beleg.toStdString();
    EXPECT_TRUE(beleg.contains("Erika Muster"));
    EXPECT_TRUE(beleg.contains("Kasse: " + maschine));
    EXPECT_TRUE(beleg.contains("Kasse abrechnen"));

    ASSERT_EQ(ui.ui().messages.size(), 2u);
    EXPECT_EQ(ui.ui().messages[0].title, "Kassenabschluss...");
    EXPECT_EQ(ui.ui().messages[0].text, "Möchten sie den Kassenabschluss wirklich durchführen?");
    EXPECT_EQ(ui.ui().messages[0].buttons, vtr::ui::Buttons::YesNo);
    EXPECT_EQ(lastMessage().text,
              QStringLiteral("Der Kassenabschlussbeleg Nr.: %1 wurde erfolgreich erstellt. Bitte wählen Sie den "
                             "Menüpunkt 'Kasse abrechnen' und geben Sie die Kassenabschluss Beleg Nr. ein.")
                  .arg(nummer));
    // The callback must run exactly once, after a closing that was written.
    EXPECT_EQ(closed, 1);
}

// There are no sales at all, and still a row is written. The cashier's name is first name, blank,
// surname, so an empty first name leaves " Muster" with its leading blank.
TEST_P(KassenAbschlussOn, AnEmptyPeriodStillGivesAClosingAndAFirstNameLessCashierABlank)
{
    G().SitzungRecord.Vorname.clear();
    ui.ui().answers = {vtr::ui::Answer::Yes};
    run();
    EXPECT_EQ(count("SELECT COUNT(*) FROM KassenAbschluss"), 1);
    EXPECT_EQ(db().scalar("SELECT PersonalName FROM KassenAbschluss").toString(), " Muster");
    EXPECT_EQ(closed, 1);
    // A second closing gets the next number.
    ui.ui().answers = {vtr::ui::Answer::Yes};
    // The answer is set again because each run asks its own question.
    run();
    EXPECT_EQ(count("SELECT COUNT(DISTINCT AbschlussID) FROM KassenAbschluss"), 2);
}

// Walks through the three ways to stop in the order they are checked: open positions, missing
// layout, the answer No. The counts at the end cover all three runs together.
TEST_F(KassenAbschlussTest, RefusalsChangeNothing)
{
    addRechnung(maschine, "BAR", "A1", 10);
    // Open positions: refused before the layout is even looked at.
    QFile::remove(folder + AbschlussVorlagenName());
    // The layout is already gone, so the text about open positions proves which check comes first.
    run(1);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(lastMessage().text, "Es befinden Sie noch nicht abgerechnete Positionen in der Kasse. Der "
                                  "Kassenabschluss kann daher nicht vorgenommen werden.");
    // No layout: refused before the question.
    run();
    ASSERT_EQ(ui.ui().messages.size(), 2u);
    EXPECT_EQ(lastMessage().text, AbschlussBelegVorlageFehltMeldung());
    EXPECT_EQ(lastMessage().icon, vtr::ui::Icon::Information);
    // "No": nothing, and no terminal.
    InstallVorlagen(folder);
    ui.ui().answers = {vtr::ui::Answer::No};
    run();
    // Only the question was added; after No there is no further message.
    EXPECT_EQ(ui.ui().messages.size(), 3u);
    EXPECT_TRUE(calls->isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM KassenAbschluss"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Rechnung WHERE Abschluss = True"), 0);
    EXPECT_TRUE(recorder->jobs.empty());
    EXPECT_EQ(closed, 0);
}

// The receipt is printed last, so a printer failure must not undo or repeat the closing. The
// cashier still needs the number to settle it later.
TEST_F(KassenAbschlussTest, AFailedReceiptLeavesTheClosingWholeAndTellsItsNumber)
{
    addRechnung(maschine, "BAR", "A1", 10);
    db().execute("INSERT INTO KassenBestand (Maschine, Bestand) VALUES (?, 150)", {maschine});
    vtr::print::setPrintSink(std::make_unique<FailingSink>());
    ui.ui().answers = {vtr::ui::Answer::Yes};
    run();
    // The closing was written before the receipt printed: it stands whole,
    // and the message after the error box tells its number.
    ASSERT_EQ(ui.ui().messages.size(), 3u);
    EXPECT_EQ(ui.ui().messages[1].title, "Unerwarteter Fehler...");
    EXPECT_EQ(*calls, QStringList{"Kassenschnitt"});
    ASSERT_EQ(count("SELECT COUNT(*) FROM KassenAbschluss"), 1);
    const int nummer = count("SELECT AbschlussID FROM KassenAbschluss");
    // The sale is stamped with the same number that the message names.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Rechnung WHERE Abschluss = True AND AbschlussID = ?", {nummer}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KassenBestand"), 0);
    EXPECT_TRUE(lastMessage().text.startsWith(QStringLiteral("Der Kassenabschlussbeleg Nr.: %1 wurde").arg(nummer)));
    // The window is still told to close, as the closing itself succeeded.
    EXPECT_EQ(closed, 1);
}

TEST_F(KassenAbschlussTest, WithoutTerminalTheTerminalIsNotCalled)
{
    // The terminal object stays set, so the switch alone has to keep it from being called.
    G().ZVTEnabled = false;
    ui.ui().answers = {vtr::ui::Answer::Yes};
    run();
    EXPECT_TRUE(calls->isEmpty());
    EXPECT_EQ(closed, 1);
}

} // namespace

namespace {

// Starts the same procedure from the till window's tool bar, which adds the window's own part:
// passing on its open positions and closing itself.
class TillWindowClosing : public ClosingFixture {};

TEST_F(TillWindowClosing, TheToolRefusesAnOpenOrderAndClosesTheWindowAfterTheClosing)
{
    // Inserted before Form_Load, so the window finds the order when it loads.
    addBestellung(maschine, "1001", "Kaffee", 1, 4.99);
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    kasse.show();
    kasse.mainToolBar->click("popFunction", "FileKassenAbschluss");
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_TRUE(lastMessage().text.startsWith("Es befinden Sie noch nicht abgerechnete Positionen"));
    EXPECT_TRUE(kasse.isVisible());

    db().execute("DELETE FROM Bestellung");
    // The row was deleted behind the window's back, so its list must be read again or it would
    // still hold the old position.
    kasse.LoadBestellungen();
    ASSERT_EQ(kasse.lvwBestellung->topLevelItemCount(), 0);
    ui.ui().answers = {vtr::ui::Answer::Yes};
    kasse.mainToolBar->click("popFunction", "FileKassenAbschluss");
    EXPECT_EQ(count("SELECT COUNT(*) FROM KassenAbschluss"), 1);
    // The window closes only after the successful run; it stayed visible after the refusal above.
    EXPECT_FALSE(kasse.isVisible());
}

} // namespace

namespace {

TEST_F(TillWindowClosing, TheInterimReportAndTheRevenueToolsReachTheirProcedures)
{
    // The interim report needs both its switch and the R_Setup right; without the switch it would
    // end silently and print nothing.
    G().ZwischenBericht = true;
    G().KassenBestand = true;
    G().SitzungRecord.R_Setup = true;
    addRechnung(maschine, "BAR", "A1", 10);
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    kasse.mainToolBar->click("popFunction", "FileKassenZwischenBericht");
    ASSERT_EQ(recorder->jobs.size(), 1u);
    // The interim report uses the report printer although it is started from the till.
    EXPECT_EQ(recorder->jobs[0].printer, "Bericht");
    EXPECT_TRUE(recorder->jobs[0].document.dump().contains("Zwischenbericht"));
    kasse.mainToolBar->click("popFunction", "FileShowBestand");
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(lastMessage().title, "Umsatzabfrage...");
    EXPECT_TRUE(lastMessage().text.contains("BAR:\t\t10,00 €"));
}

} // namespace
