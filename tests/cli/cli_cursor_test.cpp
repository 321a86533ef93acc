// Cursors and animated cursors made, listed and extracted by pixmint-cli.
#include "cli/cli_arguments.h"
#include "cli_test_support.h"
#include "icofile/ani_listing.h"
#include "support/riff_chunks.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using testing::HasSubstr;

// Checks cursor handling at two levels: the argument parser called directly, and whole runs of
// create, info and extract on files in a temporary folder. Results are read back as exit status,
// printed text, or the structures that inspectIcon and listAnimatedCursor give. Still cursors
// mostly start from painted PNG pictures, while animated ones are often built chunk by chunk, so
// that a test controls their sequence, rates and damage. Runs within a test build on each other's
// files, so their order matters.
TEST(CursorArguments, TheOutputsExtensionChoosesTheKindAndTheCursorOptionsFollowIt)
{
    // Only the last extension of the file name counts, in any mix of case: the .cur of a folder or
    // in the middle of a name changes nothing.
    EXPECT_EQ(parseCliArguments({"create", "a.CUR", "p.png"}).outputKind, OutputKind::cursor);
    EXPECT_EQ(parseCliArguments({"create", "dir.cur/a.Ani", "p.png"}).outputKind, OutputKind::animatedCursor);
    EXPECT_EQ(parseCliArguments({"create", "a.cur.ico", "p.png"}).outputKind, OutputKind::icon);

    // An option holds for the pictures after it until it is given again: p.png and q.png get 3,12
    // and 250 ms, r.png gets 0,1 and 0 ms. Both spellings, with a space and with an equals sign,
    // are used for each option.
    const CliPlan plan = parseCliArguments(
        {"create", "a.ani", "--hotspot", "3,12", "--delay=250", "p.png", "q.png", "--hotspot=0,1", "--delay", "0", "r.png"});
    ASSERT_EQ(plan.command, CliCommand::create) << plan.usageError;
    ASSERT_EQ(plan.pictures.size(), 3u);
    EXPECT_EQ(plan.pictures[1].hotspot, (ClickPoint{3, 12})); // carried over
    EXPECT_EQ(plan.pictures[1].delayMilliseconds, 250);
    EXPECT_EQ(plan.pictures[2].hotspot, (ClickPoint{0, 1}));
    EXPECT_EQ(plan.pictures[2].delayMilliseconds, 0);
    // Without --delay a frame is shown for 100 ms.
    EXPECT_EQ(parseCliArguments({"create", "a.ani", "p.png"}).pictures[0].delayMilliseconds, 100);

    struct Refused {
        const char* name;
        std::vector<std::string> arguments;
        const char* message;
    };
    // The first two rows are well-formed values for the wrong kind of output, the others bad
    // values for the right kind. Ten minutes are 600000 ms, so the last row is one past that.
    const Refused refused[] = {
        {"a hotspot for an icon", {"create", "a.ico", "--hotspot", "1,1", "p.png"}, "--hotspot is for cursors"},
        {"a delay for a still cursor", {"create", "a.cur", "--delay", "50", "p.png"}, "--delay is for animated cursors"},
        {"one number", {"create", "a.cur", "--hotspot", "3", "p.png"}, "bad hotspot '3'"},
        {"a negative number", {"create", "a.cur", "--hotspot", "-1,2", "p.png"}, "bad hotspot"},
        {"a third number", {"create", "a.cur", "--hotspot", "1,2,3", "p.png"}, "bad hotspot"},
        {"a delay beyond ten minutes", {"create", "a.ani", "--delay", "600001", "p.png"}, "bad delay"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        const CliPlan refusedPlan = parseCliArguments(r.arguments);
        EXPECT_EQ(refusedPlan.command, CliCommand::usageError);
        EXPECT_THAT(refusedPlan.usageError, HasSubstr(r.message));
    }
}

// GoogleTest builds a new fixture object for each test, so no test sees the folder member of
// another.
class CliCursorTest : public testing::Test {
protected:
    TempFolder folder;

    // Red follows x and green follows y, so the picture varies along both axes. The casts wrap
    // past 255: in a picture 300 wide, column 256 has red 0 again.
    void writePicture(const std::string& name, std::int32_t width, std::int32_t height)
    {
        writeRgbPng(folder.file(name), width, height,
                    [](std::int32_t x, std::int32_t y) { return makeColorRef(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90); });
    }

    // The sizes and depths of a cursor file's images, and its click points.
    IcoInspection inspected(const std::string& name)
    {
        const std::vector<std::uint8_t> bytes = readFileBytes(folder.file(name));
        return inspectIcon(bytes, CursorFiles::taken);
    }
};

TEST_F(CliCursorTest, CursorsTakeTheirOwnDefaultSizesAt32Bits)
{
    struct Case {
        const char* name;
        std::int32_t width;
        std::int32_t height;
        std::vector<std::int32_t> sizes;
    };
    // The longer side decides: 100 x 60 still gets 96, which is more than its height, but not 128.
    // The 20 x 20 picture is the exception that is enlarged, as a cursor needs at least one size.
    const Case cases[] = {
        {"a small picture gets 32 at least", 20, 20, {32}},
        {"a 100 x 60 picture the sizes up to 100", 100, 60, {32, 48, 64, 96}},
        {"a large picture all five", 300, 300, {32, 48, 64, 96, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writePicture("p.png", c.width, c.height);
        // Each round overwrites p.cur, so a failed run has to stop the test here; otherwise the
        // cursor of the round before would be inspected.
        ASSERT_EQ(runCli(folder.path(), {"create", "p.cur", "p.png"}).status, 0);
        const IcoInspection cursor = inspected("p.cur");
        ASSERT_EQ(cursor.error, IcoInspectError::none);
        EXPECT_TRUE(cursor.cursor);
        std::vector<std::int32_t> sizes;
        for (const IcoImageFacts& image : cursor.images) {
            sizes.push_back(image.imageWidth);
            EXPECT_EQ(imageBitsPerPixel(image), 32);
        }
        EXPECT_EQ(sizes, c.sizes);
    }
}

TEST_F(CliCursorTest, TheClickPointFollowsPadAndCropAndAClassicDepthKeepsIt)
{
    writePicture("wide.png", 100, 50);
    // The size and hotspot carry over to the second wide.png, while crop and the 8-bit depth apply
    // to it alone. Padded, 100 x 50 becomes 32 x 16 with 8 clear rows above, so 99,0 lands on
    // 31,8. Cropped, columns 25 to 74 remain and are scaled by 0.64; column 99 would land near 47
    // and is held at 31.
    ASSERT_EQ(runCli(folder.path(), {"create", "pad.cur", "--size", "32", "--hotspot", "99,0", "wide.png", "--fit", "crop",
                                     "--depth", "8", "--transparent", "alpha", "wide.png"})
                  .status,
              0);
    const IcoInspection cursor = inspected("pad.cur");
    ASSERT_EQ(cursor.images.size(), 2u);
    EXPECT_EQ(cursor.images[0].clickPoint, (ClickPoint{31, 8})); // below the top band
    EXPECT_EQ(cursor.images[1].clickPoint, (ClickPoint{31, 0})); // the cut-off right clamped
    EXPECT_EQ(cursor.images[1].imageBits, 8);
}

TEST_F(CliCursorTest, AHotspotForAnIconIsAUsageError)
{
    writePicture("p.png", 32, 32);
    const CliRun run = runCli(folder.path(), {"create", "p.ico", "--hotspot", "1,1", "p.png"});
    // Status 2 marks a command line that was refused as such; the failures that come from the
    // pictures themselves give 1 in the tests below.
    EXPECT_EQ(run.status, 2);
    EXPECT_FALSE(std::filesystem::exists(folder.file("p.ico")));
}

TEST_F(CliCursorTest, FramesOfDifferentSizesAreRefusedWithTheirSizes)
{
    writePicture("small.png", 48, 48);
    writePicture("large.png", 100, 100);
    // Without --size each frame takes the default sizes of its own picture, so 48 x 48 and 100 x
    // 100 disagree. Frames are counted from 0, which makes the second picture frame 1.
    const CliRun run = runCli(folder.path(), {"create", "anim.ani", "small.png", "large.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.errors, HasSubstr("Frame 1 (large.png) has the sizes 32, 48, 64, 96, the first frame 32, 48; "
                                      "every frame of an animated cursor needs the same sizes."));
    EXPECT_FALSE(std::filesystem::exists(folder.file("anim.ani")));
}

TEST_F(CliCursorTest, CreateWritesNoAnimatedCursorItsOwnReadingWouldRefuse)
{
    writePicture("dot.png", 1, 1);
    std::string ones = "1";
    // Starts at 1 because the string already holds the first size, giving 255 in all. Repeated
    // sizes are not merged: each makes an image of its own.
    for (int i = 1; i < 255; ++i)
        ones += ",1";
    // 17 frames of 255 images pass the 4096 images of all frames together.
    std::vector<std::string> arguments = {"create", "many.ani", "--size", ones};
    // 16 frames would make 4080 images and still fit; the 17th brings them to 4335. With 17 frames
    // far below 1024, it is the image limit that refuses.
    arguments.insert(arguments.end(), 17, "dot.png");
    const CliRun run = runCli(folder.path(), arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.errors, HasSubstr("at most 1024 frames and 4096 images in all; these pictures make 17 frames of 4335 images"));
    EXPECT_FALSE(std::filesystem::exists(folder.file("many.ani")));
}

TEST_F(CliCursorTest, InfoListsClickPointsAndAnAnimatedCursorsSteps)
{
    writePicture("p.png", 48, 48);
    ASSERT_EQ(runCli(folder.path(), {"create", "p.cur", "--size", "32,48", "--hotspot", "5,8", "p.png"}).status, 0);
    const CliRun still = runCli(folder.path(), {"info", "p.cur"});
    EXPECT_EQ(still.status, 0);
    // The click point scales with the image: 5,8 at 48 becomes 3,5 at 32. An image's bytes are a
    // 40-byte header, 4 bytes a pixel and a 1-bit mask with rows padded to 4 bytes: 40 + 4096 +
    // 128 = 4264. The first offset is 6 + 2 x 16 = 38, the second 38 + 4264 = 4302.
    EXPECT_THAT(still.out, HasSubstr("p.cur: cursor, 2 images\n"
                                     "index  width  height  bits  colours    bytes    offset  hotspot  transparent\n"
                                     "    0     32      32    32        0     4264        38  3,5      0\n"
                                     "    1     48      48    32        0     9640      4302  5,8      0\n"));

    // Two stored frames played in three steps, each step with its own rate, so that frames and
    // steps cannot be mixed up unnoticed.
    writeFileBytes(folder.file("hand.ani"),
                   form("RIFF", "ACON",
                        joined({aniHeaderChunk(2, 3, 6, 3), chunk("seq ", longs({0, 1, 0})), chunk("rate", longs({6, 15, 1})),
                                form("LIST", "fram", joined({chunk("icon", tinyCursor()), chunk("icon", tinyCursor())}))})));
    const CliRun animated = runCli(folder.path(), {"info", "hand.ani"});
    EXPECT_EQ(animated.status, 0) << animated.errors;
    // A jiffy is a sixtieth of a second, rounded to whole milliseconds: 15 make 250 and 1 makes
    // 17. Frame 0 is played twice but its images are listed once.
    EXPECT_EQ(animated.out, "hand.ani: animated cursor, 2 frames, 3 steps\n"
                            " step  frame  jiffies       ms\n"
                            "    0      0        6      100\n"
                            "    1      1       15      250\n"
                            "    2      0        1       17\n"
                            "frame 0: cursor, 1 image\n"
                            "index  width  height  bits  colours    bytes    offset  hotspot  transparent\n"
                            "    0      1       1    32        0       48        22  0,0      0\n"
                            "frame 1: cursor, 1 image\n"
                            "index  width  height  bits  colours    bytes    offset  hotspot  transparent\n"
                            "    0      1       1    32        0       48        22  0,0      0\n");
}

TEST_F(CliCursorTest, AClickPointOutsideItsImageIsWarnedAbout)
{
    ChunkBytes cursor = tinyCursor();
    // The directory entry starts at byte 6 and holds the click point's x at its bytes 4 and 5. In
    // an image one pixel wide only x = 0 lies inside.
    cursor[10] = 1; // x of the 1 x 1 image
    writeFileBytes(folder.file("off.cur"), cursor);
    const CliRun run = runCli(folder.path(), {"info", "off.cur"});
    // The file stays readable, so this is a warning in the listing and not a failure.
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out, HasSubstr("    0      1       1    32        0       48        22  1,0      0\n"
                                   "warning: image 0: the click point 1,0 lies outside the image\n"));
}

TEST_F(CliCursorTest, AnAnimatedCursorAsAPictureGivesItsStepsToAnAnimatedCursorAndItsFirstFrameToACursor)
{
    // Frame 0 red, frame 1 blue; the sequence shows 0, 1, 0.
    writeFileBytes(folder.file("old.ani"),
                   form("RIFF", "ACON",
                        joined({aniHeaderChunk(2, 3, 6, 3), chunk("seq ", longs({0, 1, 0})), chunk("rate", longs({6, 15, 1})),
                                form("LIST", "fram", joined({chunk("icon", tinyCursor(0xFFFF0000)), chunk("icon", tinyCursor(0xFF0000FF))}))})));
    ASSERT_EQ(runCli(folder.path(), {"create", "new.ani", "--size", "4", "--hotspot", "0,0", "old.ani"}).status, 0);
    const std::vector<std::uint8_t> made = readFileBytes(folder.file("new.ani"));
    const AniListing listing = listAnimatedCursor(made);
    ASSERT_EQ(listing.animation.error, AniInspectError::none);
    ASSERT_EQ(listing.animation.steps.size(), 3u);
    EXPECT_EQ(listing.animation.steps[1].jiffies, 15u);
    EXPECT_EQ(listing.animation.steps[2].jiffies, 1u);
    // Three frames from a file that stored two: each step of the source becomes a frame, so the
    // repeated red one is written again.
    ASSERT_EQ(listing.frames.size(), 3u);
    EXPECT_EQ(listing.frames[0].images[0].imageWidth, 4);
    // The centre of the one pixel of the frame, at 4 x 4.
    EXPECT_EQ(listing.frames[0].images[0].clickPoint, (ClickPoint{2, 2}));

    std::filesystem::create_directory(folder.file("parts"));
    ASSERT_EQ(runCli(folder.path(), {"extract", "new.ani", "parts"}).status, 0);
    // Steps 0 and 2 show the red frame and step 1 the blue one, which proves that the sequence was
    // followed and not just the stored order.
    EXPECT_EQ(readFileBytes(folder.file("parts/new-0-0-4x4.png")), readFileBytes(folder.file("parts/new-2-0-4x4.png")));
    EXPECT_NE(readFileBytes(folder.file("parts/new-0-0-4x4.png")), readFileBytes(folder.file("parts/new-1-0-4x4.png")));

    // A still cursor's extracted names carry no frame number, and the stem differs, so both
    // extractions can share the folder.
    ASSERT_EQ(runCli(folder.path(), {"create", "first.cur", "--size", "4", "old.ani"}).status, 0);
    ASSERT_EQ(runCli(folder.path(), {"extract", "first.cur", "parts"}).status, 0);
    EXPECT_EQ(readFileBytes(folder.file("parts/first-0-4x4.png")), readFileBytes(folder.file("parts/new-0-0-4x4.png")));

    // The header announces one frame, but no list of frames follows it.
    writeFileBytes(folder.file("broken.ani"), form("RIFF", "ACON", aniHeaderChunk(1, 1)));
    const CliRun broken = runCli(folder.path(), {"create", "x.ico", "broken.ani"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_THAT(broken.errors, HasSubstr("Image could not be loaded: broken.ani: a damaged animated cursor: it has no frames"));
}

TEST_F(CliCursorTest, ExtractNamesAnAnimatedCursorsFramesSoTheySortInOrder)
{
    std::vector<ChunkBytes> frames;
    // The index goes into the blue channel, so every frame has a different picture.
    for (std::uint32_t i = 0; i < 11; ++i)
        frames.push_back(tinyCursor(0xFF000000 | i));
    writeFileBytes(folder.file("spin.ani"), animatedCursorOf(frames));
    std::filesystem::create_directory(folder.file("out"));
    const CliRun run = runCli(folder.path(), {"extract", "spin.ani", "out"});
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.file("out")))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no specified order.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 11u);
    EXPECT_EQ(names.front(), "spin-00-0-1x1.png");
    // The numbers are padded to the width of the highest, here 10. Unpadded, spin-10 would sort
    // right after spin-1 and take this place.
    EXPECT_EQ(names[2], "spin-02-0-1x1.png");
    EXPECT_EQ(names.back(), "spin-10-0-1x1.png");
    // Each frame's own picture: the last frame's blue is 10.
    const std::vector<std::uint8_t> last = readFileBytes(folder.file("out/spin-10-0-1x1.png"));
    EXPECT_NE(last, readFileBytes(folder.file("out/spin-00-0-1x1.png")));
}

// Each ends within a second of processor time and 64 MiB of heap, refused
// with its reason, by info and by extract.
TEST_F(CliCursorTest, HostileAnimatedCursorsAreRefusedQuicklyAndSmall)
{
    // A frame of 255 entries naming one image: 17 of them pass the cap.
    ChunkBytes sharedImages = {0, 0, 2, 0, 255, 0};
    const ChunkBytes tiny = tinyCursor();
    // Each entry copies the first 12 bytes of the tiny cursor's entry and adds the same offset, 6
    // + 255 x 16 = 4086, where the single image is appended after the loop. The comma keeps both
    // steps in the loop body. A frame thus counts 255 images while staying near 4 KB.
    for (int entry = 0; entry < 255; ++entry)
        sharedImages.insert(sharedImages.end(), tiny.begin() + 6, tiny.begin() + 18), appendLongTo(sharedImages, 6 + 255 * 16);
    sharedImages.insert(sharedImages.end(), tiny.begin() + 22, tiny.end());
    ChunkBytes nested = chunk("icon", tiny);
    for (int depth = 0; depth < 2000; ++depth)
        nested = form("LIST", "fram", nested);
    std::vector<ChunkBytes> manyFrames(MaximumAniFrames, tiny);
    ChunkBytes everyStep;
    // Alternates between frames 0 and 1, so two frames are enough for the highest number of steps.
    for (std::uint32_t step = 0; step < MaximumAniSteps; ++step)
        appendLongTo(everyStep, step % 2);

    struct Case {
        const char* name;
        ChunkBytes file;
        int status;
        const char* said;
    };
    // The last two rows sit exactly at the limits and must be accepted, under the same time and
    // memory bounds as the refused ones.
    const Case cases[] = {
        {"frames sharing images beyond the cap", animatedCursorOf(std::vector<ChunkBytes>(17, sharedImages)), 1,
         "more than 4096 images in all its frames"},
        {"a header claiming a million frames", form("RIFF", "ACON", joined({aniHeaderChunk(1000000, 1000000), form("LIST", "fram", chunk("icon", tiny))})),
         1, "more than 1024 frames"},
        {"lists of frames nested 2000 deep", form("RIFF", "ACON", joined({aniHeaderChunk(1, 1), nested})), 1,
         "holds something other than frames"},
        {"an animated cursor as a frame", animatedCursorOf({animatedCursorOf({tiny})}), 1, "frame 0 is not an icon file"},
        {"the most frames and steps there may be",
         form("RIFF", "ACON", joined({aniHeaderChunk(2, MaximumAniSteps, 6, 3), chunk("seq ", everyStep),
                                      form("LIST", "fram", joined({chunk("icon", tiny), chunk("icon", tiny)}))})),
         0, "2 frames, 4096 steps"},
        {"1024 frames", animatedCursorOf(manyFrames), 0, "1024 frames, 1024 steps"},
    };
    CliRunSetting limits;
    limits.processorSeconds = 1;
    // 64 << 10 KiB are 64 MiB.
    limits.dataKiB = MemoryLimitsApply ? 64 << 10 : 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFileBytes(folder.file("hostile.ani"), c.file);
        const CliRun info = runCli(folder.path(), {"info", "hostile.ani"}, limits);
        EXPECT_EQ(info.status, c.status) << info.errors;
        // A listing goes to the normal output, a reason for refusal to the error output.
        EXPECT_THAT(info.status == 0 ? info.out : info.errors, HasSubstr(c.said));
        if (c.status != 0) {
            const CliRun extract = runCli(folder.path(), {"extract", "hostile.ani"}, limits);
            EXPECT_EQ(extract.status, 1);
            EXPECT_THAT(extract.errors, HasSubstr("is not a readable animated cursor"));
        }
    }
}

} // namespace
