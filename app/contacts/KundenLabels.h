#pragma once

class KundenHost;

namespace kunden {

// Address labels and customer cards of the customer selected in the host's
// customer list, printed and designed through the program's label engine.
void PrintKundenEtikett(KundenHost &host, bool AddressLabel);
void DesignKundenEtikett(KundenHost &host, bool AddressLabel);

} // namespace kunden
