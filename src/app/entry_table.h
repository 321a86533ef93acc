#pragma once

#include "model/icon_entry.h"

#include <cstdint>
#include <string>

// The entry count and the current entry live in EntryTabs: the tab count is
// the number of entries and the selected tab is the current one. Adding and
// deleting change the table and the tabs only; the caller refreshes the
// controls afterwards.

// Whether one more entry fits (fewer than MaximumEntries exist), and whether
// the current entry may go (it is not the only one).
bool canAddEntry();
bool canDeleteEntry();

// Appends an entry with the default values and its tab, leaving the selection
// where it was. Refused, changing nothing, when no entry can be added.
void addEntry();
// Deletes the current entry and its tab, releasing its pictures; tab 0 is
// selected afterwards. Refused, changing nothing, when it is the only entry.
void deleteEntry();

std::int32_t currentEntryIndex();
IconEntry& currentEntry();

// Text 14 followed by the tab number, counted from 1.
std::string entryTabLabel(std::int32_t tabNumber);
// Gives every tab the label of its position, in the current language.
void relabelEntryTabs();
