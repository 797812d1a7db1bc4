#include "app/till/devices/CustomerDisplay.h"

#include "platform/base/AppError.h"
#include "platform/serial/CommControl.h"
#include "platform/text/Codec.h"
#include "platform/text/VbFormat.h"

#include <cmath>

namespace {

constexpr int kLineWidth = 20;
const QString kSource = QStringLiteral("CustomerDisplay");

} // namespace

CustomerDisplay::CustomerDisplay(vtr::serial::CommControl &mainCom, const CustomerDisplaySettings &settings)
    : m_com(mainCom)
    , m_settings(settings)
{
}

bool CustomerDisplay::OpenComPort(qint16 port)
{
    // No display (port 0): what the refused port number below would do,
    // without raising and catching an error on every line shown.
    if (port < 1) {
        if (m_com.portOpen())
            m_com.setPortOpen(false);
        return false;
    }
    try {
        m_com.setCommPort(port);
        m_com.setPortOpen(true);
        return m_com.portOpen();
    } catch (const vtr::AppError &) {
        if (m_com.portOpen())
            m_com.setPortOpen(false);
        return false;
    }
}

void CustomerDisplay::SetLCDDefault()
{
    try {
        send(IdleText());
    } catch (const vtr::AppError &) {
        // The idle text is a courtesy; a display that fails must not stop the till.
    }
}

void CustomerDisplay::ShowPosition(const QString &name, const QString &count, const QString &content,
                                   const QString &price)
{
    send(PositionText(name, count, content, price));
}

void CustomerDisplay::ShowAmountToPay(Payment payment, const QString &shownTotal, vtr::Currency total)
{
    send(AmountToPayText(payment, shownTotal, total, m_settings.RoundDecimal));
}

void CustomerDisplay::send(const QString &text)
{
    if (!OpenComPort(static_cast<qint16>(m_settings.Port)))
        return;
    writeFrame(m_com, [&] { return Frame(text, m_settings.ClearCode, m_settings.EnabledIMDisplayModus); });
}

void CustomerDisplay::writeFrame(vtr::serial::CommControl &com,
                                 const std::function<QList<QByteArray>()> &buildFrame)
{
    try {
        // Built before the first write: a frame that cannot be built sends
        // nothing at all.
        for (const QByteArray &part : buildFrame())
            com.output(part);
    } catch (...) {
        // Close at once, so that the next message is not lost to a port
        // left open.
        com.setPortOpen(false);
        throw;
    }
    com.setPortOpen(false);
}

void CustomerDisplay::SendTestText(vtr::serial::CommControl &com, int port, const QString &clearCodeText,
                                   bool enabledIMDisplayModus)
{
    if (com.portOpen())
        com.setPortOpen(false);
    com.setCommPort(port);
    com.setPortOpen(true);
    writeFrame(com, [&] { return Frame(TestText(), ClearCodeFromText(clearCodeText), enabledIMDisplayModus); });
}

int CustomerDisplay::ClearCodeFromText(const QString &text)
{
    const auto number = vtr::text::parseGermanNumber(text);
    if (!number)
        throw vtr::AppError(vtr::err::TypeMismatch, kSource,
                            QStringLiteral("Der Löschcode \"%1\" ist keine Zahl").arg(text));
    const double whole = std::nearbyint(*number); // half to even, as the run-time rounds
    if (whole < -32768.0 || whole > 32767.0)
        throw vtr::AppError(vtr::err::Overflow, kSource,
                            QStringLiteral("Der Löschcode \"%1\" ist zu groß").arg(text));
    return static_cast<int>(whole);
}

QString CustomerDisplay::IdleText()
{
    return QStringLiteral("    Vielen Dank     ") + QStringLiteral(" fuer Ihren Einkauf ");
}

QString CustomerDisplay::TestText()
{
    return QStringLiteral("    Vielen Dank     ") + QLatin1Char('\r') + QStringLiteral(" fuer Ihren Einkauf ");
}

QString CustomerDisplay::PositionText(const QString &name, const QString &count, const QString &content,
                                      const QString &price)
{
    return PositionLine1(name) + PositionLine2(count, content, price);
}

QString CustomerDisplay::AmountText(const QString &amount)
{
    return QStringLiteral("Zu zahlender Betrag:") + QLatin1Char('\r') + AmountLine(amount);
}

QString CustomerDisplay::AmountToPayText(Payment payment, const QString &shownTotal, vtr::Currency total,
                                         bool roundDecimal)
{
    if (roundDecimal && payment != Payment::Card)
        return AmountText(vtr::text::vbFormat(total, QStringLiteral("###0.00")));
    return AmountText(shownTotal);
}

QString CustomerDisplay::Transliterate(const QString &text)
{
    QString out = text;
    out.replace(QChar(0x00E4), QLatin1String("ae"));
    out.replace(QChar(0x00F6), QLatin1String("oe"));
    out.replace(QChar(0x00FC), QLatin1String("ue"));
    out.replace(QChar(0x00C4), QLatin1String("Ae"));
    out.replace(QChar(0x00D6), QLatin1String("Oe"));
    out.replace(QChar(0x00DC), QLatin1String("Ue"));
    return out;
}

QString CustomerDisplay::PositionLine1(const QString &name)
{
    return Transliterate(name).leftJustified(kLineWidth, QLatin1Char(' '), true);
}

QString CustomerDisplay::PositionLine2(const QString &count, const QString &content, const QString &price)
{
    const QString line = Transliterate(count + QStringLiteral("x ") + content + QLatin1Char(' ') + price);
    return line.size() > kLineWidth ? line.left(kLineWidth) : line.rightJustified(kLineWidth);
}

QString CustomerDisplay::AmountLine(const QString &amount)
{
    return amount.rightJustified(kLineWidth);
}

QList<QByteArray> CustomerDisplay::Frame(const QString &text, int clearCode, bool enabledIMDisplayModus)
{
    if (clearCode < 0 || clearCode > 255)
        throw vtr::AppError(vtr::err::InvalidProcedureCall, kSource,
                            QStringLiteral("Der Löschcode %1 liegt nicht zwischen 0 und 255").arg(clearCode));
    QList<QByteArray> frame;
    if (enabledIMDisplayModus)
        frame << QByteArrayLiteral("\x1b\x3d\x02");
    frame << (QByteArray(1, '\x1b') + QByteArray(1, static_cast<char>(clearCode)));
    frame << vtr::text::encode(text); // single bytes of the Windows code page
    if (enabledIMDisplayModus)
        frame << QByteArrayLiteral("\x1b\x3d\x01");
    return frame;
}
