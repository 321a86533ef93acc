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

// Reads into `bytes` from `filled` on until it holds `wanted` bytes or the
// file ends; `filled` tells how far it got.
ReadFailure readUpTo(int fd, LargeBuffer& bytes, std::size_t& filled, std::size_t wanted)
{
    while (filled < wanted) {
        const ssize_t count = ::read(fd, bytes.data() + filled, wanted - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return ReadFailure::unreadable;
        if (count == 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    return ReadFailure::none;
}

// Reads to the end of the file into `bytes`, which holds room for the size
// fstat gave plus one byte, so a file that has not changed meanwhile is read
// without growing the buffer.
ReadFailure readToEnd(int fd, std::uint64_t maximumBytes, LargeBuffer& bytes, std::size_t filled)
{
    constexpr std::uint64_t growth = std::uint64_t{64} * 1024;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(std::min<std::uint64_t>(bytes.size() + growth, maximumBytes + 1));
        if (const ReadFailure failure = readUpTo(fd, bytes, filled, bytes.size()); failure != ReadFailure::none)
            return failure;
        if (filled > maximumBytes)
            return ReadFailure::tooLarge;
        if (filled < bytes.size())
            break; // the file ended
    }
    bytes.resize(filled);
    return ReadFailure::none;
}

} // namespace

FileContents readRegularFile(const std::string& path, std::uint64_t maximumBytes)
{
    return readRegularFile(path, maximumBytes, HeadCheck{});
}

FileContents readRegularFile(const std::string& path, std::uint64_t maximumBytes, const HeadCheck& check)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen())
        return failed(ReadFailure::unreadable);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return failed(ReadFailure::unreadable);
    if (!S_ISREG(status.st_mode))
        return failed(ReadFailure::notRegularFile);
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size > maximumBytes)
        return failed(ReadFailure::tooLarge);

    FileContents contents;
    try {
        contents.bytes.resize(static_cast<std::size_t>(size) + 1);
        std::size_t filled = 0;
        if (check.accepts) {
            const std::size_t head = std::min<std::uint64_t>(size, check.headBytes);
            if (readUpTo(file.get(), contents.bytes, filled, head) != ReadFailure::none)
                return failed(ReadFailure::unreadable);
            if (!check.accepts(std::span<const std::uint8_t>(contents.bytes.data(), filled), size))
                return failed(ReadFailure::refused);
        }
        if (const ReadFailure failure = readToEnd(file.get(), maximumBytes, contents.bytes, filled); failure != ReadFailure::none)
            return failed(failure);
    } catch (const std::bad_alloc&) {
        // More than this process can hold is too large for it, whatever the cap.
        return failed(ReadFailure::tooLarge);
    }
    return contents;
}
