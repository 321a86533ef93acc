#pragma once

#include <string>

// Writes the entries of every tab, in tab order, to `basePath` followed by
// ".ico", replacing an existing file only once all bytes are safely written.
// False when nothing could be written; an existing file then stays as it was.
bool writeIconFile(const std::string& basePath);
