#pragma once

#include <string>

// The name of the file at `path` (its last part, decoded as the file system
// encodes names) as a text for a message, in Windows-1252 like every other
// text; a character it lacks becomes "?".
std::string fileNameText(const std::string& path);
