#pragma once

#include "platform/color_ref.h"
#include "platform/picture_store.h"

#include <cstdint>

// 1 while the user picks the transparent colour from the preview, else 0.
extern std::int32_t pickingMode;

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
