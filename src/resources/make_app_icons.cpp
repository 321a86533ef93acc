// Build-time tool: makes the program's icons for the desktop's icon theme,
// PNG files from 16 to 256 pixels, out of the pixel art in art/. Each goes
// through the program's own encoder and icon reader, so the desktop shows
// the same pixels and transparency as the window's own icon.
//
//   pixmint_make_app_icons <art folder> <theme folder> <icon name>
//
// writes <theme folder>/<N>x<N>/apps/<icon name>.png for every size.

#include "icofile/ico_encoder.h"
#include "formats/picture_files.h"
#include "formats/picture_png.h"
#include "imaging/picture_store.h"
#include "platform/files.h"
#include "resources/art_reader.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct ThemeIcon {
    std::int32_t size;
    const char* artFile;
};

// Pixel art scales cleanly only by whole factors, so each size comes from
// the art whose edge divides it or is twice it.
constexpr ThemeIcon themeIcons[] = {
    {16, "app-16.txt"}, {24, "app-48.txt"},  {32, "app-32.txt"},  {48, "app-48.txt"},
    {64, "app-32.txt"}, {128, "app-32.txt"}, {256, "app-32.txt"},
};

bool fail(const std::string& message)
{
    std::fprintf(stderr, "pixmint_make_app_icons: %s\n", message.c_str());
    return false;
}

// The art as the encoder writes it and the icon reader reads it back,
// enlarged or reduced to `size` pixel by pixel.
PictureHandle themePicture(const std::string& artPath, std::int32_t size)
{
    const PictureHandle art = readArt(artPath);
    if (art == NoPicture)
        return NoPicture;
    const IconEntry entry = artIconEntry(art);
    const std::vector<std::uint8_t> iconFile = encodeIcon({&entry, 1});
    freePicture(art);
    const PictureHandle picture = readIconPicture(iconFile);
    if (picture == NoPicture || !resizePicture(picture, size, size, ResizeMode::raw)) {
        freePicture(picture);
        fail("the encoded icon of " + artPath + " could not be read back");
        return NoPicture;
    }
    return picture;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        fail("usage: pixmint_make_app_icons <art folder> <theme folder> <icon name>");
        return 1;
    }
    const std::string artFolder = argv[1];
    const std::filesystem::path themeFolder = argv[2];
    for (const ThemeIcon& icon : themeIcons) {
        const PictureHandle picture = themePicture(artFolder + "/" + icon.artFile, icon.size);
        if (picture == NoPicture)
            return 1;
        const std::string sizeName = std::to_string(icon.size) + "x" + std::to_string(icon.size);
        const std::filesystem::path folder = themeFolder / sizeName / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::string path = (folder / (std::string(argv[3]) + ".png")).string();
        const std::vector<std::uint8_t> png = writePicturePng(picture);
        freePicture(picture);
        if (png.empty() || replaceFileAtomically(path, png) != WriteStatus::written) {
            fail("cannot write " + path);
            return 1;
        }
    }
    return 0;
}
