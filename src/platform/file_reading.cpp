#include "platform/file_reading.h"

#include "platform/file_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>

namespace {

FileContents failed(ReadFailure failure)
{
    FileContents contents;
    contents.failure = failure;
    return contents;
}

// Reads to the end of the file into `bytes`, which holds room for the size
// fstat gave plus one byte, so a file that has not changed meanwhile is read
// without growing the buffer.
ReadFailure readToEnd(int fd, std::uint64_t maximumBytes, LargeBuffer& bytes)
{
    constexpr std::uint64_t growth = 64 * 1024;
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(std::min<std::uint64_t>(bytes.size() + growth, maximumBytes + 1));
        const ssize_t count = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return ReadFailure::unreadable;
        if (count == 0)
            break;
        filled += static_cast<std::size_t>(count);
        if (filled > maximumBytes)
            return ReadFailure::tooLarge;
    }
    bytes.resize(filled);
    return ReadFailure::none;
}

} // namespace

FileContents readRegularFile(const std::string& path, std::uint64_t maximumBytes)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen())
        return failed(ReadFailure::unreadable);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return failed(ReadFailure::unreadable);
    if (!S_ISREG(status.st_mode))
        return failed(ReadFailure::notRegularFile);
    if (static_cast<std::uint64_t>(status.st_size) > maximumBytes)
        return failed(ReadFailure::tooLarge);

    FileContents contents;
    try {
        contents.bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
        if (const ReadFailure failure = readToEnd(file.get(), maximumBytes, contents.bytes); failure != ReadFailure::none)
            return failed(failure);
    } catch (const std::bad_alloc&) {
        // More than this process can hold is too large for it, whatever the cap.
        return failed(ReadFailure::tooLarge);
    }
    return contents;
}
