#include "icofile/ico_encoder.h"

#include "icon_test_pictures.h"
#include "imaging/picture_raster.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <png.h>

#include <string>

// 32-bit images, as bitmaps and as PNG, read back by Qt's icon reader (and
// the embedded PNG by libpng), which we did not write: every size of the
// table, opaque, with a colour key and with alpha, must come back as the
// RGBA the encoder was asked for.

namespace {

using Bytes = std::vector<std::uint8_t>;

enum class Look { opaque, keyed, alpha };

struct Shape {
    std::int32_t size;
    ImageStorage storage;
    Look look;
};

std::string nameOf(const testing::TestParamInfo<Shape>& info)
{
    const char* looks[] = {"opaque", "keyed", "alpha"};
    return std::to_string(info.param.size) + (info.param.storage == ImageStorage::png ? "_png_" : "_bitmap_") +
           looks[static_cast<int>(info.param.look)];
}

const ColorRef key = makeColorRef(0xFF, 0x00, 0xFF);

// Uneven along both axes, so a flipped or shifted row cannot pass; keyed
// pictures hold the key on a diagonal band.
ColorRef colorOf(const Shape& shape, std::int32_t x, std::int32_t y)
{
    if (shape.look == Look::keyed && (x + 2 * y) % 5 == 0)
        return key;
    return makeColorRef(static_cast<std::uint8_t>(x * 7 + 1), static_cast<std::uint8_t>(y * 3 + 2),
                        static_cast<std::uint8_t>(x + 5 * y));
}

// Every alpha from 0 to 255 across the picture, with both sides of 128.
std::uint8_t alphaOf(std::int32_t x, std::int32_t y) { return static_cast<std::uint8_t>((x * 37 + y * 11) % 256); }

struct Expected {
    std::uint8_t red, green, blue, alpha;
};

Expected expectedAt(const Shape& shape, std::int32_t x, std::int32_t y)
{
    const ColorRef color = colorOf(shape, x, y);
    std::uint8_t alpha = 255;
    if (shape.look == Look::keyed && color == key)
        alpha = 0;
    if (shape.look == Look::alpha)
        alpha = alphaOf(x, y);
    if (alpha == 0)
        return {0, 0, 0, 0};
    return {redOf(color), greenOf(color), blueOf(color), alpha};
}

IconImage imageFor(const Shape& shape)
{
    const PictureHandle picture = pictureFrom(shape.size, [&](auto x, auto y) { return colorOf(shape, x, y); });
    if (shape.look == Look::alpha) {
        PictureRaster& raster = *findPicture(picture);
        raster.alpha.assign(raster.pixelCount(), 255);
        for (std::int32_t y = 0; y < shape.size; ++y)
            for (std::int32_t x = 0; x < shape.size; ++x)
                raster.alpha[static_cast<std::size_t>(y * shape.size + x)] = alphaOf(x, y);
    }
    IconEntry entry = shape.look == Look::keyed ? transparentEntryOf(picture, shape.size, 32, key, 0)
                                                : entryOf(picture, shape.size, 32);
    return iconImageOf(entry, shape.storage);
}

QImage readWithQt(const Bytes& file)
{
    QByteArray bytes(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    EXPECT_EQ(reader.imageCount(), 1);
    return reader.read().convertToFormat(QImage::Format_RGBA8888);
}

// The embedded PNG decoded by libpng's simplified reader into RGBA.
std::vector<std::uint8_t> readPngWithLibpng(std::span<const std::uint8_t> png, std::int32_t size)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0)
        return {};
    EXPECT_EQ(image.width, static_cast<png_uint_32>(size));
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0)
        return {};
    return rgba;
}

class ModernReadBack : public testing::TestWithParam<Shape> {};

TEST_P(ModernReadBack, IndependentReadersSeeTheExpectedRgba)
{
    const Shape shape = GetParam();
    const IconImage image = imageFor(shape);
    const Bytes file = encodeIconImages({&image, 1});
    ASSERT_FALSE(file.empty());

    // The directory: edges (0 for 256), no colour count, one plane, 32 bits,
    // and a byte count that ends exactly at the end of the file.
    const std::uint8_t edge = shape.size == 256 ? 0 : static_cast<std::uint8_t>(shape.size);
    EXPECT_EQ(file[6], edge);
    EXPECT_EQ(file[7], edge);
    EXPECT_EQ(file[8], 0);
    EXPECT_EQ(wordAt(file, 10), 1u);
    EXPECT_EQ(wordAt(file, 12), 32u);
    EXPECT_EQ(longAt(file, 18), 22u);
    EXPECT_EQ(longAt(file, 14), file.size() - 22);

    const QImage qt = readWithQt(file);
    ASSERT_EQ(qt.width(), shape.size);
    ASSERT_EQ(qt.height(), shape.size);
    std::vector<std::uint8_t> libpng;
    if (shape.storage == ImageStorage::png) {
        ASSERT_EQ(file[22], 0x89) << "the image is a PNG file";
        libpng = readPngWithLibpng(std::span(file).subspan(22), shape.size);
        ASSERT_FALSE(libpng.empty());
    }
    for (std::int32_t y = 0; y < shape.size; ++y) {
        for (std::int32_t x = 0; x < shape.size; ++x) {
            const Expected want = expectedAt(shape, x, y);
            const std::uint8_t* got = qt.constScanLine(y) + x * 4;
            const std::string where = std::to_string(x) + "," + std::to_string(y);
            ASSERT_EQ(got[3], want.alpha) << where;
            if (want.alpha != 0) {
                // Qt keeps such images premultiplied, which costs precision
                // at low alpha.
                const int slack = want.alpha == 255 ? 0 : 255 / want.alpha + 1;
                ASSERT_NEAR(got[0], want.red, slack) << where;
                ASSERT_NEAR(got[1], want.green, slack) << where;
                ASSERT_NEAR(got[2], want.blue, slack) << where;
            }
            if (!libpng.empty()) {
                const std::uint8_t* decoded = libpng.data() + static_cast<std::size_t>(y * shape.size + x) * 4;
                ASSERT_EQ(decoded[0], want.red) << where;
                ASSERT_EQ(decoded[1], want.green) << where;
                ASSERT_EQ(decoded[2], want.blue) << where;
                ASSERT_EQ(decoded[3], want.alpha) << where;
            }
        }
    }
}

std::vector<Shape> allShapes()
{
    std::vector<Shape> shapes;
    for (const std::int32_t size : {1, 16, 20, 24, 32, 40, 48, 64, 96, 128, 255, 256})
        for (const ImageStorage storage : {ImageStorage::bitmap, ImageStorage::png})
            for (const Look look : {Look::opaque, Look::keyed, Look::alpha})
                shapes.push_back({size, storage, look});
    return shapes;
}

INSTANTIATE_TEST_SUITE_P(EverySize, ModernReadBack, testing::ValuesIn(allShapes()), nameOf);

// The AND mask of a 32-bit bitmap follows alpha < 128, for readers that
// ignore alpha: a 3 x 3 picture of alphas around the threshold.
TEST(ThirtyTwoBitBitmap, MaskIsSetWhereAlphaIsBelowHalf)
{
    const PictureHandle picture = pictureFrom(3, [](auto, auto) { return makeColorRef(10, 20, 30); });
    findPicture(picture)->alpha = {0, 1, 127, 128, 129, 255, 200, 127, 128};
    const IconImage image = iconImageOf(entryOf(picture, 3, 32));
    const Bytes file = encodeIconImages({&image, 1});
    const std::size_t rows = 22 + 40;
    const std::size_t mask = rows + 3 * 3 * 4;
    ASSERT_EQ(file.size(), mask + 3 * 4);
    // Bottom row first: {200, 127, 128} -> 010, {128, 129, 255} -> 000, {0, 1, 127} -> 111.
    EXPECT_EQ(bytesAt(file, mask, 12), (Bytes{0x40, 0, 0, 0, 0x00, 0, 0, 0, 0xE0, 0, 0, 0}));
    // BGRA of the bottom-left pixel (alpha 200) and black for alpha 0.
    EXPECT_EQ(bytesAt(file, rows, 4), (Bytes{30, 20, 10, 200}));
    EXPECT_EQ(bytesAt(file, rows + 2 * 12, 4), (Bytes{0, 0, 0, 0}));
}

TEST(EncodeIconImages, RefusesWhatNoIconCanHold)
{
    const PictureHandle picture = pictureFrom(257, [](auto, auto) { return makeColorRef(1, 2, 3); });
    struct Case {
        std::string name;
        IconImage image;
    };
    const Case cases[] = {
        {"size 0", iconImageOf(entryOf(picture, 0, 32))},
        {"size 257", iconImageOf(entryOf(picture, 257, 32))},
        {"depth 16", iconImageOf(entryOf(pictureFrom(8, [](auto, auto) { return 0u; }), 8, 16))},
        {"PNG at 24 bits", iconImageOf(entryOf(pictureFrom(8, [](auto, auto) { return 0u; }), 8, 24), ImageStorage::png)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(encodeIconImages({&c.image, 1}).empty());
    }
}

// The window's classic entries come out the same through either entry point.
TEST(EncodeIconImages, ClassicEntriesGiveTheWindowsBytes)
{
    const PictureHandle picture = pictureFrom(24, [](auto x, auto y) { return makeColorRef(static_cast<std::uint8_t>(x * 9), static_cast<std::uint8_t>(y), 0); });
    for (const std::int32_t depth : {1, 4, 8, 24}) {
        SCOPED_TRACE(depth);
        const IconEntry entry = transparentEntryOf(picture, 24, depth, makeColorRef(0, 3, 0), 5);
        const IconImage image = iconImageOf(entry);
        EXPECT_EQ(encodeIconImages({&image, 1}), encodeIcon({&entry, 1}));
    }
}

} // namespace
