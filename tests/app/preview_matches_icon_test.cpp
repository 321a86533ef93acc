/*
 * Checks pixel by pixel that the preview drawn in the window agrees with the icon file encoded
 * from the same entry. Each case puts a scaled picture and its settings into the current entry,
 * refreshes the controls, encodes the entry and decodes the bytes again. It then goes through the
 * zoom steps on offer and compares a grab of the window with the decoded icon. A masked icon pixel
 * has to appear in the frame's colour, any other pixel in its own. The encoding is done once per
 * size, outside the zoom loop, because zoom is no part of the entry.
 */
#include "app/control_refresh.h"
#include "app/entry_table.h"
#include "app/picture_loading.h"
#include "model/picture_scaling.h"
#include "app/preview.h"
#include "icofile/ico_encoder.h"
#include "picture_writers.h"
#include "formats/picture_files.h"
#include "window/window_access.h"
#include "window/window.h"
#include "support/temp_folder.h"
#include "test_pictures.h"
#include "window_probe.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace {

// For colour rows of 3 bytes a pixel, sizes divisible by 4 need no padding; maskedAt24Bits relies
// on that, so a size such as 18 would break its offsets.
constexpr std::int32_t sizes[] = {16, 24, 32, 48, 64, 128};

// One way of giving an entry its scaled picture and settings.
struct PictureCase {
    std::string name;
    // Makes a new picture on each call; the entry takes the handle over, and the test loop frees
    // it before storing the next one.
    std::function<PictureHandle(std::int32_t size)> scaledPicture;
    std::int32_t depth;
    std::int32_t transparencyOn;
    ColorRef transparentColor;
    std::int32_t tolerance;
};

// The written icon as Qt's own reader decodes it: masked pixels have alpha 0.
QImage iconAsQtReadsIt(const std::vector<std::uint8_t>& icon)
{
    // QBuffer works on this array without owning it, so the array has to outlive the read.
    QByteArray bytes(reinterpret_cast<const char*>(icon.data()), static_cast<qsizetype>(icon.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    // A failed read gives a null image of width 0, which the caller's check of the width catches.
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// Whether the AND mask of a one-image 24-bit icon marks pixel (x, y). Qt's
// reader leaves that mask out at 24 bits, so it is read here from the bytes:
// after the 40-byte header come `size` rows of 3 bytes a pixel, then the
// mask rows, bottom row first, padded to whole 32-bit units.
bool maskedAt24Bits(const std::vector<std::uint8_t>& icon, std::int32_t size, std::int32_t x, std::int32_t y)
{
    // The file header takes 6 bytes and the image offset stands 12 bytes into the first directory
    // entry, hence bytes 18 to 21, lowest byte first.
    const std::size_t imageOffset = std::size_t{icon[18]} | (std::size_t{icon[19]} << 8) | (std::size_t{icon[20]} << 16) |
                                    (std::size_t{icon[21]} << 24);
    // One bit a pixel, rounded up to 4 bytes: size 16 gives 4 bytes a row, size 48 gives 8.
    const std::size_t maskRowBytes = static_cast<std::size_t>((size + 31) / 32) * 4;
    const std::size_t maskOffset = imageOffset + 40 + static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 3;
    // For size 16, pixel (10, 0) is in the last mask row, at byte 15 * 4 + 1 = 61, bit 5. at()
    // throws if the file is too short to hold that byte.
    const std::uint8_t maskByte = icon.at(maskOffset + static_cast<std::size_t>(size - 1 - y) * maskRowBytes + static_cast<std::size_t>(x / 8));
    return ((maskByte >> (7 - x % 8)) & 1) != 0;
}

// What the window shows where the preview is, as drawn on the screen.
QImage previewAsDrawn()
{
    const QWidget* preview = controlWidget(PreviewImage);
    // Grabbing the client area instead of the preview alone shows masked pixels in the colour that
    // ends up on the screen.
    return clientArea()->grab(preview->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour the preview frame shows around the picture: left of it, inside
// the border, where no preview ever reaches.
QRgb previewFrameColor()
{
    const QWidget* frame = controlWidget(PreviewFrame);
    const QPoint inside(frame->x() + 8, frame->y() + frame->height() / 2);
    // The alpha is forced to 255 so that the value compares equal to pixels of an RGB32 image.
    return clientArea()->grab(QRect(inside, QSize(1, 1))).toImage().pixel(0, 0) | 0xFF000000u;
}

class PreviewMatchesIconTest : public testing::Test {
protected:
    void SetUp() override
    {
        startTestWindow();
        // A photo-like picture with every channel changing, and the same
        // with transparent black corners in an alpha channel.
        writeFileBytes(folder.file("photo.png"), writePng(100, 100, patternColor));
        PngOptions withAlpha;
        withAlpha.channels = 4;
        // Transparent only in four corners of 20 by 20 pixels: (10, 85) gets alpha 0, (10, 50)
        // gets 255. The colour function below uses the same condition, so exactly these pixels are
        // black as well.
        withAlpha.alphaAt = [](std::int32_t x, std::int32_t y) {
            const bool corner = (x < 20 || x >= 80) && (y < 20 || y >= 80);
            return static_cast<std::uint8_t>(corner ? 0 : 255);
        };
        writeFileBytes(folder.file("corners.png"),
                       writePng(100, 100,
                                [](std::int32_t x, std::int32_t y) {
                                    return (x < 20 || x >= 80) && (y < 20 || y >= 80) ? ColorRef{0} : patternColor(x, y);
                                },
                                withAlpha));
        // Loaded as the window loads them: any alpha the file has is dropped.
        photo = loadWindowPicture(folder.file("photo.png")).load.picture;
        corners = loadWindowPicture(folder.file("corners.png")).load.picture;
    }
    void TearDown() override { endTestWindow(); }

    TempFolder folder;
    PictureHandle photo = NoPicture;
    PictureHandle corners = NoPicture;
};

TEST_F(PreviewMatchesIconTest, PreviewShowsThePixelsOfTheWrittenIcon)
{
    const ColorRef red = makeColorRef(255, 0, 0);
    const ColorRef white = makeColorRef(255, 255, 255);
    // With black put in at index 3 there are 17 colours, one more than a 4-bit table holds.
    const std::vector<ColorRef> sixteenAndBlack = [] {
        std::vector<ColorRef> colors = distinctColors(16);
        colors.insert(colors.begin() + 3, ColorRef{0});
        return colors;
    }();
    // The cases at 1, 4 and 8 bits sit at the edge of what a colour table holds: 2 or 16 colours
    // fill it, while 3, 17 or 257 are one too many.
    const std::vector<PictureCase> cases{
        {"opaque photo", [&](std::int32_t size) { return makeScaledCopy(photo, size); }, 24, 0, 0, 0},
        {"photo keyed with tolerance", [&](std::int32_t size) { return makeScaledCopy(photo, size); }, 24, 1,
         patternColor(50, 50), 20},
        {"200 colours keyed with tolerance at 8 bits",
         [&](std::int32_t size) { return pictureOfColors(size, distinctColors(200)); }, 8, 1, distinctColors(200)[100], 3},
        {"alpha with transparent black corners", [&](std::int32_t size) { return makeScaledCopy(corners, size); }, 24, 0,
         0, 0},
        {"red, white and black asked for at 1 bit", [&](std::int32_t size) { return pictureOfColors(size, {red, white, ColorRef{0}}); },
         1, 0, 0, 0},
        {"two colours filling the 1-bit table, one keyed",
         [&](std::int32_t size) { return pictureOfColors(size, {red, white}); }, 1, 1, white, 0},
        {"16 colours and black asked for at 4 bits", [&](std::int32_t size) { return pictureOfColors(size, sixteenAndBlack); },
         4, 0, 0, 0},
        {"16 colours filling the 4-bit table, one keyed",
         [&](std::int32_t size) { return pictureOfColors(size, distinctColors(16)); }, 4, 1, distinctColors(16)[5], 0},
        {"256 colours and black asked for at 8 bits",
         [&](std::int32_t size) {
             std::vector<ColorRef> colors = distinctColors(256);
             colors.push_back(0);
             return pictureOfColors(size, colors);
         },
         8, 0, 0, 0},
    };
    for (const PictureCase& pictureCase : cases) {
        for (const std::int32_t size : sizes) {
            IconEntry& entry = currentEntry();
            // The entry still holds the picture of the round before; once the handle is
            // overwritten nothing here could free it.
            freePicture(entry.scaledImage);
            entry = IconEntry{NoPicture, pictureCase.scaledPicture(size), size, pictureCase.depth, pictureCase.transparencyOn,
                              static_cast<std::int32_t>(pictureCase.transparentColor), pictureCase.tolerance};
            // Comes before the encoding and the zoom loop, since the number of zoom steps depends
            // on the entry's size.
            refreshEntryControls();
            const std::vector<std::uint8_t> written = encodeIcon(std::span<const IconEntry>(&entry, 1));
            const QImage icon = iconAsQtReadsIt(written);
            ASSERT_EQ(icon.width(), size) << pictureCase.name;
            // Takes the depth from the entry after the refresh, not from the case, which only says
            // what was asked for.
            const bool maskFromBytes = entry.depth == 24 && entry.transparencyOn == 1;

            for (std::int32_t zoom = 0; zoom < listItemCount(ZoomCombo); ++zoom) {
                SCOPED_TRACE(pictureCase.name + ", size " + std::to_string(size) + ", zoom " + std::to_string(zoom));
                selectListIndex(ZoomCombo, zoom);
                // The zoom is selected from code, so the preview is rebuilt explicitly before it
                // is grabbed.
                refreshPreview();
                const std::int32_t factor = zoomFactorOf(zoom);
                const QImage drawn = previewAsDrawn();
                // The grab counts device pixels, so this holds only at a display scale of 1.
                ASSERT_EQ(drawn.width(), size * factor);
                ASSERT_EQ(drawn.height(), size * factor);
                const QRgb frame = previewFrameColor();
                std::int32_t mismatches = 0;
                for (std::int32_t y = 0; y < drawn.height(); ++y) {
                    for (std::int32_t x = 0; x < drawn.width(); ++x) {
                        // Integer division maps a whole block to one icon pixel: at factor 4,
                        // drawn columns 4 to 7 all read icon column 1.
                        const QRgb held = icon.pixel(x / factor, y / factor);
                        const bool masked = maskFromBytes ? maskedAt24Bits(written, size, x / factor, y / factor)
                                                          : qAlpha(held) == 0;
                        const QRgb expected = masked ? frame : (held | 0xFF000000u);
                        // The count goes up only for a wrong pixel; all of them are counted, but
                        // just the first three are reported.
                        if (drawn.pixel(x, y) != expected && mismatches++ < 3)
                            ADD_FAILURE() << "pixel " << x << ", " << y << ": drawn " << std::hex << drawn.pixel(x, y)
                                          << ", icon " << held;
                    }
                }
                EXPECT_EQ(mismatches, 0);
            }
        }
    }
}

} // namespace
