#pragma once

#include <cstdint>

// The fixed numbers of the controls and the commands, by which the rest of
// the program addresses the window (window.h) and the window keeps its
// widgets (window_parts.h).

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
