#pragma once

#include <cstdint>
#include <string>

// The real main window for the entry and relabelling tests, and readings of
// widget state that the program itself never needs. Texts come back as
// Windows-1252 bytes, the form the program writes them in.

// Builds the window the way the program starts (one entry, controls shown)
// and takes it down again.
void startTestWindow();
void endTestWindow();

// Selects a tab as the user does, by clicking it.
void clickEntryTab(std::int32_t index);

bool isControlEnabled(std::int32_t control);
bool isControlChecked(std::int32_t control);
std::string controlCaption(std::int32_t control);
// How many pixels of its caption a control cannot show: the caption's width
// in the control's font less the width of the control's text area; 0 or less
// when the whole caption shows.
std::int32_t captionOverflow(std::int32_t control);
std::string listItemText(std::int32_t control, std::int32_t index);
bool previewShowsPicture();
// Whether frame `control`, drawn on its own, shows nothing but its plain
// inside colour under `rect` (client coordinates): no border, no caption.
bool frameIsPlainUnder(std::int32_t control, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

std::string menuTitleText(std::int32_t menuPosition);
std::string menuItemText(std::int32_t command);
std::string toolTipText(std::int32_t button);
