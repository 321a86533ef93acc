// An interlaced PNG is put together row by row from its seven passes, so
// it must give the very picture that the same picture stored plainly gives:
// within the working edge as it is, and beyond it reduced to the same bytes.
#include "picture_status_name.h"
#include "picture_writers.h"
#include "same_picture.h"
#include "formats/picture_files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class InterlacedPng : public testing::Test {
protected:
    void SetUp() override { registerPictureDecoders(); }
    void TearDown() override { freeAllPictures(); }
};

// A picture as a PNG file, interlaced or not.
using PngMaker = std::function<std::vector<std::uint8_t>(std::int32_t width, std::int32_t height, bool interlaced)>;

struct PngKind {
    const char* name;
    PngMaker file;
};

PngKind ofChannels(const char* name, std::int32_t channels, std::int32_t bitDepth = 8)
{
    return {name, [channels, bitDepth](std::int32_t width, std::int32_t height, bool interlaced) {
                PngOptions options{channels, bitDepth, interlaced};
                options.alphaAt = [](std::int32_t x, std::int32_t y) { return static_cast<std::uint8_t>(x * 13 + y * 7); };
                return writePng(width, height, photoLike, options);
            }};
}

std::vector<PngKind> pngKinds()
{
    const std::vector<ColorRef> palette = {makeColorRef(1, 2, 3), makeColorRef(200, 100, 0), makeColorRef(9, 99, 199)};
    return {
        ofChannels("grey", 1),
        ofChannels("grey with alpha", 2),
        ofChannels("rgb", 3),
        ofChannels("rgba", 4),
        ofChannels("grey, 16 bits", 1, 16),
        ofChannels("rgba, 16 bits", 4, 16),
        {"palette, 2 bits",
         [palette](std::int32_t width, std::int32_t height, bool interlaced) {
             return writePalettePng(width, height, 2, palette, false, interlaced);
         }},
        {"palette with tRNS",
         [palette](std::int32_t width, std::int32_t height, bool interlaced) {
             return writePalettePng(width, height, 8, palette, true, interlaced);
         }},
    };
}

struct PictureSizeCase {
    const char* name;
    std::int32_t width;
    std::int32_t height;
};

// Pictures narrower or lower than 8 leave some passes empty; those beyond
// the working edge are reduced on one edge or both.
const PictureSizeCase Sizes[] = {
    {"1 x 1, one pass", 1, 1},
    {"3 x 2", 3, 2},
    {"7 x 5", 7, 5},
    {"37 x 21", 37, 21},
    {"1100 x 6, reduced across", 1100, 6},
    {"3 x 1300, reduced down", 3, 1300},
    {"900 x 800, reduced both ways", 900, 800},
};

TEST_F(InterlacedPng, GivesThePictureOfThePlainFile)
{
    TempFolder folder;
    const std::string interlacedPath = folder.file("interlaced.png");
    const std::string plainPath = folder.file("plain.png");
    for (const PictureSizeCase& size : Sizes)
        for (const PngKind& kind : pngKinds()) {
            writeFileBytes(interlacedPath, kind.file(size.width, size.height, true));
            writeFileBytes(plainPath, kind.file(size.width, size.height, false));
            for (const ReducerThread thread : {ReducerThread::caller, ReducerThread::helper}) {
                SCOPED_TRACE(testing::Message() << kind.name << ", " << size.name
                                                << (thread == ReducerThread::caller ? "" : ", reduced by a helper thread"));
                const PictureLoad interlaced = loadPictureFileWithStatus(interlacedPath, AlphaUse::kept, thread);
                const PictureLoad plain = loadPictureFileWithStatus(plainPath, AlphaUse::kept, thread);
                ASSERT_STREQ(pictureStatusName(interlaced.status), "loaded");
                ASSERT_STREQ(pictureStatusName(plain.status), "loaded");
                EXPECT_TRUE(samePicture(interlaced.picture, plain.picture));
                freePicture(interlaced.picture);
                freePicture(plain.picture);
            }
        }
}

} // namespace
