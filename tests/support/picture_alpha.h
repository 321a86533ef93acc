#pragma once

#include "imaging/picture_store.h"

// Whether a picture kept an alpha channel, for tests of what readers and
// loaders keep.
inline bool pictureHasAlpha(PictureHandle picture) { return pictureAlphaData(picture) != nullptr; }
