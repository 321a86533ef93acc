#pragma once

#include "platform/large_buffer.h"

#include <cstdint>
#include <string>

// Why a file could not be read, for the caller to tell the user.
enum class ReadFailure {
    none,
    unreadable,     // missing, not permitted, or a read error
    notRegularFile, // a folder, a named pipe, a device and the like
    tooLarge,       // larger than the caller's cap
};

struct FileContents {
    ReadFailure failure = ReadFailure::none;
    LargeBuffer bytes; // empty unless failure is none
};

// The one way the program reads a file: never blocks on opening (a named
// pipe without writer), accepts regular files only, as judged on the opened
// file itself, and reads at most `maximumBytes`, so an endless device or a
// huge file costs neither time nor memory.
FileContents readRegularFile(const std::string& path, std::uint64_t maximumBytes);
