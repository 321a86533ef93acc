#pragma once

#include "imaging/click_point.h"
#include "imaging/picture_store.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A picture of an icon to look at instead of a listing to read: every image
// at 1:1 and enlarged four times (each pixel a solid 4 x 4 block), each on
// the light (#F3F3F3) and the dark (#202020) taskbar colours of Windows 11,
// and then a table of what is shown where: in each cell the image asked for
// at that edge, or, marked with an orange frame, the image the cell names
// scaled to that edge. A cursor's click point is outlined on each enlarged
// image, leaving the image at 1:1 as it is.

// One image at its own size with the label written above it; images of
// another `row` than the one before start a new line (a frame of an
// animated cursor each).
struct SheetImage {
    PictureHandle picture = NoPicture;
    std::string label;
    std::optional<ClickPoint> clickPoint;
    std::int32_t row = 0;
};

// One cell of the table: the edge asked for there and the index of the
// image shown, scaled when its edge is another; -1 when there is none.
struct SheetCell {
    std::int32_t edge = 0;
    std::int32_t image = -1;
};

struct SheetRow {
    std::string label;
    std::vector<SheetCell> cells; // one per column
};

struct SheetTable {
    std::string title;
    std::vector<std::string> columns;
    std::vector<SheetRow> rows; // none: the sheet has no table
};

// The sheet as an opaque picture; NoPicture when it would be larger than
// MaximumSheetPixels or memory is short.
PictureHandle composeReviewSheet(std::span<const SheetImage> images, const SheetTable& table);

// Four times a sheet of the 14 sizes of the Windows 11 set: room for any
// real icon, while a file of thousands of entries cannot ask for gigabytes.
inline constexpr std::int64_t MaximumSheetPixels = std::int64_t{32} << 20;

// Where the sheet draws the light and the dark background.
inline constexpr ColorRef SheetLight = makeColorRef(0xF3, 0xF3, 0xF3);
inline constexpr ColorRef SheetDark = makeColorRef(0x20, 0x20, 0x20);
// The frame around a cell whose image is scaled.
inline constexpr ColorRef SheetScaledMark = makeColorRef(0xE0, 0x70, 0x00);
// The outline around the click point's block on an enlarged cursor image,
// ClickMarkWidth pixels wide just outside the block.
inline constexpr ColorRef SheetClickMark = makeColorRef(0xFF, 0x00, 0xFF);
inline constexpr std::int32_t ClickMarkWidth = 2;
