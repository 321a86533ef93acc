#pragma once

#include "imaging/color_ref.h"
#include "imaging/picture_store.h"

#include <cstdint>

// True while the user picks the transparent colour from the preview.
extern bool pickingMode;

// The enlargement of ZoomCombo item `index`: 1, 2, 4, 6 or 8; 0 when no item
// (index -1) or an unknown one is selected.
std::int32_t zoomFactorOf(std::int32_t index);

// Rebuilds the preview of the current entry: its scaled picture with the
// transparent pixels in the colour of the frame around it, enlarged by the
// zoom factor and centred in the preview frame. Clears pickingMode.
void refreshPreview();

// Offers the zoom steps that keep an icon of `size` within 256 pixels,
// keeping the selected step where the size still allows it.
void fillZoomList(std::int32_t size);

// The edge of the square swatch picture, fixed picture SwatchPicture.
inline constexpr std::int32_t SwatchEdge = 16;

// Fills the swatch picture with `color` and returns it.
PictureHandle paintColorSwatch(ColorRef color);
