#include "icofile/palette.h"

#include "icon_test_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

// The plain way to collect a colour table: compare each pixel with every
// slot, the free ones (which hold 0) included, and store what is not there.
std::vector<ColorRef> collectBySearchingEverySlot(PictureHandle picture, std::int32_t size, std::int32_t depth)
{
    std::vector<ColorRef> slots(std::size_t{1} << depth, 0);
    std::size_t stored = 0;
    for (std::int32_t y = 0; y < size; ++y) {
        for (std::int32_t x = 0; x < size; ++x) {
            const ColorRef color = readPixel(picture, x, y);
            if (std::find(slots.begin(), slots.end(), color) == slots.end() && stored < slots.size())
                slots[stored++] = color;
        }
    }
    return slots;
}

std::int32_t lowestSlotBySearching(const std::vector<ColorRef>& slots, ColorRef color)
{
    const auto found = std::find(slots.begin(), slots.end(), color);
    return found == slots.end() ? -1 : static_cast<std::int32_t>(found - slots.begin());
}

// Random pictures whose colours fit their table, black sprinkled in, agree
// with the plain search slot for slot and index for index.
TEST(Palette, LookupsAgreeWithSearchingEverySlot)
{
    std::mt19937 random(2024);
    for (const std::int32_t depth : {1, 4, 8}) {
        for (std::int32_t round = 0; round < 20; ++round) {
            SCOPED_TRACE("depth " + std::to_string(depth) + ", round " + std::to_string(round));
            const std::int32_t colorCount = 1 + static_cast<std::int32_t>(random() % (1u << depth));
            std::vector<ColorRef> colors(static_cast<std::size_t>(colorCount));
            for (ColorRef& color : colors)
                color = (random() & 0xFFFFFF) | 1; // never black
            const std::int32_t blackEvery = 2 + static_cast<std::int32_t>(random() % 40);
            const PictureHandle picture = pictureFrom(32, [&](std::int32_t x, std::int32_t y) {
                const std::int32_t pixel = y * 32 + x;
                return pixel % blackEvery == 0 ? black : colors[random() % colors.size()];
            });

            std::vector<ColorRef> slots = collectPalette(iconImageOf(entryOf(picture, 32, depth)));
            ASSERT_EQ(slots, collectBySearchingEverySlot(picture, 32, depth));
            sortPalette(slots);
            ASSERT_TRUE(std::is_sorted(slots.begin(), slots.end()));
            const IndexedPalette palette = indexPalette(slots);
            colors.push_back(black);
            for (const ColorRef color : colors) {
                // Colours without a slot (black in a full table) are another test's matter.
                const std::int32_t lowest = lowestSlotBySearching(slots, color);
                if (lowest >= 0) {
                    EXPECT_EQ(paletteIndexOf(palette, color), lowest);
                }
            }
            freePicture(picture);
        }
    }
}

TEST(Palette, ColourWithoutASlotTakesTheNearestLowestOnTies)
{
    struct Case {
        std::string name;
        std::vector<ColorRef> slots;
        ColorRef color;
        std::int32_t index;
    };
    const Case cases[] = {
        {"black between red and white", {red, white}, black, 0},
        {"dark grey nearer to grey", {white, makeColorRef(60, 60, 60), red}, makeColorRef(10, 10, 10), 1},
        {"equally far from green and blue", {white, green, blue}, black, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(paletteIndexOf(indexPalette(c.slots), c.color), c.index);
    }
}

} // namespace
