// A sale from the till window to the written receipt, through the window's
// own controls: articles scanned into the input line, F10 or F11, the
// payment pad, the stored sale, the stock, the customer display, the
// printed receipt, and the till ready for the next customer.
#include "TillFixture.h"

#include "app/core/ErrorBox.h"
#include "app/till/sale/SaleWriter.h"
#include "app/till/window/Settlement.h"
#include "app/till/sale/TillNameLock.h"
#include "app/till/window/frmKasse.h"
#include "app/till/dialogs/frmKasseTotal.h"
#include "components/bars/VTRNTitleBar.h"
#include "platform/print/PrintSink.h"
#include "platform/serial/PseudoTerminal.h"
#include "platform/terminal/FakeTerminal.h"
#include "platform/ui/Events.h"
#include "platform/ui/ToolBar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using vtr::ui::Answer;

namespace {

// The bytes expected on the customer display. The 12 has to equal the ClearCode given in SetUp, or
// the comparison with the terminal's output fails.
QByteArray frame(const QString &text)
{
    return CustomerDisplay::Frame(text, 12, false).join();
}

// The till with its cash drawer counted (the drawer itself is driven
// elsewhere).
class DrawerKasse : public frmKasse {
public:
    void OpenKassenLade() override { ++drawerOpened; }
    int drawerOpened = 0;
};

} // namespace

// Runs the real till window with a pseudo terminal in place of the customer display's port, a
// recorder in place of the printer, and scripted answers for modal dialogs. Each test scans an
// order, scripts the pad if one will open, triggers the settlement and then compares database,
// window and devices.
class SettlementKasseTest : public KeyboardTillFixture<DrawerKasse> {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        // A skip inside the base SetUp only leaves that function; without this return the set-up
        // would go on without what the base did not prepare.
        if (IsSkipped())
            return;
        GlobalData &g = G();
        allSwitches(true);
        // The same port number is mapped to the pseudo terminal further down, which is how the
        // display's output reaches pty.
        g.KundenLCDPort = 1;
        g.ClearCode = 12;
        g.DefaultDruckModus = 1;
        g.BonDrucker = QStringLiteral("Bondrucker");
        g.Kopies = 1;
        g.SteuerText = QStringLiteral("MwSt");
        g.FirmaRecord.Kopf1 = QStringLiteral("Getränke Lindner");
        g.ShowWechselgeldDialog = true;
        g.SitzungRecord.R_KassenAbschluss = true;
        recordPrinting();
        // Price and opening stock: Kaffee 2.50 with 10 in stock, Tee 7.50 with 5. The totals and
        // stock figures in the tests below are derived from these.
        addArtikel("4006381333931", "Kaffee", 2.50, 10, 0, true);
        addArtikel("4001686301265", "Tee", 7.50, 5, 0, true);

        // The till reads its display settings when it is made.
        auto made = std::make_unique<DrawerKasse>();
        vtr::serial::DeviceMap map;
        map.setComPath(1, pty.devicePath());
        // The map has to be in place before showTill, since the opening till already writes its
        // idle text to the port.
        made->mainCom.setDeviceMap(map);
        // A fatal failure inside showTill would only leave that function; the macro ends SetUp as
        // well, before the window is used.
        ASSERT_NO_FATAL_FAILURE(showTill(std::move(made)));
        QApplication::processEvents();
        pty.takeOutput(); // the idle text of the opening
    }

    // Three scans make three rows, as the repeated Kaffee is not merged into a quantity of 2. The
    // total is 2.50 + 2.50 + 7.50 = 12.50.
    void scanOrder()
    {
        scan("4006381333931");
        scan("4006381333931");
        scan("4001686301265");
    }
    // Only registers what to do when the pad opens, so it must be called before the key or click
    // that opens it: the settlement waits inside the modal dialog, and the test cannot act until
    // it closes. The script stays for later pads, so tests that settle twice call this once.
    void padPays(const QString &given, const QString &screenshot = QString())
    {
        // The strings are captured by value because the script runs after padPays has returned.
        modal.on(QStringLiteral("frmKasseTotal"), [given, screenshot](QDialog &d) {
            auto &pad = static_cast<frmKasseTotal &>(d);
            // Selects what the field already shows, so the typed amount replaces it and is not
            // added to it.
            pad.txtGegeben->selectAll();
            QTest::keyClicks(pad.txtGegeben, given);
            QApplication::processEvents();
            if (!screenshot.isEmpty()) {
                EXPECT_TRUE(pad.grab().save(vtr::test::reviewDir() + screenshot));
            }
            QTest::keyClick(pad.txtGegeben, Qt::Key_Return);
        });
    }
    // The state after each completed sale: no rows left in the database or the list, a zero total,
    // and the standard customer without discount. It uses EXPECT checks, so one difference does
    // not hide the others.
    void expectClearedTill()
    {
        EXPECT_EQ(offen(), 0);
        EXPECT_EQ(kasse->lvwBestellung->topLevelItemCount(), 0);
        EXPECT_EQ(kasse->lblGesamt->text(), "0,00");
        EXPECT_EQ(kasse->Title_Bestellung->Caption(), " Standardkunde  -  Rabatt: 0/100");
        EXPECT_EQ(G().SitzungRecord.KundenID, 0);
        EXPECT_EQ(G().SitzungRecord.Name_2, "");
    }

    vtr::serial::PseudoTerminal pty;
    vtr::ui::ModalScriptGuard modal;
};

TEST_F(SettlementKasseTest, CashSaleFromScanToReceipt)
{
    // A leftover from an earlier customer, giving expectClearedTill something that the sale must
    // really have removed.
    G().SitzungRecord.Name_2 = QStringLiteral("vom letzten Kunden");
    scanOrder();
    ASSERT_EQ(kasse->lvwBestellung->topLevelItemCount(), 3);
    EXPECT_EQ(kasse->lblGesamt->text(), "12,50");
    EXPECT_TRUE(ui.ui().messages.empty()) << ui.ui().texts().join('\n').toStdString();
    EXPECT_TRUE(kasse->grab().save(vtr::test::reviewDir() + "/settlement_1_order.png"));
    // Drops what the scans sent to the display, so that the later comparison covers the settlement
    // alone.
    pty.takeOutput();

    padPays(QStringLiteral("20,00"), "/settlement_2_pad.png");
    key(Qt::Key_F10);

    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseTotal")), 1);
    EXPECT_EQ(kasse->drawerOpened, 1);
    EXPECT_TRUE(ui.ui().messages.empty()) << ui.ui().texts().join('\n').toStdString();
    ASSERT_EQ(rechnungen(), 1);
    vtr::db::Recordset r = db().openRecordset(QStringLiteral("SELECT * FROM Rechnung"), vtr::db::RecordsetType::Snapshot);
    const qint32 id = r.value(QStringLiteral("RechnungID")).toInt();
    EXPECT_EQ(r.text(QStringLiteral("ZahlArt")), "BAR");
    EXPECT_DOUBLE_EQ(r.value(QStringLiteral("Betrag_Gesamt")).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(r.value(QStringLiteral("Betrag_Gegeben")).toDouble(), 20);
    // 20.00 given less 12.50 to pay leaves 7.50 change.
    EXPECT_DOUBLE_EQ(r.value(QStringLiteral("Betrag_Zurueck")).toDouble(), 7.5);
    EXPECT_EQ(r.text(QStringLiteral("Maschine")), maschine);
    EXPECT_EQ(r.value(QStringLiteral("KundenNummer")).toInt(), 0);
    r.close();
    QStringList lines;
    vtr::db::Recordset d = db().openRecordset(
        QStringLiteral("SELECT ArtikelNummer, Buchungs_Menge, VKPreis_Brutto FROM RechnungsDetail WHERE RechnungID = ? "
                       "ORDER BY ArtikelNummer, Buchungs_Menge"),
        vtr::db::RecordsetType::Snapshot, {id});
    // Each stored line becomes a text such as "4006381333931 x1 2.5", which can be counted with
    // filter. The two scans of Kaffee must appear as two lines of quantity 1, not one of quantity
    // 2.
    for (; !d.eof(); d.moveNext())
        lines << d.text(QStringLiteral("ArtikelNummer")) + " x" + d.value(QStringLiteral("Buchungs_Menge")).toString()
                     + " " + d.value(QStringLiteral("VKPreis_Brutto")).toString();
    d.close();
    EXPECT_EQ(lines.size(), 3) << lines.join(", ").toStdString();
    EXPECT_EQ(lines.filter("4006381333931 x1 2.5").size(), 2) << lines.join(", ").toStdString();
    EXPECT_EQ(lines.filter("4001686301265 x1 7.5").size(), 1) << lines.join(", ").toStdString();
    // Stock moves with the sale: Kaffee 10 - 2 = 8, and Tee 5 - 1 = 4.
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = '4006381333931'")).toDouble(), 8);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = '4001686301265'")).toDouble(), 4);

    // The display: the amount to pay, then the idle text of the empty till.
    EXPECT_EQ(pty.takeOutput(), frame(CustomerDisplay::AmountText("12,50")) + frame(CustomerDisplay::IdleText()));

    // The receipt on the receipt printer.
    ASSERT_EQ(recorder->jobs.size(), 1u);
    EXPECT_EQ(recorder->jobs[0].printer, "Bondrucker");
    const QStringList texts = recorder->jobs[0].document.texts();
    // A value counts as printed if it is a text of its own or part of a longer one, so the check
    // does not depend on how the receipt splits its lines.
    for (const char *expected : {"Kaffee", "Tee", "12,50", "20,00", "7,50"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))
                    || !texts.filter(QString::fromUtf8(expected)).isEmpty())
            << expected << "\n" << texts.join('\n').toStdString();
    vtr::test::writeFileBytes(vtr::test::reviewDir() + "/settlement_receipt.txt",
                              recorder->jobs[0].document.dump().toUtf8());

    expectClearedTill();
    // Back to the DefaultDruckModus from SetUp.
    EXPECT_EQ(G().DruckModus, 1);
    QApplication::processEvents();
    EXPECT_TRUE(kasse->grab().save(vtr::test::reviewDir() + "/settlement_3_after.png"));

    // The next customer starts on an empty till.
    scan("4001686301265");
    // Only the new article counts; anything left of the last order would show in the sum.
    EXPECT_EQ(kasse->lblGesamt->text(), "7,50");
}

// Tries both the key and the button. No pad script is registered, as no pad may open, and the
// display must stay silent too.
TEST_F(SettlementKasseTest, EmptyOrderF10DoesNothing)
{
    key(Qt::Key_F10);
    kasse->cmdTotal->click();
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseTotal")), 0);
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_EQ(rechnungen(), 0);
    EXPECT_TRUE(pty.takeOutput().isEmpty());
    EXPECT_TRUE(recorder->jobs.empty());
    EXPECT_EQ(kasse->drawerOpened, 0);
}

TEST_F(SettlementKasseTest, NoSecondSettlementFromClicksWhileThePadIsOpen)
{
    scanOrder();
    modal.on(QStringLiteral("frmKasseTotal"), [this](QDialog &d) {
        // These three attempts run while the first settlement is still waiting in the pad. click()
        // calls the button directly, so the modal dialog's blocking of mouse input does not hold
        // it back; the till itself has to refuse. The pad's own cmdBar then completes the one
        // sale.
        kasse->cmdTotal->click();
        QTest::keyClick(kasse->txtInput, Qt::Key_F10);
        kasse->cmdKarte->click();
        static_cast<frmKasseTotal &>(d).cmdBar->click();
    });
    kasse->cmdTotal->click();
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseTotal")), 1);
    EXPECT_EQ(rechnungen(), 1);
    EXPECT_EQ(kasse->drawerOpened, 1);
    EXPECT_TRUE(ui.ui().messages.empty()) << ui.ui().texts().join('\n').toStdString();
    expectClearedTill();
}

TEST_F(SettlementKasseTest, CancelledPadWritesNothing)
{
    scanOrder();
    // Escape closes the pad without a payment. Order, total and stock must be as before, with
    // Kaffee still at 10.
    modal.on(QStringLiteral("frmKasseTotal"), [](QDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); });
    kasse->cmdTotal->click();
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseTotal")), 1);
    EXPECT_EQ(rechnungen(), 0);
    EXPECT_EQ(offen(), 3);
    EXPECT_EQ(kasse->lvwBestellung->topLevelItemCount(), 3);
    EXPECT_EQ(kasse->lblGesamt->text(), "12,50");
    EXPECT_TRUE(recorder->jobs.empty());
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = '4006381333931'")).toDouble(), 10);
}

TEST_F(SettlementKasseTest, FailedWriteKeepsTheOrder)
{
    scanOrder();
    padPays(QStringLiteral("20"));
    // Only the table of the lines goes missing, while Rechnung stays. A count of 0 in Rechnung
    // therefore shows that no receipt head is kept without its lines.
    renameTable(QStringLiteral("RechnungsDetail"), QStringLiteral("RechnungsDetailWeg"));
    key(Qt::Key_F10);
    // Renamed back before the checks, because the second attempt below has to find the table.
    renameTable(QStringLiteral("RechnungsDetailWeg"), QStringLiteral("RechnungsDetail"));
    EXPECT_EQ(rechnungen(), 0);
    ASSERT_FALSE(ui.ui().messages.empty());
    EXPECT_EQ(ui.ui().messages.back().text, "Beim Erstellen der Rechnung ist ein Fehler aufgetreten.");
    EXPECT_EQ(ui.ui().messages.back().title, "Systemmeldung...");
    EXPECT_EQ(offen(), 3);
    EXPECT_EQ(kasse->lvwBestellung->topLevelItemCount(), 3);
    EXPECT_TRUE(recorder->jobs.empty());

    // Mended, the same order goes through.
    ui.ui().messages.clear();
    // The pad opens again and is answered by the script registered above, again with 20.
    kasse->cmdTotal->click();
    EXPECT_EQ(rechnungen(), 1);
    expectClearedTill();
}

TEST_F(SettlementKasseTest, CardByHandFromTheCardMenu)
{
    scanOrder();
    key(Qt::Key_F11);
    QMenu *menu = kasse->mainToolBar->lastPopup();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->objectName(), "popKarte");
    // Set before the menu entry is triggered, since the confirmation appears during trigger().
    ui.ui().answers = {Answer::OK};
    // Finds the card by its visible text. Should the entry be missing, nothing is triggered and
    // the message count below fails.
    for (QAction *a : menu->actions())
        if (a->text() == QLatin1String("VISA"))
            a->trigger();
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, "Kreditkartenbuchung...");
    ASSERT_EQ(rechnungen(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT ZahlArt FROM Rechnung")).toString(), "KARTE");
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT KartenTyp FROM Rechnung")).toString(), "VISA");
    // A card payment needs no amount typed in and no change, so neither the pad nor the drawer
    // opens.
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseTotal")), 0);
    EXPECT_EQ(recorder->jobs.size(), 1u);
    EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
    EXPECT_EQ(kasse->drawerOpened, 0);
    expectClearedTill();
}

TEST_F(SettlementKasseTest, CardThroughTheTerminal)
{
    // Script and call list are shared with the fake terminal, so the test can change payOk between
    // two payments and read the calls while the till holds the terminal.
    auto script = std::make_shared<vtr::terminal::FakeTerminal::Script>();
    auto calls = std::make_shared<QStringList>();
    G().ZVTObjekt = std::make_shared<vtr::terminal::FakeTerminal>(script, calls);
    G().ZVTEnabled = true;
    scanOrder();

    // Refused: the order list is reloaded, no message, nothing written.
    script->payOk = false;
    kasse->cmdKarte->click();
    // The amount arrives multiplied by 10,000: 12.50 becomes 125000. After a refusal no further
    // call follows, so the card's name is not asked for.
    EXPECT_EQ(*calls, QStringList{"Bezahlen 125000"});
    EXPECT_EQ(rechnungen(), 0);
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_EQ(kasse->lvwBestellung->topLevelItemCount(), 3);

    script->payOk = true;
    key(Qt::Key_F11);
    // The list still holds the refused payment: 1 call from before plus the 2 of this payment make
    // 3.
    EXPECT_EQ(calls->size(), 3); // Bezahlen, KartenName
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT KartenTyp FROM Rechnung")).toString(), "girocard");
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_EQ(kasse->drawerOpened, 0);
    expectClearedTill();
}

// The till on a database server whose connection is lost: ended by the
// server's administrator from a connection of its own
// (pg_terminate_backend), or through the layer's commit faults.
class SettlementKasseOnServer : public SettlementKasseTest {
protected:
    void SetUp() override
    {
        // Set first, so that the base set-up already sees it.
        onServer = true;
        SettlementKasseTest::SetUp();
    }
    // The probe, the faults and the notice are not members of the fixture and would outlive the
    // test. A failed ASSERT leaves a test early, so they are reset here, where it happens in any
    // case. A probe may also refer to local variables of the finished test, so it has to go before
    // anything else is written.
    void TearDown() override
    {
        setSaleWriterProbe({});
        vtr::db::Database::setCommitFaultForTests(vtr::db::Database::CommitFault::None);
        vtr::db::Database::setLayoutReadFaultForTests(false);
        vtr::db::Database::setReconnectNotice({});
        SettlementKasseTest::TearDown();
    }
    void endTillSession()
    {
        // Picks the sessions by application name, which spares the connection that runs this
        // statement. The 5000 makes the server wait up to that many milliseconds for each session
        // to end; without it the till's next statement could still reach a living session.
        ASSERT_TRUE(server->run(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE "
                                               "datname = current_database() AND application_name = 'VTRNTLRA'")));
    }
    double bestand(const char *nummer)
    {
        return db().scalar(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = ?"), {QString::fromLatin1(nummer)})
            .toDouble();
    }
    // The message for a lost connection. Tests compare it as the end of the text, preceded by
    // "3043 - ", because the beginning of the message is not under test.
    static constexpr const char *Lost =
        "Die Verbindung zum Datenbankserver wurde unterbrochen; der Vorgang wurde nicht gespeichert.";
};

TEST_F(SettlementKasseOnServer, ConnectionEndedBetweenTwoScansTheNextScanBooks)
{
    vtr::db::Database::setReconnectNotice(ShowReconnectNotice);
    scan("4006381333931");
    endTillSession();
    scan("4001686301265");
    EXPECT_TRUE(ui.ui().messages.empty()) << ui.ui().texts().join('\n').toStdString();
    EXPECT_EQ(offen(), 2);
    EXPECT_EQ(kasse->lvwBestellung->topLevelItemCount(), 2);
    // 2.50 from before the loss plus 7.50 from after it: the first booking survives and the second
    // is stored exactly once.
    EXPECT_EQ(kasse->lblGesamt->text(), "10,00");
    EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
    // The notice shown during the reconnect must be gone again, like the waiting pointer.
    EXPECT_EQ(vtr::ui::waitNotice(), "");
    // The till holds its name again: a second till under it is refused.
    vtr::db::Database other = vtr::db::Database::open(db().path(), vtr::db::OpenOptions{false, false, server->password()});
    // Asked over a second connection. Had the till not taken its name again after the reconnect,
    // this call would get it and return true.
    EXPECT_FALSE(other.holdName(TillNameLock::LockName(maschine)));
    other.close();
    padPays(QStringLiteral("20"));
    key(Qt::Key_F10);
    EXPECT_EQ(rechnungen(), 1);
    expectClearedTill();
}

TEST_F(SettlementKasseOnServer, ConnectionEndedDuringTheSaleSavesNothingAndTheNextSaleWorks)
{
    scanOrder();
    padPays(QStringLiteral("20"));
    bool ended = false;
    // The probe is told each step of the write. The session is ended at the first "line" only, in
    // the middle of the sale; the flag prevents a second kill and later proves that the step was
    // reached.
    setSaleWriterProbe([&](const char *step) {
        if (!ended && QByteArray(step) == "line") {
            ended = true;
            endTillSession();
        }
    });
    key(Qt::Key_F10);
    // The probe holds a reference to the local variable ended, and the second sale has to run
    // undisturbed.
    setSaleWriterProbe({});
    ASSERT_TRUE(ended);
    // Two messages are required before [0] and [1] are read: first the database error, then the
    // settlement's own report.
    ASSERT_EQ(ui.ui().messages.size(), 2u) << ui.ui().texts().join('\n').toStdString();
    EXPECT_EQ(ui.ui().messages[0].title, "Unerwarteter Fehler...");
    EXPECT_TRUE(ui.ui().messages[0].text.endsWith(QStringLiteral("3043 - ") + Lost)) << ui.ui().messages[0].text.toStdString();
    EXPECT_EQ(ui.ui().messages[1].text, "Beim Erstellen der Rechnung ist ein Fehler aufgetreten.");
    // Nothing half-written: no head, no line, no stock moved, the order kept.
    EXPECT_EQ(rechnungen(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM RechnungsDetail")).toInt(), 0);
    EXPECT_DOUBLE_EQ(bestand("4006381333931"), 10);
    EXPECT_DOUBLE_EQ(bestand("4001686301265"), 5);
    EXPECT_EQ(offen(), 3);
    EXPECT_EQ(kasse->lvwBestellung->topLevelItemCount(), 3);
    EXPECT_TRUE(recorder->jobs.empty());

    ui.ui().messages.clear();
    QTest::mouseClick(kasse->cmdTotal, Qt::LeftButton);
    EXPECT_TRUE(ui.ui().messages.empty()) << ui.ui().texts().join('\n').toStdString();
    EXPECT_EQ(rechnungen(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM RechnungsDetail")).toInt(), 3);
    // 10 - 2 = 8: only the second attempt moved the stock. Had the first one left its mark, the
    // figure would be lower.
    EXPECT_DOUBLE_EQ(bestand("4006381333931"), 8);
    EXPECT_EQ(recorder->jobs.size(), 1u);
    expectClearedTill();
}

// The link is lost while the first settlement reads a table's layout: the
// sale is not saved, and nothing of the failed read stays behind, so the
// next F10 reads it again and settles.
TEST_F(SettlementKasseOnServer, LinkLostWhileASettlementReadsALayoutTheNextF10Settles)
{
    scanOrder();
    padPays(QStringLiteral("20"));
    // Switched on only after the scans, so that it strikes during the settlement, and off again
    // before the retry.
    vtr::db::Database::setLayoutReadFaultForTests(true);
    key(Qt::Key_F10);
    vtr::db::Database::setLayoutReadFaultForTests(false);
    ASSERT_EQ(ui.ui().messages.size(), 2u) << ui.ui().texts().join('\n').toStdString();
    EXPECT_TRUE(ui.ui().messages[0].text.endsWith(QStringLiteral("3043 - ") + Lost)) << ui.ui().messages[0].text.toStdString();
    EXPECT_EQ(ui.ui().messages[1].text, "Beim Erstellen der Rechnung ist ein Fehler aufgetreten.");
    EXPECT_EQ(rechnungen(), 0);
    EXPECT_EQ(offen(), 3);

    ui.ui().messages.clear();
    QTest::mouseClick(kasse->cmdTotal, Qt::LeftButton); // "BAR (F10)"
    EXPECT_TRUE(ui.ui().messages.empty()) << ui.ui().texts().join('\n').toStdString();
    EXPECT_EQ(rechnungen(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM RechnungsDetail")).toInt(), 3);
    EXPECT_EQ(recorder->jobs.size(), 1u);
    expectClearedTill();
}

// The answer to the sale's commit is lost after the server committed: the
// sale is found by its token and the till goes on as after any sale (one
// receipt, the drawer, the cleared order). Lost before the server had it:
// the order is still there and the cashier is told.
TEST_F(SettlementKasseOnServer, LostCommitAnswerFindsTheSaleOnceOrKeepsTheOrder)
{
    scanOrder();
    padPays(QStringLiteral("20"));
    // Set after scanOrder, so that the commit it affects is the sale's and not a booking's.
    vtr::db::Database::setCommitFaultForTests(vtr::db::Database::CommitFault::LoseCommitAnswer);
    key(Qt::Key_F10);
    EXPECT_TRUE(ui.ui().messages.empty()) << ui.ui().texts().join('\n').toStdString();
    EXPECT_EQ(rechnungen(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM RechnungsDetail")).toInt(), 3);
    // A sale repeated after the lost answer would take the stock to 6 and leave two receipts; 8
    // and a single receipt show it was written once.
    EXPECT_DOUBLE_EQ(bestand("4006381333931"), 8);
    EXPECT_EQ(recorder->jobs.size(), 1u);
    EXPECT_EQ(kasse->drawerOpened, 1);
    expectClearedTill();

    scanOrder();
    vtr::db::Database::setCommitFaultForTests(vtr::db::Database::CommitFault::LoseSessionBeforeCommit);
    QTest::mouseClick(kasse->cmdTotal, Qt::LeftButton);
    ASSERT_EQ(ui.ui().messages.size(), 2u) << ui.ui().texts().join('\n').toStdString();
    EXPECT_TRUE(ui.ui().messages[0].text.endsWith(QStringLiteral("3043 - ") + Lost));
    EXPECT_EQ(ui.ui().messages[1].text, "Beim Erstellen der Rechnung ist ein Fehler aufgetreten.");
    // The sale, the stock of 8 and the print job all stem from the first settlement. Unchanged
    // figures show that the second one stored and printed nothing, while its three rows stay open.
    EXPECT_EQ(rechnungen(), 1);
    EXPECT_DOUBLE_EQ(bestand("4006381333931"), 8);
    EXPECT_EQ(offen(), 3);
    EXPECT_EQ(kasse->lvwBestellung->topLevelItemCount(), 3);
    EXPECT_EQ(recorder->jobs.size(), 1u);
}
