#pragma once

#include "imaging/picture_store.h"

#include <cstdint>
#include <vector>

// A whole picture of the store as an RGBA PNG file, its colours as stored and
// its alpha kept (255 where it has none). Empty for an invalid picture.
std::vector<std::uint8_t> writePicturePng(PictureHandle picture);
