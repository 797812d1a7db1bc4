#pragma once
#include "platform/base/Currency.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace vtr::serial {
class CommControl;
}

// The display settings the till reads at start-up.
struct CustomerDisplaySettings {
    int Port = 0;                        // "KundenLCD" Port: 1..9 = COM1..COM9, 0 = no display
    int ClearCode = 0;                   // "KundenLCD" ClearCode: the byte after ESC
    bool EnabledIMDisplayModus = false;  // display behind the receipt printer
    bool RoundDecimal = false;           // cash and voucher payments show two decimals
};

// The customer display: two lines of 20 characters on a serial port, either
// its own or passed on by the receipt printer after a select command. Every
// message is written as one frame (select display, ESC + clear code, text,
// select printer again) while the port is open, and the port is closed
// again afterwards. The till window owns the serial control and the
// settings and hands both in.
class CustomerDisplay {
public:
    enum class Payment { Cash, Voucher, Card };

    CustomerDisplay(vtr::serial::CommControl &mainCom, const CustomerDisplaySettings &settings);

    // Sets the port number and opens the port. False, with the port closed
    // and nothing shown, for port 0, a port that does not exist here or is in
    // use, and for a port still open from an interrupted message.
    bool OpenComPort(qint16 port);

    // The idle text. Never fails: a display that cannot be reached or a
    // failed write is ignored.
    void SetLCDDefault();

    // The selected position, from the order list's name, count, content with
    // unit and price columns. A write that fails throws AppError (the port
    // is closed first); a display that cannot be opened is skipped silently.
    void ShowPosition(const QString &name, const QString &count, const QString &content,
                      const QString &price);

    // "Zu zahlender Betrag:" and the amount. `shownTotal` is the total as the
    // till's total field shows it; cash and voucher payments send `total`
    // with two decimals instead when RoundDecimal is on. Errors as ShowPosition.
    void ShowAmountToPay(Payment payment, const QString &shownTotal, vtr::Currency total);

    // The display test of the settings dialog: the test text on `port` with
    // the clear code of the dialog's field, through the dialog's own serial
    // control, without OpenComPort. The port is opened first, so a port that
    // is not available is reported before a bad clear code. Throws AppError:
    // 8002 when the port is not available, 13 or 6 for a field that is no
    // 16-bit number, 5 for a clear code outside 0..255, the serial layer's
    // others; the port is closed again in every case.
    static void SendTestText(vtr::serial::CommControl &com, int port, const QString &clearCodeText,
                             bool enabledIMDisplayModus);
    // The clear-code field as a 16-bit whole number; AppError 13 when it is
    // no number, 6 when it is out of range.
    static int ClearCodeFromText(const QString &text);

    // The texts, as they go out before the frame is added.
    static QString IdleText();
    static QString TestText();
    static QString PositionText(const QString &name, const QString &count, const QString &content,
                                const QString &price);
    static QString AmountText(const QString &amount);
    static QString AmountToPayText(Payment payment, const QString &shownTotal, vtr::Currency total,
                                   bool roundDecimal);

    static QString Transliterate(const QString &text);
    static QString PositionLine1(const QString &name);
    static QString PositionLine2(const QString &count, const QString &content, const QString &price);
    static QString AmountLine(const QString &amount);

    // The writes of one message, in order. AppError 5 for a clear code
    // outside 0..255.
    static QList<QByteArray> Frame(const QString &text, int clearCode, bool enabledIMDisplayModus);

private:
    void send(const QString &text);
    static void writeFrame(vtr::serial::CommControl &com,
                           const std::function<QList<QByteArray>()> &buildFrame);

    vtr::serial::CommControl &m_com;
    CustomerDisplaySettings m_settings;
};
