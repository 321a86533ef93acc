#include "app/startup.h"

#include "app/settings_file.h"
#include "entries/control_refresh.h"
#include "entries/entry_table.h"
#include "entries/preview.h"
#include "l10n/string_table.h"
#include "platform/os.h"
#include "platform/pictures/picture_files.h"
#include "platform/requesters.h"
#include "platform/window.h"
#include "resources/embedded_icons.h"

#include <array>

namespace {

constexpr std::int32_t ClientWidth = 490;
constexpr std::int32_t ClientHeight = 480;
constexpr std::int32_t ToolBarPictureSize = 24;
constexpr std::int32_t NoText = -1;
constexpr std::int32_t Separator = -1;

struct MenuLine {
    std::int32_t menuTitleText; // starts a new menu when not NoText
    std::int32_t command;       // Separator for a dividing line
    std::int32_t itemText;
};

constexpr std::array<MenuLine, 12> menuLines = {{
    {0, LoadImageCommand, 1},
    {NoText, CreateIconCommand, 2},
    {NoText, Separator, NoText},
    {NoText, AddImageCommand, 3},
    {NoText, DeleteImageCommand, 4},
    {NoText, Separator, NoText},
    {NoText, QuitCommand, 5},
    {6, ZoomInCommand, 8},
    {NoText, ZoomOutCommand, 7},
    {9, EnglishCommand, 10},
    {NoText, GermanCommand, 11},
    {12, AboutCommand, 13},
}};

struct ToolBarSlot {
    std::int32_t button; // Separator for a gap
    std::int32_t toolTipText;
};

constexpr std::array<ToolBarSlot, 8> toolBarSlots = {{
    {LoadImageCommand, 1},
    {CreateIconCommand, 2},
    {Separator, NoText},
    {AddImageCommand, 3},
    {DeleteImageCommand, 4},
    {Separator, NoText},
    {ZoomInCommand, 8},
    {ZoomOutCommand, 7},
}};

struct ControlLine {
    Control control;
    ControlKind kind;
    ControlRect rect;
    std::int32_t text;
};

// In creation order, which is also the keyboard focus order: the palette and
// pick buttons come before their captions.
constexpr std::array<ControlLine, ControlCount> controlLines = {{
    {EntryTabs, ControlKind::tabStrip, {0, 45, 490, 40}, NoText},
    {SizeFrame, ControlKind::frame, {10, 80, 180, 105}, 15},
    {Size16Option, ControlKind::firstOption, {25, 105, 60, 15}, 16},
    {Size24Option, ControlKind::option, {25, 130, 60, 15}, 17},
    {Size32Option, ControlKind::option, {25, 155, 60, 15}, 18},
    {Size48Option, ControlKind::option, {110, 105, 60, 15}, 19},
    {Size64Option, ControlKind::option, {110, 130, 60, 15}, 20},
    {Size128Option, ControlKind::option, {110, 155, 70, 15}, 21},
    {TransparencyFrame, ControlKind::frame, {10, 195, 180, 255}, 22},
    {TransparentCheck, ControlKind::checkBox, {25, 220, 120, 15}, 23},
    {ColorSwatch, ControlKind::sunkenPictureDisplay, {25, 261, 20, 20}, NoText},
    {ColorLabel, ControlKind::text, {50, 265, 100, 15}, 24},
    {ToleranceSlider, ControlKind::slider, {20, 296, 160, 25}, NoText},
    {ToleranceLabel, ControlKind::text, {25, 326, 100, 15}, NoText},
    {ChooseColorLabel, ControlKind::centredText, {25, 356, 150, 15}, 26},
    {PaletteButton, ControlKind::pictureButton, {48, 381, 28, 28}, NoText},
    {PickButton, ControlKind::pictureButton, {124, 381, 28, 28}, NoText},
    {PaletteButtonLabel, ControlKind::centredText, {34, 417, 56, 15}, 27},
    {PickButtonLabel, ControlKind::centredText, {110, 417, 56, 15}, 28},
    {DepthFrame, ControlKind::frame, {200, 80, 280, 80}, 29},
    {Depth1Option, ControlKind::firstOption, {215, 105, 120, 15}, 30},
    {Depth4Option, ControlKind::option, {215, 130, 120, 15}, 31},
    {Depth8Option, ControlKind::option, {350, 105, 120, 15}, 32},
    {Depth24Option, ControlKind::option, {350, 130, 120, 15}, 33},
    {PreviewFrame, ControlKind::frame, {200, 170, 280, 280}, 34},
    {PreviewImage, ControlKind::pictureDisplay, {215, 195, 0, 0}, NoText},
    {ZoomCombo, ControlKind::dropDownList, {218, 5, 80, 100}, NoText},
}};

std::string textOrEmpty(std::int32_t id)
{
    return id == NoText ? std::string() : localizedText(id);
}

void makeFixedPictures()
{
    for (const std::int32_t picture : {0, 1, 2, 3, 4, 5, 7, 8})
        fixedPictures[static_cast<std::size_t>(picture)] = readIconPicture(embeddedIconFile(picture));
    fixedPictures[SwatchPicture] = createPicture(SwatchEdge, SwatchEdge, makeColorRef(0, 0, 0));
}

void buildMainMenu()
{
    if (!createMenuBar())
        return;
    for (const MenuLine& line : menuLines) {
        if (line.menuTitleText != NoText)
            addMenu(localizedText(line.menuTitleText));
        if (line.command == Separator)
            addMenuSeparator();
        else
            addMenuItem(line.command, localizedText(line.itemText));
    }
}

void buildToolBar()
{
    if (!createToolBar(ToolBarPictureSize))
        return;
    for (const ToolBarSlot& slot : toolBarSlots) {
        if (slot.button == Separator) {
            addToolSeparator();
            continue;
        }
        addToolButton(slot.button, fixedPictures[static_cast<std::size_t>(slot.button)]);
        setToolTip(slot.button, localizedText(slot.toolTipText));
    }
}

// What some controls show or hold from the moment they exist.
void finishControl(Control control)
{
    switch (control) {
    case ColorSwatch:
        showPicture(ColorSwatch, paintColorSwatch(makeColorRef(0, 0, 0)));
        break;
    case ToleranceSlider:
        setSliderRange(ToleranceSlider, 0, 100);
        setSliderPosition(ToleranceSlider, 0);
        break;
    case PaletteButton:
        showPicture(PaletteButton, fixedPictures[7]);
        break;
    case PickButton:
        showPicture(PickButton, fixedPictures[8]);
        break;
    default:
        break;
    }
}

void createControls()
{
    for (const ControlLine& line : controlLines) {
        if (!createControl(line.control, line.kind, line.rect, textOrEmpty(line.text)))
            return;
        finishControl(line.control);
    }
    moveControlIntoToolBar(ZoomCombo);
}

} // namespace

void prepareProgram()
{
    registerPictureDecoders();
    makeFixedPictures();
    loadPickCursor();
    pickingMode = 0;
    currentLanguage = 0;
    programDirectory = executableDirectory();
    entries.fill(IconEntry{0, 0, 0, 0, 0, 0, 0});
}

bool openAndShowWindow()
{
    if (!openMainWindow("Pixmint", ClientWidth, ClientHeight)) {
        // The settings are not read yet, so this box is always in English.
        showMessageBox(localizedText(47), localizedText(48), MessageIcon::error, MessageButtons::ok);
        return false;
    }
    setWindowIconFile(applicationIconFile());
    readSettings();
    buildMainMenu();
    buildToolBar();
    createControls();
    addEntry();
    fitEntryTabsHeight();
    refreshEntryControls();
    showMainWindow();
    return true;
}

void endProgram(bool windowWasOpened)
{
    if (windowWasOpened) {
        closeMainWindow();
        writeSettings();
    }
    fixedPictures.fill(NoPicture);
    freeAllPictures();
}
