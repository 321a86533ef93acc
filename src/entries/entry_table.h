#pragma once

#include "entries/icon_entry.h"

#include <cstdint>
#include <string>

// The entry count and the current entry live in EntryTabs: the tab count is
// the number of entries and the selected tab is the current one.

// Appends an entry with the default values and its tab, leaving the selection
// where it was. The caller makes sure fewer than MaximumEntries exist.
void addEntry();
// Deletes the current entry and its tab, releasing its pictures; tab 0 is
// selected afterwards. The caller makes sure at least two entries exist.
void deleteEntry();

std::int32_t currentEntryIndex();
IconEntry& currentEntry();

// Text 14 followed by the tab number, counted from 1.
std::string entryTabLabel(std::int32_t tabNumber);
// Gives every tab the label of its position, in the current language.
void relabelEntryTabs();
