#pragma once

#include "cli/cli_arguments.h"

#include <iosfwd>
#include <string>
#include <vector>

// Loads every picture, makes its icon images the way the window does and
// replaces the file at `iconPath` with the icon in one step. Failures,
// reduced colours and raised depths are reported on `errors`; returns an
// exit status.
int runCreate(const std::string& iconPath, const std::vector<PictureRequest>& pictures, std::ostream& errors);
