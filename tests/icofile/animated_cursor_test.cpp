#include "icofile/animated_cursor.h"
#include "icofile/ani_listing.h"

#include "support/riff_chunks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string text(const ChunkBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(AnimatedCursor, MillisecondsBecomeJiffiesRoundedAndAtLeastOne)
{
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 1}, {8, 1}, {9, 1}, {25, 2}, {100, 6}, {108, 6}, {109, 7}, {250, 15}, {1000, 60}, {600000, 36000}};
    for (const auto& [milliseconds, jiffies] : cases)
        EXPECT_EQ(jiffiesFromMilliseconds(milliseconds), jiffies) << milliseconds << " ms";
    EXPECT_EQ(millisecondsFromJiffies(6), 100u);
    EXPECT_EQ(millisecondsFromJiffies(7), 117u);
}

TEST(AnimatedCursor, FramesOfOneTimeGetNoRateChunkAndReadBackAsWritten)
{
    // An odd length, so the frame is padded before the next.
    const std::vector<AniFrame> frames = {{{1, 2, 3}, 6}, {{4, 5, 6, 7}, 6}};
    const std::vector<std::uint8_t> file = encodeAnimatedCursor(frames);
    const ChunkBytes icons = joined({chunk("icon", {1, 2, 3}), chunk("icon", {4, 5, 6, 7})});
    EXPECT_EQ(text(file), text(form("RIFF", "ACON", joined({aniHeaderChunk(2, 2, 6, 1), form("LIST", "fram", icons)}))));

    const AniInspection inspection = inspectAnimatedCursor(file);
    ASSERT_EQ(inspection.error, AniInspectError::none);
    ASSERT_EQ(inspection.frames.size(), 2u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const AniFrameBytes& frame = inspection.frames[i];
        EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + frame.offset, file.begin() + frame.offset + frame.byteCount),
                  frames[i].cursor);
    }
    EXPECT_FALSE(inspection.hasRates);
    EXPECT_EQ(inspection.steps.size(), 2u);
    EXPECT_EQ(inspection.steps[1].frame, 1u);
    EXPECT_EQ(inspection.steps[1].jiffies, 6u);
}

TEST(AnimatedCursor, FramesOfDifferentTimesGetARateChunk)
{
    const std::vector<AniFrame> frames = {{{1, 2}, 6}, {{3, 4}, 15}, {{5, 6}, 6}};
    const std::vector<std::uint8_t> file = encodeAnimatedCursor(frames);
    const ChunkBytes icons = joined({chunk("icon", {1, 2}), chunk("icon", {3, 4}), chunk("icon", {5, 6})});
    EXPECT_EQ(text(file), text(form("RIFF", "ACON", joined({aniHeaderChunk(3, 3, 6, 1), chunk("rate", longs({6, 15, 6})),
                                                              form("LIST", "fram", icons)}))));
    const AniInspection inspection = inspectAnimatedCursor(file);
    ASSERT_EQ(inspection.error, AniInspectError::none);
    EXPECT_EQ(inspection.steps[1].jiffies, 15u);
}

TEST(AnimatedCursor, NothingToWriteGivesNoFile)
{
    EXPECT_TRUE(encodeAnimatedCursor({}).empty());
    EXPECT_TRUE(encodeAnimatedCursor(std::vector<AniFrame>{{{}, 6}}).empty());
    EXPECT_TRUE(encodeAnimatedCursor(std::vector<AniFrame>{{{1}, 0}}).empty());
    EXPECT_TRUE(encodeAnimatedCursor(std::vector<AniFrame>(MaximumAniFrames + 1, AniFrame{{1}, 6})).empty());
}

TEST(AnimatedCursor, ASequenceAndItsRatesGiveTheSteps)
{
    const ChunkBytes icons = joined({chunk("icon", {1}), chunk("icon", {2})});
    // An INFO list and an unknown chunk are skipped, and the pad byte of
    // the last chunk may be missing.
    ChunkBytes file = form("RIFF", "ACON",
                           joined({form("LIST", "INFO", chunk("INAM", {'a', 'b', 'c'})), aniHeaderChunk(2, 3, 6, 3),
                                   chunk("seq ", longs({0, 1, 0})), chunk("rate", longs({4, 5, 6})),
                                   form("LIST", "fram", icons), chunk("junk", {1, 2, 3})}));
    file.pop_back();
    putRiffLength(file);
    const AniInspection inspection = inspectAnimatedCursor(file);
    ASSERT_EQ(inspection.error, AniInspectError::none);
    ASSERT_EQ(inspection.steps.size(), 3u);
    EXPECT_EQ(inspection.steps[2].frame, 0u);
    EXPECT_EQ(inspection.steps[2].jiffies, 6u);
    EXPECT_TRUE(inspection.hasSequence);
}

TEST(AnimatedCursor, DamagedStructuresAreRefusedWithTheirReason)
{
    const ChunkBytes icon = chunk("icon", {1});
    const ChunkBytes frames = form("LIST", "fram", joined({icon, icon}));
    const auto acon = [](std::initializer_list<ChunkBytes> chunks) { return form("RIFF", "ACON", joined(chunks)); };
    ChunkBytes manyIcons;
    for (std::uint32_t i = 0; i <= MaximumAniFrames; ++i)
        manyIcons = joined({manyIcons, icon});
    struct Case {
        const char* name;
        ChunkBytes file;
        AniInspectError error;
    };
    const Case cases[] = {
        {"a RIFF file of another form", form("RIFF", "WAVE", {}), AniInspectError::notAnimatedCursor},
        {"cut short before its form", {'R', 'I', 'F', 'F', 4, 0, 0, 0}, AniInspectError::notAnimatedCursor},
        {"the RIFF longer than the file", form("RIFF", "ACON", joined({aniHeaderChunk(2, 2), frames}), 5000),
         AniInspectError::chunkOutsideParent},
        {"a chunk longer than the RIFF", acon({aniHeaderChunk(2, 2), chunk("LIST", {'f', 'r', 'a', 'm'}, 400)}),
         AniInspectError::chunkOutsideParent},
        {"a frame longer than its list", acon({aniHeaderChunk(2, 2), form("LIST", "fram", chunk("icon", {1}, 40)), chunk("junk", ChunkBytes(40))}),
         AniInspectError::chunkOutsideParent},
        {"a length of 2^32 - 1", acon({aniHeaderChunk(2, 2), chunk("junk", {}, 0xFFFFFFFF)}), AniInspectError::chunkOutsideParent},
        {"a chunk header cut short", acon({aniHeaderChunk(2, 2), frames, ChunkBytes{'j', 'u'}}), AniInspectError::chunkOutsideParent},
        {"bytes after the RIFF, ignored", joined({acon({aniHeaderChunk(2, 2), frames}), {'j', 'u'}}), AniInspectError::none},
        {"a list inside the list of frames", acon({aniHeaderChunk(2, 2), form("LIST", "fram", joined({icon, frames}))}),
         AniInspectError::unexpectedChunk},
        {"two headers", acon({aniHeaderChunk(2, 2), aniHeaderChunk(2, 2), frames}), AniInspectError::repeatedChunk},
        {"two lists of frames", acon({aniHeaderChunk(2, 2), frames, frames}), AniInspectError::repeatedChunk},
        {"no header", acon({frames}), AniInspectError::noHeader},
        {"a header of 32 bytes", acon({chunk("anih", longs({36, 2, 2, 0, 0, 0, 0, 6})), frames}), AniInspectError::badHeader},
        {"frames as raw bitmaps", acon({aniHeaderChunk(2, 2, 6, 0), frames}), AniInspectError::badHeader},
        {"more frames than the cap", acon({aniHeaderChunk(MaximumAniFrames + 1, 2), frames}), AniInspectError::tooManyFrames},
        {"a list of more frames than the cap", acon({aniHeaderChunk(MaximumAniFrames, MaximumAniFrames), form("LIST", "fram", manyIcons)}),
         AniInspectError::tooManyFrames},
        {"more steps than the cap", acon({aniHeaderChunk(2, MaximumAniSteps + 1), frames}), AniInspectError::tooManySteps},
        {"no list of frames", acon({aniHeaderChunk(2, 2)}), AniInspectError::noFrames},
        {"an empty list of frames", acon({aniHeaderChunk(0, 0), form("LIST", "fram", {})}), AniInspectError::noFrames},
        {"three frames counted, two held", acon({aniHeaderChunk(3, 3), frames}), AniInspectError::frameCountWrong},
        {"rates for fewer steps", acon({aniHeaderChunk(2, 2), chunk("rate", longs({6})), frames}), AniInspectError::stepsWrong},
        {"more steps than frames without a sequence", acon({aniHeaderChunk(2, 3), frames}), AniInspectError::stepsWrong},
        {"a sequence naming frame 7", acon({aniHeaderChunk(2, 2), chunk("seq ", longs({0, 7})), frames}),
         AniInspectError::frameOutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(inspectAnimatedCursor(c.file).error, c.error);
    }
}

// What the fuzzer finds lands among the crashers; the seeds include an
// animated cursor of our own, which must list whole.
TEST(AnimatedCursor, KnownCrashersAndTheSeedsAreListedOrRefusedCleanly)
{
    std::size_t listed = 0;
    for (const char* folder : {PIXMINT_CRASHERS_DIR, PIXMINT_SEEDS_DIR}) {
        for (const auto& item : std::filesystem::directory_iterator(folder)) {
            if (!item.is_regular_file() || item.path().extension() == ".md")
                continue;
            SCOPED_TRACE(item.path().filename().string());
            std::ifstream in(item.path(), std::ios::binary);
            const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            const AniListing listing = listAnimatedCursor(file);
            for (const AniFrameBytes& frame : listing.animation.frames)
                EXPECT_LE(std::uint64_t{frame.offset} + frame.byteCount, file.size());
            for (const AniStep& step : listing.animation.steps)
                EXPECT_LT(step.frame, listing.animation.frames.size());
            if (item.path().extension() == ".ani") {
                EXPECT_EQ(listing.animation.error, AniInspectError::none);
                ++listed;
            }
        }
    }
    EXPECT_GT(listed, 0u) << "no animated cursor among the seeds";
}

} // namespace
