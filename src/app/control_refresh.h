#pragma once

#include <cstdint>
#include <string>

// Makes every control show the current entry: size, allowed depths (raising
// the entry's depth when its picture holds too many colours), transparency,
// swatch, tolerance and the preview. Clears pickingMode.
void refreshEntryControls();

// The edge that size option `control` stands for, or the depth that depth
// option `control` stands for; 0 for any other control.
std::int32_t sizeOfOption(std::int32_t control);
std::int32_t depthOfOption(std::int32_t control);

// The tolerance directly followed by text 25, as ToleranceLabel shows it.
std::string toleranceLabelText(std::int32_t tolerance);
