#pragma once

class KundenHost;

namespace kunden {

// The sixteen label variables of the customer selected in the host's
// customer list, from its row read afresh; false, without a message, when
// there is no selected customer, no such row or a failing step.
bool DefineKundenVariables(KundenHost &host);
// Prints one address label (true) or customer card (false) of the selected
// customer through the program's label engine.
void PrintKundenEtikett(KundenHost &host, bool AddressLabel);
// Opens the label designer on the address label or the customer card with
// the selected customer's variables.
void DesignKundenEtikett(KundenHost &host, bool AddressLabel);

} // namespace kunden
