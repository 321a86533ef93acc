#pragma once

#include "platform/write_status.h"

#include <cstdint>
#include <span>
#include <string>

// Replaces the file at `path` with `bytes` without ever leaving a half-written
// file behind: the bytes go to a temporary file in the same folder, which is
// flushed and then renamed over the target. On any failure nothing is left
// behind, an existing target is left exactly as it was, and the result says
// why.
//
// Only a regular file is ever replaced: an existing target that is anything
// else (a folder, a device, a named pipe, a dangling link) or that the user
// may not write is refused. A symbolic link stays a link: the file it points
// to is replaced. The new file keeps the old one's permission bits.
WriteStatus replaceFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

// Whether anything, of whatever kind, goes by the name `path`. Never opens it,
// so it cannot block on a named pipe.
bool fileExists(const std::string& path);

// Creates `folder` and any missing folders above it; true when it exists
// afterwards.
bool makeFolders(const std::string& folder);
