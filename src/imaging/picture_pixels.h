#pragma once

#include "imaging/picture_store.h"
#include "imaging/pixel_view.h"

#include <cstdint>

// The pixels of a picture of the store, for code that hands them to the
// encoder or the colour count. Empty unless `picture` is valid and exactly
// size x size; valid until the picture is freed or resized.
PixelView picturePixels(PictureHandle picture, std::int32_t size);
