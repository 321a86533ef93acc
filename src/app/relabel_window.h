#pragma once

#include "platform/qt/window.h"

#include <array>
#include <cstdint>

// The text numbers of the window's fixed captions. Building the window and
// relabelling it both read them here, so a caption cannot differ between
// the start and a change of language.
// NoWindowText marks a control without a caption; its localizedText is "".
inline constexpr std::int32_t NoWindowText = -1;
// By menu position.
inline constexpr std::array<std::int32_t, 4> menuTitleTexts{0, 6, 9, 12};
// By command: the caption of menu item n and the tool tip of tool bar button n.
inline constexpr std::array<std::int32_t, CommandCount> commandTexts{1, 2, 3, 4, 8, 7, 5, 10, 11, 13};
// By control. ToleranceLabel has none here: the control refresh writes it
// with the tolerance in front.
inline constexpr std::array<std::int32_t, ControlCount> controlTexts{
    NoWindowText, 15, 16, 17, 18, 19, 20, 21, 22, 23, NoWindowText, 24, NoWindowText, NoWindowText,
    26, NoWindowText, 27, NoWindowText, 28, 29, 30, 31, 32, 33, 34, NoWindowText, NoWindowText,
};

// Sets every language-dependent text of the main window from the string
// table in the current language, then refreshes the controls. The entries and
// the selected tab stay as they were.
void relabelWindow();
