// Until the label engine is part of the program, the label commands tell
// the user that this area is not available yet.
#include "app/contacts/KundenLabels.h"
#include "app/contacts/KundenOperations.h"
#include "app/shell/WindowOpeners.h"

namespace kunden {

void PrintKundenEtikett(KundenHost &host, bool)
{
    ShowNotYetAvailable(host.hostWindow());
}

void DesignKundenEtikett(KundenHost &host, bool)
{
    ShowNotYetAvailable(host.hostWindow());
}

} // namespace kunden
