// The ZVT data units byte for byte: what the till sends, what it reads from
// a recorded terminal answer, how it refuses malformed answers, and what the
// traffic log shows of them.
#include "platform/terminal/ZvtApdu.h"

#include <gtest/gtest.h>

using namespace vtr::terminal::zvt;

namespace {

QByteArray bytes(const char *hexText)
{
    return QByteArray::fromHex(QByteArray(hexText).replace(' ', ""));
}

QString hexOf(const std::optional<Apdu> &a)
{
    return a ? QString::fromLatin1(encode(*a).toHex(' ').toUpper()) : QStringLiteral("(none)");
}

// A status information after an approved payment, as a terminal sends it:
// result, amount 12,34, trace, time, date, masked card number, terminal id,
// currency, receipt 0042, card type, card name and a TLV container with an
// unknown tag and a text line.
const char *RecordedStatus = "04 0F 61"
                             " 27 00"
                             " 04 00 00 00 00 12 34"
                             " 0B 00 00 07"
                             " 0C 10 30 15"
                             " 0D 12 19"
                             " 22 F1 F0 67 99 99 EE EE EE EE E2 34 5F"
                             " 29 52 50 00 35"
                             " 49 09 78"
                             " 87 00 42"
                             " 8A 05"
                             " 8B F0 F8 67 69 72 6F 63 61 72 64"
                             " 06 0B 1F 44 01 07 24 05 07 03 4F 4B 21"
                             " 19 40"
                             " 2A 31 32 33 34 35 36 37 38 39 30 31 32 33 34 35"
                             " 3B 00 00 00 00 00 00 00 01";

} // namespace

TEST(ZvtApdu, CommandsOfTheTillByteForByte)
{
    struct Case {
        const char *what;
        std::optional<Apdu> apdu;
        const char *hex;
    };
    const Case cases[] = {
        {"registration", registration("000000", 978), "06 00 08 00 00 00 38 09 78 03 00"},
        {"registration, own password", registration("123456", 978), "06 00 08 12 34 56 38 09 78 03 00"},
        {"authorization 12,34 EUR", authorization(1234, 978), "06 01 0A 04 00 00 00 00 12 34 49 09 78"},
        {"reversal of receipt 0042", reversal("000000", 42), "06 30 06 00 00 00 87 00 42"},
        {"refund 5,00", refund("000000", 500, 978), "06 31 0D 00 00 00 04 00 00 00 00 05 00 49 09 78"},
        {"end of day", endOfDay("000000"), "06 50 03 00 00 00"},
        {"status enquiry", statusEnquiry("000000"), "05 01 03 00 00 00"},
        {"repeat receipt", repeatReceipt("000000"), "06 20 03 00 00 00"},
        {"abort", ecrAbort(), "06 B0 00"},
        {"acknowledgement", ack(), "80 00 00"},
        // Arguments that cannot be coded give no command at all.
        {"password too short", registration("0000", 978), "(none)"},
        {"password with letters", endOfDay("00a000"), "(none)"},
        {"currency out of range", authorization(100, 1000), "(none)"},
        {"amount zero", authorization(0, 978), "(none)"},
        {"amount beyond twelve digits", authorization(1'000'000'000'000, 978), "(none)"},
        {"receipt beyond four digits", reversal("000000", 10000), "(none)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hexOf(c.apdu), QLatin1String(c.hex)) << c.what;
}

TEST(ZvtApdu, ExtendedLengthAndStreamFraming)
{
    const Apdu big{0x06, 0xD3, QByteArray(300, 'x')};
    const QByteArray framed = encode(big);
    EXPECT_EQ(framed.left(5), bytes("06 D3 FF 2C 01"));
    EXPECT_EQ(framed.size(), 305);
    EXPECT_TRUE(encode(Apdu{0x06, 0xD3, QByteArray(70000, 'x')}).isEmpty());

    // A stream that arrives in pieces: nothing is taken until an APDU is whole.
    QByteArray stream = framed.left(4);
    Apdu a;
    EXPECT_FALSE(takeApdu(stream, a));
    EXPECT_EQ(stream.size(), 4);
    stream += framed.mid(4) + bytes("80 00 00 04 FF 01");
    ASSERT_TRUE(takeApdu(stream, a));
    EXPECT_EQ(a.data, big.data);
    ASSERT_TRUE(takeApdu(stream, a));
    EXPECT_TRUE(isAck(a));
    EXPECT_FALSE(takeApdu(stream, a)); // the intermediate status lacks its byte
    EXPECT_EQ(stream, bytes("04 FF 01"));
}

TEST(ZvtApdu, RecordedStatusInformationIsRead)
{
    QString error;
    const auto apdu = parseApdu(bytes(RecordedStatus), &error);
    ASSERT_TRUE(apdu) << error.toStdString();
    ASSERT_TRUE(isCmd(*apdu, cmd::StatusInformation));
    const BitmapParse p = parseBitmaps(apdu->data);
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    const StatusInfo &s = p.info;
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.amountCents, 1234);
    EXPECT_EQ(s.trace, 7);
    EXPECT_EQ(s.time, "103015");
    EXPECT_EQ(s.date, "1219");
    EXPECT_EQ(s.maskedPan, "XXXXXXXXXXXXXXX2345");
    EXPECT_EQ(s.terminalId, "52500035");
    EXPECT_EQ(s.currency, 978);
    EXPECT_EQ(s.receipt, 42);
    EXPECT_EQ(s.cardType, 5);
    EXPECT_EQ(s.cardName, "girocard");
    EXPECT_EQ(s.texts, QStringList{"OK!"});
    EXPECT_EQ(cardTypeName(*s.cardType), "girocard");
}

TEST(ZvtApdu, MalformedAnswersAreErrorsNeverOverreads)
{
    struct Case {
        const char *what;
        const char *hex;
        bool framingFails; // else the bitmaps fail
    };
    const Case cases[] = {
        {"two bytes only", "04 0F", true},
        {"extended length cut off", "04 0F FF 10", true},
        {"data shorter than the length", "04 0F 05 27 00", true},
        {"data longer than the length", "04 0F 01 27 00", true},
        {"amount cut off", "04 0F 03 27 00 04", false},
        {"unknown bitmap", "04 0F 04 27 00 FE 00", false},
        {"card name length cut off", "04 0F 03 27 00 8B", false},
        {"card name length not F-coded", "04 0F 05 27 00 8B 3A 00", false},
        {"card name longer than the answer", "04 0F 06 27 00 8B F0 F9 41", false},
        {"card number longer than the answer", "04 0F 06 27 00 22 F9 F9 12", false},
        {"TLV container longer than the answer", "04 0F 05 27 00 06 09 1F", false},
        {"TLV tag longer than its container", "04 0F 07 27 00 06 03 1F 40 09", false},
        {"TLV with an unusable length form", "04 0F 07 27 00 06 03 07 85 00", false},
    };
    for (const Case &c : cases) {
        QString error;
        const auto apdu = parseApdu(bytes(c.hex), &error);
        if (c.framingFails) {
            EXPECT_FALSE(apdu) << c.what;
            EXPECT_FALSE(error.isEmpty()) << c.what;
            continue;
        }
        ASSERT_TRUE(apdu) << c.what;
        const BitmapParse p = parseBitmaps(apdu->data);
        EXPECT_FALSE(p.ok) << c.what;
        EXPECT_FALSE(p.error.isEmpty()) << c.what;
        EXPECT_EQ(p.info.result, 0) << c.what; // what came before the fault is kept
    }
    // Digits that are no BCD are no number.
    EXPECT_FALSE(fromBcd(bytes("12 3A")));
}

TEST(ZvtApdu, StatusEnquiryAnswerNamesMakerAndVersion)
{
    // The version with its length in F-coded digits, the terminal's status
    // byte, then a TLV container with device name and version.
    const QByteArray data = bytes("F0 F1 F1") + QByteArray("GER-APP 2.1")
                            + bytes("00 06 0C 1F 40 03 41 42 43 1F 41 03 32 2E 31");
    const EnquiryAnswer e = parseEnquiryCompletion(data);
    ASSERT_TRUE(e.ok);
    EXPECT_EQ(e.version, "GER-APP 2.1");
    EXPECT_EQ(e.terminalStatus, 0);
    EXPECT_EQ(e.info.deviceName, "ABC");
    EXPECT_EQ(e.info.softwareVersion, "2.1");
    // A terminal that names nothing.
    const EnquiryAnswer none = parseEnquiryCompletion(QByteArray());
    EXPECT_TRUE(none.ok);
    EXPECT_TRUE(none.version.isEmpty());
    // A version without its length, or longer than the answer, is no answer.
    EXPECT_FALSE(parseEnquiryCompletion(QByteArray("GER-APP 2.1") + bytes("00")).ok);
    EXPECT_FALSE(parseEnquiryCompletion(bytes("F0 F2 F0 41 42")).ok);
}

TEST(ZvtApdu, IntermediateStatusCardNameAndAcknowledgementsAsSent)
{
    // Status byte, time-out byte, TLV with display texts holding a line.
    const IntermediateStatus withText = parseIntermediateStatus(bytes("FF 1E 06 0A 24 08 07 06 50 49 4E 20 4F 4B"));
    ASSERT_TRUE(withText.ok);
    EXPECT_EQ(withText.code, 0xFF);
    EXPECT_EQ(withText.timeoutSeconds, 30);
    EXPECT_EQ(withText.texts, QStringList{"PIN OK"});
    const IntermediateStatus plain = parseIntermediateStatus(bytes("0A 1E"));
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(plain.code, 0x0A);
    EXPECT_TRUE(plain.texts.isEmpty());
    EXPECT_TRUE(parseIntermediateStatus(bytes("0E")).ok);

    // The card name up to its NUL, without control characters.
    const BitmapParse name = parseBitmaps(bytes("27 00 8B F1 F2 4D 41 53 54 45 52 43 41 52 44 00 1B"));
    ASSERT_TRUE(name.ok) << name.error.toStdString();
    EXPECT_EQ(name.info.cardName, "MASTERCARD");
    EXPECT_EQ(parseBitmaps(bytes("27 00 8B F0 F4 56 49 0D 53")).info.cardName, "VIS");

    struct Case {
        const char *hex;
        bool ack, moreTime, nak;
    };
    const Case cases[] = {
        {"80 00 00", true, false, false},
        {"84 00 00", true, false, false},
        {"84 9C 00", false, true, false},
        {"84 83 00", false, false, true},
        {"84 66 00", false, false, true},
    };
    for (const Case &c : cases) {
        const auto a = parseApdu(bytes(c.hex));
        ASSERT_TRUE(a) << c.hex;
        EXPECT_EQ(isAck(*a), c.ack) << c.hex;
        EXPECT_EQ(isMoreTime(*a), c.moreTime) << c.hex;
        EXPECT_EQ(isNak(*a), c.nak) << c.hex;
    }
}

TEST(ZvtApdu, TrafficLogMasksCardDataAndPasswords)
{
    struct Case {
        const char *what;
        QByteArray raw;
        bool fromTill;
        const char *logged;
    };
    const Case cases[] = {
        {"registration: the password is starred", encode(*registration("975310", 978)), true,
         "06 00 08 ** ** ** 38 09 78 03 00"},
        {"authorization: the amount shows", encode(*authorization(1234, 978)), true,
         "06 01 0A 04 00 00 00 00 12 34 49 09 78"},
        // A full card number from the terminal keeps only its last four digits.
        {"status with a full card number", bytes("04 0F 0F 27 00 22 F1 F0 67 99 99 89 00 00 00 12 34 5F"), false,
         "04 0F 0F 27 00 22 F1 F0 EE EE EE EE EE EE EE E2 34 5F"},
        {"track data shows nothing", bytes("04 0F 05 23 F0 F2 12 34"), false, "04 0F 05 23 F0 F2 EE EE"},
        {"unreadable status: data left out", bytes("04 0F 04 FE 67 99 99"), false,
         "04 0F 04 [4 Bytes nicht protokolliert]"},
        {"print line: text left out", bytes("06 D1 03 00 41 42"), false, "06 D1 03 [Text nicht protokolliert]"},
        {"display text left out", bytes("04 FF 0E FF 1E 06 0A 24 08 07 06 31 32 33 34 35 36"), false,
         "04 FF 0E FF 1E 06 0A [Text nicht protokolliert]"},
        {"status texts left out", bytes("04 0F 07 27 00 06 03 07 01 41"), false,
         "04 0F 07 27 00 06 03 [Text nicht protokolliert]"},
        {"broken frame", bytes("04 0F 09 27"), false, "04 0F 09 [4 Bytes unlesbar, nicht protokolliert]"},
        {"acknowledgement", bytes("80 00 00"), false, "80 00 00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(logText(c.raw, c.fromTill), QLatin1String(c.logged)) << c.what;

    const QString recorded = logText(bytes(RecordedStatus), false);
    EXPECT_TRUE(recorded.contains("22 F1 F0 EE EE EE EE EE EE EE E2 34 5F")) << recorded.toStdString();
}
