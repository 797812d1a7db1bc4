// The direct receipt: ESC/POS bytes of a stored sale written to the serial
// receipt printer, here a pseudo-terminal standing in for COM1, compared
// byte for byte with the golden files in tests/fixtures/receipts (run with
// VTR_UPDATE_GOLDEN=1 to write them anew after a deliberate change).
#include "ReceiptTestFixture.h"
#include "tests/support/ScriptedUi.h"

#include "app/till/receipt/ReceiptDirect.h"
#include "platform/serial/DeviceMap.h"
#include "platform/serial/PseudoTerminal.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestSupport.h"

using namespace receipt_test;

namespace {

// Tests change settings and then call print, which hands the settings over anew each time, so a
// change counts from the next print on.
class ReceiptDirectTest : public ReceiptFixture {
protected:
    void SetUp() override
    {
        ReceiptFixture::SetUp();
        // The port number here and the one given to setComPath must agree, or the bytes do not
        // reach the pseudo-terminal.
        settings.PrintDirectIOPort = 3;
        // Puts a character outside ASCII into the header, so that the conversion to the printer's
        // character set is tested too.
        settings.FirmaRecord.Kopf2 = QStringLiteral("Alle Preise in €");
        devices.setComPath(3, pty.devicePath());
    }

    // Gives the bytes of this print alone, since takeOutput empties what has arrived;
    // CopiesAndFailures relies on that when it compares one print with the next.
    QByteArray print(qint32 id)
    {
        Print_BON_Direct(db, id, devices, settings, nullptr);
        return pty.takeOutput();
    }

    // With the variable set the file is written first and then read back and compared all the
    // same. A missing golden file reads as empty and fails by name instead of matching an empty
    // print. A failed ASSERT ends only this function, so the caller's own checks still run.
    static void expectGolden(const QByteArray &bytes, const char *name)
    {
        const QString path = vtr::test::fixtureDir() + QStringLiteral("/receipts/") + QString::fromLatin1(name);
        if (qEnvironmentVariableIsSet("VTR_UPDATE_GOLDEN")) {
            ASSERT_TRUE(vtr::test::writeFileBytes(path, bytes));
        }
        const QByteArray golden = vtr::test::readFileBytes(path);
        ASSERT_FALSE(golden.isEmpty()) << name;
        EXPECT_EQ(bytes, golden) << name << "\n" << bytes.toStdString();
    }

    vtr::ui::ScriptedUiGuard ui;
    vtr::serial::PseudoTerminal pty;
    vtr::serial::DeviceMap devices;
};

TEST_F(ReceiptDirectTest, CashSale)
{
    settings.ShowWechselgeldDialog = true;
    const qint32 id = addReceipt({.gegeben = 20, .zurueck = 4.60},
                                 {{.name = QStringLiteral("Kaffee"), .anzahl = 2, .preis = 2.50, .steuer = 7},
                                  {.name = QStringLiteral("Gutschein 5 €"), .preis = 10.40},
                                  {.name = QStringLiteral("Leergut"), .anzahl = -1, .preis = 0.50, .steuer = 0}});
    const QByteArray bytes = print(id);
    EXPECT_TRUE(ui.ui().messages.empty()) << ui.ui().texts().join(u'\n').toStdString();
    expectGolden(bytes, "direct-cash.bin");
    // Windows-1252 text: the euro sign is the byte 0x80
    EXPECT_TRUE(bytes.contains("Alle Preise in \x80\r\n"));
    EXPECT_TRUE(bytes.contains("Rueckgeld                        4,60   \n\r\n"));
    // The literal is split after \x1b because a hex escape takes in every hex digit that follows:
    // "\x1ba" would be one number, not ESC and the letter a.
    EXPECT_TRUE(bytes.startsWith("\x1b@\r\n\x1b" "a\x01\r\n\x1b!\x01\r\n"));
    // Split before the d for the same reason. The closing zero byte is appended as a QByteArray of
    // length 1, since a plain C string would end in front of it.
    EXPECT_TRUE(bytes.endsWith("Vielen Dank fuer Ihren Einkauf\r\n\x1b" "d\x0d\x1dVB" + QByteArray(1, '\0')));
    // the till keeps its own customer
    EXPECT_EQ(G().SitzungRecord.KundenID, 4711);
}

TEST_F(ReceiptDirectTest, CardSaleWithoutChangeLine)
{
    // One header line empty and one a mere blank: the golden file holds what becomes of each.
    settings.FirmaRecord.Kopf1.clear();
    settings.FirmaRecord.Kopf5 = QStringLiteral(" ");
    const qint32 id = addReceipt({.kunde = kunde, .zahlArt = QStringLiteral("KARTE"), .kartenTyp = QStringLiteral("VISA"),
                                  .zurueck = 0},
                                 {{.name = QStringLiteral("Rotwein"), .preis = 8.99}});
    const QByteArray bytes = print(id);
    expectGolden(bytes, "direct-card.bin");
    // Payment kind and card type are joined without a space, "KARTE" and "VISA" to "KARTEVISA".
    EXPECT_TRUE(bytes.contains("KARTEVISA                        8,99   \r\n"));
    EXPECT_FALSE(bytes.contains("Rueckgeld"));
}

TEST_F(ReceiptDirectTest, ZeroRateLines)
{
    // 6 x 0,15 = 0,90 and 2,20 make 3,10, all of it at the zero rate.
    const qint32 id = addReceipt({}, {{.name = QStringLiteral("Pfand"), .anzahl = 6, .preis = 0.15, .steuer = 0},
                                      {.name = QStringLiteral("Zeitung"), .preis = 2.20, .steuer = 0}});
    QByteArray bytes = print(id);
    expectGolden(bytes, "direct-zero-rate.bin");
    // The long run of blanks belongs to a tax row. Article lines print a rate of 0,0 as well, but
    // with the amount close behind it, so a search for "0,0" alone would prove nothing.
    EXPECT_FALSE(bytes.contains("0,0               "));
    // The net total includes the zero rate although its row is left out.
    EXPECT_TRUE(bytes.contains("Netto                            3,10   \r\n"));

    settings.PrintSteuerNull = true;
    bytes = print(id);
    EXPECT_TRUE(bytes.contains("0,0               0,00           3,10   \r\n"));
}

// The lines' amounts are their counts times their prices, the tax rows
// split the lines' sums by rate; a weighed line adds its weight and the
// price per kilogram it was charged at.
TEST_F(ReceiptDirectTest, LinesAndTaxRowsAddUp)
{
    // Chips come to 3 x 2,83 = 8,49; the list price 3,33 does not enter the amount. For the cheese
    // 6,27 / 0,35 kg = 17,914, printed as 17,91/kg, and not the 19,90 of its preisInfo.
    const qint32 id = addReceipt({}, {{.name = QStringLiteral("Chips"), .anzahl = 3, .preis = 2.83, .listenpreis = 3.33},
                                      {.name = QStringLiteral("Kaese"), .preis = 6.27, .steuer = 7, .listenpreis = 6.97,
                                       .menge = 0.35, .einheit = QStringLiteral("kg"),
                                       .preisInfo = QStringLiteral("1 kg=19,90")}});
    const QByteArray bytes = print(id);
    EXPECT_TRUE(bytes.contains("3   Chips                   19,0 8,49   \r\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("1   Kaese                   7,0  6,27   \r\n    0,350 kg x 17,91/kg\r\n"))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("Summe                            14,76  \r\n")) << bytes.toStdString();
    // 8,49 at 19 %: 7,13 and 1,36; 6,27 at 7 %: 5,86 and 0,41
    EXPECT_TRUE(bytes.contains("7,0               0,41           5,86   \r\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("19,0              1,36           7,13   \r\n")) << bytes.toStdString();
    // The sum of the two rounded net amounts, 7,13 + 5,86.
    EXPECT_TRUE(bytes.contains("Netto                            12,99  \r\n")) << bytes.toStdString();
}

TEST_F(ReceiptDirectTest, LongNameIsCutTo23)
{
    const QString name = QStringLiteral("Schokoladenweihnachtsmann 100g"); // 30 characters
    ASSERT_EQ(name.size(), 30);
    const qint32 id = addReceipt({}, {{.name = name, .preis = 1.99}});
    const QByteArray bytes = print(id);
    expectGolden(bytes, "direct-long-name.bin");
    // Name and rate are parted by a single blank here, so the cut keeps the rate and amount
    // columns in place.
    EXPECT_TRUE(bytes.contains("1   Schokoladenweihnachtsma 19,0 1,99   \r\n"));
}

TEST_F(ReceiptDirectTest, CopiesAndFailures)
{
    const qint32 id = addReceipt({}, {{.preis = 1}});
    // Two copies are the same bytes twice over, with no mark on the second; a count of 0 still
    // prints one.
    settings.Kopies = 2;
    const QByteArray two = print(id);
    settings.Kopies = 1;
    const QByteArray one = print(id);
    EXPECT_EQ(two, one + one);
    settings.Kopies = 0;
    EXPECT_EQ(print(id), one);

    // an unknown receipt opens no device: a port that does not exist here
    // would otherwise end in the error box
    settings.PrintDirectIOPort = 9;
    devices.setComPath(9, QStringLiteral("/nonexistent/ttyS8"));
    Print_BON_Direct(db, id + 1, devices, settings, nullptr);
    // Exactly one message: had the port been opened, its failure would have shown up here.
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].text, QString::fromUtf8(ReceiptNotFoundText));
    EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Systemmeldung..."));
    EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Critical);

    // The same port with a receipt that exists: now the device is opened, fails, and the common
    // error box appears.
    Print_BON_Direct(db, id, devices, settings, nullptr);
    ASSERT_EQ(ui.ui().messages.size(), 2u);
    EXPECT_EQ(ui.ui().messages[1].title, QStringLiteral("Unerwarteter Fehler..."));
}

} // namespace
