/*
 * Builds the main window from constant tables and carries the program through its start and its
 * end. prepareProgram fills the pictures and globals that the later steps read, openAndShowWindow
 * turns the tables into menus, tool bar and controls, and endProgram closes the window, stores the
 * settings and releases the pictures. The order matters: the fixed pictures must exist before the
 * tool bar and the picture buttons take them, and the settings must be read before a caption is
 * looked up, since captions follow currentLanguage.
 */
#include "app/startup.h"

#include "app/command_availability.h"
#include "model/settings_file.h"
#include "app/control_refresh.h"
#include "app/entry_table.h"
#include "app/preview.h"
#include "app/relabel_window.h"
#include "model/string_table.h"
#include "platform/os.h"
#include "formats/picture_files.h"
#include "window/requesters.h"
#include "window/window.h"
#include "resources/embedded_icons.h"

#include <array>
#include <utility>

namespace {

// The menu bar lies inside this area, the controls below the menu bar.
constexpr std::int32_t InnerWidth = 490;
constexpr std::int32_t InnerHeight = 480;
constexpr std::int32_t ToolBarPictureSize = 24;
constexpr std::int32_t Separator = -1;

// Captions and tool tips come from the window texts of relabel_window.h.
struct MenuLine {
    // Moves buildMainMenu on to the next title of menuTitleTexts, so menuLines may hold no more
    // true lines than that array has titles, which is four.
    bool startsMenu;      // the first line of the next menu
    std::int32_t command; // Separator for a dividing line
};

constexpr std::array<MenuLine, 12> menuLines = {{
    {true, LoadImageCommand},
    {false, CreateIconCommand},
    {false, Separator},
    {false, AddImageCommand},
    {false, DeleteImageCommand},
    {false, Separator},
    {false, QuitCommand},
    {true, ZoomInCommand},
    {false, ZoomOutCommand},
    {true, EnglishCommand},
    {false, GermanCommand},
    {true, AboutCommand},
}};

// Separator for a gap.
constexpr std::array<std::int32_t, 8> toolBarButtons = {
    LoadImageCommand, CreateIconCommand, Separator, AddImageCommand,
    DeleteImageCommand, Separator, ZoomInCommand, ZoomOutCommand,
};

// The drawing behind each button picture.
constexpr std::array<std::pair<FixedPicture, EmbeddedIcon>, 8> buttonIcons = {{
    {LoadImagePicture, EmbeddedIcon::loadImage},
    {CreateIconPicture, EmbeddedIcon::createIcon},
    {AddImagePicture, EmbeddedIcon::addImage},
    {DeleteImagePicture, EmbeddedIcon::deleteImage},
    {ZoomInPicture, EmbeddedIcon::zoomIn},
    {ZoomOutPicture, EmbeddedIcon::zoomOut},
    {PalettePicture, EmbeddedIcon::palette},
    {PickPicture, EmbeddedIcon::pick},
}};

struct ControlLine {
    Control control{};
    ControlKind kind{};
    ControlRect rect;
};

// In creation order, which is also the keyboard focus order: the palette and
// pick buttons come before their captions.
constexpr std::array<ControlLine, ControlCount> controlLines = {{
    {EntryTabs, ControlKind::tabStrip, {0, 45, 490, 40}},
    {SizeFrame, ControlKind::frame, {10, 80, 180, 105}},
    {Size16Option, ControlKind::firstOption, {25, 105, 60, 15}},
    {Size24Option, ControlKind::option, {25, 130, 60, 15}},
    {Size32Option, ControlKind::option, {25, 155, 60, 15}},
    {Size48Option, ControlKind::option, {110, 105, 60, 15}},
    {Size64Option, ControlKind::option, {110, 130, 60, 15}},
    {Size128Option, ControlKind::option, {110, 155, 70, 15}},
    {TransparencyFrame, ControlKind::frame, {10, 195, 180, 255}},
    {TransparentCheck, ControlKind::checkBox, {25, 220, 120, 15}},
    {ColorSwatch, ControlKind::sunkenPictureDisplay, {25, 261, 20, 20}},
    {ColorLabel, ControlKind::text, {50, 265, 100, 15}},
    {ToleranceSlider, ControlKind::slider, {20, 296, 160, 25}},
    {ToleranceLabel, ControlKind::text, {25, 326, 100, 15}},
    {ChooseColorLabel, ControlKind::centredText, {25, 356, 150, 15}},
    {PaletteButton, ControlKind::pictureButton, {48, 381, 28, 28}},
    {PickButton, ControlKind::pictureButton, {124, 381, 28, 28}},
    {PaletteButtonLabel, ControlKind::centredText, {34, 417, 56, 15}},
    {PickButtonLabel, ControlKind::centredText, {110, 417, 56, 15}},
    {DepthFrame, ControlKind::frame, {200, 80, 280, 80}},
    {Depth1Option, ControlKind::firstOption, {215, 105, 120, 15}},
    {Depth4Option, ControlKind::option, {215, 130, 120, 15}},
    {Depth8Option, ControlKind::option, {350, 105, 120, 15}},
    {Depth24Option, ControlKind::option, {350, 130, 120, 15}},
    {PreviewFrame, ControlKind::frame, {200, 170, 280, 280}},
    {PreviewImage, ControlKind::pictureDisplay, {215, 195, 0, 0}},
    {ZoomCombo, ControlKind::dropDownList, {218, 5, 80, 100}},
}};

// The command number is the index into commandTexts. Callers must sort out Separator first: -1
// cast to std::size_t would index far past the array.
std::string commandText(std::int32_t command)
{
    return localizedText(commandTexts[static_cast<std::size_t>(command)]);
}

void makeFixedPictures()
{
    for (const auto& [picture, icon] : buttonIcons)
        fixedPictures[static_cast<std::size_t>(picture)] = readIconPicture(embeddedIconFile(icon));
    // The swatch has no icon behind it, so it gets a picture of its own, in the same black that
    // finishControl paints first.
    fixedPictures[SwatchPicture] = createPicture(SwatchEdge, SwatchEdge, makeColorRef(0, 0, 0));
}

void buildMainMenu()
{
    // A failure is not reported to openAndShowWindow, which goes on and shows the window without
    // menus.
    if (!createMenuBar())
        return;
    std::size_t menu = 0;
    for (const MenuLine& line : menuLines) {
        // The title has to be added before the line's own item, because that item already belongs
        // to the new menu.
        if (line.startsMenu)
            addMenu(localizedText(menuTitleTexts[menu++]));
        if (line.command == Separator)
            addMenuSeparator();
        else
            addMenuItem(line.command, commandText(line.command));
    }
}

void buildToolBar()
{
    if (!createToolBar(ToolBarPictureSize))
        return;
    for (const std::int32_t button : toolBarButtons) {
        // Tested first because a gap has neither a picture nor a text to look up.
        if (button == Separator) {
            addToolSeparator();
            continue;
        }
        addToolButton(button, fixedPictures[static_cast<std::size_t>(toolButtonPicture(button))]);
        setToolTip(button, commandText(button));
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
        // The same range that the command line accepts for --tolerance.
        setSliderRange(ToleranceSlider, 0, 100);
        setSliderPosition(ToleranceSlider, 0);
        break;
    case PaletteButton:
        showPicture(PaletteButton, fixedPictures[PalettePicture]);
        break;
    case PickButton:
        showPicture(PickButton, fixedPictures[PickPicture]);
        break;
    default:
        break;
    }
}

void createControls()
{
    for (const ControlLine& line : controlLines) {
        // The caption is looked up by the control's number and not by its place in controlLines,
        // so rows can change places for the focus order without mixing up captions. The first
        // control that fails ends the loop, and the later ones are then not made.
        if (!createControl(line.control, line.kind, line.rect,
                           localizedText(controlTexts[static_cast<std::size_t>(line.control)])))
            return;
        finishControl(line.control);
    }
    // Reached only when every control was made, so ZoomCombo exists by now.
    moveControlIntoToolBar(ZoomCombo);
}

} // namespace

void prepareProgram()
{
    registerPictureDecoders();
    keepRequesterMemoryInTheRun();
    makeFixedPictures();
    loadPickCursor();
    pickingMode = false;
    // The error box of openAndShowWindow relies on this value, as it can appear before
    // readSettings has run.
    currentLanguage = 0;
    programDirectory = executableDirectory();
    entries.fill(IconEntry{0, 0, 0, 0, 0, 0, 0});
}

bool openAndShowWindow()
{
    if (!openMainWindow("Pixmint", InnerWidth, InnerHeight)) {
        // The settings are not read yet, so this box is always in English.
        showMessageBox(localizedText(WindowFailedTitleText), localizedText(WindowFailedText), MessageIcon::error, MessageButtons::ok);
        return false;
    }
    setWindowIconFile(embeddedIconFile(EmbeddedIcon::application));
    // Has to come before the menus, tool bar and controls: they look up their texts while being
    // built and would otherwise keep those of language 0.
    readSettings();
    setRequesterLanguage(currentLanguage);
    buildMainMenu();
    buildToolBar();
    createControls();
    // The entry steps follow createControls because the tabs and the entry's controls have to
    // exist for them.
    addEntry();
    fitEntryTabsHeight();
    refreshEntryControls();
    // The command-line argument may show a message box before the loop's
    // first pass, and that box must not sit over stale commands.
    updateCommandStates();
    showMainWindow();
    return true;
}

void endProgram(bool windowWasOpened)
{
    // Expects the result of openAndShowWindow. After a failed opening the settings were never
    // read, so writing them would replace the stored language with the starting one.
    if (windowWasOpened) {
        closeMainWindow();
        writeSettings();
    }
    // Cleared before the release, so that no slot still names a picture that is gone.
    fixedPictures.fill(NoPicture);
    freeAllPictures();
}
