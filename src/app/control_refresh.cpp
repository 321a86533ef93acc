/*
 * Brings the window's controls in line with the current entry and translates option controls back
 * into sizes and depths. The two option tables serve both directions, so a click and the refresh
 * agree on what an option means. The refresh mostly copies from entry to controls, but showDepth
 * also writes to the entry when its depth is too low for the picture. The preview is rebuilt last,
 * from the values settled before it.
 */
#include "app/control_refresh.h"

#include "icofile/color_count.h"
#include "app/entry_table.h"
#include "app/preview.h"
#include "imaging/picture_pixels.h"
#include "model/string_table.h"
#include "window/window.h"

#include <array>
#include <string>

namespace {


struct SizeOption {
    std::int32_t size;
    Control option;
};
// A size added here also needs a case in zoomStepCountFor, which offers no zoom steps for a size
// it does not know.
constexpr std::array<SizeOption, 6> sizeOptions{{
    {16, Size16Option}, {24, Size24Option}, {32, Size32Option},
    {48, Size48Option}, {64, Size64Option}, {128, Size128Option},
}};

struct DepthOption {
    std::int32_t depth;
    Control option;
};
constexpr std::array<DepthOption, 4> depthOptions{{
    {1, Depth1Option}, {4, Depth4Option}, {8, Depth8Option}, {24, Depth24Option},
}};

// The controls that only mean something while a transparent colour is used.
constexpr std::array<Control, 9> transparencyControls{
    ColorSwatch,   ColorLabel,         ToleranceSlider, ToleranceLabel,  ChooseColorLabel,
    PaletteButton, PaletteButtonLabel, PickButton,      PickButtonLabel,
};

// A size missing from the table changes neither the options nor the zoom list.
void showSize(std::int32_t size)
{
    for (const SizeOption& option : sizeOptions) {
        if (option.size == size) {
            setControlChecked(option.option, true);
            fillZoomList(size);
        }
    }
}

// A depth option is offered when it holds at least the colours the picture
// needs; without a picture (required 0) every depth is offered.
void showDepth(IconEntry& entry)
{
    const std::int32_t required = requiredDepthOf(picturePixels(entry.scaledImage, entry.size));
    for (const DepthOption& option : depthOptions) {
        enableControl(option.option, option.depth >= required);
    }
    // Raised before the check mark is set, so that the mark lands on an enabled option. With 8
    // required and 4 stored, options 1 and 4 are disabled and the entry moves up from 4.
    entry.depth = raisedDepth(entry.depth, required);
    for (const DepthOption& option : depthOptions) {
        if (option.depth == entry.depth) {
            setControlChecked(option.option, true);
        }
    }
}

// Colour and tolerance are written even while transparency is off, so the disabled controls don't
// keep showing the values of the entry selected before.
void showTransparency(const IconEntry& entry)
{
    const bool on = entry.transparencyOn != 0;
    setControlChecked(TransparentCheck, on);
    for (const Control control : transparencyControls) {
        enableControl(control, on);
    }
    // paintColorSwatch repaints one fixed picture and returns its handle, so there is no new
    // picture to free.
    showPicture(ColorSwatch, paintColorSwatch(static_cast<ColorRef>(entry.transparentColor)));
    setSliderPosition(ToleranceSlider, entry.tolerance);
    setControlText(ToleranceLabel, toleranceLabelText(entry.tolerance));
}

} // namespace

std::int32_t sizeOfOption(std::int32_t control)
{
    for (const SizeOption& option : sizeOptions) {
        if (option.option == control)
            return option.size;
    }
    return 0;
}

std::int32_t depthOfOption(std::int32_t control)
{
    for (const DepthOption& option : depthOptions) {
        if (option.option == control)
            return option.depth;
    }
    return 0;
}

// Shared by the full refresh and the slider's quick path, so both write the label alike.
std::string toleranceLabelText(std::int32_t tolerance)
{
    return std::to_string(tolerance) + localizedText(ToleranceSuffixText);
}

void refreshEntryControls()
{
    IconEntry& entry = currentEntry();
    // Refills the zoom list, so it must precede refreshPreview, which reads the selected step.
    // Going from size 32 at 800 % to 64 leaves three steps and selects 400 %, an edge of 64 * 4 =
    // 256.
    showSize(entry.size);
    showDepth(entry);
    pickingMode = false;
    showTransparency(entry);
    refreshPreview();
}
