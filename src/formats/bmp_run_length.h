#pragma once

#include "formats/dib_pixels.h"
#include "formats/working_original.h"

#include <cstdint>
#include <span>

// Decodes the run-length encoded pixels of a bitmap (RLE8, or RLE4 when
// `fourBits`) into `picture`, top row first, without holding the whole
// picture. False when the codes are unreadable or memory is short.
bool decodeRunLengthRows(std::span<const std::uint8_t> codes, const DibLayout& layout, bool fourBits,
                         WorkingOriginal& picture);
