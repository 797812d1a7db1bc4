#include "app/core/ZvtComponent.h"

#include "app/core/GlobalData.h"
#include "app/core/TerminalTrace.h"
#include "components/utils/CSystem.h"
#include "platform/terminal/ZvtTerminal.h"

namespace {

// The till's computer name, as its open orders carry it.
QString tillName()
{
    const GlobalData &g = G();
    if (!g.SitzungRecord.Maschine.isEmpty())
        return g.SitzungRecord.Maschine;
    return g.SystemObjekt ? g.SystemObjekt->ComputerName() : QString();
}

} // namespace

void RegisterZvtComponent()
{
    vtr::terminal::registerZvtComponent([] {
        vtr::terminal::ZvtSettings s = G().ECTerminal;
        s.logFolder = G().DBPfad;
        const QString terminal = s.Host + QLatin1Char(':') + QString::number(s.Port);
        s.loadTrace = [terminal]() -> std::optional<qint64> {
            if (!G().Datenbank)
                return std::nullopt;
            return vtr::core::ReadTerminalTrace(*G().Datenbank, tillName(), terminal);
        };
        s.saveTrace = [terminal](qint64 trace) {
            if (G().Datenbank)
                vtr::core::WriteTerminalTrace(*G().Datenbank, tillName(), terminal, trace);
        };
        s.sharedTerminal = [terminal] {
            return G().Datenbank && vtr::core::OtherTillAtTerminal(*G().Datenbank, tillName(), terminal);
        };
        return s;
    });
}
