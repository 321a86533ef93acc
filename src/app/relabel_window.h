#pragma once

#include "model/string_table.h"
#include "window/window.h"

#include <array>
#include <cstdint>

// The text numbers of the window's fixed captions. Building the window and
// relabelling it both read them here, so a caption cannot differ between
// the start and a change of language.

// By menu position.
inline constexpr std::array<TextId, 4> menuTitleTexts{ImageMenuText, PreviewMenuText, LanguageMenuText, HelpMenuText};
// By command: the caption of menu item n and the tool tip of tool bar button n.
inline constexpr std::array<TextId, CommandCount> commandTexts{
    LoadImageText, CreateIconText, AddImageText, DeleteImageText, ZoomInText,
    ZoomOutText, QuitText, EnglishText, GermanText, AboutCommandText,
};
// By control. ToleranceLabel has none here: the control refresh writes it
// with the tolerance in front.
inline constexpr std::array<TextId, ControlCount> controlTexts{
    NoText, // EntryTabs
    SizeFrameText, // SizeFrame
    Size16Text, // Size16Option
    Size24Text, // Size24Option
    Size32Text, // Size32Option
    Size48Text, // Size48Option
    Size64Text, // Size64Option
    Size128Text, // Size128Option
    TransparencyFrameText, // TransparencyFrame
    TransparentCheckText, // TransparentCheck
    NoText, // ColorSwatch
    ColorLabelText, // ColorLabel
    NoText, // ToleranceSlider
    NoText, // ToleranceLabel
    ChooseColorText, // ChooseColorLabel
    NoText, // PaletteButton
    PaletteLabelText, // PaletteButtonLabel
    NoText, // PickButton
    PickLabelText, // PickButtonLabel
    DepthFrameText, // DepthFrame
    Depth1Text, // Depth1Option
    Depth4Text, // Depth4Option
    Depth8Text, // Depth8Option
    Depth24Text, // Depth24Option
    PreviewFrameText, // PreviewFrame
    NoText, // PreviewImage
    NoText, // ZoomCombo
};

// Sets every language-dependent text of the main window from the string
// table in the current language, then refreshes the controls. The entries and
// the selected tab stay as they were.
void relabelWindow();
