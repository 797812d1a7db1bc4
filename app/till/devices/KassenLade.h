#pragma once
#include "platform/serial/DeviceMap.h"

#include <QString>
#include <functional>

class QWidget;
namespace vtr::serial { class CommControl; }

// The cash drawer. It opens on a short command to the device it hangs on:
// a serial port (1-9), a parallel port (10, 11), the receipt printer
// printing a character of its control font (12), or the outside program
// "OKL.exe" of the program folder (13). Port 0 means no drawer.
struct KassenLadeSettings {
    int Port = 0;
    QString OpenCode;
    bool PrintDirectIO = false;
    bool EnabledIMDisplayModus = false;
    QString BonDrucker;
    QString AppPfad; // program folder, ends with "/"
    vtr::serial::DeviceMap devices;

    // The start-up values of the global data block.
    static KassenLadeSettings fromGlobalData();
};

// The three bytes ESC, the opening code, NUL. Throws AppError 13 when the
// code is not a number and 5 when it is outside 0 to 255.
QByteArray KassenLadeCommand(const QString &openCode);

// The till's drawer: any failure reaches the caller as AppError (the till
// shows the common error box and carries on). A serial port is written as
// a device file with the till's line settings, framed by the display's
// select codes when the display hangs behind the receipt printer.
void OpenKassenLadeKasse(const KassenLadeSettings &settings, QWidget *owner);

// The till window's drawer (frmKasse.OpenKassenLade): the start-up values
// with the till's devices `devices`; a failure shows the common error box
// owned by `owner` (the till), and the caller goes on.
void KasseOpenKassenLade(QWidget *owner, const vtr::serial::DeviceMap &devices);

// The main window's drawer for the settlement of a closing: a serial port
// goes through the serial control `com` (raw bytes, no line ends) unless
// the receipt printer is driven directly. Every failure is passed over;
// only a missing "OKL.exe" is told.
void OpenKassenLadeMain(const KassenLadeSettings &settings, vtr::serial::CommControl &com, QWidget *owner);

// How the outside program is started (detached, no arguments, not waited
// for). Tests replace it; nullptr restores the real start. True when it
// started.
using KassenLadeProgramStarter = std::function<bool(const QString &program)>;
void setKassenLadeProgramStarter(KassenLadeProgramStarter starter);

// Plugs the main window's drawer into the settlement of a closing.
void RegisterKassenLade();
