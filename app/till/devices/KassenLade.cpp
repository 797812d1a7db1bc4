#include "app/till/devices/KassenLade.h"

#include "app/closing/AbschlussDruck.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/kit/WindowOpeners.h"
#include "components/utils/CSystem.h"
#include "platform/base/AppError.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/Printers.h"
#include "platform/serial/CommControl.h"
#include "platform/serial/DeviceFile.h"
#include "platform/text/VbFormat.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>

#include <cmath>

namespace {

KassenLadeProgramStarter &programStarter()
{
    static KassenLadeProgramStarter starter;
    return starter;
}

bool startDetached(const QString &program)
{
    // A detached process has no window of ours; it runs on after we return.
    return QProcess::startDetached(program, {});
}

const QByteArray kSelectOff("\x1B\x3D\x00", 3); // display behind the printer: talk to the printer
const QByteArray kSelectOn("\x1B\x3D\x01", 3);  // and hand the line back to the display

QString konfigValue(const QString &appPfad, const QString &section, const QString &key)
{
    const CSystem sys = G().SystemObjekt ? *G().SystemObjekt : CSystem();
    return sys.ReadProfileString(section, key, appPfad + QStringLiteral("konfig.ini"));
}

// Port 12: the receipt printer prints the opening code in the font whose
// characters fire the drawer. No printer of that name: nothing happens.
void openByControlFont(const KassenLadeSettings &s)
{
    if (!vtr::print::printers().printerNames().contains(s.BonDrucker))
        return;
    vtr::print::PrintSurface surface;
    surface.setDevice(s.BonDrucker);
    surface.setDocumentName(QStringLiteral("Kassenlade"));
    surface.setFontName(konfigValue(s.AppPfad, QStringLiteral("KassenLade"), QStringLiteral("ControlFontName")));
    surface.setFontSize(9.5);
    surface.startDoc();
    surface.paragraph(s.OpenCode);
    surface.endDoc();
    surface.printDoc();
}

// Port 13: the outside program of the program folder, never a path from
// elsewhere, started without arguments and not waited for.
void openByProgram(const KassenLadeSettings &s, QWidget *owner)
{
    const QString program = s.AppPfad + QStringLiteral("OKL.exe");
    if (!QFileInfo(program).isFile()) {
        ShowNotice(owner, QStringLiteral("Das System konnte die Datei ") + s.AppPfad
                              + QStringLiteral("OKL.exe zum Öffnen der Kassenlade nicht finden. Stellen Sie sicher, "
                                               "dass sich die Datei im Pfad der Anwendung befinden oder ändern Sie "
                                               "die Konfiguration entsprechend ab."));
        return;
    }
    const KassenLadeProgramStarter &start = programStarter() ? programStarter() : KassenLadeProgramStarter(startDetached);
    if (!start(QFileInfo(program).absoluteFilePath()))
        throw vtr::AppError(vtr::err::FileNotFoundVb, QStringLiteral("KassenLade"),
                            QStringLiteral("Das Programm %1 konnte nicht gestartet werden.").arg(program));
}

void writeParallel(const KassenLadeSettings &s)
{
    vtr::serial::DeviceFile::writeLines(s.devices, GetPortString(s.Port), {KassenLadeCommand(s.OpenCode)});
}

// The ports both routines handle alike; false for the serial ports.
bool openCommon(const KassenLadeSettings &s, QWidget *owner)
{
    switch (s.Port) {
    case 10:
    case 11:
        writeParallel(s);
        return true;
    case 12:
        openByControlFont(s);
        return true;
    case 13:
        openByProgram(s, owner);
        return true;
    default:
        return false;
    }
}

} // namespace

KassenLadeSettings KassenLadeSettings::fromGlobalData()
{
    const GlobalData &g = G();
    KassenLadeSettings s;
    s.Port = g.KassenLadePort;
    s.OpenCode = g.OpenCode;
    s.PrintDirectIO = g.PrintDirectIO;
    s.EnabledIMDisplayModus = g.EnabledIMDisplayModus;
    s.BonDrucker = g.BonDrucker;
    s.AppPfad = g.AppPfad;
    s.devices = g.Geraete;
    return s;
}

QByteArray KassenLadeCommand(const QString &openCode)
{
    const std::optional<double> n = vtr::text::parseGermanNumber(openCode);
    if (!n)
        throw vtr::AppError(vtr::err::TypeMismatch, QStringLiteral("KassenLade"),
                            QStringLiteral("Der Steuercode der Kassenlade ist keine Zahl."));
    const double code = std::nearbyint(*n); // halves to even
    if (code < 0 || code > 255)
        throw vtr::AppError(vtr::err::InvalidProcedureCall, QStringLiteral("KassenLade"),
                            QStringLiteral("Der Steuercode der Kassenlade liegt nicht zwischen 0 und 255."));
    QByteArray command;
    command.append(char(0x1B));
    command.append(char(int(code)));
    command.append(char(0x00));
    return command;
}

void OpenKassenLadeKasse(const KassenLadeSettings &s, QWidget *owner)
{
    if (s.Port < 1 || openCommon(s, owner))
        return;
    const QByteArray command = KassenLadeCommand(s.OpenCode);
    QList<QByteArray> lines;
    const bool framed = !s.PrintDirectIO && s.EnabledIMDisplayModus;
    if (framed)
        lines << kSelectOff;
    lines << command;
    if (framed)
        lines << kSelectOn;
    vtr::serial::DeviceFile::writeLines(s.devices, GetPortString(s.Port), lines);
}

void KasseOpenKassenLade(QWidget *owner, const vtr::serial::DeviceMap &devices)
{
    try {
        KassenLadeSettings s = KassenLadeSettings::fromGlobalData();
        s.devices = devices;
        OpenKassenLadeKasse(s, owner);
    } catch (const std::exception &e) {
        ShowTillErrorMessage(owner, e, QStringLiteral("frmKasse"));
    }
}

void OpenKassenLadeMain(const KassenLadeSettings &s, vtr::serial::CommControl &com, QWidget *owner)
{
    try {
        if (s.Port < 1 || openCommon(s, owner))
            return;
        const QByteArray command = KassenLadeCommand(s.OpenCode);
        if (s.PrintDirectIO) {
            vtr::serial::DeviceFile::writeLines(s.devices, QStringLiteral("Com%1:").arg(s.Port), {command});
            return;
        }
        com.setDeviceMap(s.devices);
        com.setCommPort(s.Port);
        com.setPortOpen(true);
        if (!com.portOpen())
            return;
        try {
            if (s.EnabledIMDisplayModus)
                com.output(kSelectOff);
            com.output(command);
            if (s.EnabledIMDisplayModus)
                com.output(kSelectOn);
        } catch (...) {
            com.setPortOpen(false);
            throw;
        }
        com.setPortOpen(false);
    } catch (const std::exception &) {
        // The settlement goes on whatever the drawer did.
    }
}

void setKassenLadeProgramStarter(KassenLadeProgramStarter starter)
{
    programStarter() = std::move(starter);
}

void RegisterKassenLade()
{
    setKassenLadeOeffner([] {
        // The main window's own serial control, apart from the till's.
        static vtr::serial::CommControl mainCom;
        mainCom.setSettings(QStringLiteral("9600,n,8,1"));
        QWidget *owner = MainWindow();
        OpenKassenLadeMain(KassenLadeSettings::fromGlobalData(), mainCom, owner ? owner : QApplication::activeWindow());
    });
}
