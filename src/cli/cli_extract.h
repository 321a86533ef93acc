#pragma once

#include <iosfwd>
#include <string>

// Writes every image of the icon file at `iconPath` into `folder` (the
// current folder when empty) as an RGBA PNG file named after the icon, the
// image's index and its size, e.g. "app-0-16x16.png". Bitmap images get
// their mask as alpha, 32-bit ones their alpha as well. Failures go to
// `errors`; returns an exit status.
int runExtract(const std::string& iconPath, const std::string& folder, std::ostream& out, std::ostream& errors);
