#include "icofile/transparency.h"

#include "entries/color_match.h"

#include <algorithm>

bool pixelIsTransparent(const IconEntry& entry, ColorRef color)
{
    return entry.transparencyOn == 1 &&
           matchesTransparentColor(color, static_cast<ColorRef>(entry.transparentColor), entry.tolerance) == 1;
}

void clearFirstTransparentSlot(std::vector<ColorRef>& palette, const IconEntry& entry)
{
    if (std::find(palette.begin(), palette.end(), ColorRef{0}) != palette.end())
        return;
    const auto transparent =
        std::find_if(palette.begin(), palette.end(), [&entry](ColorRef slot) { return pixelIsTransparent(entry, slot); });
    if (transparent != palette.end())
        *transparent = 0;
}
