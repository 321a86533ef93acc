/*
 * Holds the shared entry slots and converts entries to encoder images for writing an icon file.
 */
#include "model/icon_entry.h"

#include "icofile/ico_encoder.h"

// Slots start all zero, so their picture handles are 0, unlike the -1 of newIconEntry.
std::array<IconEntry, EntrySlotCount> entries{};

void toggleTransparency(IconEntry& entry)
{
    if (entry.transparencyOn == 0)
        entry.transparencyOn = 1;
    else if (entry.transparencyOn == 1)
        entry.transparencyOn = 0;
}

std::vector<std::uint8_t> encodeIcon(std::span<const IconEntry> icon)
{
    std::vector<IconImage> images;
    images.reserve(icon.size());
    for (const IconEntry& entry : icon)
        images.push_back(iconImageOf(entry));
    return encodeIcon(std::span<const IconImage>(images));
}
