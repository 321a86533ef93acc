#pragma once

#include <cstdint>

// One rule per command says whether it can act on the window as it is now.
// The same rule greys the command out and decides whether its event is
// handled, so a click queued while the command was still enabled cannot act
// on a state that no longer allows it.
bool isCommandAvailable(std::int32_t command);

// Enables each command on the menu and the tool bar by its rule and sets the
// language check marks. Runs after every event and before the window or any
// message box is shown, so the window never offers a stale command.
void updateCommandStates();
