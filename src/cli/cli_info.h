#pragma once

#include <iosfwd>
#include <string>

// Lists the images of the icon file at `path` on `out`, one line each; a file
// that cannot be read, is no icon or is damaged gets one line on `errors`.
// Returns an exit status.
int runInfo(const std::string& path, std::ostream& out, std::ostream& errors);
