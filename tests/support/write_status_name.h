/*
 * Gives GoogleTest readable text for a WriteStatus in failure messages. GoogleTest finds the
 * function by argument-dependent lookup, so it must stay in the namespace of WriteStatus and be
 * included wherever a status is compared.
 */
#pragma once

#include "platform/write_status.h"

#include <ostream>

// A status printed as its name, so a failed expectation says which one it got.
inline void PrintTo(WriteStatus status, std::ostream* out)
{
    // Each case returns, so only a value without a case reaches the numeric line at the end; 99,
    // for example, would print "WriteStatus 99". A new enumerator needs its own case here.
    switch (status) {
    case WriteStatus::written: *out << "written"; return;
    case WriteStatus::noSuchFolder: *out << "noSuchFolder"; return;
    case WriteStatus::permissionDenied: *out << "permissionDenied"; return;
    case WriteStatus::noSpace: *out << "noSpace"; return;
    case WriteStatus::quotaExceeded: *out << "quotaExceeded"; return;
    case WriteStatus::readOnlyFileSystem: *out << "readOnlyFileSystem"; return;
    case WriteStatus::isFolder: *out << "isFolder"; return;
    case WriteStatus::notRegularFile: *out << "notRegularFile"; return;
    case WriteStatus::brokenLink: *out << "brokenLink"; return;
    case WriteStatus::fileTooLarge: *out << "fileTooLarge"; return;
    case WriteStatus::nameTooLong: *out << "nameTooLong"; return;
    case WriteStatus::inUse: *out << "inUse"; return;
    case WriteStatus::outOfMemory: *out << "outOfMemory"; return;
    case WriteStatus::ioError: *out << "ioError"; return;
    case WriteStatus::notEncoded: *out << "notEncoded"; return;
    case WriteStatus::otherError: *out << "otherError"; return;
    }
    *out << "WriteStatus " << static_cast<int>(status);
}
