#pragma once

// Registers the card-terminal component under its registered name, so that
// start-up finds it as an installed component. Each component it makes
// takes the terminal settings of the global data block and writes its
// traffic log into the data folder.
void RegisterZvtComponent();
