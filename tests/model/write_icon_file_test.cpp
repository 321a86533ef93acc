/*
 * Checks that an icon reaches the disk whole or not at all. The fixture refills a shared array of
 * entries before each test; the tests pass its first two to writeIconFile and compare the bytes on
 * disk with what encodeIcon gives for the same entries. The failure tests first put a short old
 * file at the target and expect its bytes back unchanged.
 */
#include "model/write_icon_file.h"

#include "icofile/ico_encoder.h"
#include "icofile/icon_test_pictures.h"
#include "support/temp_folder.h"
#include "support/write_failures.h"
#include "support/write_status_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <span>

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes oldIcon = {'o', 'l', 'd'};

// Two entries are written; the slot behind them is not part of the icon.
class WriteIconFile : public testing::Test {
protected:
    void SetUp() override
    {
        const PictureHandle stripes = pictureFrom(16, [](auto x, auto) { return x % 2 ? white : red; });
        entries[0] = entryOf(stripes, 16, 4);
        entries[1] = transparentEntryOf(pictureFrom(32, [](auto x, auto y) { return x < y ? blue : green; }), 32, 24,
                                        blue, 0);
        entries[2] = entryOf(stripes, 16, 1); // not given: never written
    }

    void TearDown() override
    {
        // The entries outlive a single test, so they are cleared before the pictures are freed and
        // no handle to a freed picture stays in the array.
        entries = {};
        freeAllPictures();
    }

    static std::span<const IconEntry> icon() { return std::span<const IconEntry>(entries).first(2); }
    static Bytes expectedIcon() { return encodeIcon(icon()); }
};

TEST_F(WriteIconFile, WritesTheGivenEntriesInOrder)
{
    TempFolder folder;
    ASSERT_EQ(writeIconFile(icon(), folder.file("icon")), WriteStatus::written);
    const Bytes written = readFileBytes(folder.file("icon.ico"));
    // Header, two directory records, two images. 16x16 at 4 bits: 40 header + 64 palette + 128
    // pixels + 64 mask = 296. 32x32 at 24 bits: 40 + 3072 + 128 = 3240. Together 3574.
    ASSERT_EQ(written.size(), 6u + 2 * 16 + 296 + 3240);
    EXPECT_EQ(wordAt(written, 4), 2u);
    EXPECT_EQ(written, expectedIcon());
}

TEST_F(WriteIconFile, ReplacesAnExistingFileCompletely)
{
    TempFolder folder;
    // Far longer than the new icon, so old bytes surviving behind its end would show in the
    // comparison.
    writeFileBytes(folder.file("icon.ico"), Bytes(100000, 0xEE));
    ASSERT_EQ(writeIconFile(icon(), folder.file("icon")), WriteStatus::written);
    EXPECT_EQ(readFileBytes(folder.file("icon.ico")), expectedIcon());
}

TEST_F(WriteIconFile, AppendsTheExtensionToWhateverItIsGiven)
{
    TempFolder folder;
    ASSERT_EQ(writeIconFile(icon(), folder.file("icon.ico")), WriteStatus::written);
    EXPECT_TRUE(std::filesystem::exists(folder.file("icon.ico.ico")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("icon.ico")));
}

TEST_F(WriteIconFile, FailedWritesLeaveTheOldFileAsItWas)
{
    TempFolder folder;
    const std::string target = folder.file("icon.ico");
    writeFileBytes(target, oldIcon);
    {
        ReadOnlyFolder readOnly(folder.path());
        EXPECT_EQ(writeIconFile(icon(), folder.file("icon")), WriteStatus::permissionDenied);
    }
    EXPECT_EQ(readFileBytes(target), oldIcon);
    {
        FileSizeLimit cutAfter(1000); // the icon is 3574 bytes
        EXPECT_EQ(writeIconFile(icon(), folder.file("icon")), WriteStatus::fileTooLarge);
    }
    EXPECT_EQ(readFileBytes(target), oldIcon);
    EXPECT_EQ(writeIconFile(icon(), folder.file("no/such/folder/icon")), WriteStatus::noSuchFolder);
}

TEST_F(WriteIconFile, EntryThatCannotBeEncodedWritesNothing)
{
    TempFolder folder;
    const std::string target = folder.file("icon.ico");
    writeFileBytes(target, oldIcon);
    // The first entry is still intact, so a writer that put entries on disk one by one would
    // already have damaged the old file.
    freePicture(entries[1].scaledImage);
    EXPECT_EQ(writeIconFile(icon(), folder.file("icon")), WriteStatus::notEncoded);
    EXPECT_EQ(readFileBytes(target), oldIcon);
}

} // namespace

TEST_F(WriteIconFile, NoEntriesOrMoreThanAnIconHoldsWriteNothing)
{
    TempFolder folder;
    const std::string target = folder.file("icon.ico");
    writeFileBytes(target, oldIcon);
    EXPECT_EQ(writeIconFile({}, folder.file("icon")), WriteStatus::notEncoded);
    // One more than the limit, each a copy of an entry that is written without trouble elsewhere,
    // so only the count can cause the refusal.
    const std::vector<IconEntry> tooMany(static_cast<std::size_t>(MaximumEntries) + 1, entries[0]);
    EXPECT_EQ(writeIconFile(tooMany, folder.file("icon")), WriteStatus::notEncoded);
    EXPECT_EQ(readFileBytes(target), oldIcon);
}
