#include "model/icon_entry.h"

std::array<IconEntry, EntrySlotCount> entries{};

void toggleTransparency(IconEntry& entry)
{
    if (entry.transparencyOn == 0)
        entry.transparencyOn = 1;
    else if (entry.transparencyOn == 1)
        entry.transparencyOn = 0;
}
