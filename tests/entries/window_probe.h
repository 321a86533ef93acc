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
std::string listItemText(std::int32_t control, std::int32_t index);
bool previewShowsPicture();

std::string menuTitleText(std::int32_t menuPosition);
std::string menuItemText(std::int32_t command);
std::string toolTipText(std::int32_t button);
