#pragma once
// The application protocol data units of the ZVT card-terminal protocol:
// framing with one-byte and extended lengths, packed BCD numbers, the
// commands the till sends, and the bitmaps and TLV containers of the
// terminal's answers. Parsing never trusts a length: a short or malformed
// answer is reported as an error, never read past its end.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vtr::terminal::zvt {

struct Apdu {
    quint8 cls = 0; // class byte (CCRC)
    quint8 ins = 0; // instruction byte (APRC)
    QByteArray data;

    bool is(quint8 c, quint8 i) const { return cls == c && ins == i; }
};

// Class and instruction bytes of the commands and answers used here.
namespace cmd {
constexpr quint8 Registration[2] = {0x06, 0x00};
constexpr quint8 Authorization[2] = {0x06, 0x01};
constexpr quint8 LogOff[2] = {0x06, 0x02};
constexpr quint8 Completion[2] = {0x06, 0x0F};
constexpr quint8 Abort[2] = {0x06, 0x1E};
constexpr quint8 RepeatReceipt[2] = {0x06, 0x20};
constexpr quint8 Reversal[2] = {0x06, 0x30};
constexpr quint8 Refund[2] = {0x06, 0x31};
constexpr quint8 EndOfDay[2] = {0x06, 0x50};
constexpr quint8 EcrAbort[2] = {0x06, 0xB0};
constexpr quint8 StatusEnquiry[2] = {0x05, 0x01};
constexpr quint8 StatusInformation[2] = {0x04, 0x0F};
constexpr quint8 IntermediateStatus[2] = {0x04, 0xFF};
constexpr quint8 PrintLine[2] = {0x06, 0xD1};
constexpr quint8 PrintTextBlock[2] = {0x06, 0xD3};
} // namespace cmd

inline bool isCmd(const Apdu &a, const quint8 (&c)[2]) { return a.is(c[0], c[1]); }

// The acknowledgement both sides send for every message they accept. The
// terminal's 84 00 00 is an acknowledgement too, and 84 9C 00 asks for more
// time (the terminal is busy and goes on); only the other 84 xx codes
// refuse.
Apdu ack();
bool isAck(const Apdu &a);
bool isMoreTime(const Apdu &a);
bool isNak(const Apdu &a);

// The bytes of an APDU: class, instruction, length (one byte below 255,
// otherwise FF and two bytes low byte first), data. Data longer than 65535
// bytes cannot be framed and gives an empty result.
QByteArray encode(const Apdu &apdu);

// Takes the first complete APDU off the front of a received stream; false
// (and the buffer unchanged) while it is still incomplete.
bool takeApdu(QByteArray &buffer, Apdu &out);
// One whole recorded APDU; the error text names what is wrong when the
// length field does not match the bytes.
std::optional<Apdu> parseApdu(const QByteArray &bytes, QString *error = nullptr);

// Packed BCD, most significant digit first, of exactly `bytes` bytes; no
// value when the number does not fit or is negative.
std::optional<QByteArray> toBcd(qint64 value, int bytes);
// The number of packed BCD bytes; no value when a nibble is not a digit.
std::optional<qint64> fromBcd(const QByteArray &bytes);
// The terminal password: six digits as three BCD bytes.
std::optional<QByteArray> passwordBytes(const QString &sixDigits);

// Config byte of the registration: the terminal prints its own receipts
// (the two "ECR prints" bits stay clear), sends intermediate status texts,
// and takes payment and administration only from the till.
constexpr quint8 RegistrationConfig = 0x08 | 0x10 | 0x20;

// The commands of the till; no value when an argument cannot be coded
// (password not six digits, currency not 1..999, amount not 1..999999999999
// cents, receipt number not 0..9999).
std::optional<Apdu> registration(const QString &password, int currency);
std::optional<Apdu> statusEnquiry(const QString &password);
std::optional<Apdu> authorization(qint64 cents, int currency);
std::optional<Apdu> reversal(const QString &password, int receiptNumber);
std::optional<Apdu> refund(const QString &password, qint64 cents, int currency);
std::optional<Apdu> endOfDay(const QString &password);
std::optional<Apdu> repeatReceipt(const QString &password);
Apdu ecrAbort();

// What a terminal's answer tells, from its bitmaps and TLV containers.
struct StatusInfo {
    std::optional<quint8> result;      // 27 result code
    std::optional<qint64> amountCents; // 04 amount
    std::optional<int> currency;       // 49 currency code
    std::optional<qint64> trace;       // 0B trace number
    std::optional<qint64> receipt;     // 87 receipt number
    QString date;                      // 0D "MMDD"
    QString time;                      // 0C "HHMMSS"
    std::optional<quint8> cardType;    // 8A card type
    QString cardName;                  // 8B card name, cut at its NUL, no control characters
    QString maskedPan;                 // 22 card number, all but the last four digits as "X"
    QString terminalId;                // 29 terminal id
    QStringList texts;                 // text lines of TLV containers
    QString deviceName;                // TLV 1F40
    QString softwareVersion;           // TLV 1F41
};

// A byte range inside an APDU's data that must never be shown in clear.
struct SecretRange {
    int pos = 0;
    int len = 0;
    bool keepLastFour = false; // a card number: its last four digits may show
    bool text = false;         // display or print texts: left out of the log as a whole
};

struct BitmapParse {
    bool ok = false;
    QString error;
    StatusInfo info;
    QList<SecretRange> secrets;
};

// Parses a run of bitmaps from `start` to the end of `data`. An unknown
// bitmap, a field running past the end or a broken variable length stops the
// parse with an error; what was read before stays in `info`.
BitmapParse parseBitmaps(const QByteArray &data, int start = 0);

// The answer to a status enquiry: the terminal's software version with its
// length in three F-coded digits before it, the terminal's status byte, then
// bitmaps (the TLV container with maker and version).
struct EnquiryAnswer {
    bool ok = false;
    QString version;
    std::optional<quint8> terminalStatus; // 00: ready
    StatusInfo info;
    QList<SecretRange> secrets;
};
EnquiryAnswer parseEnquiryCompletion(const QByteArray &data);

// An intermediate status: its status byte, an optional time-out byte, then
// bitmaps (a TLV container with the display text).
struct IntermediateStatus {
    bool ok = false;
    std::optional<quint8> code;
    std::optional<quint8> timeoutSeconds;
    QStringList texts;
    QList<SecretRange> secrets;
};
IntermediateStatus parseIntermediateStatus(const QByteArray &data);

// The hex text of one APDU as the traffic log shows it ("06 01 0A 04 ..."),
// with passwords and card data replaced: the password bytes of the till's
// commands by "**", card numbers by the protocol's masked digit "E" but for
// the last four digits, track data wholly; display, status and print texts
// (which may show a card number) as "[Text nicht protokolliert]". Data of a
// message whose layout cannot be read is left out and only its size given.
QString logText(const QByteArray &raw, bool fromTill);

// German texts of the terminal's result codes and intermediate status codes.
QString resultText(quint8 code);
QString intermediateText(quint8 code);
// The name of a card-type id, empty when unknown.
QString cardTypeName(quint8 id);

} // namespace vtr::terminal::zvt
