#pragma once

#include "model/icon_entry.h"
#include "platform/write_status.h"

#include <span>
#include <string>

// Writes `icon`, one image per entry in this order, to `basePath` followed by
// ".ico", replacing an existing file only once all bytes are safely written.
// Anything but `written` when nothing could be written (notEncoded also for
// no entries or more than MaximumEntries); an existing file then stays as it
// was.
WriteStatus writeIconFile(std::span<const IconEntry> icon, const std::string& basePath);
