#include "platform/terminal/ZvtApdu.h"

#include <algorithm>

namespace vtr::terminal::zvt {

namespace {

Apdu make(const quint8 (&c)[2], QByteArray data = {})
{
    return Apdu{c[0], c[1], std::move(data)};
}

quint8 byteAt(const QByteArray &b, int i)
{
    return static_cast<quint8>(b.at(i));
}

// Header bytes and data length of an APDU at the front of `bytes`; no value
// while the header itself is incomplete.
struct Header {
    int headerLen = 0;
    int dataLen = 0;
};

std::optional<Header> header(const QByteArray &bytes)
{
    if (bytes.size() < 3)
        return std::nullopt;
    const quint8 len = byteAt(bytes, 2);
    if (len != 0xFF)
        return Header{3, len};
    if (bytes.size() < 5)
        return std::nullopt;
    return Header{5, byteAt(bytes, 3) | (byteAt(bytes, 4) << 8)};
}

// How a bitmap's value is laid out.
enum class Kind { Fixed, LLVar, LLLVar, Tlv };
struct BitmapDef {
    quint8 id;
    Kind kind;
    int len; // fixed length
};

constexpr BitmapDef Bitmaps[] = {
    {0x01, Kind::Fixed, 1},  {0x02, Kind::Fixed, 1},  {0x03, Kind::Fixed, 1},  {0x04, Kind::Fixed, 6},
    {0x05, Kind::Fixed, 1},  {0x06, Kind::Tlv, 0},    {0x0B, Kind::Fixed, 3},  {0x0C, Kind::Fixed, 3},
    {0x0D, Kind::Fixed, 2},  {0x0E, Kind::Fixed, 2},  {0x17, Kind::Fixed, 2},  {0x19, Kind::Fixed, 1},
    {0x22, Kind::LLVar, 0},  {0x23, Kind::LLVar, 0},  {0x24, Kind::LLLVar, 0}, {0x27, Kind::Fixed, 1},
    {0x29, Kind::Fixed, 4},  {0x2A, Kind::Fixed, 15}, {0x2D, Kind::LLVar, 0},  {0x2E, Kind::LLLVar, 0},
    {0x37, Kind::Fixed, 3},  {0x3A, Kind::Fixed, 2},  {0x3B, Kind::Fixed, 8},  {0x3C, Kind::LLLVar, 0},
    {0x3D, Kind::Fixed, 3},  {0x49, Kind::Fixed, 2},  {0x60, Kind::LLLVar, 0}, {0x87, Kind::Fixed, 2},
    {0x88, Kind::Fixed, 3},  {0x8A, Kind::Fixed, 1},  {0x8B, Kind::LLVar, 0},  {0x8C, Kind::Fixed, 1},
    {0x92, Kind::LLLVar, 0}, {0x9A, Kind::LLLVar, 0}, {0xA0, Kind::Fixed, 1},  {0xA7, Kind::LLVar, 0},
    {0xAA, Kind::Fixed, 3},  {0xAF, Kind::LLLVar, 0}, {0xBA, Kind::Fixed, 5},  {0xD0, Kind::Fixed, 1},
    {0xD1, Kind::LLVar, 0},  {0xD2, Kind::Fixed, 1},  {0xD3, Kind::Fixed, 1},  {0xE0, Kind::Fixed, 1},
};

const BitmapDef *findBitmap(quint8 id)
{
    for (const BitmapDef &d : Bitmaps)
        if (d.id == id)
            return &d;
    return nullptr;
}

// Card data: the card number keeps its last four digits, track and
// verification data and the password show nothing.
bool isSecret(quint8 id, bool &keepLastFour)
{
    keepLastFour = id == 0x22;
    switch (id) {
    case 0x22: case 0x23: case 0x24: case 0x2D: case 0x2E: case 0x3A: case 0x3D:
        return true;
    default:
        return false;
    }
}

// The digits of a packed BCD field with F padding; '*' for a masked digit E.
QString bcdDigits(const QByteArray &b)
{
    QString s;
    for (char c : b) {
        for (int shift : {4, 0}) {
            const int n = (static_cast<quint8>(c) >> shift) & 0x0F;
            if (n <= 9)
                s += QChar(u'0' + n);
            else if (n == 0x0E)
                s += QLatin1Char('*');
        }
    }
    return s;
}

QString maskedPan(const QByteArray &b)
{
    QString digits = bcdDigits(b);
    for (int i = 0; i < digits.size() - 4; ++i)
        digits[i] = QLatin1Char('X');
    return digits.replace(QLatin1Char('*'), QLatin1Char('X'));
}

// A text field as a terminal sends it: up to its terminating NUL, without
// control characters ("MASTERCARD\0" is "MASTERCARD").
QString fieldText(const QByteArray &b)
{
    const qsizetype nul = b.indexOf('\0');
    QString out;
    for (char c : nul < 0 ? b : b.left(nul)) {
        const auto u = static_cast<quint8>(c);
        if (u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0))
            out += QChar(u);
    }
    return out.trimmed();
}

// A BER length at `pos`; advances pos. No value when broken or past the end.
std::optional<int> berLength(const QByteArray &d, int &pos, int end)
{
    if (pos >= end)
        return std::nullopt;
    const quint8 first = byteAt(d, pos++);
    if (first < 0x80)
        return first;
    const int n = first & 0x7F;
    if (n < 1 || n > 2 || pos + n > end)
        return std::nullopt;
    int len = 0;
    for (int i = 0; i < n; ++i)
        len = (len << 8) | byteAt(d, pos++);
    return len;
}

// A TLV container from pos to end: reads the tags it knows, skips the rest,
// descends into constructed tags. False when a tag or length runs past the
// end.
bool parseTlv(const QByteArray &d, int pos, int end, StatusInfo &info, int depth = 0)
{
    if (depth > 8)
        return false;
    while (pos < end) {
        // Tag: more bytes follow when the low five bits of the first are
        // all set, and while the high bit of a following byte is set.
        const quint8 first = byteAt(d, pos);
        quint32 tag = first;
        ++pos;
        if ((first & 0x1F) == 0x1F) {
            int extra = 0;
            while (true) {
                if (pos >= end || ++extra > 3)
                    return false;
                const quint8 b = byteAt(d, pos++);
                tag = (tag << 8) | b;
                if (!(b & 0x80))
                    break;
            }
        }
        const auto len = berLength(d, pos, end);
        if (!len || pos + *len > end)
            return false;
        const QByteArray value = d.mid(pos, *len);
        if (first & 0x20) {
            if (!parseTlv(d, pos, pos + *len, info, depth + 1))
                return false;
        } else if (tag == 0x07) {
            info.texts << fieldText(value);
        } else if (tag == 0x1F40) {
            info.deviceName = fieldText(value);
        } else if (tag == 0x1F41) {
            info.softwareVersion = fieldText(value);
        }
        pos += *len;
    }
    return true;
}

void takeField(quint8 id, const QByteArray &v, StatusInfo &info)
{
    switch (id) {
    case 0x27: info.result = byteAt(v, 0); break;
    case 0x04: info.amountCents = fromBcd(v); break;
    case 0x49:
        if (const auto c = fromBcd(v))
            info.currency = static_cast<int>(*c);
        break;
    case 0x0B: info.trace = fromBcd(v); break;
    case 0x87: info.receipt = fromBcd(v); break;
    case 0x0D: info.date = bcdDigits(v); break;
    case 0x0C: info.time = bcdDigits(v); break;
    case 0x8A: info.cardType = byteAt(v, 0); break;
    case 0x8B: info.cardName = fieldText(v); break;
    case 0x22: info.maskedPan = maskedPan(v); break;
    case 0x29: info.terminalId = bcdDigits(v); break;
    default: break;
    }
}

QString hex(const QByteArray &b)
{
    return QString::fromLatin1(b.toHex(' ').toUpper());
}

bool hasPassword(const Apdu &a)
{
    return isCmd(a, cmd::Registration) || isCmd(a, cmd::StatusEnquiry) || isCmd(a, cmd::Reversal)
           || isCmd(a, cmd::Refund) || isCmd(a, cmd::EndOfDay) || isCmd(a, cmd::RepeatReceipt)
           || isCmd(a, cmd::LogOff);
}

QByteArray masked(QByteArray data, const QList<SecretRange> &secrets)
{
    for (const SecretRange &r : secrets) {
        if (r.text)
            continue; // left out when the line is written
        if (!r.keepLastFour) {
            for (int i = r.pos; i < r.pos + r.len; ++i)
                data[i] = char(0xEE);
            continue;
        }
        // Count the digit nibbles, then replace all but the last four by E.
        int digits = 0;
        for (int i = r.pos; i < r.pos + r.len; ++i)
            for (int shift : {4, 0})
                if (((static_cast<quint8>(data[i]) >> shift) & 0x0F) <= 9)
                    ++digits;
        int seen = 0;
        for (int i = r.pos; i < r.pos + r.len; ++i) {
            quint8 b = static_cast<quint8>(data[i]);
            for (int shift : {4, 0}) {
                if (((b >> shift) & 0x0F) <= 9 && seen++ < digits - 4)
                    b = static_cast<quint8>((b & ~(0x0F << shift)) | (0x0E << shift));
            }
            data[i] = static_cast<char>(b);
        }
    }
    return data;
}

} // namespace

Apdu ack()
{
    return Apdu{0x80, 0x00, {}};
}

bool isAck(const Apdu &a)
{
    return (a.cls == 0x80 || a.cls == 0x84) && a.ins == 0x00;
}

bool isMoreTime(const Apdu &a)
{
    return a.cls == 0x84 && a.ins == 0x9C;
}

bool isNak(const Apdu &a)
{
    return a.cls == 0x84 && !isAck(a) && !isMoreTime(a);
}

QByteArray encode(const Apdu &apdu)
{
    const qsizetype n = apdu.data.size();
    if (n > 0xFFFF)
        return {};
    QByteArray out;
    out.append(static_cast<char>(apdu.cls)).append(static_cast<char>(apdu.ins));
    if (n < 0xFF) {
        out.append(static_cast<char>(n));
    } else {
        out.append(char(0xFF)).append(static_cast<char>(n & 0xFF)).append(static_cast<char>(n >> 8));
    }
    return out + apdu.data;
}

bool takeApdu(QByteArray &buffer, Apdu &out)
{
    const auto h = header(buffer);
    if (!h || buffer.size() < h->headerLen + h->dataLen)
        return false;
    out = Apdu{byteAt(buffer, 0), byteAt(buffer, 1), buffer.mid(h->headerLen, h->dataLen)};
    buffer.remove(0, h->headerLen + h->dataLen);
    return true;
}

std::optional<Apdu> parseApdu(const QByteArray &bytes, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<Apdu> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const auto h = header(bytes);
    if (!h)
        return fail(QStringLiteral("Antwort zu kurz"));
    const qsizetype have = bytes.size() - h->headerLen;
    if (have < h->dataLen)
        return fail(QStringLiteral("Antwort kürzer als ihre Längenangabe"));
    if (have > h->dataLen)
        return fail(QStringLiteral("Antwort länger als ihre Längenangabe"));
    return Apdu{byteAt(bytes, 0), byteAt(bytes, 1), bytes.mid(h->headerLen)};
}

std::optional<QByteArray> toBcd(qint64 value, int bytes)
{
    if (value < 0 || bytes < 1 || bytes > 9)
        return std::nullopt;
    QByteArray out(bytes, '\0');
    for (int i = bytes - 1; i >= 0; --i) {
        const int lo = static_cast<int>(value % 10);
        value /= 10;
        const int hi = static_cast<int>(value % 10);
        value /= 10;
        out[i] = static_cast<char>((hi << 4) | lo);
    }
    if (value != 0)
        return std::nullopt;
    return out;
}

std::optional<qint64> fromBcd(const QByteArray &bytes)
{
    if (bytes.size() > 9)
        return std::nullopt;
    qint64 v = 0;
    for (char c : bytes) {
        const int hi = (static_cast<quint8>(c) >> 4) & 0x0F;
        const int lo = static_cast<quint8>(c) & 0x0F;
        if (hi > 9 || lo > 9)
            return std::nullopt;
        v = v * 100 + hi * 10 + lo;
    }
    return v;
}

std::optional<QByteArray> passwordBytes(const QString &sixDigits)
{
    if (sixDigits.size() != 6)
        return std::nullopt;
    for (QChar c : sixDigits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return toBcd(sixDigits.toLongLong(), 3);
}

namespace {
std::optional<QByteArray> currencyBytes(int currency)
{
    if (currency < 1 || currency > 999)
        return std::nullopt;
    return toBcd(currency, 2);
}

std::optional<QByteArray> amountBytes(qint64 cents)
{
    if (cents < 1)
        return std::nullopt;
    return toBcd(cents, 6);
}
} // namespace

std::optional<Apdu> registration(const QString &password, int currency)
{
    const auto pw = passwordBytes(password);
    const auto cc = currencyBytes(currency);
    if (!pw || !cc)
        return std::nullopt;
    // Service byte 03: the terminal keeps its own menu (bit 0 clear) and
    // shows its texts in capitals as it likes (bit 1 clear).
    return make(cmd::Registration, *pw + QByteArray(1, char(RegistrationConfig)) + *cc + QByteArray("\x03\x00", 2));
}

std::optional<Apdu> statusEnquiry(const QString &password)
{
    const auto pw = passwordBytes(password);
    if (!pw)
        return std::nullopt;
    return make(cmd::StatusEnquiry, *pw);
}

std::optional<Apdu> authorization(qint64 cents, int currency)
{
    const auto amount = amountBytes(cents);
    const auto cc = currencyBytes(currency);
    if (!amount || !cc)
        return std::nullopt;
    return make(cmd::Authorization, QByteArray(1, char(0x04)) + *amount + QByteArray(1, char(0x49)) + *cc);
}

std::optional<Apdu> reversal(const QString &password, int receiptNumber)
{
    const auto pw = passwordBytes(password);
    const auto receipt = receiptNumber >= 0 ? toBcd(receiptNumber, 2) : std::nullopt;
    if (!pw || !receipt)
        return std::nullopt;
    return make(cmd::Reversal, *pw + QByteArray(1, char(0x87)) + *receipt);
}

std::optional<Apdu> refund(const QString &password, qint64 cents, int currency)
{
    const auto pw = passwordBytes(password);
    const auto amount = amountBytes(cents);
    const auto cc = currencyBytes(currency);
    if (!pw || !amount || !cc)
        return std::nullopt;
    return make(cmd::Refund, *pw + QByteArray(1, char(0x04)) + *amount + QByteArray(1, char(0x49)) + *cc);
}

std::optional<Apdu> endOfDay(const QString &password)
{
    const auto pw = passwordBytes(password);
    if (!pw)
        return std::nullopt;
    return make(cmd::EndOfDay, *pw);
}

std::optional<Apdu> repeatReceipt(const QString &password)
{
    const auto pw = passwordBytes(password);
    if (!pw)
        return std::nullopt;
    return make(cmd::RepeatReceipt, *pw);
}

Apdu ecrAbort()
{
    return make(cmd::EcrAbort);
}

BitmapParse parseBitmaps(const QByteArray &data, int start)
{
    BitmapParse r;
    int pos = start;
    const int end = static_cast<int>(data.size());
    auto fail = [&](const QString &why) {
        r.error = why;
        return r;
    };
    while (pos < end) {
        const quint8 id = byteAt(data, pos++);
        const BitmapDef *def = findBitmap(id);
        if (!def)
            return fail(QStringLiteral("unbekanntes Feld %1").arg(id, 2, 16, QLatin1Char('0')).toUpper());
        int len = def->len;
        switch (def->kind) {
        case Kind::Fixed:
            break;
        case Kind::LLVar:
        case Kind::LLLVar: {
            // Length digits coded as F0..F9, one byte per digit.
            const int n = def->kind == Kind::LLVar ? 2 : 3;
            if (pos + n > end)
                return fail(QStringLiteral("Längenangabe abgeschnitten"));
            len = 0;
            for (int i = 0; i < n; ++i) {
                const quint8 b = byteAt(data, pos++);
                if ((b & 0xF0) != 0xF0 || (b & 0x0F) > 9)
                    return fail(QStringLiteral("Längenangabe ungültig"));
                len = len * 10 + (b & 0x0F);
            }
            break;
        }
        case Kind::Tlv: {
            const auto l = berLength(data, pos, end);
            if (!l)
                return fail(QStringLiteral("TLV-Länge ungültig"));
            len = *l;
            break;
        }
        }
        if (pos + len > end)
            return fail(QStringLiteral("Feld %1 abgeschnitten").arg(id, 2, 16, QLatin1Char('0')).toUpper());
        bool keepLastFour = false;
        if (isSecret(id, keepLastFour))
            r.secrets << SecretRange{pos, len, keepLastFour, false};
        else if (id == 0x06 || id == 0x3C)
            r.secrets << SecretRange{pos, len, false, true}; // texts

        if (def->kind == Kind::Tlv) {
            if (!parseTlv(data, pos, pos + len, r.info))
                return fail(QStringLiteral("TLV-Container ungültig"));
        } else if (len > 0) {
            takeField(id, data.mid(pos, len), r.info);
        }
        pos += len;
    }
    r.ok = true;
    return r;
}

EnquiryAnswer parseEnquiryCompletion(const QByteArray &data)
{
    EnquiryAnswer a;
    if (data.isEmpty()) {
        a.ok = true; // a terminal that names nothing
        return a;
    }
    // The version: three length digits F0..F9, then its characters.
    if (data.size() < 3)
        return a;
    int len = 0;
    for (int i = 0; i < 3; ++i) {
        const quint8 b = byteAt(data, i);
        if ((b & 0xF0) != 0xF0 || (b & 0x0F) > 9)
            return a;
        len = len * 10 + (b & 0x0F);
    }
    int pos = 3 + len;
    if (pos > data.size())
        return a;
    a.version = fieldText(data.mid(3, len));
    if (pos < data.size())
        a.terminalStatus = byteAt(data, pos++);
    const BitmapParse b = parseBitmaps(data, pos);
    a.ok = b.ok;
    a.info = b.info;
    a.secrets = b.secrets;
    return a;
}

IntermediateStatus parseIntermediateStatus(const QByteArray &data)
{
    IntermediateStatus s;
    if (data.isEmpty())
        return s;
    s.code = byteAt(data, 0);
    if (data.size() > 1)
        s.timeoutSeconds = byteAt(data, 1);
    const BitmapParse b = data.size() > 2 ? parseBitmaps(data, 2) : BitmapParse{true, {}, {}, {}};
    s.ok = b.ok;
    s.texts = b.info.texts;
    s.secrets = b.secrets;
    return s;
}

QString logText(const QByteArray &raw, bool fromTill)
{
    const auto apdu = parseApdu(raw);
    if (!apdu)
        return hex(raw.left(3)) + QStringLiteral(" [%1 Bytes unlesbar, nicht protokolliert]").arg(raw.size());
    const int headerLen = static_cast<int>(raw.size() - apdu->data.size());
    const QByteArray head = raw.left(headerLen);
    QByteArray data = apdu->data;
    QList<SecretRange> secrets;
    bool readable = true;
    if (fromTill) {
        if (hasPassword(*apdu) && data.size() >= 3)
            secrets << SecretRange{0, 3, false};
        else if (!hasPassword(*apdu) && !isCmd(*apdu, cmd::Authorization) && !isCmd(*apdu, cmd::EcrAbort)
                 && !isAck(*apdu) && !data.isEmpty())
            readable = false;
    } else if (isAck(*apdu) || isNak(*apdu)) {
        // no card data
    } else if (isCmd(*apdu, cmd::StatusInformation)) {
        const BitmapParse p = parseBitmaps(data);
        readable = p.ok;
        secrets = p.secrets;
    } else if (isCmd(*apdu, cmd::IntermediateStatus)) {
        const IntermediateStatus p = parseIntermediateStatus(data);
        readable = p.ok;
        secrets = p.secrets;
    } else if (isCmd(*apdu, cmd::Abort)) {
        const BitmapParse p = parseBitmaps(data, 1);
        readable = p.ok;
        secrets = p.secrets;
    } else if (isCmd(*apdu, cmd::Completion)) {
        const BitmapParse p = parseBitmaps(data);
        if (p.ok) {
            secrets = p.secrets;
        } else {
            const EnquiryAnswer e = parseEnquiryCompletion(data);
            readable = e.ok;
            secrets = e.secrets;
        }
    } else if (isCmd(*apdu, cmd::PrintLine) || isCmd(*apdu, cmd::PrintTextBlock)) {
        // Their texts may show a card number.
        if (!data.isEmpty())
            secrets << SecretRange{0, static_cast<int>(data.size()), false, true};
    } else {
        readable = data.isEmpty();
    }
    if (!readable)
        return hex(head) + QStringLiteral(" [%1 Bytes nicht protokolliert]").arg(data.size());
    data = masked(data, secrets);
    // The bytes in order; a text range as one placeholder.
    QStringList parts;
    for (int i = 0; i < data.size();) {
        const auto text = std::find_if(secrets.begin(), secrets.end(),
                                       [i](const SecretRange &r) { return r.text && r.pos == i && r.len > 0; });
        if (text != secrets.end()) {
            parts << QStringLiteral("[Text nicht protokolliert]");
            i += text->len;
            continue;
        }
        parts << hex(data.mid(i, 1));
        ++i;
    }
    // The password of the till's commands shows as "**" per byte.
    if (fromTill && hasPassword(*apdu))
        for (int i = 0; i < 3 && i < parts.size(); ++i)
            parts[i] = QStringLiteral("**");
    QString out = hex(head);
    if (!parts.isEmpty())
        out += QLatin1Char(' ') + parts.join(QLatin1Char(' '));
    return out;
}

QString resultText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("Vorgang erfolgreich");
    case 0x64: return QStringLiteral("Karte nicht lesbar");
    case 0x65: return QStringLiteral("Kartendaten nicht vorhanden");
    case 0x66: return QStringLiteral("Verarbeitungsfehler");
    case 0x67: return QStringLiteral("Funktion für diese Karte nicht zulässig");
    case 0x68: return QStringLiteral("Funktion für diese Karte nicht zulässig");
    case 0x6A: return QStringLiteral("Umsatzspeicher des Terminals voll");
    case 0x6B: return QStringLiteral("Funktion gesperrt (Terminal nicht angemeldet)");
    case 0x6C: return QStringLiteral("Abbruch durch Zeitüberschreitung oder Abbruch-Taste");
    case 0x6E: return QStringLiteral("Karte gesperrt");
    case 0x6F: return QStringLiteral("Falsche Währung");
    case 0x71: return QStringLiteral("Guthaben nicht ausreichend");
    case 0x72: return QStringLiteral("Chipfehler");
    case 0x73: return QStringLiteral("Kartendaten fehlerhaft");
    case 0x77: return QStringLiteral("Kassenschnitt nicht möglich");
    case 0x78: return QStringLiteral("Karte abgelaufen");
    case 0x79: return QStringLiteral("Karte noch nicht gültig");
    case 0x7A: return QStringLiteral("Karte unbekannt");
    case 0x9A: return QStringLiteral("Protokollfehler");
    case 0xA0: return QStringLiteral("Empfänger nicht bereit");
    case 0xB4: return QStringLiteral("Bereits storniert");
    case 0xB5: return QStringLiteral("Stornierung nicht möglich");
    case 0xC3: return QStringLiteral("Höchstbetrag überschritten");
    case 0xFF: return QStringLiteral("Systemfehler des Terminals");
    default:
        break;
    }
    if (code >= 0x01 && code <= 0x63)
        return QStringLiteral("Vom Kartenherausgeber abgelehnt (Code %1)").arg(code);
    return QStringLiteral("Fehler des Terminals (Code %1)").arg(code, 2, 16, QLatin1Char('0')).toUpper();
}

QString intermediateText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("Terminal wartet auf Betragsbestätigung");
    case 0x01:
    case 0x02: return QStringLiteral("Bitte Anzeigen auf dem PIN-Pad beachten");
    case 0x03: return QStringLiteral("Vorgang nicht möglich");
    case 0x04: return QStringLiteral("Terminal wartet auf Antwort der Zentrale");
    case 0x05: return QStringLiteral("Terminal sendet Autostorno");
    case 0x07: return QStringLiteral("Karte nicht zugelassen");
    case 0x08: return QStringLiteral("Karte unbekannt");
    case 0x09: return QStringLiteral("Karte verfallen");
    case 0x0A: return QStringLiteral("Karte einstecken");
    case 0x0B: return QStringLiteral("Bitte Karte entnehmen");
    case 0x0C: return QStringLiteral("Karte nicht lesbar");
    case 0x0D: return QStringLiteral("Vorgang abgebrochen");
    case 0x0E: return QStringLiteral("Vorgang wird bearbeitet, bitte warten...");
    case 0x0F: return QStringLiteral("Terminal führt einen Kassenschnitt durch");
    case 0x10: return QStringLiteral("Karte ungültig");
    case 0x12: return QStringLiteral("Systemfehler");
    case 0x13: return QStringLiteral("Zahlung nicht möglich");
    case 0x14: return QStringLiteral("Guthaben nicht ausreichend");
    case 0x15: return QStringLiteral("Geheimzahl falsch");
    case 0x17: return QStringLiteral("Bitte warten...");
    case 0x18: return QStringLiteral("Geheimzahl zu oft falsch");
    case 0x1C: return QStringLiteral("Zahlung erfolgt");
    case 0x1D: return QStringLiteral("Keine Verbindung zur Zentrale");
    default: return QStringLiteral("Bitte warten...");
    }
}

QString cardTypeName(quint8 id)
{
    switch (id) {
    case 0x05: return QStringLiteral("girocard");
    case 0x06: return QStringLiteral("Mastercard");
    case 0x08: return QStringLiteral("American Express");
    case 0x0A: return QStringLiteral("VISA");
    case 0x0B: return QStringLiteral("VISA Electron");
    case 0x0C: return QStringLiteral("Diners");
    case 0x0D: return QStringLiteral("V PAY");
    case 0x0E: return QStringLiteral("JCB");
    case 0x2E: return QStringLiteral("Maestro");
    default: return QString();
    }
}

} // namespace vtr::terminal::zvt
