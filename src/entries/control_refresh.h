#pragma once

#include <cstdint>
#include <string>

// Makes every control show the current entry: size, allowed depths (raising
// the entry's depth when its picture holds too many colours), transparency,
// swatch, tolerance and the preview. Clears pickingMode.
void refreshEntryControls();

// The tolerance directly followed by text 25, as ToleranceLabel shows it.
std::string toleranceLabelText(std::int32_t tolerance);
