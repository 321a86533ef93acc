/*
 * Sets the fields of the current entry by hand, calls refreshEntryControls and checks what the
 * controls show. The call also works in the other direction: it raises a depth that is too low for
 * the picture's colours and ends the picking mode. Each case writes the fields it depends on
 * before the refresh, because the entry and the window are kept from one case to the next within a
 * test.
 */
#include "app/control_refresh.h"

#include "app/entry_table.h"
#include "app/preview.h"
#include "model/string_table.h"
#include "imaging/picture_store.h"
#include "window/window.h"
#include "test_pictures.h"
#include "window_probe.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr ColorRef Black = 0;
constexpr ColorRef White = makeColorRef(255, 255, 255);
constexpr ColorRef Red = makeColorRef(255, 0, 0);

// The order matters: the test finds the option that must be checked by its index here, from the
// lowest depth to the highest.
constexpr std::array<Control, 4> depthOptions{Depth1Option, Depth4Option, Depth8Option, Depth24Option};
// TransparentCheck is left out on purpose, as it must stay enabled when these are not.
constexpr std::array<Control, 9> transparencyControls{
    ColorSwatch, ColorLabel,         ToleranceSlider, ToleranceLabel,  ChooseColorLabel,
    PaletteButton, PaletteButtonLabel, PickButton,   PickButtonLabel,
};

// Takes the colours by value, so the caller's list stays as it is. The position may be at most the
// number of colours; 256 with 256 colours puts black at the very end.
std::vector<ColorRef> withBlackAt(std::vector<ColorRef> colors, std::size_t position)
{
    colors.insert(colors.begin() + static_cast<std::ptrdiff_t>(position), Black);
    return colors;
}

class ControlRefreshTest : public testing::Test {
protected:
    void SetUp() override { startTestWindow(); }
    void TearDown() override { endTestWindow(); }
};

TEST_F(ControlRefreshTest, DepthOptionsFollowTheColourCount)
{
    struct Case {
        const char* name;
        std::vector<ColorRef> colors; // empty: the entry has no picture
        std::int32_t depthBefore;
        std::array<bool, 4> enabled;
        std::int32_t depthAfter;
    };
    // A depth is open as long as the picture's colours, black included, fit into it: 2 for 1 bit,
    // 16 for 4 bits and 256 for 8 bits. So 255 colours and black make 256 and still fit 8 bits,
    // while 256 and black make 257 and need 24. Black is tried at both ends of the list because
    // its place must not change the count.
    const std::vector<Case> cases{
        {"no picture", {}, 1, {true, true, true, true}, 1},
        {"black and white", {Black, White}, 1, {true, true, true, true}, 1},
        {"black, white and red: black needs a slot of its own", {Black, White, Red}, 1, {false, true, true, true}, 4},
        {"white, red and black", {White, Red, Black}, 1, {false, true, true, true}, 4},
        {"three colours without black", distinctColors(3), 1, {false, true, true, true}, 4},
        {"17 colours from 1 bit", distinctColors(17), 1, {false, false, true, true}, 8},
        {"17 colours from 4 bits", distinctColors(17), 4, {false, false, true, true}, 8},
        {"257 colours", distinctColors(257), 8, {false, false, false, true}, 24},
        {"black after the 256th colour", withBlackAt(distinctColors(256), 256), 1, {false, false, false, true}, 24},
        {"black before the 256th colour", withBlackAt(distinctColors(256), 0), 1, {false, false, false, true}, 24},
        {"255 colours and black", withBlackAt(distinctColors(255), 0), 1, {false, false, true, true}, 8},
        {"a depth is never lowered", {Black, White}, 24, {true, true, true, true}, 24},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        IconEntry& entry = currentEntry();
        entry.size = 32;
        entry.depth = testCase.depthBefore;
        // The picture is made with the same 32 as the entry's size, so the two agree when the
        // controls are refreshed.
        entry.scaledImage = testCase.colors.empty() ? NoPicture : pictureOfColors(32, testCase.colors);

        refreshEntryControls();

        for (std::size_t option = 0; option < depthOptions.size(); ++option) {
            EXPECT_EQ(isControlEnabled(depthOptions[option]), testCase.enabled[option]) << "option " << option;
        }
        EXPECT_EQ(entry.depth, testCase.depthAfter);
        // Turns the depth into an index of depthOptions: 1, 4, 8 and 24 become 0, 1, 2 and 3.
        const std::size_t checked = testCase.depthAfter == 1 ? 0 : testCase.depthAfter == 4 ? 1 : testCase.depthAfter == 8 ? 2 : 3;
        EXPECT_TRUE(isControlChecked(depthOptions[checked]));
    }
}

TEST_F(ControlRefreshTest, TransparencyControlsFollowTheCheckBox)
{
    // On comes first, so that the second pass has to disable controls that were enabled a moment
    // ago.
    for (const std::int32_t on : {1, 0}) {
        SCOPED_TRACE(on);
        currentEntry().transparencyOn = on;
        refreshEntryControls();
        EXPECT_EQ(isControlChecked(TransparentCheck), on == 1);
        // The box must stay usable while transparency is off, or nobody could turn it on again.
        EXPECT_TRUE(isControlEnabled(TransparentCheck));
        for (const Control control : transparencyControls) {
            EXPECT_EQ(isControlEnabled(control), on == 1) << "control " << control;
        }
    }
}

TEST_F(ControlRefreshTest, ToleranceShownOnSliderAndLabel)
{
    for (const std::int32_t tolerance : {0, 15, 100}) {
        currentEntry().tolerance = tolerance;
        refreshEntryControls();
        EXPECT_EQ(sliderPosition(ToleranceSlider), tolerance);
        EXPECT_EQ(controlCaption(ToleranceLabel), std::to_string(tolerance) + "% Tolerance");
    }
}

TEST_F(ControlRefreshTest, ShowsSizeSwatchAndClearsPicking)
{
    IconEntry& entry = currentEntry();
    entry.size = 48;
    entry.transparentColor = static_cast<std::int32_t>(Red);
    // Set by hand, without a click on the pick button, to show that the refresh alone ends the
    // picking.
    pickingMode = true;

    refreshEntryControls();

    EXPECT_TRUE(isControlChecked(Size48Option));
    EXPECT_FALSE(isControlChecked(Size32Option));
    // Size 48 has three zoom steps, so the zoom list was rebuilt for the entry's size as well.
    EXPECT_EQ(listItemCount(ZoomCombo), 3);
    EXPECT_FALSE(pickingMode);
    const PictureHandle swatch = fixedPictures[SwatchPicture];
    // The two pixels are opposite corners of a 16 x 16 square, so a swatch filled only in part
    // would show.
    EXPECT_EQ(readPixel(swatch, 0, 0), Red);
    EXPECT_EQ(readPixel(swatch, 15, 15), Red);
}

} // namespace
