#pragma once

#include <cstdint>
#include <span>
#include <string>

// Replaces the file at `path` with `bytes` without ever leaving a half-written
// file behind: the bytes go to a temporary file in the same folder, which is
// flushed, closed and then renamed over the target. On any failure the
// temporary file is removed, an existing target is left exactly as it was, and
// the result is false.
bool replaceFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

// Whether a file can be opened for reading at `path`.
bool fileExists(const std::string& path);

// Creates `folder` and any missing folders above it; true when it exists
// afterwards.
bool makeFolders(const std::string& folder);
