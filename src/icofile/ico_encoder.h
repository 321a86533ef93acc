#pragma once

#include "model/icon_entry.h"

#include <cstdint>
#include <span>
#include <vector>

// The bytes of a whole icon file with one image per entry, in the given
// order: header, directory, then each image (bitmap information header,
// colour table for 1, 4 and 8 bits, XOR rows, AND mask). Empty when there
// are no entries or more than 255, or when an entry has a size or depth an
// icon cannot have or its scaled picture is not a readable size x size
// picture; a real icon file is never empty.
std::vector<std::uint8_t> encodeIcon(std::span<const IconEntry> icon);
