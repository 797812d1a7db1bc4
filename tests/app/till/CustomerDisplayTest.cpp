/*
 * Checks the exact bytes the customer display receives. A pseudo-terminal plays the serial port,
 * so each message sent through CommControl can be read back with takeOutput() and compared with
 * the expected two lines of 20 characters. The tests share one rule: a message opens the port,
 * sends and closes it again, whether it succeeds or fails. Text formatting is also tested without
 * a port, through the static methods that build the lines. Failures differ by caller: some
 * messages swallow them, others raise an error number that errorNumberOf() catches.
 */
#include "app/till/devices/CustomerDisplay.h"
#include "platform/base/AppError.h"
#include "platform/serial/CommControl.h"
#include "platform/serial/PseudoTerminal.h"

#include <QTemporaryDir>
#include "tests/platform/serial/ErrorNumber.h"

#include <gtest/gtest.h>

using vtr::serial::CommControl;
using vtr::serial::DeviceMap;
using vtr::serial::PseudoTerminal;
using vtr::test::errorNumberOf;

namespace {

// Reads up to the first zero byte, so an expected message written this way cannot contain one.
QByteArray bytes(const char *text)
{
    return QByteArray(text);
}

// The display on COM1, a pseudo-terminal; COM2 does not exist here.
struct CustomerDisplayTest : ::testing::Test {
    PseudoTerminal pty;
    QTemporaryDir dir;
    // Declared after the terminal and the folder and therefore destroyed before them, so the
    // control goes while its device still exists.
    CommControl com;
    void SetUp() override
    {
        DeviceMap map;
        map.setComPath(1, pty.devicePath());
        // Nothing creates this file in the fresh folder, so opening COM2 fails as it does for a
        // missing port.
        map.setComPath(2, dir.filePath("ttyS1"));
        com.setDeviceMap(map);
    }
    CustomerDisplaySettings settings(int port, int clearCode, bool im = false, bool round = false)
    {
        return CustomerDisplaySettings{port, clearCode, im, round};
    }
};

} // namespace

TEST_F(CustomerDisplayTest, PositionGoesOutTransliteratedAndPadded)
{
    CustomerDisplay display(com, settings(1, 12));
    display.ShowPosition(QStringLiteral("Käsewürfel"), "2", QStringLiteral("1 Stück"), "1,99");
    // ESC and the clear code 12 (0x0c) come first. The name grows from 10 to 12 letters and gets 8
    // blanks; the second line has 16 characters and gets 4 blanks in front. Both end up at 20.
    EXPECT_EQ(pty.takeOutput(), bytes("\x1b\x0c"
                                      "Kaesewuerfel        "
                                      "    2x 1 Stueck 1,99"));
    EXPECT_FALSE(com.portOpen());

    // Characters outside ASCII go out as single bytes of the Windows code page.
    display.ShowPosition(QStringLiteral("Weißbrot"), "1", "1 Stk", "2,50");
    // Skips ESC and the clear code. The literal is split after \xdf because the b of "brot" is a
    // hex digit too and would be read as part of the escape.
    EXPECT_EQ(pty.takeOutput().mid(2, 8), QByteArray("Wei\xdf" "brot"));
}

TEST_F(CustomerDisplayTest, IdleTextBehindTheReceiptPrinterIsFramedBySelectCommands)
{
    // The third setting puts the display behind the receipt printer. The select commands then
    // enclose the complete message, with the clear sequence inside them.
    CustomerDisplay display(com, settings(1, 12, true));
    display.SetLCDDefault();
    EXPECT_EQ(pty.takeOutput(), bytes("\x1b\x3d\x02"
                                      "\x1b\x0c"
                                      "    Vielen Dank      fuer Ihren Einkauf "
                                      "\x1b\x3d\x01"));
    EXPECT_FALSE(com.portOpen());

    // On its own port the message starts with ESC and the clear code.
    CustomerDisplay own(com, settings(1, 27));
    own.SetLCDDefault();
    EXPECT_TRUE(pty.takeOutput().startsWith(bytes("\x1b\x1b    Vielen")));
}

TEST_F(CustomerDisplayTest, NoDisplayOrMissingPortSendsNothingAndReportsNothing)
{
    // Without a display even a clear code that is no byte goes unnoticed.
    for (int port : {0, 2}) {
        // Port 0 means no display, port 2 one that cannot be opened. The clear code 256 would
        // raise an error if it were used, so the port has to be tried before the message is built.
        CustomerDisplay display(com, settings(port, 256, true, true));
        EXPECT_FALSE(display.OpenComPort(static_cast<qint16>(port)));
        EXPECT_NO_THROW(display.SetLCDDefault());
        EXPECT_NO_THROW(display.ShowPosition("Brot", "1", "1 Stk", "2,50"));
        EXPECT_NO_THROW(display.ShowAmountToPay(CustomerDisplay::Payment::Cash, "2,50",
                                                vtr::Currency::fromDouble(2.5)));
        EXPECT_FALSE(com.portOpen());
        EXPECT_TRUE(pty.takeOutput().isEmpty()) << "port " << port;
    }
}

TEST_F(CustomerDisplayTest, PortLeftOpenLosesOneMessageOnly)
{
    com.setCommPort(1);
    com.setPortOpen(true); // as an interrupted message would leave it
    CustomerDisplay display(com, settings(1, 12));
    // Finds the port already open, so this message is lost, but the port is closed afterwards. The
    // next one goes out normally, and the output holds only "Milch".
    display.ShowPosition("Brot", "1", "1 Stk", "2,50");
    EXPECT_FALSE(com.portOpen());
    display.ShowPosition("Milch", "1", "1 l", "0,99");
    EXPECT_EQ(pty.takeOutput(), bytes("\x1b\x0cMilch               "
                                      "         1x 1 l 0,99"));
}

TEST_F(CustomerDisplayTest, BadClearCodeFailsThePositionButNotTheIdleText)
{
    // 256 is one more than a byte can hold. A position reports this as an error while the idle
    // text keeps quiet; in both cases nothing is sent and the port is closed.
    CustomerDisplay display(com, settings(1, 256));
    EXPECT_EQ(errorNumberOf([&] { display.ShowPosition("Brot", "1", "1 Stk", "2,50"); }),
              vtr::err::InvalidProcedureCall);
    EXPECT_NO_THROW(display.SetLCDDefault());
    EXPECT_FALSE(com.portOpen());
    EXPECT_TRUE(pty.takeOutput().isEmpty());
}

TEST_F(CustomerDisplayTest, AmountToPay)
{
    const auto total = vtr::Currency::fromDouble(12.5);
    CustomerDisplay display(com, settings(1, 12, false, true));
    // With rounding on, cash is formatted from the numeric total as "12,50" behind 15 blanks. Card
    // sends the shown text "12,500" unchanged behind 14, so the line stays 20 wide either way.
    display.ShowAmountToPay(CustomerDisplay::Payment::Cash, "12,500", total);
    display.ShowAmountToPay(CustomerDisplay::Payment::Card, "12,500", total);
    EXPECT_EQ(pty.takeOutput(), bytes("\x1b\x0cZu zahlender Betrag:\r               12,50"
                                      "\x1b\x0cZu zahlender Betrag:\r              12,500"));

    // Without RoundDecimal every payment sends the total as shown.
    for (auto payment : {CustomerDisplay::Payment::Cash, CustomerDisplay::Payment::Voucher,
                         CustomerDisplay::Payment::Card})
        EXPECT_EQ(CustomerDisplay::AmountToPayText(payment, "12,50", total, false),
                  QStringLiteral("Zu zahlender Betrag:\r               12,50"));
    // A voucher follows the cash rule: the untidy text "12,5 " is ignored and the total is printed
    // with two decimals.
    EXPECT_EQ(CustomerDisplay::AmountToPayText(CustomerDisplay::Payment::Voucher, "12,5 ", total, true),
              QStringLiteral("Zu zahlender Betrag:\r               12,50"));
}

TEST(CustomerDisplayLines, PositionLines)
{
    struct Case {
        QString name, count, content, price, line1, line2;
    };
    const Case cases[] = {
        // 25 characters: the first 20.
        {"Vollkornbrot geschnitten", "1", "1 Stk", "2,50", "Vollkornbrot geschni", "       1x 1 Stk 2,50"},
        // 19 characters with one umlaut become exactly 20.
        {QStringLiteral("Müsliriegel Schoko"), "1", "1 Stk", "0,99", "Muesliriegel Schoko ", "       1x 1 Stk 0,99"},
        // Sharp s and other characters stay; capitals are replaced case by case.
        {QStringLiteral("Öl & Ähren, Süß"), "3", "0,5 l", "4,49", QStringLiteral("Oel & Aehren, Sueß  "),
         "       3x 0,5 l 4,49"},
        // A line 2 of exactly 20 characters has no leading blank; 23 are cut.
        {"Wurst", "12", "10000 kg", "1234,56", "Wurst               ", "12x 10000 kg 1234,56"},
        {"Wurst", "12", QStringLiteral("1000 Stück"), "1234,56", "Wurst               ", "12x 1000 Stueck 1234"},
    };
    for (const Case &c : cases) {
        // Letters are replaced before the line is padded or cut. "Öl & Ähren, Süß" has 15
        // characters, becomes 18 through three umlauts and gets two blanks.
        EXPECT_EQ(CustomerDisplay::PositionLine1(c.name), c.line1) << c.name.toStdString();
        EXPECT_EQ(CustomerDisplay::PositionLine2(c.count, c.content, c.price), c.line2) << c.name.toStdString();
    }
}

TEST_F(CustomerDisplayTest, DisplayTestOfTheSettingsDialog)
{
    CommControl dialogCom(com.deviceMap());
    // Blanks around the clear code are accepted. Unlike the idle text, the test text has a
    // carriage return between its two lines.
    CustomerDisplay::SendTestText(dialogCom, 1, " 12 ", false);
    EXPECT_EQ(pty.takeOutput(), bytes("\x1b\x0c    Vielen Dank     \r fuer Ihren Einkauf "));
    EXPECT_FALSE(dialogCom.portOpen());

    // The port is checked first.
    EXPECT_EQ(errorNumberOf([&] { CustomerDisplay::SendTestText(dialogCom, 2, "zwölf", false); }),
              vtr::err::DeviceUnavailable);
    EXPECT_EQ(errorNumberOf([&] { CustomerDisplay::SendTestText(dialogCom, 1, "zwölf", false); }),
              vtr::err::TypeMismatch);
    EXPECT_FALSE(dialogCom.portOpen());
    EXPECT_EQ(errorNumberOf([&] { CustomerDisplay::SendTestText(dialogCom, 1, "300", true); }),
              vtr::err::InvalidProcedureCall);
    EXPECT_EQ(errorNumberOf([] { CustomerDisplay::ClearCodeFromText("zwölf"); }), vtr::err::TypeMismatch);
    EXPECT_EQ(errorNumberOf([] { CustomerDisplay::ClearCodeFromText(""); }), vtr::err::TypeMismatch);
    // Too large a number fails in two ways: 300 is refused by SendTestText as an invalid call,
    // 40000 by the conversion as an overflow.
    EXPECT_EQ(errorNumberOf([] { CustomerDisplay::ClearCodeFromText("40000"); }), vtr::err::Overflow);
    // The comma is read as the decimal sign, and 12,5 gives 12, not 13.
    EXPECT_EQ(CustomerDisplay::ClearCodeFromText("12,5"), 12);
    EXPECT_FALSE(dialogCom.portOpen());
    EXPECT_TRUE(pty.takeOutput().isEmpty());
}
