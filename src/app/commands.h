#pragma once

#include <cstdint>

// What the user's actions do to the current entry. Both work on the entry of
// the selected tab and bring the window up to date themselves.

// Handles a user action on control `control`; controls without an action of
// their own are ignored.
void handleControlAction(std::int32_t control);

// Runs command `command` (0-9); returns true for the quit command.
bool runCommand(std::int32_t command);
