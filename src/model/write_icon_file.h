#pragma once

#include "model/icon_entry.h"

#include <span>
#include <string>

// Writes `icon`, one image per entry in this order, to `basePath` followed by
// ".ico", replacing an existing file only once all bytes are safely written.
// False when nothing could be written (also for no entries or more than
// MaximumEntries); an existing file then stays as it was.
bool writeIconFile(std::span<const IconEntry> icon, const std::string& basePath);
