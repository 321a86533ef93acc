#pragma once

#include <iosfwd>
#include <string>

// Writes the review sheet of the icon file at `iconPath` as a PNG file at
// `sheetPath`: every image at 1:1 and enlarged four times on Windows 11's
// light and dark taskbar colours, and what Windows shows in each place at
// each display scale. An image that cannot be decoded is left out and
// said on `errors`; returns an exit status.
int runSheet(const std::string& iconPath, const std::string& sheetPath, std::ostream& errors);
