/*
 * Turns a text drawing into a picture. Legend lines fill a map from character to colour and the
 * remaining lines are collected as rows; the picture is created only once the rows are known to
 * form a square, and is then filled by looking up each character.
 */
#include "resources/art_reader.h"

#include "imaging/color_match.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

PictureHandle fail(const std::string& message)
{
    std::fprintf(stderr, "pixel art: %s\n", message.c_str());
    return NoPicture;
}

bool nearKey(ColorRef color) { return matchesTransparentColor(color, ArtKeyColor, 0); }

} // namespace

PictureHandle readArt(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return fail("cannot read " + path);
    std::map<char, ColorRef> legend{{'.', ArtKeyColor}};
    std::vector<std::string> rows;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        // "R FF8000" has this shape. After the first row, such a line counts as a row too.
        if (rows.empty() && line.size() == 8 && line[1] == ' ') {
            const unsigned long rgb = std::stoul(line.substr(2), nullptr, 16);
            // The casts keep the low byte of each shift: FF8000 gives FF, then 80 out of FF80,
            // then 00.
            const ColorRef color = makeColorRef(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                                static_cast<std::uint8_t>(rgb));
            if (nearKey(color))
                return fail(path + ": colour of '" + line.substr(0, 1) + "' would count as transparent");
            // A character defined twice keeps its last colour.
            legend[line[0]] = color;
            continue;
        }
        rows.push_back(line);
    }
    const auto edge = static_cast<std::int32_t>(rows.size());
    for (const std::string& row : rows) {
        if (static_cast<std::int32_t>(row.size()) != edge)
            return fail(path + ": the picture must be square, every row as long as the row count");
    }
    const PictureHandle picture = createPicture(edge, edge, ArtKeyColor);
    for (std::int32_t y = 0; y < edge; ++y) {
        for (std::int32_t x = 0; x < edge; ++x) {
            const auto color = legend.find(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
            if (color == legend.end()) {
                // The picture belongs to this function until it is returned, so it must be
                // released on this way out.
                freePicture(picture);
                return fail(path + ": a pixel character without a colour in the legend");
            }
            setPixel(picture, x, y, color->second);
        }
    }
    return picture;
}

// The entry refers to the picture by handle, so the picture is to be freed only after the entry
// has been encoded.
IconEntry artIconEntry(PictureHandle picture)
{
    return IconEntry{NoPicture, picture, pictureWidth(picture), 24, 1, static_cast<std::int32_t>(ArtKeyColor), 0};
}
