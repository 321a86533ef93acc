/*
 * Draws short labels into a picture from a built-in table of glyph bitmaps. Each character is
 * looked up in the table, and every set bit of its rows becomes a solid square of `scale` x
 * `scale` pixels. Clipping happens pixel by pixel at the lowest level, so the text loop does not
 * need to know the size of the raster. No state is kept between calls.
 */
#include "imaging/bitmap_font.h"

#include "imaging/picture_raster.h"

#include <array>

namespace {

// One glyph: its character and its seven rows, top first, the leftmost
// pixel in the highest of five bits.
struct Glyph {
    char character;
    // Only the low five bits of a row are drawn. The first row of 'L', 0b10000, sets just the
    // leftmost column.
    std::array<std::uint8_t, GlyphHeight> rows;
};

// The blank has to stay the last entry, because the search falls back to it for unknown
// characters. The array size is written out, so adding a glyph means raising it too, and the new
// entry belongs before the blank.
constexpr std::array<Glyph, 48> glyphs = {{
    {'A', {0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'B', {0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110}},
    {'C', {0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110}},
    {'D', {0b11100, 0b10010, 0b10001, 0b10001, 0b10001, 0b10010, 0b11100}},
    {'E', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111}},
    {'F', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'G', {0b01110, 0b10001, 0b10000, 0b10111, 0b10001, 0b10001, 0b01111}},
    {'H', {0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'I', {0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'J', {0b00111, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100}},
    {'K', {0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001}},
    {'L', {0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111}},
    {'M', {0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001}},
    {'N', {0b10001, 0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001}},
    {'O', {0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'P', {0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'Q', {0b01110, 0b10001, 0b10001, 0b10001, 0b10101, 0b10010, 0b01101}},
    {'R', {0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001}},
    {'S', {0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110}},
    {'T', {0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'U', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'V', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}},
    {'W', {0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010}},
    {'X', {0b10001, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b10001}},
    {'Y', {0b10001, 0b10001, 0b01010, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'Z', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111}},
    {'0', {0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110}},
    {'1', {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'2', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111}},
    {'3', {0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110}},
    {'4', {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010}},
    {'5', {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110}},
    {'6', {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110}},
    {'7', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000}},
    {'8', {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110}},
    {'9', {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100}},
    {'%', {0b11000, 0b11001, 0b00010, 0b00100, 0b01000, 0b10011, 0b00011}},
    {',', {0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b00100, 0b01000}},
    {'.', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100}},
    {':', {0b00000, 0b01100, 0b01100, 0b00000, 0b01100, 0b01100, 0b00000}},
    {'-', {0b00000, 0b00000, 0b00000, 0b11111, 0b00000, 0b00000, 0b00000}},
    {'/', {0b00000, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b00000}},
    {'<', {0b00010, 0b00100, 0b01000, 0b10000, 0b01000, 0b00100, 0b00010}},
    {'>', {0b01000, 0b00100, 0b00010, 0b00001, 0b00010, 0b00100, 0b01000}},
    {'(', {0b00010, 0b00100, 0b01000, 0b01000, 0b01000, 0b00100, 0b00010}},
    {')', {0b01000, 0b00100, 0b00010, 0b00010, 0b00010, 0b00100, 0b01000}},
    {'+', {0b00000, 0b00100, 0b00100, 0b11111, 0b00100, 0b00100, 0b00000}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},
}};

// Searches the table from the front and returns a reference into it, which stays valid for the
// whole run. The search works byte by byte, so a UTF-8 character of several bytes comes out as
// several blanks.
const Glyph& glyphFor(char character)
{
    // The table has no small letters, so 'g' is looked up as 'G'.
    if (character >= 'a' && character <= 'z')
        character = static_cast<char>(character - 'a' + 'A');
    for (const Glyph& glyph : glyphs)
        if (glyph.character == character)
            return glyph;
    return glyphs.back();
}

// Fills a square with its top-left corner at (x, y). Each pixel is tested against the raster
// before it is written, so a block that hangs over a border is drawn in part, and negative
// coordinates are allowed. An `edge` of 0 or less draws nothing.
void fillBlock(PictureRaster& raster, std::int32_t x, std::int32_t y, std::int32_t edge, ColorRef color)
{
    for (std::int32_t row = y; row < y + edge; ++row)
        for (std::int32_t column = x; column < x + edge; ++column)
            if (raster.contains(column, row)) {
                std::uint8_t* pixel = raster.pixel(column, row);
                pixel[0] = redOf(color);
                pixel[1] = greenOf(color);
                pixel[2] = blueOf(color);
            }
}

} // namespace

// The width includes the empty column after the last glyph: two characters at scale 2 measure 2 *
// 6 * 2 = 24, although their ink ends by column 22. Text centred by this width therefore sits
// slightly to the left.
std::int32_t textWidth(std::string_view text, std::int32_t scale)
{
    return static_cast<std::int32_t>(text.size()) * GlyphAdvance * scale;
}

void drawText(PictureRaster& raster, std::int32_t x, std::int32_t y, std::string_view text, ColorRef color, std::int32_t scale)
{
    for (const char character : text) {
        const Glyph& glyph = glyphFor(character);
        // Column 0 tests bit 4 and column 4 tests bit 0. At scale 2, column 4 covers x + 8 and x +
        // 9, which leaves two empty pixels before the next glyph at x + 12.
        for (std::int32_t row = 0; row < GlyphHeight; ++row)
            for (std::int32_t column = 0; column < 5; ++column)
                if ((glyph.rows[static_cast<std::size_t>(row)] >> (4 - column)) & 1)
                    fillBlock(raster, x + column * scale, y + row * scale, scale, color);
        // Blanks advance too, which keeps the drawn text in step with the measured width.
        x += GlyphAdvance * scale;
    }
}
