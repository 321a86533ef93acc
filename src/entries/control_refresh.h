#pragma once

// Makes every control show the current entry: size, allowed depths (raising
// the entry's depth when its picture holds too many colours), transparency,
// swatch, tolerance and the preview. Clears pickingMode.
void refreshEntryControls();
