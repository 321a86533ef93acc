#pragma once

#include "icofile/icon_image.h"
#include "imaging/picture_pixels.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// One image of the icon being composed. All fields are signed 32-bit, in
// this order; pictures are handles of the picture store (-1 for none).
struct IconEntry {
    std::int32_t sourceImage = 0;
    std::int32_t scaledImage = 0;
    std::int32_t size = 0;             // 16, 24, 32, 48, 64 or 128
    std::int32_t depth = 0;            // 1, 4, 8 or 24
    std::int32_t transparencyOn = 0;   // 0 or 1
    std::int32_t transparentColor = 0; // ColorRef 0x00BBGGRR
    std::int32_t tolerance = 0;        // percent, 0-100
};

// Slot i belongs to tab i of EntryTabs; the tab count is the entry count.
// Slot 255 is always spare and zero.
inline constexpr std::int32_t EntrySlotCount = 256;
inline constexpr std::int32_t MaximumEntries = MaximumIconImages;
extern std::array<IconEntry, EntrySlotCount> entries;

inline constexpr IconEntry newIconEntry() { return IconEntry{-1, -1, 32, 24, 0, 0, 0}; }

// Switches the transparency of `entry` off (0) or on (1). Any other value,
// which nothing stores, is left alone.
void toggleTransparency(IconEntry& entry);

// What the encoder needs of an entry. Here the record's 32-bit fields meet
// the encoder's plain values: transparency is on only for 1, and the scaled
// picture's handle becomes a view of its pixels (empty unless the picture is
// size x size), valid while the picture lives unchanged.
inline IconImage iconImageOf(const IconEntry& entry, ImageStorage storage = ImageStorage::bitmap,
                             bool maskFromAlpha = false)
{
    return IconImage{entry.size,
                     entry.depth,
                     picturePixels(entry.scaledImage, entry.size),
                     entry.transparencyOn == 1,
                     static_cast<ColorRef>(entry.transparentColor),
                     entry.tolerance,
                     storage,
                     maskFromAlpha};
}

// The icon file of `icon`, one image per entry in this order, as the window
// writes it (see encodeIcon of the images).
std::vector<std::uint8_t> encodeIcon(std::span<const IconEntry> icon);
