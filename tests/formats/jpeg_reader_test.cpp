// JPEG files are read straight from the opened file and, for the fuzzers
// and tests, from memory: both ways must give the same picture, keep the
// same rows of a file cut short and refuse the same files for the same
// reason.
#include "file_and_memory.h"
#include "hostile_files.h"
#include "picture_writers.h"
#include "formats/picture_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class JpegReader : public testing::Test {
protected:
    void SetUp() override { registerPictureDecoders(); }
    void TearDown() override { freeAllPictures(); }
};

std::vector<std::uint8_t> cut(const std::vector<std::uint8_t>& file, std::size_t keep)
{
    return {file.begin(), file.begin() + static_cast<std::ptrdiff_t>(keep)};
}

struct JpegCase {
    std::string name;
    std::vector<std::uint8_t> file;
    const char* expected;
};

std::vector<JpegCase> jpegCases()
{
    // Large enough to take many reads of the file and to be reduced while
    // decoding.
    const std::vector<std::uint8_t> large = writeJpeg(2100, 1300, photoLike, JpegKind::rgb, 95);
    const std::vector<std::uint8_t> progressive = writeJpeg(900, 700, photoLike, JpegKind::progressive);
    std::vector<JpegCase> cases = {
        {"rgb", writeJpeg(37, 21, photoLike), "loaded"},
        {"grey", writeJpeg(37, 21, photoLike, JpegKind::grey), "loaded"},
        {"cmyk", writeJpeg(37, 21, photoLike, JpegKind::cmyk), "loaded"},
        {"rgb 2100 x 1300", large, "loaded"},
        {"progressive 900 x 700", progressive, "loaded"},
        {"379 progressive scans", writeJpegWithManyScans(64, 64), "damaged"},
        {"claims 65535 x 65535, beyond libjpeg's largest", jpegClaiming(writeJpeg(16, 16, photoLike), 65535, 65535), "damaged"},
    };
    // Cut short: a sequential file keeps the rows decoded before the cut; a
    // progressive one has none to keep, as its rows come after its last scan.
    for (const std::size_t keep : {std::size_t{20}, large.size() / 2, large.size() - 1})
        cases.push_back({"cut to " + std::to_string(keep) + " bytes", cut(large, keep), keep == 20 ? "damaged" : "loaded"});
    cases.push_back({"progressive cut by one byte", cut(progressive, progressive.size() - 1), "damaged"});
    return cases;
}

TEST_F(JpegReader, FileAndMemoryGiveTheSamePictureOrStatus)
{
    for (const JpegCase& c : jpegCases()) {
        SCOPED_TRACE(c.name);
        expectFileAndMemoryAgree(c.file, c.expected);
    }
}

} // namespace
