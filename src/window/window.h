#pragma once

#include "imaging/color_ref.h"
#include "imaging/picture_store.h"
#include "window/window_numbers.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

// The window as the rest of the program sees it: controls, commands and
// fixed pictures addressed by fixed numbers. Texts are Windows-1252 bytes;
// the Qt implementation converts them where they enter the toolkit.

// Fixed pictures belong to the window: the tool bar buttons, the swatch, the
// two picture buttons and the preview. Each slot holds a handle of the
// picture store (NoPicture when empty).
enum FixedPicture : std::int32_t {
    LoadImagePicture = 0,
    CreateIconPicture = 1,
    AddImagePicture = 2,
    DeleteImagePicture = 3,
    ZoomInPicture = 4,
    ZoomOutPicture = 5,
    SwatchPicture = 6,
    PalettePicture = 7,
    PickPicture = 8,
    PreviewPicture = 9,
};
inline constexpr std::int32_t FixedPictureCount = 10;
extern std::array<PictureHandle, FixedPictureCount> fixedPictures;

// The tool bar buttons are commands 0-5, and each shows the fixed picture of
// the same number.
constexpr FixedPicture toolButtonPicture(std::int32_t command)
{
    return static_cast<FixedPicture>(command);
}

struct ControlRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Controls.
void setControlText(std::int32_t control, const std::string& text);
void enableControl(std::int32_t control, bool enabled);
void setControlChecked(std::int32_t control, bool checked);
void placeControl(std::int32_t control, ControlRect rect);
ControlRect controlRect(std::int32_t control);
// The part of a control inside its border (and below a frame's caption), in
// client coordinates; empty when the control does not exist.
ControlRect controlInnerRect(std::int32_t control);
// Shows a picture store picture in a picture display or button; NoPicture clears it.
void showPicture(std::int32_t control, PictureHandle picture);
std::int32_t sliderPosition(std::int32_t control);
void setSliderPosition(std::int32_t control, std::int32_t position);

// List controls (ZoomCombo).
void clearListItems(std::int32_t control);
void appendListItem(std::int32_t control, const std::string& text);
std::int32_t listItemCount(std::int32_t control);
std::int32_t selectedListIndex(std::int32_t control); // -1 when none
void selectListIndex(std::int32_t control, std::int32_t index);

// EntryTabs. Appending never moves the selection, except that the first tab
// of an empty strip becomes selected; removing a tab always selects tab 0.
std::int32_t tabCount();
std::int32_t selectedTab();
void appendTab(const std::string& label);
void removeTab(std::int32_t index);
void setTabLabel(std::int32_t index, const std::string& label);
std::string tabLabel(std::int32_t index);

// Menus and tool bar.
void setMenuTitle(std::int32_t menuPosition, const std::string& text);
void setMenuItemText(std::int32_t command, const std::string& text);
void redrawMenuBar();
void setToolTip(std::int32_t button, const std::string& text);
// Enables or disables menu item n and tool bar button n together.
void enableCommand(std::int32_t command, bool enabled);
void setCommandChecked(std::int32_t command, bool checked);

// The colour the window draws inside frame `control` (the button face, as
// the style may tint it), read afresh on every call.
ColorRef frameInteriorColor(std::int32_t control);

// Events. The Qt adapter queues control events (by control number), command
// events (menu item n and tool bar button n give command n), the close
// event and a picture file dropped onto the window; while picking is active
// it also queues pointer events (moves, presses, the Escape key). Each event
// carries the pointer and key state of the moment it happened.
enum class EventKind { other, control, command, close, pointer, drop };

struct WindowEvent {
    EventKind kind = EventKind::other;
    std::int32_t number = -1; // control or command number
    // The client pixel under the pointer, in MainWindow client coordinates;
    // -1, -1 outside the client area. At any display scale it is the pixel
    // whose device pixels the pointer is on, the very ones pictures are drawn
    // on, so a picture pixel is picked where it is seen.
    std::int32_t pointerX = -1;
    std::int32_t pointerY = -1;
    bool leftButtonDown = false;
    bool rightButtonDown = false;
    bool escapeDown = false;
    // The dropped file's path in the file system's own bytes (drop events).
    std::string path;
};

// Blocks until the next event of any kind and returns it.
WindowEvent waitEvent();
// Takes the next queued event without waiting; false when the queue is empty.
bool takePendingEvent(WindowEvent& event);
// Whether pointer events are queued (only while picking).
void setPointerTracking(bool enabled);
// Whether MainWindow takes a file dropped onto it. Several files dropped at
// once give the first; anything but a local file is refused.
void acceptDroppedFiles(bool accept);
// Takes the system's crosshair as the cursor for picking.
void loadPickCursor();
// Shows the picking cursor (true) or the normal arrow over the window.
void showPickCursor(bool crosshair);

// Building the window, used by start-up and the end of the program. The
// tables of what goes where live with the start-up; these only make things.

// Opens MainWindow hidden and centred, with a fixed inner area of the given
// size; the menu bar takes its height out of it, and the client area, where
// controls are placed, is what lies below the menu bar. False when the
// window cannot be opened.
bool openMainWindow(const std::string& title, std::int32_t innerWidth, std::int32_t innerHeight);
// Sets the picture shown in the title bar from an icon file held in memory.
void setWindowIconFile(std::span<const std::uint8_t> iconFile);
void showMainWindow();
// Destroys the window with everything in it; pending events are dropped.
void closeMainWindow();

// MainMenu: menus and items are appended in order; an item goes into the
// menu added last and carries the number of its command.
bool createMenuBar();
void addMenu(const std::string& title);
void addMenuItem(std::int32_t command, const std::string& text);
void addMenuSeparator();

// MainToolBar along the top of the client area, with square button pictures
// of the given edge; the bar fits its height to them.
bool createToolBar(std::int32_t pictureSize);
void addToolButton(std::int32_t button, PictureHandle picture);
void addToolSeparator();

enum class ControlKind {
    tabStrip,
    frame,         // captioned group box drawn around other controls
    firstOption,   // option button that starts a new exclusive group
    option,        // option button of the group started last
    checkBox,
    pictureDisplay,
    sunkenPictureDisplay,
    text,
    centredText,
    slider,        // horizontal, without tick marks
    pictureButton,
    dropDownList,  // not editable; the height given is the dropped-down one
};

// Makes control `control` in the client area; the creation order is also the
// keyboard focus order. False when the window cannot take controls.
bool createControl(std::int32_t control, ControlKind kind, ControlRect rect, const std::string& text);
void setSliderRange(std::int32_t control, std::int32_t minimum, std::int32_t maximum);
// Makes a control a child of MainToolBar, its position now counting from the
// bar's top-left corner.
void moveControlIntoToolBar(std::int32_t control);
// Fits the height of EntryTabs to its tab row: the selected tab's bottom plus
// its top, leaving the same margin below the row as above it.
void fitEntryTabsHeight();

// Test seam: while set, openMainWindow fails as a system without a display
// would, so the start-up's failure path can be driven.
namespace window_testing {
void refuseToOpenWindow(bool refuse);
} // namespace window_testing
