#pragma once

#include <cstdint>
#include <span>

// Icon files built into the program from the pixel art in resources/art.

// One per drawing: the tool bar buttons' icons are 24 x 24, the two picture
// buttons' 16 x 16, each a single image; the program's own icon holds
// 16 x 16, 32 x 32 and 48 x 48.
enum class EmbeddedIcon : std::int32_t {
    loadImage,
    createIcon,
    addImage,
    deleteImage,
    zoomIn,
    zoomOut,
    palette,
    pick,
    application,
};

std::span<const std::uint8_t> embeddedIconFile(EmbeddedIcon icon);
