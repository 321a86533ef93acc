#pragma once

#include "picture_status_name.h"
#include "same_picture.h"
#include "formats/picture_files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Loads the bytes from a file on disk, as the programs load a picture file,
// and from memory, as the fuzzers do: both must end as `expected`, with the
// same picture when they load.
inline void expectFileAndMemoryAgree(const std::vector<std::uint8_t>& file, const char* expected)
{
    TempFolder folder;
    const std::string path = folder.file("picture");
    writeFileBytes(path, file);
    const PictureLoad fromFile = loadPictureFileWithStatus(path);
    const PictureLoad fromMemory = loadPictureFromMemoryWithStatus(file);
    EXPECT_STREQ(pictureStatusName(fromFile.status), expected);
    EXPECT_STREQ(pictureStatusName(fromMemory.status), expected);
    if (fromFile.picture == FailedPicture || fromMemory.picture == FailedPicture)
        EXPECT_EQ(fromFile.picture, fromMemory.picture);
    else
        EXPECT_TRUE(samePicture(fromFile.picture, fromMemory.picture));
    freePicture(fromFile.picture);
    freePicture(fromMemory.picture);
}
