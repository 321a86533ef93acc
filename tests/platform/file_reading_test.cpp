#include "platform/file_reading.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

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
    case ReadFailure::refused:
        return "refused";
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

// The head check sees the first bytes and the whole size before the rest is
// read; what it accepts arrives whole, what it refuses arrives not at all.
TEST(ReadRegularFile, HeadCheckJudgesTheFirstBytesAndTheSize)
{
    TempFolder folder;
    std::vector<std::uint8_t> content(10'000);
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<std::uint8_t>(i * 7);
    writeFileBytes(folder.file("file.bin"), content);

    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepted" : "refused");
        std::vector<std::uint8_t> seenHead;
        std::uint64_t seenSize = 0;
        const HeadCheck check{16, [&](std::span<const std::uint8_t> head, std::uint64_t size) {
                                  seenHead.assign(head.begin(), head.end());
                                  seenSize = size;
                                  return accept;
                              }};
        const FileContents file = readRegularFile(folder.file("file.bin"), content.size(), check);
        EXPECT_EQ(seenHead, std::vector<std::uint8_t>(content.begin(), content.begin() + 16));
        EXPECT_EQ(seenSize, content.size());
        EXPECT_EQ(file.failure, accept ? ReadFailure::none : ReadFailure::refused);
        EXPECT_EQ(file.bytes.size(), accept ? content.size() : 0U);
        if (accept) {
            EXPECT_TRUE(std::equal(file.bytes.begin(), file.bytes.end(), content.begin(), content.end()));
        }
    }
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
