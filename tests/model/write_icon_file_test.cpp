#include "model/write_icon_file.h"

#include "icofile/ico_encoder.h"
#include "icofile/icon_test_pictures.h"
#include "platform/qt/window.h"
#include "support/temp_folder.h"
#include "support/write_failures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <span>

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes oldIcon = {'o', 'l', 'd'};

// The entries come from the real tab strip: one tab per entry, slots behind
// the last tab are not written.
class WriteIconFile : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(openMainWindow("Pixmint", 400, 300));
        ASSERT_TRUE(createControl(EntryTabs, ControlKind::tabStrip, {0, 0, 400, 30}, ""));
        const PictureHandle stripes = pictureFrom(16, [](auto x, auto) { return x % 2 ? white : red; });
        entries[0] = entryOf(stripes, 16, 4);
        entries[1] = transparentEntryOf(pictureFrom(32, [](auto x, auto y) { return x < y ? blue : green; }), 32, 24,
                                        blue, 0);
        entries[2] = entryOf(stripes, 16, 1); // no tab: never written
        appendTab("Image 1");
        appendTab("Image 2");
    }

    void TearDown() override
    {
        closeMainWindow();
        entries = {};
        freeAllPictures();
    }

    static Bytes expectedIcon() { return encodeIcon(std::span<const IconEntry>(entries).first(2)); }
};

TEST_F(WriteIconFile, WritesTheEntriesOfEveryTabInOrder)
{
    TempFolder folder;
    ASSERT_TRUE(writeIconFile(folder.file("icon")));
    const Bytes written = readFileBytes(folder.file("icon.ico"));
    ASSERT_EQ(written.size(), 6u + 2 * 16 + 296 + 3240);
    EXPECT_EQ(wordAt(written, 4), 2u);
    EXPECT_EQ(written, expectedIcon());
}

TEST_F(WriteIconFile, ReplacesAnExistingFileCompletely)
{
    TempFolder folder;
    writeFileBytes(folder.file("icon.ico"), Bytes(100000, 0xEE));
    ASSERT_TRUE(writeIconFile(folder.file("icon")));
    EXPECT_EQ(readFileBytes(folder.file("icon.ico")), expectedIcon());
}

TEST_F(WriteIconFile, AppendsTheExtensionToWhateverItIsGiven)
{
    TempFolder folder;
    ASSERT_TRUE(writeIconFile(folder.file("icon.ico")));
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
        EXPECT_FALSE(writeIconFile(folder.file("icon")));
    }
    EXPECT_EQ(readFileBytes(target), oldIcon);
    {
        FileSizeLimit diskFullAfter(1000); // the icon is 3574 bytes
        EXPECT_FALSE(writeIconFile(folder.file("icon")));
    }
    EXPECT_EQ(readFileBytes(target), oldIcon);
    EXPECT_FALSE(writeIconFile(folder.file("no/such/folder/icon")));
}

TEST_F(WriteIconFile, EntryThatCannotBeEncodedWritesNothing)
{
    TempFolder folder;
    const std::string target = folder.file("icon.ico");
    writeFileBytes(target, oldIcon);
    freePicture(entries[1].scaledImage);
    EXPECT_FALSE(writeIconFile(folder.file("icon")));
    EXPECT_EQ(readFileBytes(target), oldIcon);
}

} // namespace
