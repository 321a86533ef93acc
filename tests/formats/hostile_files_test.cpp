#include "hostile_files.h"
#include "imaging/picture_store.h"
#include "formats/picture_files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

class HostileFiles : public testing::Test {
protected:
    void SetUp() override { registerPictureDecoders(); }
    void TearDown() override { freeAllPictures(); }
};

const char* statusName(PictureStatus status)
{
    switch (status) {
    case PictureStatus::loaded: return "loaded";
    case PictureStatus::unknownFormat: return "unknownFormat";
    case PictureStatus::damaged: return "damaged";
    case PictureStatus::overBudget: return "overBudget";
    case PictureStatus::unreadable: return "unreadable";
    case PictureStatus::notRegularFile: return "notRegularFile";
    }
    return "?";
}

// Each file is refused for the expected reason, or loads at its size (each
// edge cut to the working edge) and scales to an icon size; the resource check under bench/ measures what each
// one costs.
TEST_F(HostileFiles, AreRefusedOrLoadBounded)
{
    TempFolder folder;
    for (const HostileFile& file : hostileFiles()) {
        SCOPED_TRACE(file.name);
        const std::string path = folder.file("picture");
        writeHostileFile(file, path);
        const PictureLoad load = loadPictureFileWithStatus(path);
        std::filesystem::remove(path);
        EXPECT_STREQ(statusName(load.status), statusName(file.expected));
        if (file.expected != PictureStatus::loaded) {
            EXPECT_EQ(load.picture, FailedPicture);
            continue;
        }
        ASSERT_TRUE(isValidPicture(load.picture));
        EXPECT_EQ(pictureWidth(load.picture), std::min(file.width, WorkingEdge));
        EXPECT_EQ(pictureHeight(load.picture), std::min(file.height, WorkingEdge));
        const PictureHandle icon = resizedCopy(load.picture, 32, 32, ResizeMode::smooth);
        EXPECT_TRUE(isValidPicture(icon));
        freePicture(icon);
        freePicture(load.picture);
    }
}

} // namespace
