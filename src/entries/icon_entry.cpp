/*
 * Defines the one array of entry slots, each value-initialised at start.
 */
#include "entries/icon_entry.h"

std::array<IconEntry, EntrySlotCount> entries{};
