/*
 * Lays out and paints one large picture that shows a list of images at 1:1 and enlarged, followed
 * by an optional table of images by row and column. Sizes are measured first, by pairBox,
 * flowBoxes and layoutTable, because the sheet is allocated once at its final size; the drawing
 * functions then walk the same boxes in the same order. Measuring and drawing therefore have to
 * agree on each margin, gap and line height, and a change to one needs the same change in the
 * other. The finished sheet goes into the store and its handle to the caller.
 */
#include "imaging/review_sheet.h"

#include "imaging/bitmap_font.h"
#include "imaging/picture_raster.h"

#include <algorithm>
#include <array>

namespace {

constexpr ColorRef paper = makeColorRef(0xFF, 0xFF, 0xFF);
constexpr ColorRef ink = makeColorRef(0x00, 0x00, 0x00);
constexpr std::int32_t textScale = 2;
// Height set aside for a line of text: the scaled glyphs and 8 pixels of space.
constexpr std::int32_t lineHeight = GlyphHeight * textScale + 8;
constexpr std::int32_t margin = 24;
constexpr std::int32_t gap = 16;      // between the pairs of tiles
constexpr std::int32_t tilePad = 8;   // background around an image on its tile
constexpr std::int32_t markWidth = 3; // the frame of a scaled cell
// The section title in composeReviewSheet spells this factor out, so the two change together.
constexpr std::int32_t enlarged = 4;

struct Box {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t row = 0;
};

// An image on a light and a dark tile side by side, at `scale`, its label
// above them.
Box pairBox(std::int32_t width, std::int32_t height, std::int32_t scale, const std::string& label)
{
    // A picture 32 wide makes a tile of 32 + 16 = 48 at scale 1 and of 128 + 16 = 144 at scale 4,
    // so the pair takes 96 or 288 pixels, or more when the label is longer. The padding does not
    // grow with the scale.
    const std::int32_t tiles = 2 * (scale * width + 2 * tilePad);
    return {std::max(tiles, textWidth(label, textScale)), lineHeight + scale * height + 2 * tilePad};
}

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Boxes left to right, a new line where the next one would pass `width`
// or belongs to another row;
// their corners from the top-left of the flow, and the flow's height.
std::vector<Point> flowBoxes(std::span<const Box> boxes, std::int32_t width, std::int32_t& height)
{
    std::vector<Point> corners;
    Point at;
    std::int32_t lineTall = 0;
    std::int32_t row = boxes.empty() ? 0 : boxes.front().row;
    for (const Box& box : boxes) {
        // With width 100, a box of 60 leaves x at 76, so a box of 30 would end at 106 and moves to
        // a new line. The test for x above 0 keeps a box that is too wide by itself from leaving
        // an empty line before it.
        if (at.x > 0 && (at.x + box.width > width || box.row != row)) {
            at = {0, at.y + lineTall + gap};
            lineTall = 0;
        }
        // One corner per box, empty boxes included, so corners and boxes share their indices.
        corners.push_back(at);
        row = box.row;
        at.x += box.width + gap;
        lineTall = std::max(lineTall, box.height);
    }
    // The last line counts by its tallest box, with no gap below it.
    height = boxes.empty() ? 0 : at.y + lineTall;
    return corners;
}

// Clips to the sheet, so callers may pass rectangles that reach past its edges.
void fillRectangle(PictureRaster& sheet, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, ColorRef color)
{
    for (std::int32_t row = std::max(y, 0); row < std::min(y + height, sheet.height); ++row)
        for (std::int32_t column = std::max(x, 0); column < std::min(x + width, sheet.width); ++column) {
            std::uint8_t* pixel = sheet.pixel(column, row);
            pixel[0] = redOf(color);
            pixel[1] = greenOf(color);
            pixel[2] = blueOf(color);
        }
}

// The picture over `background`, each of its pixels a scale x scale block.
void drawPicture(PictureRaster& sheet, const PictureRaster& picture, std::int32_t x, std::int32_t y, std::int32_t scale,
                 ColorRef background)
{
    const std::uint8_t under[3] = {redOf(background), greenOf(background), blueOf(background)};
    for (std::int32_t row = 0; row < picture.height; ++row)
        for (std::int32_t column = 0; column < picture.width; ++column) {
            const std::uint8_t* source = picture.pixel(column, row);
            const std::uint32_t alpha =
                picture.alpha.empty() ? 255 : picture.alpha[static_cast<std::size_t>(row) * static_cast<std::size_t>(picture.width) +
                                                            static_cast<std::size_t>(column)];
            std::uint8_t over[3];
            // Mixes picture and background by alpha; the 127 rounds to the nearest value. 200 at
            // alpha 128 over 0 is (25600 + 127) / 255 = 100. Alpha 255 gives back the picture's
            // byte and alpha 0 the background's.
            for (std::size_t c = 0; c < 3; ++c)
                over[c] = static_cast<std::uint8_t>((source[c] * alpha + under[c] * (255 - alpha) + 127) / 255);
            fillRectangle(sheet, x + column * scale, y + row * scale, scale, scale, makeColorRef(over[0], over[1], over[2]));
        }
}

// An outline around the block of the pixel `point` of a picture drawn at
// `scale` from (x, y).
void drawClickMark(PictureRaster& sheet, ClickPoint point, std::int32_t x, std::int32_t y, std::int32_t scale)
{
    // The outline lies just outside the pixel's block, so the marked pixel stays visible while its
    // neighbours are partly covered.
    const std::int32_t left = x + point.x * scale - ClickMarkWidth;
    const std::int32_t top = y + point.y * scale - ClickMarkWidth;
    const std::int32_t edge = scale + 2 * ClickMarkWidth;
    fillRectangle(sheet, left, top, edge, ClickMarkWidth, SheetClickMark);
    fillRectangle(sheet, left, top + edge - ClickMarkWidth, edge, ClickMarkWidth, SheetClickMark);
    fillRectangle(sheet, left, top, ClickMarkWidth, edge, SheetClickMark);
    fillRectangle(sheet, left + edge - ClickMarkWidth, top, ClickMarkWidth, edge, SheetClickMark);
}

// The label, then the picture on a light tile and on a dark one, a click
// point marked when the picture is enlarged.
void drawPair(PictureRaster& sheet, const PictureRaster& picture, Point at, std::int32_t scale, const std::string& label,
              const std::optional<ClickPoint>& clickPoint = std::nullopt)
{
    drawText(sheet, at.x, at.y, label, ink, textScale);
    const std::int32_t top = at.y + lineHeight;
    const std::int32_t tileWidth = scale * picture.width + 2 * tilePad;
    const std::int32_t tileHeight = scale * picture.height + 2 * tilePad;
    // The dark tile starts where the light one ends, which makes the pair exactly as wide as the
    // tiles measured in pairBox.
    for (const auto& [left, background] : {std::pair{at.x, SheetLight}, std::pair{at.x + tileWidth, SheetDark}}) {
        fillRectangle(sheet, left, top, tileWidth, tileHeight, background);
        drawPicture(sheet, picture, left + tilePad, top + tilePad, scale, background);
        // A point outside the picture (a defect check names) is not marked.
        if (clickPoint && scale > 1 && clickPoint->x < picture.width && clickPoint->y < picture.height)
            drawClickMark(sheet, *clickPoint, left + tilePad, top + tilePad, scale);
    }
}

// An index outside the list means no image, and a handle that is not in the store gives nullptr as
// well; callers treat both alike.
const PictureRaster* rasterOf(std::span<const SheetImage> images, std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= images.size())
        return nullptr;
    return findPicture(images[static_cast<std::size_t>(index)].picture);
}

// Every image at one scale, in a flow.
struct Section {
    std::string title;
    std::int32_t scale = 1;
    std::vector<Box> boxes;
    std::vector<Point> corners;
    std::int32_t height = 0;
};

// Measurements that layoutTable makes and drawTable steps by. Column widths and row heights
// include the frame of a scaled cell but not the gaps between cells.
struct TableLayout {
    std::int32_t labelWidth = 0;
    std::vector<std::int32_t> columnWidths;
    std::vector<std::int32_t> rowHeights;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// For an edge of 48 this gives "48 NONE" without an image, "48" for an image of that size, and "48
// FROM 32" for one 32 wide that has to be scaled. Layout and drawing both call it, so the measured
// text is the drawn text.
std::string cellLabel(const SheetCell& cell, const PictureRaster* shown)
{
    if (shown == nullptr)
        return std::to_string(cell.edge) + " NONE";
    if (shown->width == cell.edge && shown->height == cell.edge)
        return std::to_string(cell.edge);
    return std::to_string(cell.edge) + " FROM " + std::to_string(shown->width);
}

TableLayout layoutTable(std::span<const SheetImage> images, const SheetTable& table)
{
    TableLayout layout;
    // Without rows the layout stays at zero size, and the composer leaves out the table and its
    // title.
    if (table.rows.empty())
        return layout;
    layout.columnWidths.assign(table.columns.size(), 0);
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        layout.columnWidths[c] = textWidth(table.columns[c], textScale);
    for (const SheetRow& row : table.rows) {
        layout.labelWidth = std::max(layout.labelWidth, textWidth(row.label, textScale));
        std::int32_t tallest = 0;
        // Cells beyond the last column are skipped, here and in drawTable; a row with fewer cells
        // leaves the rest blank.
        for (std::size_t c = 0; c < row.cells.size() && c < table.columns.size(); ++c) {
            const SheetCell& cell = row.cells[c];
            // Measured by the wanted edge and not by the image found, so a missing or differently
            // sized image still gets the room of a full cell.
            const Box box = pairBox(cell.edge, cell.edge, 1, cellLabel(cell, rasterOf(images, cell.image)));
            // Room for the frame is kept around unscaled cells too, which lines up their tiles
            // with those of framed ones.
            layout.columnWidths[c] = std::max(layout.columnWidths[c], box.width + 2 * markWidth);
            tallest = std::max(tallest, box.height + 2 * markWidth);
        }
        layout.rowHeights.push_back(tallest);
    }
    layout.width = layout.labelWidth + gap;
    for (const std::int32_t width : layout.columnWidths)
        layout.width += width + gap;
    // The first line holds the column headings.
    layout.height = lineHeight;
    for (const std::int32_t height : layout.rowHeights)
        layout.height += height + gap;
    return layout;
}

void drawTable(PictureRaster& sheet, std::span<const SheetImage> images, const SheetTable& table, const TableLayout& layout,
               Point at)
{
    std::int32_t x = at.x + layout.labelWidth + gap;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        drawText(sheet, x, at.y, table.columns[c], ink, textScale);
        x += layout.columnWidths[c] + gap;
    }
    std::int32_t y = at.y + lineHeight;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const SheetRow& row = table.rows[r];
        // Moved down by the frame width to stand level with the labels in the cells.
        drawText(sheet, at.x, y + markWidth, row.label, ink, textScale);
        x = at.x + layout.labelWidth + gap;
        for (std::size_t c = 0; c < row.cells.size() && c < table.columns.size(); ++c) {
            const SheetCell& cell = row.cells[c];
            const PictureRaster* shown = rasterOf(images, cell.image);
            const std::string label = cellLabel(cell, shown);
            const Point corner{x + markWidth, y + markWidth};
            if (shown == nullptr) {
                drawText(sheet, corner.x, corner.y, label, ink, textScale);
            } else if (shown->width == cell.edge && shown->height == cell.edge) {
                drawPair(sheet, *shown, corner, 1, label);
            } else {
                // The scaled copy lives in the store just long enough to be drawn and is freed in
                // this same step. Adding it does not move the other rasters, so pointers to them
                // stay valid. If scaling fails the cell stays empty, and freeing NoPicture does
                // nothing.
                const PictureHandle scaled =
                    resizedCopy(images[static_cast<std::size_t>(cell.image)].picture, cell.edge, cell.edge, ResizeMode::smooth);
                if (const PictureRaster* raster = findPicture(scaled)) {
                    const std::int32_t tile = cell.edge + 2 * tilePad;
                    // The frame is a filled block that the tiles then cover except for its border,
                    // so it has to be drawn first. For an edge of 48 the tiles are 64 each, and
                    // the block of 134 x 70 shows 3 pixels on each side.
                    fillRectangle(sheet, x, y + lineHeight, 2 * tile + 2 * markWidth, tile + 2 * markWidth, SheetScaledMark);
                    drawPair(sheet, *raster, corner, 1, label);
                }
                freePicture(scaled);
            }
            x += layout.columnWidths[c] + gap;
        }
        y += layout.rowHeights[r] + gap;
    }
}

} // namespace

PictureHandle composeReviewSheet(std::span<const SheetImage> images, const SheetTable& table)
{
    std::array<Section, 2> sections = {{{"EACH IMAGE AT 1:1", 1, {}, {}, 0}, {"EACH IMAGE ENLARGED 4 TIMES", enlarged, {}, {}, 0}}};
    const TableLayout tableLayout = layoutTable(images, table);
    // The content is as wide as its widest item: the table, a title or a single box. The flows
    // wrap at this width, so it must be final before flowBoxes runs.
    std::int32_t contentWidth = std::max(tableLayout.width, textWidth(table.title, textScale));
    for (Section& section : sections) {
        contentWidth = std::max(contentWidth, textWidth(section.title, textScale));
        for (std::size_t i = 0; i < images.size(); ++i) {
            const PictureRaster* raster = rasterOf(images, static_cast<std::int32_t>(i));
            // A missing image gets an empty box instead of being left out, which keeps box, corner
            // and image indices equal for the drawing loop.
            Box box = raster == nullptr ? Box{} : pairBox(raster->width, raster->height, section.scale, images[i].label);
            box.row = images[i].row;
            section.boxes.push_back(box);
            contentWidth = std::max(contentWidth, section.boxes.back().width);
        }
    }
    // Adds up the same steps that y takes while drawing below: a title line, the flow and two gaps
    // for each section, then the table, with a margin at both ends.
    std::int32_t height = margin;
    for (Section& section : sections) {
        section.corners = flowBoxes(section.boxes, contentWidth, section.height);
        height += lineHeight + section.height + 2 * gap;
    }
    if (!table.rows.empty())
        height += lineHeight + tableLayout.height;
    height += margin;

    PictureRaster sheet;
    const std::int32_t width = contentWidth + 2 * margin;
    // The area is multiplied in 64 bits and checked before any memory is asked for, so an
    // oversized sheet ends as NoPicture without an allocation.
    if (std::int64_t{width} * height > MaximumSheetPixels || !sheet.allocate(width, height, false))
        return NoPicture;
    fillRectangle(sheet, 0, 0, sheet.width, sheet.height, paper);
    std::int32_t y = margin;
    for (const Section& section : sections) {
        drawText(sheet, margin, y, section.title, ink, textScale);
        y += lineHeight;
        // The click point is handed over in both sections, but drawPair marks it just in the
        // enlarged one.
        for (std::size_t i = 0; i < images.size(); ++i)
            if (const PictureRaster* raster = rasterOf(images, static_cast<std::int32_t>(i)))
                drawPair(sheet, *raster, {margin + section.corners[i].x, y + section.corners[i].y}, section.scale,
                         images[i].label, images[i].clickPoint);
        y += section.height + 2 * gap;
    }
    if (!table.rows.empty()) {
        drawText(sheet, margin, y, table.title, ink, textScale);
        drawTable(sheet, images, table, tableLayout, {margin, y + lineHeight});
    }
    return adoptPicture(std::move(sheet));
}
