#include "app/picking.h"

#include "app/control_refresh.h"
#include "app/entry_table.h"
#include "app/preview.h"

namespace {

// A pick that cannot read the scaled picture repeats the colour of the
// previous pick (black before the first one) instead of inventing one.
ColorRef previousPick = 0;

bool pointerOverPreview(const WindowEvent& event)
{
    const ControlRect preview = controlRect(PreviewImage);
    const std::int32_t right = preview.x + preview.width - 1;
    const std::int32_t bottom = preview.y + preview.height - 1;
    return event.pointerX >= preview.x && event.pointerX <= right && event.pointerY >= preview.y &&
           event.pointerY <= bottom && isValidPicture(fixedPictures[PreviewPicture]);
}

void takeColorAt(std::int32_t screenX, std::int32_t screenY)
{
    const std::int32_t factor = zoomFactorOf(selectedListIndex(ZoomCombo));
    if (factor <= 0)
        return;
    const ControlRect preview = controlRect(PreviewImage);
    IconEntry& entry = currentEntry();
    // The preview is the scaled picture enlarged by whole blocks, and the
    // pointer is the client pixel the window draws under it, so the division
    // finds the pixel the pointer is seen on; it is read from the scaled
    // picture so a colour the preview paints as background keeps its real
    // value.
    if (isValidPicture(entry.scaledImage))
        previousPick = readPixel(entry.scaledImage, (screenX - preview.x) / factor, (screenY - preview.y) / factor);
    entry.transparentColor = static_cast<std::int32_t>(previousPick);
    refreshEntryControls();
}

} // namespace

void pollPicking(const WindowEvent& event)
{
    enableControl(PickButton, false);
    // Only a button that is down at the moment of this event counts; the
    // event carries that state, so no earlier press can leak in.
    if (pointerOverPreview(event) && event.leftButtonDown)
        takeColorAt(event.pointerX, event.pointerY);
    if (event.rightButtonDown || event.escapeDown)
        refreshEntryControls();
}

void updatePickingPointer(const WindowEvent& event)
{
    const bool picking = pickingMode;
    setPointerTracking(picking);
    showPickCursor(picking && pointerOverPreview(event));
}
