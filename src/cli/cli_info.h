#pragma once

#include <iosfwd>
#include <string>

// Lists the images of the icon file at `path` on `out`, one line each, then
// a warning for every disagreement that changes what a reader shows or
// reads and, when `verbose`, a note for every harmless one. A file that
// cannot be read, is no icon or is damaged gets one line on `errors`.
// With `json`, one line of JSON instead, with every warning and note, and
// for a file that is no icon or is damaged the reason. Returns an exit
// status.
int runInfo(const std::string& path, bool verbose, bool json, std::ostream& out, std::ostream& errors);
