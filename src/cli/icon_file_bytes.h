#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The whole file at `path`, for the commands that read an icon file; false
// when it cannot be opened or read.
bool readIconFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes);
