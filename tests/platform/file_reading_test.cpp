#include "platform/file_reading.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sys/stat.h>

namespace {

const char* nameOf(ReadFailure failure)
{
    switch (failure) {
    case ReadFailure::none:
        return "none";
    case ReadFailure::unreadable:
        return "unreadable";
    case ReadFailure::notRegularFile:
        return "not a regular file";
    case ReadFailure::tooLarge:
        return "too large";
    }
    return "?";
}

TEST(ReadRegularFile, ReadsRegularFilesWithinTheCapWhole)
{
    TempFolder folder;
    const std::vector<std::uint8_t> content(100'000, 0x5A);
    writeFileBytes(folder.file("exact.bin"), content);
    writeFileBytes(folder.file("empty.bin"), {});

    const FileContents exact = readRegularFile(folder.file("exact.bin"), content.size());
    EXPECT_EQ(exact.failure, ReadFailure::none);
    EXPECT_TRUE(std::equal(exact.bytes.begin(), exact.bytes.end(), content.begin(), content.end()));

    const FileContents empty = readRegularFile(folder.file("empty.bin"), 10);
    EXPECT_EQ(empty.failure, ReadFailure::none);
    EXPECT_TRUE(empty.bytes.empty());
}

// A stream gives the file's bytes in order however the reads are cut: small
// ones served from its buffer, large ones past it, and reads at an offset in
// between, which leave the position alone.
TEST(FileStream, ReadsInPiecesAndAtOffsetsAsTheFileHoldsThem)
{
    TempFolder folder;
    std::vector<std::uint8_t> content(700'000);
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    writeFileBytes(folder.file("file.bin"), content);

    FileStream file = openRegularFile(folder.file("file.bin"), content.size());
    ASSERT_EQ(file.failure(), ReadFailure::none);
    EXPECT_EQ(file.size(), content.size());
    std::vector<std::uint8_t> seen;
    std::size_t step = 1;
    for (;;) {
        std::vector<std::uint8_t> piece(step);
        const std::size_t count = file.read(piece);
        seen.insert(seen.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(count));
        if (count < piece.size())
            break;
        std::array<std::uint8_t, 8> probe{};
        const std::uint64_t offset = (seen.size() * 13) % content.size();
        const std::size_t probed = file.readAt(offset, probe);
        ASSERT_EQ(probed, std::min<std::uint64_t>(probe.size(), content.size() - offset));
        const auto from = content.begin() + static_cast<std::ptrdiff_t>(offset);
        EXPECT_TRUE(std::equal(probe.begin(), probe.begin() + static_cast<std::ptrdiff_t>(probed), from));
        step = step * 3 + 5; // from single bytes to reads larger than the buffer
    }
    EXPECT_EQ(seen, content);
    EXPECT_EQ(file.failure(), ReadFailure::none);
    std::array<std::uint8_t, 4> past{};
    EXPECT_EQ(file.read(past), 0U);
    EXPECT_EQ(file.readAt(content.size() - 2, past), 2U);
}

// A file that grows after it was opened is read no further than the cap:
// the system reports no size for these, so only the cap stops the reading.
TEST(FileStream, NeverReadsPastTheCap)
{
    FileStream file = openRegularFile("/proc/self/status", 10);
    ASSERT_EQ(file.failure(), ReadFailure::none);
    std::array<std::uint8_t, 100> bytes{};
    EXPECT_EQ(file.read(bytes), 10U);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "Name:");
    EXPECT_EQ(file.read(bytes), 0U);
    EXPECT_EQ(file.readAt(4, bytes), 6U);
}

// One opened file serves several readers in turn: a second pass of `read`
// from the start, and a reading whole under a cap lower than the one it was
// opened with, which a file that grew meanwhile cannot pass either.
TEST(FileStream, IsReadAgainFromTheStartAndWholeUnderALowerCap)
{
    TempFolder folder;
    writeFileBytes(folder.file("file.bin"), {1, 2, 3, 4, 5, 6});
    FileStream file = openRegularFile(folder.file("file.bin"), 100);
    std::array<std::uint8_t, 4> first{};
    ASSERT_EQ(file.read(first), 4U);
    file.rewind();
    std::array<std::uint8_t, 4> again{};
    ASSERT_EQ(file.read(again), 4U);
    EXPECT_EQ(again, first);
    EXPECT_EQ(readOpenedFile(file, 5).failure, ReadFailure::tooLarge);
    const FileContents whole = readOpenedFile(file, 6);
    ASSERT_EQ(whole.failure, ReadFailure::none);
    EXPECT_EQ(whole.bytes.size(), 6U);

    FileStream growing = openRegularFile("/proc/self/status", 1 << 20);
    EXPECT_EQ(readOpenedFile(growing, 10).failure, ReadFailure::tooLarge);
}

// Whatever is refused must be refused at once: a named pipe without writer
// would block an ordinary open, an endless device would fill the memory.
TEST(ReadRegularFile, RefusesWhatIsNoRegularFileOrTooLargeAndSaysWhy)
{
    TempFolder folder;
    writeFileBytes(folder.file("big.bin"), std::vector<std::uint8_t>(1001, 1));
    std::filesystem::create_directory(folder.file("folder"));
    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder.file("zero-link"));

    struct Case {
        const char* name;
        std::string path;
        ReadFailure failure;
    };
    for (const Case& c : std::vector<Case>{
             {"missing file", folder.file("missing.bin"), ReadFailure::unreadable},
             {"one byte over the cap", folder.file("big.bin"), ReadFailure::tooLarge},
             {"folder", folder.file("folder"), ReadFailure::notRegularFile},
             {"named pipe without writer", folder.file("pipe"), ReadFailure::notRegularFile},
             {"endless device", "/dev/zero", ReadFailure::notRegularFile},
             {"link to an endless device", folder.file("zero-link"), ReadFailure::notRegularFile},
         }) {
        SCOPED_TRACE(c.name);
        const FileContents contents = readRegularFile(c.path, 1000);
        EXPECT_STREQ(nameOf(contents.failure), nameOf(c.failure));
        EXPECT_TRUE(contents.bytes.empty());
    }
}

// Files whose size the system does not know in advance are read to their end,
// and still no further than the cap.
TEST(ReadRegularFile, FilesWithoutAKnownSizeAreReadToTheirEndWithinTheCap)
{
    const FileContents status = readRegularFile("/proc/self/status", 1 << 20);
    ASSERT_EQ(status.failure, ReadFailure::none);
    EXPECT_NE(std::string(status.bytes.begin(), status.bytes.end()).find("Name:"), std::string::npos);
    EXPECT_EQ(readRegularFile("/proc/self/status", 10).failure, ReadFailure::tooLarge);
}

} // namespace
