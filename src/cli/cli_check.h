#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Checks each icon file of `paths` as a build script asks before shipping
// it: one line per finding on `out` ("app.ico: image 3: defect
// png-not-32-bit: ..."), or with `json` one line of JSON per file. A file
// that cannot be read is said on `errors` and counts as a defect. Returns
// 0 when no defect was found (with `strict`: nothing at all), else 1.
int runCheck(const std::vector<std::string>& paths, bool strict, bool json, std::ostream& out, std::ostream& errors);
