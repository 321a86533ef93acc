#pragma once

#include "icofile/icon_image.h"
#include "imaging/color_slot_lookup.h"
#include "imaging/color_ref.h"

#include <cstdint>
#include <vector>

// The colour table of an indexed image before sorting: 2^depth slots holding
// each colour of its scaled picture once, in the order of first appearance,
// black left out while a slot is free (free slots hold 0). Empty when the
// picture cannot be read.
std::vector<ColorRef> collectPalette(const IconImage& image);

// Puts the slots in ascending order of their value; all slots holding 0 come
// first, so slot 0 is black whenever any slot is.
void sortPalette(std::vector<ColorRef>& palette);

// A finished colour table together with the lowest slot of every colour in it.
struct IndexedPalette {
    std::vector<ColorRef> slots;
    ColorSlotLookup lowestSlot{};
};

IndexedPalette indexPalette(std::vector<ColorRef> slots);

// The lowest slot equal to `color`. A colour that no slot holds takes the
// slot nearest to it (smallest sum of squared channel differences, the lowest
// slot on ties), so every pixel still gets exactly one index. That is only a
// guard: the depth the colour count allows always has a slot for every
// colour, black included; only a caller that picks a smaller depth itself
// (black beside a table full of other colours) reaches it.
std::int32_t paletteIndexOf(const IndexedPalette& palette, ColorRef color);
