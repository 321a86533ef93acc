#include "app/preview.h"

#include "imaging/color_match.h"
#include "app/entry_table.h"
#include "window/window.h"

#include <algorithm>
#include <array>

bool pickingMode = false;

namespace {

struct ZoomStep {
    const char* text;
    std::int32_t factor;
};
constexpr std::array<ZoomStep, 5> zoomSteps{{
    {"100 %", 1}, {"200 %", 2}, {"400 %", 4}, {"600 %", 6}, {"800 %", 8},
}};

// How many zoom steps a size offers: the enlarged edge stays at most 256.
std::int32_t zoomStepCountFor(std::int32_t size)
{
    switch (size) {
    case 16:
    case 24:
    case 32:
        return 5;
    case 48:
    case 64:
        return 3;
    case 128:
        return 2;
    default:
        return 0;
    }
}

// The preview is centred here, inside PreviewFrame; an empty preview sits,
// with no size, just inside the frame's top-left corner.
constexpr std::int32_t PreviewCentreX = 340;
constexpr std::int32_t PreviewCentreY = 313;
constexpr ControlRect EmptyPreviewRect{210, 180, 0, 0};

// Where a preview of `edge` pixels starts along one axis: centred on
// `centre`, unless that would cover the frame's border (a 256-pixel preview
// reaches the line under the caption). Then it keeps to the far end of the
// frame's inner span, away from the caption, whose line some styles draw
// inside that span.
std::int32_t previewStart(std::int32_t centre, std::int32_t edge, std::int32_t innerStart, std::int32_t innerLength)
{
    const std::int32_t centred = centre - edge / 2;
    const bool inside = centred >= innerStart && centred + edge <= innerStart + innerLength;
    if (inside || innerLength < edge) // a frame too small (or missing) cannot help
        return centred;
    return innerStart + innerLength - edge;
}

void paintTransparentPixels(PictureHandle preview, const IconEntry& entry, ColorRef background)
{
    const auto key = static_cast<ColorRef>(entry.transparentColor);
    for (std::int32_t y = 0; y < entry.size; ++y) {
        for (std::int32_t x = 0; x < entry.size; ++x) {
            if (matchesTransparentColor(readPixel(preview, x, y), key, entry.tolerance)) {
                setPixel(preview, x, y, background);
            }
        }
    }
}

} // namespace

std::int32_t zoomFactorOf(std::int32_t index)
{
    if (index < 0 || index >= static_cast<std::int32_t>(zoomSteps.size())) {
        return 0;
    }
    return zoomSteps[static_cast<std::size_t>(index)].factor;
}

void refreshPreview()
{
    pickingMode = false;
    const IconEntry& entry = currentEntry();
    const bool transparent = entry.transparencyOn != 0;
    enableControl(PickButton, transparent);
    enableControl(PickButtonLabel, transparent);
    const std::int32_t factor = zoomFactorOf(selectedListIndex(ZoomCombo));

    if (!isValidPicture(entry.scaledImage)) {
        placeControl(PreviewImage, EmptyPreviewRect);
        showPicture(PreviewImage, NoPicture);
        return;
    }

    PictureHandle& preview = fixedPictures[PreviewPicture];
    freePicture(preview);
    // Read every time: the user may change the system colours while we run.
    const ColorRef background = frameInteriorColor(PreviewFrame);
    // The entry's pictures hold colours only (loadWindowPicture drops any
    // alpha), so the preview shows them as stored, exactly as the icon has them.
    preview = copyPicture(entry.scaledImage);
    if (transparent && isValidPicture(preview)) {
        paintTransparentPixels(preview, entry, background);
    }

    const std::int32_t edge = entry.size * factor;
    resizePicture(preview, edge, edge, ResizeMode::raw);
    const ControlRect inner = controlInnerRect(PreviewFrame);
    placeControl(PreviewImage, {previewStart(PreviewCentreX, edge, inner.x, inner.width),
                                previewStart(PreviewCentreY, edge, inner.y, inner.height), edge, edge});
    showPicture(PreviewImage, preview);
}

void fillZoomList(std::int32_t size)
{
    const std::int32_t remembered = std::max(selectedListIndex(ZoomCombo), 0);
    clearListItems(ZoomCombo);
    const std::int32_t offered = zoomStepCountFor(size);
    for (std::int32_t index = 0; index < offered; ++index) {
        appendListItem(ZoomCombo, zoomSteps[static_cast<std::size_t>(index)].text);
    }
    if (offered > 0) {
        selectListIndex(ZoomCombo, std::min(remembered, offered - 1));
    }
}

PictureHandle paintColorSwatch(ColorRef color)
{
    const PictureHandle swatch = fixedPictures[SwatchPicture];
    fillRect(swatch, 0, 0, SwatchEdge, SwatchEdge, color);
    return swatch;
}
