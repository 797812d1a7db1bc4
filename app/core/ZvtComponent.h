#pragma once

// Registers the card-terminal component under its registered name, so that
// start-up finds it as an installed component. Each component it makes
// takes the terminal settings of the global data block, writes its traffic
// log into the data folder and keeps the terminal's last trace number in
// the shop database under the till's computer name; another till's row
// naming the same terminal means the terminal is shared.
void RegisterZvtComponent();
