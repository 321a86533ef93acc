#pragma once

#include "platform/file_reading.h"

#include <iosfwd>
#include <string>

// The whole icon file at `path`, for the commands that read an icon file.
// When it cannot be read, says why on `errors` and returns contents whose
// failure is set.
FileContents readIconFile(const std::string& path, std::ostream& errors);
