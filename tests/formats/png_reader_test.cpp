// PNG files are read straight from the opened file and, for the fuzzers and
// tests, from memory: both ways must give the same picture and refuse the
// same files for the same reason.
#include "hostile_files.h"
#include "picture_status_name.h"
#include "picture_writers.h"
#include "same_picture.h"
#include "formats/picture_files.h"
#include "imaging/picture_reducer.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>

namespace {

class PngReader : public testing::Test {
protected:
    void SetUp() override { registerPictureDecoders(); }
    void TearDown() override { freeAllPictures(); }
};

struct PngKind {
    const char* name;
    std::vector<std::uint8_t> file;
};

std::vector<PngKind> pngKinds()
{
    PngOptions grey{1}, greyAlpha{2}, rgb{3}, rgba{4}, deep{4, 16}, interlaced{3, 8, true}, interlacedAlpha{4, 8, true};
    greyAlpha.alphaAt = rgba.alphaAt = deep.alphaAt = interlacedAlpha.alphaAt = [](std::int32_t x, std::int32_t y) {
        return static_cast<std::uint8_t>(x * 5 + y * 3);
    };
    const std::vector<ColorRef> palette = {makeColorRef(1, 2, 3), makeColorRef(200, 100, 0), makeColorRef(9, 99, 199)};
    return {
        {"grey", writePng(37, 21, photoLike, grey)},
        {"grey with alpha", writePng(37, 21, photoLike, greyAlpha)},
        {"palette, 4 bits", writePalettePng(37, 21, 4, palette, false)},
        {"palette with tRNS", writePalettePng(37, 21, 8, palette, true)},
        {"rgb", writePng(37, 21, photoLike, rgb)},
        {"rgba", writePng(37, 21, photoLike, rgba)},
        {"rgba, 16 bits", writePng(37, 21, photoLike, deep)},
        {"rgb interlaced", writePng(37, 21, photoLike, interlaced)},
        {"rgba interlaced", writePng(37, 21, photoLike, interlacedAlpha)},
        {"rgb 1500 x 1100", writePng(1500, 1100, photoLike, rgb)},
        {"rgba 1100 x 1500", writePng(1100, 1500, photoLike, rgba)},
        {"grey interlaced 1300 x 1030", writePng(1300, 1030, photoLike, PngOptions{1, 8, true})},
    };
}

TEST_F(PngReader, FileAndMemoryGiveTheSamePicture)
{
    TempFolder folder;
    for (const PngKind& kind : pngKinds()) {
        SCOPED_TRACE(kind.name);
        const std::string path = folder.file("picture.png");
        writeFileBytes(path, kind.file);
        const PictureLoad fromFile = loadPictureFileWithStatus(path);
        const PictureLoad fromMemory = loadPictureFromMemoryWithStatus(kind.file);
        ASSERT_STREQ(pictureStatusName(fromFile.status), "loaded");
        ASSERT_STREQ(pictureStatusName(fromMemory.status), "loaded");
        EXPECT_TRUE(samePicture(fromFile.picture, fromMemory.picture));
        freePicture(fromFile.picture);
        freePicture(fromMemory.picture);
    }
}

// The whole picture as libpng's simplified reader gives it, independent of
// our reader: R, G, B and, when the file has alpha, its alpha.
PictureRaster wholePicture(const std::vector<std::uint8_t>& file)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_NE(png_image_begin_read_from_memory(&image, file.data(), file.size()), 0);
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    EXPECT_NE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr), 0);
    PictureRaster picture;
    picture.allocate(static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height), alpha);
    for (std::size_t i = 0; i < picture.pixelCount(); ++i) {
        std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(i * 4), 3, picture.rgb.begin() + static_cast<std::ptrdiff_t>(i * 3));
        if (alpha)
            picture.alpha[i] = rgba[i * 4 + 3];
    }
    return picture;
}

// A picture beyond the working edge is reduced row by row as it is decoded,
// never held whole (an interlaced one too), and comes out byte for byte as
// the whole picture reduced at once.
TEST_F(PngReader, LargePicturesAreReducedWhileDecodingAsIfWhole)
{
    PngOptions rgba{4}, interlaced{1, 8, true};
    rgba.alphaAt = [](std::int32_t x, std::int32_t y) { return static_cast<std::uint8_t>((x * 5 + y * 3) % 256); };
    const std::vector<PngKind> kinds = {
        {"rgb 1500 x 1100", writePng(1500, 1100, photoLike)},
        {"rgb 900 x 500, only its width beyond the edge", writePng(900, 500, photoLike)},
        {"rgba 1100 x 1500", writePng(1100, 1500, photoLike, rgba)},
        {"grey interlaced 1300 x 1030", writePng(1300, 1030, photoLike, interlaced)},
    };
    for (const PngKind& kind : kinds)
        for (const AlphaUse use : {AlphaUse::kept, AlphaUse::dropped}) {
            SCOPED_TRACE(testing::Message() << kind.name << (use == AlphaUse::kept ? ", alpha kept" : ", alpha dropped"));
            const PictureRaster whole = wholePicture(kind.file);
            const bool keepsAlpha = use == AlphaUse::kept && !whole.alpha.empty();
            PictureRaster expected = reduceRaster(whole, std::min(whole.width, WorkingEdge), std::min(whole.height, WorkingEdge), keepsAlpha);
            if (!keepsAlpha)
                expected.alpha.clear();
            const PictureHandle loaded = loadPictureFromMemory(kind.file, use);
            ASSERT_TRUE(isValidPicture(loaded));
            const PictureHandle reference = adoptPicture(std::move(expected));
            EXPECT_TRUE(samePicture(loaded, reference));
        }
}

// A file cut short anywhere, or whose pixel data cannot fill the picture
// its header claims, is damaged whichever way it is read. An interlaced file
// cut within its first passes, within its last or after them is no different.
TEST_F(PngReader, CutShortOrStarvedFilesAreDamagedEitherWay)
{
    const std::vector<std::uint8_t> whole = writePng(300, 200, photoLike);
    const std::vector<std::uint8_t> interlaced = writePng(300, 200, photoLike, PngOptions{4, 8, true});
    std::vector<PngKind> refused;
    for (const std::size_t keep : {std::size_t{40}, whole.size() / 2, whole.size() - 13, whole.size() - 1})
        refused.push_back({"cut short", std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep))});
    for (const std::size_t keep : {interlaced.size() / 20, interlaced.size() / 2, interlaced.size() - 13, interlaced.size() - 1})
        refused.push_back({"interlaced, cut short",
                           std::vector<std::uint8_t>(interlaced.begin(), interlaced.begin() + static_cast<std::ptrdiff_t>(keep))});
    // Too little pixel data: refused before the raster is taken, by the
    // count of the stored data.
    refused.push_back({"claims 8000 x 8000", pngClaiming(writePng(4, 4, photoLike), 8000, 8000)});
    // Enough to pass that count, yet it inflates to fewer rows than claimed.
    refused.push_back({"claims twice its height", pngClaiming(whole, 300, 400)});

    TempFolder folder;
    for (const PngKind& file : refused) {
        SCOPED_TRACE(testing::Message() << file.name << ", " << file.file.size() << " bytes");
        const std::string path = folder.file("picture.png");
        writeFileBytes(path, file.file);
        const PictureLoad fromFile = loadPictureFileWithStatus(path);
        EXPECT_STREQ(pictureStatusName(fromFile.status), "damaged");
        EXPECT_EQ(fromFile.picture, FailedPicture);
        const PictureLoad fromMemory = loadPictureFromMemoryWithStatus(file.file);
        EXPECT_STREQ(pictureStatusName(fromMemory.status), "damaged");
        EXPECT_EQ(fromMemory.picture, FailedPicture);
    }
}

} // namespace
