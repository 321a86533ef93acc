#pragma once

#include <cstdint>
#include <string>

// What the user's actions do to the current entry. Both work on the entry of
// the selected tab and bring the window up to date themselves.

// Handles a user action on control `control`; controls without an action of
// their own are ignored.
void handleControlAction(std::int32_t control);

// Runs command `command` (0-9); returns true for the quit command.
bool runCommand(std::int32_t command);

// Whether a picture file dropped onto the window is taken: not while the
// user picks a colour from the preview. The same rule lets the window accept
// a drop and decides whether a queued one is handled.
bool canTakeDroppedPicture();

// Loads a picture file dropped onto the window into the current entry,
// exactly as Load Image loads a chosen one.
void takeDroppedPicture(const std::string& path);
