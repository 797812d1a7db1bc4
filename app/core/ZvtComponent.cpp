#include "app/core/ZvtComponent.h"

#include "app/core/GlobalData.h"
#include "platform/terminal/ZvtTerminal.h"

void RegisterZvtComponent()
{
    vtr::terminal::registerZvtComponent([] {
        vtr::terminal::ZvtSettings s = G().ECTerminal;
        s.logFolder = G().DBPfad;
        return s;
    });
}
