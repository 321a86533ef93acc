/*
 * Reads regular files under a size limit, either whole into memory or piece by piece through a
 * FileStream. openRegularFile checks the file and fixes the limit; after that, read and readAt go
 * through one buffer, while readOpenedFile bypasses it and starts at the beginning of the file.
 * Both ways use pread with explicit offsets, so neither moves the other's position. A failure in a
 * stream stays in failure_ and stops further reads from the file.
 */
#include "platform/file_reading.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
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

// Reads into `bytes` from `filled` on (the file offset equals `filled`, as
// the whole file is read from its start) until it holds `wanted` bytes or the
// file ends; `filled` tells how far it got.
ReadFailure readUpTo(int fd, LargeBuffer& bytes, std::size_t& filled, std::size_t wanted)
{
    // pread may give fewer bytes than asked for, so it is repeated until a count of 0 marks the
    // end of the file.
    while (filled < wanted) {
        const ssize_t count = ::pread(fd, bytes.data() + filled, wanted - filled, static_cast<off_t>(filled));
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
ReadFailure readToEnd(int fd, std::uint64_t maximumBytes, LargeBuffer& bytes)
{
    constexpr std::uint64_t growth = std::uint64_t{64} * 1024;
    std::size_t filled = 0;
    // A file of 10 bytes starts with a buffer of 11: reading stops at 10, one short of full, which
    // proves the end. A full buffer means there may be more, so it grows by up to 64 KiB, but
    // never beyond maximumBytes + 1; filling that last byte shows that the file is too large.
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

FileStream openRegularFile(const std::string& path, std::uint64_t maximumBytes)
{
    FileStream stream;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe, which is
    // refused only afterwards by S_ISREG.
    stream.file_ = FileDescriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!stream.file_.isOpen())
        return stream;
    struct stat status {};
    // Asks the open descriptor, not the path, so the checks hold for the file that is read even if
    // the path is replaced meanwhile.
    if (::fstat(stream.file_.get(), &status) != 0)
        return stream;
    if (!S_ISREG(status.st_mode)) {
        stream.failure_ = ReadFailure::notRegularFile;
        return stream;
    }
    stream.size_ = static_cast<std::uint64_t>(status.st_size);
    if (stream.size_ > maximumBytes) {
        stream.failure_ = ReadFailure::tooLarge;
        return stream;
    }
    stream.maximumBytes_ = maximumBytes;
    stream.failure_ = ReadFailure::none;
    return stream;
}

std::size_t FileStream::readUnbuffered(std::uint64_t offset, std::uint8_t* out, std::size_t count)
{
    // The offset test also keeps the subtraction below from wrapping around.
    if (failure_ != ReadFailure::none || offset >= maximumBytes_)
        return 0;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, maximumBytes_ - offset));
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(file_.get(), out + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        // Bytes read before the error are still returned, so a short count alone does not tell an
        // error from the end; failure() does.
        if (got < 0) {
            failure_ = ReadFailure::unreadable;
            break;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::size_t FileStream::readAt(std::uint64_t offset, std::span<std::uint8_t> out)
{
    std::size_t copied = 0;
    while (copied < out.size()) {
        const std::uint64_t at = offset + copied;
        // With bytes 100 to 149 buffered, a small request for 20 bytes at 140 copies 10 here, then
        // refills from 150 for the rest.
        if (at >= bufferStart_ && at < bufferStart_ + buffered_) {
            const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(out.size() - copied, bufferStart_ + buffered_ - at));
            std::memcpy(out.data() + copied, buffer_.get() + (at - bufferStart_), count);
            copied += count;
            continue;
        }
        const std::size_t wanted = out.size() - copied;
        // Big requests skip the buffer and need no second round, as readUnbuffered itself goes on
        // until the request is filled or nothing more can be had.
        if (wanted >= BufferBytes) {
            copied += readUnbuffered(at, out.data() + copied, wanted);
            break;
        }
        if (!buffer_)
            buffer_.reset(new (std::nothrow) std::uint8_t[BufferBytes]);
        if (!buffer_) {
            failure_ = ReadFailure::unreadable;
            break;
        }
        bufferStart_ = at;
        buffered_ = readUnbuffered(at, buffer_.get(), BufferBytes);
        // Without this the loop would never end at the end of the file or after an error.
        if (buffered_ == 0)
            break;
    }
    return copied;
}

// After a short read position_ stands at the first byte not delivered.
std::size_t FileStream::read(std::span<std::uint8_t> out)
{
    const std::size_t count = readAt(position_, out);
    position_ += count;
    return count;
}

FileContents readOpenedFile(FileStream& file, std::uint64_t maximumBytes)
{
    if (file.failure() != ReadFailure::none)
        return failed(file.failure());
    // A caller can tighten the limit set at opening but not raise it.
    const std::uint64_t cap = std::min(maximumBytes, file.maximumBytes_);
    if (file.size() > cap)
        return failed(ReadFailure::tooLarge);
    FileContents contents;
    try {
        contents.bytes.resize(static_cast<std::size_t>(file.size()) + 1);
        const ReadFailure failure = readToEnd(file.file_.get(), cap, contents.bytes);
        if (failure != ReadFailure::none)
            return failed(failure);
    } catch (const std::bad_alloc&) {
        // More than this process can hold is too large for it, whatever the cap.
        return failed(ReadFailure::tooLarge);
    }
    return contents;
}

FileContents readRegularFile(const std::string& path, std::uint64_t maximumBytes)
{
    FileStream file = openRegularFile(path, maximumBytes);
    return readOpenedFile(file);
}
