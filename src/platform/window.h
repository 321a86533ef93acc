#pragma once

#include "platform/color_ref.h"
#include "platform/picture_store.h"

#include <array>
#include <cstdint>
#include <string>

// The window as the rest of the program sees it: controls, commands and
// fixed pictures addressed by fixed numbers. Texts are Windows-1252 bytes;
// the Qt implementation converts them where they enter the toolkit.

enum Control : std::int32_t {
    EntryTabs = 0,
    SizeFrame = 1,
    Size16Option = 2,
    Size24Option = 3,
    Size32Option = 4,
    Size48Option = 5,
    Size64Option = 6,
    Size128Option = 7,
    TransparencyFrame = 8,
    TransparentCheck = 9,
    ColorSwatch = 10,
    ColorLabel = 11,
    ToleranceSlider = 12,
    ToleranceLabel = 13,
    ChooseColorLabel = 14,
    PaletteButton = 15,
    PaletteButtonLabel = 16,
    PickButton = 17,
    PickButtonLabel = 18,
    DepthFrame = 19,
    Depth1Option = 20,
    Depth4Option = 21,
    Depth8Option = 22,
    Depth24Option = 23,
    PreviewFrame = 24,
    PreviewImage = 25,
    ZoomCombo = 26,
};
inline constexpr std::int32_t ControlCount = 27;

enum Command : std::int32_t {
    LoadImageCommand = 0,
    CreateIconCommand = 1,
    AddImageCommand = 2,
    DeleteImageCommand = 3,
    ZoomInCommand = 4,
    ZoomOutCommand = 5,
    QuitCommand = 6,
    EnglishCommand = 7,
    GermanCommand = 8,
    AboutCommand = 9,
};
inline constexpr std::int32_t CommandCount = 10;

// Fixed pictures 0-9 belong to the window: 0-5 tool bar buttons, 6 the
// swatch, 7 and 8 the picture buttons, 9 the preview. Each slot holds a
// handle of the picture store (NoPicture when empty).
inline constexpr std::int32_t SwatchPicture = 6;
inline constexpr std::int32_t PreviewPicture = 9;
extern std::array<PictureHandle, 10> fixedPictures;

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

// The system's button-face colour, read afresh on every call.
ColorRef buttonFaceColor();

// Events. The Qt adapter queues control events (by control number), command
// events (menu item n and tool bar button n give command n) and the close
// event; while picking is active it also queues pointer events (moves,
// presses, the Escape key). Each event carries the pointer and key state of
// the moment it happened.
enum class EventKind { other, control, command, close, pointer };

struct WindowEvent {
    EventKind kind = EventKind::other;
    std::int32_t number = -1; // control or command number
    // Pointer position in MainWindow client coordinates; -1, -1 outside it.
    std::int32_t pointerX = -1;
    std::int32_t pointerY = -1;
    bool leftButtonDown = false;
    bool rightButtonDown = false;
    bool escapeDown = false;
};

// Blocks until the next event of any kind and returns it.
WindowEvent waitEvent();
// Takes the next queued event without waiting; false when the queue is empty.
bool takePendingEvent(WindowEvent& event);
// Whether pointer events are queued (only while picking).
void setPointerTracking(bool enabled);
// Shows the crosshair (true) or the normal arrow over the window.
void showPickCursor(bool crosshair);
