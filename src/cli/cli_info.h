#pragma once

#include "icofile/ico_listing.h"

#include <iosfwd>
#include <span>
#include <string>

// Lists the images of the icon file at `path` on `out`, one line each, then
// a warning for every disagreement that changes what a reader shows or
// reads and, when `verbose`, a note for every harmless one. A file that
// cannot be read, is no icon or is damaged gets one line on `errors`.
// With `json`, one line of JSON instead, with every warning and note, and
// for a file that is no icon or is damaged the reason. Returns an exit
// status.
int runInfo(const std::string& path, bool verbose, bool json, std::ostream& out, std::ostream& errors);

// The table of an icon or cursor file's images (a cursor's with their click
// points), then its warnings and, when `verbose`, its notes, each after
// `prefix`.
void listImages(const IcoInspection& inspection, bool verbose, const std::string& prefix, std::ostream& out);

// info on an animated cursor: its steps with their frames and times, then
// each frame's images. Returns an exit status.
int printAnimatedCursor(const std::string& path, std::span<const std::uint8_t> bytes, bool verbose, std::ostream& out,
                        std::ostream& errors);
