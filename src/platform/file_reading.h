#pragma once

#include "platform/file_descriptor.h"
#include "platform/large_buffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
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

// A file opened by openRegularFile, read piece by piece: by a decoder that
// takes its input as it goes, so the file is never held whole. Reads never
// go past the cap the file was opened with.
class FileStream {
public:
    // The size of the buffer that serves small reads: enough that a decoder
    // asking for chunk headers and small pieces of data reads the file in
    // few system calls. Reads at least this large bypass it.
    static constexpr std::size_t BufferBytes = std::size_t{256} * 1024;

    // none while the file is open and every read so far succeeded.
    ReadFailure failure() const { return failure_; }
    // The size the file had when it was opened.
    std::uint64_t size() const { return size_; }

    // Copies the bytes from `offset` on into `out`. Small reads are served
    // from a buffer, so asking for a few bytes at a time, or for chunk
    // headers one after another, costs few system calls. Returns how many
    // bytes it copied: fewer than asked only at the end of the file, at the
    // cap or after a read error.
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out);
    // The same from where the last `read` ended (the start at first), moving
    // on past the bytes it copies.
    std::size_t read(std::span<std::uint8_t> out);
    // Makes the next `read` start at the beginning again, for a second pass
    // over the same opened file.
    void rewind() { position_ = 0; }

private:
    friend FileStream openRegularFile(const std::string& path, std::uint64_t maximumBytes);
    friend FileContents readOpenedFile(FileStream& file, std::uint64_t maximumBytes);

    std::size_t readUnbuffered(std::uint64_t offset, std::uint8_t* out, std::size_t count);

    ReadFailure failure_ = ReadFailure::unreadable;
    FileDescriptor file_;
    std::uint64_t size_ = 0;
    std::uint64_t maximumBytes_ = 0;
    std::uint64_t position_ = 0;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t buffered_ = 0;      // bytes of the file held in buffer_
    std::uint64_t bufferStart_ = 0; // the file offset of buffer_[0]
};

// The one way the program opens a file to read: never blocks on opening (a
// named pipe without writer), accepts regular files only, as judged on the
// opened file itself, and refuses one larger than `maximumBytes`, so an
// endless device or a huge file costs neither time nor memory.
FileStream openRegularFile(const std::string& path, std::uint64_t maximumBytes);

// Reads an opened file whole, from its start; tooLarge when it holds more
// than `maximumBytes` or than the cap it was opened with.
FileContents readOpenedFile(FileStream& file, std::uint64_t maximumBytes = UINT64_MAX);

// Opens and reads a file whole.
FileContents readRegularFile(const std::string& path, std::uint64_t maximumBytes);
