/*
 * Turns the user's clicks and menu choices into changes of the current entry. handleControlAction
 * tries the size and depth options before the remaining controls, and runCommand covers the
 * commands. The usual path is to store the new value first and then call refreshEntryControls, or
 * refreshPreview where the preview alone is affected, so the window follows the entry. Both
 * refreshes clear pickingMode, which is why startPicking sets it without refreshing afterwards.
 */
#include "app/commands.h"

#include "app/create_icon.h"
#include "app/control_refresh.h"
#include "app/entry_table.h"
#include "app/picture_loading.h"
#include "model/picture_scaling.h"
#include "app/preview.h"
#include "app/zoom_step.h"
#include "app/relabel_window.h"
#include "model/string_table.h"
#include "window/requesters.h"
#include "window/window.h"

namespace {

// The size is stored before the scaled picture is remade, and the refresh comes last because it
// takes the needed depth and the preview from that scaled picture.
void chooseSize(std::int32_t size)
{
    IconEntry& entry = currentEntry();
    entry.size = size;
    makeScaledPicture(entry);
    refreshEntryControls();
}

// The refresh may raise the depth again: choosing 4 for a picture that needs 8 does not leave the
// entry at 4.
void chooseDepth(std::int32_t depth)
{
    currentEntry().depth = depth;
    refreshEntryControls();
}

// The field is flipped rather than read from the box, so a click always
// changes what the refresh shows, whatever state the box was left in.
void flipTransparency()
{
    toggleTransparency(currentEntry());
    refreshEntryControls();
}

// Runs on every slider movement, so only the cheap preview refresh follows.
void takeTolerance()
{
    IconEntry& entry = currentEntry();
    entry.tolerance = sliderPosition(ToleranceSlider);
    setControlText(ToleranceLabel, toleranceLabelText(entry.tolerance));
    refreshPreview();
}

// An answer of -1 leaves the stored colour alone; it is ruled out before the 64-bit answer is
// narrowed to the entry's 32 bits.
void chooseTransparentColor()
{
    IconEntry& entry = currentEntry();
    const std::int64_t chosen = chooseColor(static_cast<ColorRef>(entry.transparentColor));
    if (chosen != -1)
        entry.transparentColor = static_cast<std::int32_t>(chosen);
    refreshEntryControls();
}

// Without a scaled picture there is no pixel to read, so the click does nothing. Otherwise the
// flag works from the afterEvent of this same click, where pollPicking disables PickButton and
// pointer tracking starts.
void startPicking()
{
    if (isValidPicture(currentEntry().scaledImage))
        pickingMode = true;
}

// The language has to be set before relabelWindow, which fetches its texts through localizedText
// without naming a language.
void switchLanguage(std::int32_t language)
{
    currentLanguage = language;
    setRequesterLanguage(language);
    relabelWindow();
    refreshEntryControls();
}

void showAbout()
{
    showMessageBox(localizedText(AboutTitleText), localizedText(AboutBodyText), MessageIcon::information, MessageButtons::ok);
    refreshEntryControls();
}

} // namespace

void handleControlAction(std::int32_t control)
{
    // The lookup answers 0 for a control that is no size option, so it serves as test and value in
    // one: Size48Option gives 48 and ends here, while PickButton falls through both lookups to the
    // switch.
    if (const std::int32_t size = sizeOfOption(control); size != 0) {
        chooseSize(size);
        return;
    }
    if (const std::int32_t depth = depthOfOption(control); depth != 0) {
        chooseDepth(depth);
        return;
    }
    switch (control) {
    case TransparentCheck:
        flipTransparency();
        break;
    case ToleranceSlider:
        takeTolerance();
        break;
    case PaletteButton:
        chooseTransparentColor();
        break;
    case PickButton:
        startPicking();
        break;
    case EntryTabs:
        refreshEntryControls();
        break;
    case ZoomCombo:
        refreshPreview();
        break;
    default:
        break;
    }
}

bool runCommand(std::int32_t command)
{
    switch (command) {
    case LoadImageCommand:
        takeLoadedPicture(requestSourcePicture());
        break;
    case CreateIconCommand:
        createIcon();
        break;
    case AddImageCommand:
        addEntry();
        refreshEntryControls();
        break;
    case DeleteImageCommand:
        deleteEntry();
        refreshEntryControls();
        break;
    case ZoomInCommand:
        stepZoom(+1);
        break;
    case ZoomOutCommand:
        stepZoom(-1);
        break;
    // Nothing is closed here: handleEvent passes the true on, and runEventLoop stops after one
    // last afterEvent.
    case QuitCommand:
        return true;
    case EnglishCommand:
        switchLanguage(0);
        break;
    case GermanCommand:
        switchLanguage(1);
        break;
    case AboutCommand:
        showAbout();
        break;
    default:
        break;
    }
    return false;
}

bool canTakeDroppedPicture()
{
    // Taking a picture ends in refreshEntryControls, which would break off a pick in progress.
    return !pickingMode;
}

// Does not check canTakeDroppedPicture itself; handleEvent asks it before calling.
void takeDroppedPicture(const std::string& path)
{
    takeLoadedPicture(loadWindowPicture(path));
}
