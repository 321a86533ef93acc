#include "hostile_files.h"
#include "picture_status_name.h"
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

// Each file is refused for the expected reason, or loads at its size (each
// edge cut to the working edge) and scales to an icon size, whether its rows
// are averaged on the caller's thread (the window) or on a helper
// (pixmint-cli); the resource check under bench/ measures what each costs.
TEST_F(HostileFiles, AreRefusedOrLoadBounded)
{
    TempFolder folder;
    for (const HostileFile& file : hostileFiles())
        for (const ReducerThread thread : {ReducerThread::caller, ReducerThread::helper}) {
            SCOPED_TRACE(file.name + (thread == ReducerThread::helper ? ", helper thread" : ", caller's thread"));
            const std::string path = folder.file("picture");
            writeHostileFile(file, path);
            const PictureLoad load = loadPictureFileWithStatus(path, AlphaUse::kept, thread);
            std::filesystem::remove(path);
            EXPECT_STREQ(pictureStatusName(load.status), pictureStatusName(file.expected));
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
