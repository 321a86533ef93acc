#pragma once

#include <cstdint>

// Moving the selection of ZoomCombo one item up or down (step +1 or -1).

// Whether ZoomCombo has an item `step` away from the selected one.
bool canStepZoom(std::int32_t step);

// Selects the item `step` away and refreshes the preview. A step past either
// end of the list is refused and changes nothing, so a late second click at
// the end can never select an item that does not exist.
void stepZoom(std::int32_t step);
