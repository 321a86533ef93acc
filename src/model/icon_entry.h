#pragma once

#include <array>
#include <cstdint>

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
inline constexpr std::int32_t MaximumEntries = 255;
extern std::array<IconEntry, EntrySlotCount> entries;

inline constexpr IconEntry newIconEntry() { return IconEntry{-1, -1, 32, 24, 0, 0, 0}; }

// Switches the transparency of `entry` off (0) or on (1). Any other value,
// which nothing stores, is left alone.
void toggleTransparency(IconEntry& entry);
