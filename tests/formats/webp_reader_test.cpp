// WebP pictures load as libwebp itself decodes them: lossy and lossless,
// with and without alpha, and an animation's first frame.
#include "file_and_memory.h"
#include "picture_writers.h"
#include "formats/picture_files.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Decoders are registered before each test and all pictures freed after it, so the tests leave the
// handles they load to TearDown.
class WebpReader : public testing::Test {
protected:
    void SetUp() override { registerPictureDecoders(); }
    void TearDown() override { freeAllPictures(); }
};

// Every pixel of the loaded picture against libwebp's RGBA, alpha 255 where
// the picture has none.
void expectPixels(PictureHandle picture, const std::uint8_t* rgba, std::int32_t width, std::int32_t height)
{
    // A failed ASSERT here leaves only this helper, not the calling test, so callers still reach
    // the code that frees their libwebp buffers.
    ASSERT_TRUE(isValidPicture(picture));
    ASSERT_EQ(pictureWidth(picture), width);
    ASSERT_EQ(pictureHeight(picture), height);
    const std::uint8_t* rgb = pictureRgbData(picture);
    const std::uint8_t* alpha = pictureAlphaData(picture);
    // Differing pixels are counted and checked once, so a wrong decode gives one failure with a
    // total and not one for each pixel.
    int differing = 0;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < pixels; ++i) {
        // The expected data interleaves four bytes per pixel, while the picture keeps three bytes
        // of colour and a separate alpha plane. Colours must match even where alpha is 0.
        const std::uint8_t* expected = rgba + i * 4;
        const std::uint8_t* actual = rgb + i * 3;
        const std::uint8_t a = alpha != nullptr ? alpha[i] : 255;
        if (actual[0] != expected[0] || actual[1] != expected[1] || actual[2] != expected[2] || a != expected[3])
            ++differing;
    }
    EXPECT_EQ(differing, 0);
}

// The sum wraps at 256, so a 45 x 31 picture holds both ends of the range: (0, 0) gives 0, (20,
// 25) gives 180 + 75 = 255, and (28, 2) gives 258, stored as 2.
std::uint8_t alphaRamp(std::int32_t x, std::int32_t y) { return static_cast<std::uint8_t>(x * 9 + y * 3); }

struct WebpCase {
    std::string name;
    std::vector<std::uint8_t> file;
    bool withAlpha;
};

TEST_F(WebpReader, StillPicturesLoadAsLibwebpDecodesThem)
{
    const std::vector<WebpCase> cases = {
        {"lossy", writeWebp(45, 31, photoLike, {false, {}, {}}), false},
        {"lossless", writeWebp(45, 31, photoLike), false},
        {"lossy with alpha", writeWebp(45, 31, photoLike, {false, alphaRamp, {}}), true},
        {"lossless with alpha", writeWebp(45, 31, photoLike, {true, alphaRamp, {}}), true},
    };
    for (const WebpCase& c : cases) {
        SCOPED_TRACE(c.name);
        int width = 0;
        int height = 0;
        std::uint8_t* rgba = WebPDecodeRGBA(c.file.data(), c.file.size(), &width, &height);
        ASSERT_NE(rgba, nullptr);
        const PictureLoad load = loadPictureFromMemoryWithStatus(c.file);
        // The pixel comparison takes a missing alpha plane as 255, just as libwebp fills it in, so
        // whether the plane exists needs its own check.
        EXPECT_EQ(pictureAlphaData(load.picture) != nullptr, c.withAlpha);
        expectPixels(load.picture, rgba, width, height);
        WebPFree(rgba);
        expectFileAndMemoryAgree(c.file, "loaded");
    }
}

TEST_F(WebpReader, AnAnimationGivesItsFirstFrame)
{
    const std::vector<std::uint8_t> file = writeAnimatedWebp(40, 30, 3, photoLike, alphaRamp);
    const WebPData data{file.data(), file.size()};
    WebPAnimDecoderOptions options;
    ASSERT_NE(WebPAnimDecoderOptionsInit(&options), 0);
    // Set after the init call, which fills in the whole structure. MODE_RGBA gives colours not
    // multiplied by alpha, the form the loaded picture is compared in.
    options.color_mode = MODE_RGBA;
    // The decoder reads from the bytes of the file without copying them, so the vector must
    // outlive it.
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    ASSERT_NE(decoder, nullptr);
    WebPAnimInfo info{};
    std::uint8_t* frame = nullptr;
    int timestamp = 0;
    ASSERT_NE(WebPAnimDecoderGetInfo(decoder, &info), 0);
    EXPECT_EQ(info.frame_count, 3u);
    ASSERT_NE(WebPAnimDecoderGetNext(decoder, &frame, &timestamp), 0);
    const PictureLoad load = loadPictureFromMemoryWithStatus(file);
    // The frame buffer belongs to the decoder and is a full canvas, hence the canvas size here and
    // the delete only after the comparison.
    expectPixels(load.picture, frame, static_cast<std::int32_t>(info.canvas_width), static_cast<std::int32_t>(info.canvas_height));
    WebPAnimDecoderDelete(decoder);
}

// A lossy picture above the working edge but less than twice it, which
// libwebp does not scale, goes through the same reduction as the same pixels
// from any other format.
TEST_F(WebpReader, ALargePictureIsReducedLikeTheSamePixelsFromPng)
{
    const std::vector<std::uint8_t> file = writeWebp(1000, 900, photoLike, {false, {}, {}});
    int width = 0;
    int height = 0;
    std::uint8_t* rgba = WebPDecodeRGBA(file.data(), file.size(), &width, &height);
    ASSERT_NE(rgba, nullptr);
    const auto decoded = [&](std::int32_t x, std::int32_t y) {
        const std::uint8_t* pixel = rgba + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return makeColorRef(pixel[0], pixel[1], pixel[2]);
    };
    // The PNG is made from the decoded pixels, not from photoLike, so the loss of the WebP
    // encoding is in both files and only the reduction can differ. The lambda reads the libwebp
    // buffer, which may be freed only once the PNG is written.
    const std::vector<std::uint8_t> png = writePng(width, height, decoded);
    WebPFree(rgba);
    const PictureHandle fromWebp = loadPictureFromMemory(file);
    const PictureHandle fromPng = loadPictureFromMemory(png);
    // Shows that a reduction took place; two pictures left at full size could also be equal.
    EXPECT_EQ(pictureWidth(fromWebp), WorkingEdge);
    EXPECT_TRUE(samePicture(fromWebp, fromPng));
}

TEST_F(WebpReader, DamagedFilesAreRefused)
{
    const std::vector<std::uint8_t> lossy = writeWebp(45, 31, photoLike, {false, {}, {}});
    std::vector<std::uint8_t> badStartCode = lossy;
    // The offset holds for a file whose first chunk is the lossy frame: 12 bytes of RIFF header
    // and 8 of chunk header, then 3 of frame tag. With alpha, other chunks would come first.
    constexpr std::size_t StartCode = 20 + 3; // after the RIFF and chunk headers and the frame tag
    badStartCode[StartCode] ^= 0xFF;
    std::vector<std::uint8_t> scrambled = writeWebp(45, 31, photoLike);
    // Starting at 30 spares the RIFF and chunk headers and the lossless signature and size, which
    // end at byte 25, so the damage falls in the compressed data alone.
    for (std::size_t i = 30; i < scrambled.size(); i += 3)
        scrambled[i] = static_cast<std::uint8_t>(scrambled[i] ^ 0xA5);
    // Twelve bytes hold the RIFF tag, the length and the WEBP tag, with no chunk after them.
    const std::vector<std::uint8_t> riffOnly(lossy.begin(), lossy.begin() + 12);
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases = {
        {"lossy frame with a broken start code", badStartCode}, {"lossless data scrambled", scrambled}, {"header alone", riffOnly}};
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        expectFileAndMemoryAgree(bytes, "damaged");
    }
}

} // namespace
