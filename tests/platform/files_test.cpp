#include "platform/files.h"
#include "support/temp_folder.h"
#include "support/write_failures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::vector<std::uint8_t> oldContent = {'o', 'l', 'd'};
const std::vector<std::uint8_t> newContent(4096, 0xAB);

std::size_t filesIn(const std::filesystem::path& folder)
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(ReplaceFileAtomically, CreatesAndReplacesFiles)
{
    TempFolder folder;
    const std::string target = folder.file("out.ico");
    ASSERT_TRUE(replaceFileAtomically(target, oldContent));
    EXPECT_EQ(readFileBytes(target), oldContent);
    ASSERT_TRUE(replaceFileAtomically(target, newContent));
    EXPECT_EQ(readFileBytes(target), newContent);
    EXPECT_EQ(filesIn(folder.path()), 1u) << "no temporary file may stay behind";
}

TEST(ReplaceFileAtomically, ReadOnlyFolderLeavesOldFileAlone)
{
    TempFolder folder;
    const std::string target = folder.file("out.ico");
    writeFileBytes(target, oldContent);
    {
        ReadOnlyFolder readOnly(folder.path());
        EXPECT_FALSE(replaceFileAtomically(target, newContent));
    }
    EXPECT_EQ(readFileBytes(target), oldContent);
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

TEST(ReplaceFileAtomically, FullDiskLeavesOldFileAlone)
{
    TempFolder folder;
    const std::string target = folder.file("out.ico");
    writeFileBytes(target, oldContent);
    {
        FileSizeLimit diskFullAfter(1000);
        EXPECT_FALSE(replaceFileAtomically(target, newContent));
    }
    EXPECT_EQ(readFileBytes(target), oldContent);
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

TEST(ReplaceFileAtomically, MissingFolderFails)
{
    TempFolder folder;
    EXPECT_FALSE(replaceFileAtomically(folder.file("no/such/folder/out.ico"), newContent));
}

} // namespace
