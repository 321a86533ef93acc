#include "icofile/ico_encoder.h"

#include "icon_test_pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <string>

// Our icons read back by Qt's icon reader, which we did not write: every size
// at every depth, opaque and with a transparent colour, must come back pixel
// for pixel as the scaled picture, with the masked pixels see-through.

namespace {

struct Shape {
    std::int32_t size;
    std::int32_t depth;
    bool transparent;
};

// A picture that fills its depth: black and 2^depth - 1 other colours at
// 1, 4 and 8 bits, a colour per pixel at 24 bits. The pattern is uneven
// along both axes, so a flipped or shifted row cannot pass.
ColorRef colorOf(const Shape& shape, std::int32_t x, std::int32_t y)
{
    if (shape.depth == 24)
        return makeColorRef(static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 2),
                            static_cast<std::uint8_t>(x + 3 * y));
    const std::int32_t index = (x * 3 + y * 7) % (1 << shape.depth);
    if (index == 0)
        return black;
    return makeColorRef(static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(255 - index),
                        static_cast<std::uint8_t>(index * 37));
}

class IcoReadBack : public testing::TestWithParam<Shape> {};

TEST_P(IcoReadBack, QtReadsEveryPixelAndTheMask)
{
    const Shape shape = GetParam();
    const PictureHandle picture = pictureFrom(shape.size, [&](auto x, auto y) { return colorOf(shape, x, y); });
    // The key is the colour at (3, 5); tolerance 0 leaves every other colour
    // of these pictures outside its window.
    const ColorRef key = colorOf(shape, 3, 5);
    const IconEntry entry = shape.transparent ? transparentEntryOf(picture, shape.size, shape.depth, key, 0)
                                              : entryOf(picture, shape.size, shape.depth);
    const std::vector<std::uint8_t> file = encodeIcon({&entry, 1});
    ASSERT_FALSE(file.empty());

    QByteArray bytes(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    ASSERT_EQ(reader.imageCount(), 1);
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    ASSERT_EQ(image.width(), shape.size);
    ASSERT_EQ(image.height(), shape.size);

    std::int32_t transparentPixels = 0;
    for (std::int32_t y = 0; y < shape.size; ++y) {
        for (std::int32_t x = 0; x < shape.size; ++x) {
            const ColorRef color = readPixel(picture, x, y);
            const QRgb read = image.pixel(x, y);
            if (shape.transparent && color == key) {
                ++transparentPixels;
                // Qt's reader takes no mask from 24-bit images, so there
                // only the blackened pixel can be seen; the encoder's tests
                // check that image's mask bytes.
                if (shape.depth == 24)
                    ASSERT_EQ(read & 0xFFFFFF, 0u) << "pixel " << x << ", " << y;
                else
                    ASSERT_EQ(qAlpha(read), 0) << "pixel " << x << ", " << y;
            } else {
                ASSERT_EQ(qAlpha(read), 255) << "pixel " << x << ", " << y;
                ASSERT_EQ(qRed(read), redOf(color)) << "pixel " << x << ", " << y;
                ASSERT_EQ(qGreen(read), greenOf(color)) << "pixel " << x << ", " << y;
                ASSERT_EQ(qBlue(read), blueOf(color)) << "pixel " << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(transparentPixels > 0, shape.transparent);
    freePicture(picture);
}

std::vector<Shape> everyShape()
{
    std::vector<Shape> shapes;
    for (const std::int32_t size : {16, 24, 32, 48, 64, 128}) {
        for (const std::int32_t depth : {1, 4, 8, 24}) {
            shapes.push_back({size, depth, false});
            shapes.push_back({size, depth, true});
        }
    }
    return shapes;
}

INSTANTIATE_TEST_SUITE_P(EverySizeAndDepth, IcoReadBack, testing::ValuesIn(everyShape()),
                         [](const testing::TestParamInfo<Shape>& shape) {
                             return "size" + std::to_string(shape.param.size) + "_depth" +
                                    std::to_string(shape.param.depth) +
                                    (shape.param.transparent ? "_transparent" : "_opaque");
                         });

} // namespace
