#include "cli/icon_file_bytes.h"

#include <cstdint>
#include <ostream>

namespace {

// Far beyond any real icon (255 images of 256 x 256 at 32 bits take 70 MB),
// yet small enough to hold in memory.
constexpr std::uint64_t maximumIconBytes = std::uint64_t{256} << 20;

std::string describeFailure(const std::string& path, ReadFailure failure)
{
    switch (failure) {
    case ReadFailure::notRegularFile:
        return path + " is not a regular file.";
    case ReadFailure::tooLarge:
        return path + " is too large for an icon file.";
    case ReadFailure::unreadable:
    case ReadFailure::none:
        break;
    }
    return "File could not be read: " + path;
}

} // namespace

FileContents readIconFile(const std::string& path, std::ostream& errors)
{
    FileContents file = readRegularFile(path, maximumIconBytes);
    if (file.failure != ReadFailure::none)
        errors << describeFailure(path, file.failure) << '\n';
    return file;
}
