#include "model/icon_entry.h"

std::array<IconEntry, EntrySlotCount> entries{};
