/*
 * Tests the preview picture and the zoom list: placing, enlarging, transparent pixels, release of
 * the old picture and the steps offered for a size. A test sets fields of the current entry, then
 * calls showPictureOfSize, which refreshes the controls, and where needed zoomTo, which selects a
 * step and rebuilds the preview. Results are read from the control's rectangle and from the
 * picture in fixedPictures[PreviewPicture]. A rebuild replaces that picture, so its handle has to
 * be fetched after the last refresh.
 */
#include "app/preview.h"

#include "app/control_refresh.h"
#include "app/entry_table.h"
#include "icofile/ico_encoder.h"
#include "imaging/picture_store.h"
#include "window/window.h"
#include "test_pictures.h"
#include "window_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace {

// Positions in the zoom list, not factors: index 3 is 600 %, so 800 % is at 4. Larger sizes have
// shorter lists without the later positions.
constexpr std::int32_t ZoomTo200 = 1;
constexpr std::int32_t ZoomTo400 = 2;
constexpr std::int32_t ZoomTo800 = 4;

class PreviewTest : public testing::Test {
protected:
    void SetUp() override { startTestWindow(); }
    void TearDown() override { endTestWindow(); }

    // Gives the current entry a scaled picture of `size` whose pixels all
    // differ, and shows it.
    static PictureHandle showPictureOfSize(std::int32_t size)
    {
        IconEntry& entry = currentEntry();
        // Size and picture are both set before the refresh, which builds the zoom list and the
        // preview from them.
        entry.size = size;
        entry.scaledImage = pictureOfColors(size, distinctColors(size * size));
        refreshEntryControls();
        // The entry keeps this picture; the caller gets the handle only to compare pixels with.
        return entry.scaledImage;
    }

    // The index must exist in the list for the current size, so this is called after
    // showPictureOfSize.
    static void zoomTo(std::int32_t index)
    {
        selectListIndex(ZoomCombo, index);
        refreshPreview();
    }
};

TEST_F(PreviewTest, EnlargedPictureIsCentredAsSharpBlocks)
{
    struct Case {
        std::int32_t size;
        std::int32_t zoomIndex;
        ControlRect expected;
    };
    // Both rectangles have their centre at (340, 313): 276 + 64 and 324 + 16 across, 249 + 64 and
    // 297 + 16 down.
    const std::vector<Case> cases{
        {16, ZoomTo800, {276, 249, 128, 128}},
        {32, 0, {324, 297, 32, 32}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.size);
        const PictureHandle scaled = showPictureOfSize(testCase.size);
        zoomTo(testCase.zoomIndex);

        const ControlRect rect = controlRect(PreviewImage);
        EXPECT_EQ(rect.x, testCase.expected.x);
        EXPECT_EQ(rect.y, testCase.expected.y);
        EXPECT_EQ(rect.width, testCase.expected.width);
        EXPECT_EQ(rect.height, testCase.expected.height);
        const PictureHandle preview = fixedPictures[PreviewPicture];
        ASSERT_EQ(pictureWidth(preview), testCase.expected.width);
        const std::int32_t factor = zoomFactorOf(testCase.zoomIndex);
        // Looks at both sides of the first block edge and at the last column. At factor 8, x 0 and
        // 7 must show picture column 0, x 8 column 1 and x 127 column 15; y 8 lies in picture row
        // 1.
        for (const std::int32_t x : {0, factor - 1, factor, testCase.expected.width - 1}) {
            EXPECT_EQ(readPixel(preview, x, factor), readPixel(scaled, x / factor, 1)) << "x " << x;
        }
        EXPECT_TRUE(previewShowsPicture());
    }
}

// A 256-pixel preview centred at the usual point would reach the frame's
// top border under its caption; it moves down just enough to stay inside.
TEST_F(PreviewTest, LargestPreviewStaysInsideTheFrame)
{
    // Each pair comes to 256 pixels: 32 * 8, 64 * 4 and 128 * 2.
    const std::vector<std::pair<std::int32_t, std::int32_t>> cases{{32, ZoomTo800}, {64, ZoomTo400}, {128, ZoomTo200}};
    for (const auto& [size, zoomIndex] : cases) {
        SCOPED_TRACE(size);
        showPictureOfSize(size);
        zoomTo(zoomIndex);

        const ControlRect rect = controlRect(PreviewImage);
        EXPECT_EQ(rect.x, 212);
        EXPECT_EQ(rect.width, 256);
        EXPECT_EQ(rect.height, 256);
        // Centred at y 313 the top would be at 313 - 128 = 185. The exact place is left open, so
        // the next check looks at the frame itself under the rectangle.
        EXPECT_GE(rect.y, 185);
        EXPECT_TRUE(frameIsPlainUnder(PreviewFrame, rect.x, rect.y, rect.width, rect.height))
            << "preview at " << rect.x << ", " << rect.y;
    }
}

TEST_F(PreviewTest, EntryWithoutPictureShowsNothing)
{
    // A large preview is shown first, so that the empty rectangle below proves it was taken away.
    showPictureOfSize(16);
    zoomTo(ZoomTo800);
    // The entry keeps its size of 16; only the absent picture may empty the preview.
    currentEntry().scaledImage = NoPicture;

    refreshPreview();

    const ControlRect rect = controlRect(PreviewImage);
    EXPECT_EQ(rect.x, 210);
    EXPECT_EQ(rect.y, 180);
    EXPECT_EQ(rect.width, 0);
    EXPECT_EQ(rect.height, 0);
    EXPECT_FALSE(previewShowsPicture());
}

TEST_F(PreviewTest, RebuildReleasesThePreviousPreview)
{
    showPictureOfSize(16);
    const PictureHandle first = fixedPictures[PreviewPicture];
    ASSERT_TRUE(isValidPicture(first));

    // The entry has not changed, yet the rebuild makes a new picture. The old one must go, or
    // every redraw would leave one behind.
    refreshPreview();

    EXPECT_FALSE(isValidPicture(first));
    EXPECT_TRUE(isValidPicture(fixedPictures[PreviewPicture]));
}

TEST_F(PreviewTest, ZoomListOffersStepsBySizeAndKeepsWhatFits)
{
    showPictureOfSize(32);
    ASSERT_EQ(listItemCount(ZoomCombo), 5);
    for (const auto& [index, text] : std::vector<std::pair<std::int32_t, std::string>>{
             {0, "100 %"}, {1, "200 %"}, {2, "400 %"}, {3, "600 %"}, {4, "800 %"}}) {
        EXPECT_EQ(listItemText(ZoomCombo, index), text);
    }

    // At size 64 the list ends at 400 %, as 64 * 8 would go beyond 256 pixels, so the selection
    // drops from 800 % to the last step left.
    selectListIndex(ZoomCombo, ZoomTo800);
    showPictureOfSize(64);
    EXPECT_EQ(listItemCount(ZoomCombo), 3);
    EXPECT_EQ(selectedListIndex(ZoomCombo), ZoomTo400);

    // The longer list is back, but the selection stays at 400 %: the earlier 800 % is not
    // remembered.
    showPictureOfSize(32);
    EXPECT_EQ(listItemCount(ZoomCombo), 5);
    EXPECT_EQ(selectedListIndex(ZoomCombo), ZoomTo400);

    showPictureOfSize(128);
    EXPECT_EQ(listItemCount(ZoomCombo), 2);
    EXPECT_EQ(selectedListIndex(ZoomCombo), ZoomTo200);

    // Size 100 has no steps at all, which leaves an empty list with nothing selected.
    fillZoomList(100);
    EXPECT_EQ(listItemCount(ZoomCombo), 0);
    EXPECT_EQ(selectedListIndex(ZoomCombo), -1);
}

TEST_F(PreviewTest, FullToleranceTurnsEveryPixelButtonFace)
{
    IconEntry& entry = currentEntry();
    // Set before the picture is shown, because that refresh already uses them. No key colour is
    // chosen: at tolerance 100 any key has to match every pixel.
    entry.transparencyOn = 1;
    entry.tolerance = 100;
    showPictureOfSize(16);
    zoomTo(ZoomTo200);

    const PictureHandle preview = fixedPictures[PreviewPicture];
    const ColorRef buttonFace = frameInteriorColor(PreviewFrame);
    for (std::int32_t y = 0; y < 32; ++y) {
        for (std::int32_t x = 0; x < 32; ++x) {
            ASSERT_EQ(readPixel(preview, x, y), buttonFace) << x << ", " << y;
        }
    }
}

TEST_F(PreviewTest, ButtonFacePixelsAreExactlyTheIconsTransparentPixels)
{
    // Channel values on both sides of the tolerance window's edges (74 and
    // 126 for key 100 at 10 %), in every combination of red, green and blue.
    const std::vector<std::uint8_t> reds{0, 73, 74, 100, 126, 127, 128, 255};
    const std::vector<std::uint8_t> greens{73, 74, 100, 126, 127, 128, 200, 30};
    const std::vector<std::uint8_t> blues{100, 73, 127, 74};
    std::vector<ColorRef> colors;
    // 4 blues, 8 greens and 8 reds give 256 colours, one for each pixel of a 16 by 16 picture.
    for (const std::uint8_t blue : blues) {
        for (const std::uint8_t green : greens) {
            for (const std::uint8_t red : reds) {
                colors.push_back(makeColorRef(red, green, blue));
            }
        }
    }
    const ColorRef buttonFace = frameInteriorColor(PreviewFrame);
    // An opaque pixel of this very colour would look transparent in the comparison below.
    ASSERT_EQ(std::count(colors.begin(), colors.end(), buttonFace), 0);

    IconEntry& entry = currentEntry();
    entry.size = 16;
    // At 24 bits no colour table stands between the header and the rows, which the offsets below
    // depend on.
    entry.depth = 24;
    entry.transparencyOn = 1;
    entry.transparentColor = static_cast<std::int32_t>(makeColorRef(100, 100, 100));
    entry.tolerance = 10;
    entry.scaledImage = pictureOfColors(16, colors);
    refreshEntryControls();
    zoomTo(0);

    const std::vector<std::uint8_t> icon = encodeIcon(std::span<const IconEntry>(&entry, 1));
    ASSERT_FALSE(icon.empty());
    // The image starts where the directory entry says; at 24 bits and 16
    // pixels its 40-byte header is followed by 16 rows of 48 bytes, then the
    // mask: 16 bottom-up rows of 4 bytes, leftmost pixel in the highest bit.
    const std::size_t imageOffset = std::size_t{icon[18]} | (std::size_t{icon[19]} << 8) | (std::size_t{icon[20]} << 16) |
                                    (std::size_t{icon[21]} << 24);
    const std::size_t maskOffset = imageOffset + 40 + 16 * 48;
    // The mask's 64 bytes must end the file exactly; this also keeps the mask reads below within
    // the vector.
    ASSERT_EQ(icon.size(), maskOffset + 16 * 4);

    const PictureHandle preview = fixedPictures[PreviewPicture];
    std::int32_t transparentCount = 0;
    for (std::int32_t y = 0; y < 16; ++y) {
        for (std::int32_t x = 0; x < 16; ++x) {
            const std::uint8_t maskByte = icon[maskOffset + static_cast<std::size_t>(15 - y) * 4 + static_cast<std::size_t>(x / 8)];
            const bool masked = ((maskByte >> (7 - x % 8)) & 1) != 0;
            // Comparing the two truth values catches both errors: a masked pixel shown in its
            // colour and an opaque one shown as button face.
            EXPECT_EQ(readPixel(preview, x, y) == buttonFace, masked) << x << ", " << y;
            transparentCount += masked ? 1 : 0;
        }
    }
    // Both kinds of pixel occur, so the comparison means something.
    EXPECT_GT(transparentCount, 0);
    EXPECT_LT(transparentCount, 256);
}

TEST_F(PreviewTest, TransparencyOffShowsThePictureUnchanged)
{
    IconEntry& entry = currentEntry();
    entry.transparencyOn = 0;
    // Were the switch ignored, this tolerance would turn the whole preview into button face.
    entry.tolerance = 100;
    const PictureHandle scaled = showPictureOfSize(16);

    const PictureHandle preview = fixedPictures[PreviewPicture];
    // Pixels are compared one to one, which relies on a new window starting at 100 %.
    for (std::int32_t y = 0; y < 16; ++y) {
        for (std::int32_t x = 0; x < 16; ++x) {
            ASSERT_EQ(readPixel(preview, x, y), readPixel(scaled, x, y)) << x << ", " << y;
        }
    }
}

TEST_F(PreviewTest, PickButtonFollowsTransparency)
{
    // On comes first, so the second round shows that a refresh also disables the controls again.
    for (const std::int32_t on : {1, 0}) {
        currentEntry().transparencyOn = on;
        refreshPreview();
        EXPECT_EQ(isControlEnabled(PickButton), on == 1);
        EXPECT_EQ(isControlEnabled(PickButtonLabel), on == 1);
    }
}

} // namespace
