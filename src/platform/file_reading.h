#pragma once

#include "platform/large_buffer.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

// Why a file could not be read, for the caller to tell the user.
enum class ReadFailure {
    none,
    unreadable,     // missing, not permitted, or a read error
    notRegularFile, // a folder, a named pipe, a device and the like
    tooLarge,       // larger than the caller's cap
    refused,        // the caller's head check turned it down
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

// Judges the first bytes of a file and its whole size before the rest is
// read, so a header that already rules the file out costs no more reading.
struct HeadCheck {
    std::size_t headBytes = 0;
    std::function<bool(std::span<const std::uint8_t> head, std::uint64_t fileSize)> accepts;
};
// The same, reading the rest only when `check` accepts the head (failure
// `refused` otherwise).
FileContents readRegularFile(const std::string& path, std::uint64_t maximumBytes, const HeadCheck& check);
