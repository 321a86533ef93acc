/*
 * Runs the command line program on icon and cursor files and checks its exit status, its text and
 * its JSON. Each test gets a folder with a fresh logo and an icon made from it, then adds files
 * from other writers or copies with a few bytes changed, so that each damaged file breaks a known
 * rule. Tables state the expected result with and without --strict, and one helper runs both. JSON
 * takes another way: the output is saved to a file, read by a Python script, and compared as the
 * lines that script prints.
 */
#include "cli_test_support.h"
#include "icofile/animated_cursor.h"
#include "icofile/ico_listing.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// `check` on icons of our own and of other writers, and the JSON of `info`
// and `check` read back by Python's JSON reader. The other writers' icons
// are made here by ImageMagick and Pillow (Debian's imagemagick and
// python3-pil, which scripts/install-deps.sh installs).

namespace {

using Bytes = std::vector<std::uint8_t>;

// Debian's own names, so that no other program on the PATH stands in.
constexpr const char* ImageMagick = "/usr/bin/convert-im6.q16";
constexpr const char* Python = "/usr/bin/python3";

// GoogleTest builds a new fixture for each test, so each has its own folder and no test sees
// another's files. Programs run inside that folder, which keeps the names short and lets the tests
// compare output that begins with the bare file name.
class CliCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A flat logo: a red disc on a clear background.
        writeRgbaPngFile(
            folder.file("logo.png"), 256, 256, [](std::int32_t, std::int32_t) { return makeColorRef(200, 30, 40); },
            [](std::int32_t x, std::int32_t y) -> std::uint8_t {
                // The alpha has a hard edge at radius 100 around 128,128: x = 227 on the middle
                // row gives 99 * 99 = 9801 and is opaque, while x = 228 gives exactly 10000 and is
                // clear. The clear corners are what the masked pixel check in the JSON test relies
                // on.
                return (x - 128) * (x - 128) + (y - 128) * (y - 128) < 100 * 100 ? 255 : 0;
            });
        // No options are given, so ours.ico shows the defaults of create; the tests expect 14
        // images and no findings from it. A failure here is fatal, and GoogleTest then skips the
        // test body.
        ASSERT_EQ(runCli(folder.path(), {"create", "ours.ico", "logo.png"}).status, 0);
    }

    // Needs at least the program's path in line[0]. The assertion leaves only this helper, not the
    // test that called it, but the test is still marked as failed.
    void run(const std::vector<std::string>& line) const
    {
        const CliRun made = runProgram(folder.path(), line);
        ASSERT_EQ(made.status, 0) << line[0] << " could not make a test icon (run scripts/install-deps.sh): " << made.errors;
    }

    // The mode decides the pixel format that the check is meant to find: P gives a palette and L
    // gives grey. Both strings are pasted into Python text between single quotes, so they must
    // hold no quote or backslash.
    void pillowIcon(const std::string& name, const std::string& mode) const
    {
        run({Python, "-c",
             "from PIL import Image\n"
             "Image.new('RGBA', (64, 64), (200, 30, 30, 255)).convert('" + mode + "').save('" + name +
                 "', sizes=[(16, 16), (32, 32)])\n"});
    }

    // Python's reading of the JSON of a command, turned into lines by `script`
    // working on `files`, a list with one object per line of the output.
    std::string readJson(const std::vector<std::string>& command, const std::string& script) const
    {
        // The exit status is not checked here, because check returns 1 for files with defects and
        // its JSON is still wanted.
        const CliRun listed = runCli(folder.path(), command);
        // Each call overwrites the same file, so the script must get all it needs within one call.
        writeFileBytes(folder.file("listed.json"), Bytes(listed.out.begin(), listed.out.end()));
        // Every line is parsed by itself, so an object spread over two lines, or a bad escape,
        // makes Python fail. The script is added at the top level and must start without
        // indentation.
        const CliRun read = runProgram(folder.path(), {Python, "-c",
                                                       "import json\n"
                                                       "files = [json.loads(line) for line in open('listed.json')]\n" +
                                                           script});
        // An ASSERT cannot be used in a function that returns a value. On failure Python's error
        // and the raw output are both printed, as either may hold the cause.
        EXPECT_EQ(read.status, 0) << read.errors << listed.out;
        return read.out;
    }

    // The statuses follow the worst finding: none gives 0 and 0, advice alone gives 0 and 1, and a
    // defect gives 1 and 1. An empty list of lines is a strong claim: the command must then print
    // nothing.
    struct Case {
        const char* file;
        int plain;
        int strict;
        std::vector<std::string> lines; // pieces of lines the output must have
    };

    // Each file's exit status from check, plain and strict, and its lines.
    void expectStatuses(const std::vector<Case>& cases) const
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file);
            const CliRun plain = runCli(folder.path(), {"check", c.file});
            EXPECT_EQ(plain.status, c.plain) << plain.out;
            // Findings belong on standard output, even defects, so the error stream must stay
            // empty for a file that could be read.
            EXPECT_EQ(plain.errors, "");
            for (const std::string& line : c.lines)
                EXPECT_NE(plain.out.find(line), std::string::npos) << line << "\nnot in\n" << plain.out;
            if (c.lines.empty()) {
                EXPECT_EQ(plain.out, "");
            }
            const CliRun strict = runCli(folder.path(), {"check", "--strict", c.file});
            EXPECT_EQ(strict.status, c.strict) << strict.out;
            // --strict may change the exit status only; the findings printed must be the same.
            EXPECT_EQ(strict.out, plain.out);
        }
    }

    TempFolder folder;
};

TEST_F(CliCheckTest, StatusesPlainAndStrictForIconsOfOursAndOfOtherWriters)
{
    // Leaves out some sizes Windows asks for, such as 20 and 96. The advice names the next larger
    // one present: 24 for 20 and 128 for 96.
    ASSERT_EQ(runCli(folder.path(), {"create", "old.ico", "--size", "16,24,32,48,64,128,256", "logo.png"}).status, 0);
    ASSERT_EQ(runCli(folder.path(), {"create", "bitmaps.ico", "--bmp", "logo.png"}).status, 0);
    // The preset gives images 0 to 13, with 32 at index 4 after 16, 20, 24 and 30. The second 32
    // becomes image 14, which the advice must report as the duplicate.
    ASSERT_EQ(runCli(folder.path(), {"create", "twice.ico", "--preset", "windows", "logo.png", "--size", "32", "logo.png"}).status, 0);
    // The fixed seed gives the same random picture on each run. The depth of 16 bits per channel
    // is the point: it makes the large image a PNG that Windows does not decode inside an icon.
    run({ImageMagick, "-size", "256x256", "-seed", "3", "plasma:fractal", "-alpha", "set", "-channel", "A", "-evaluate", "set",
         "90%", "+channel", "-depth", "16", "-define", "icon:auto-resize=256,32", "magick.ico"});
    pillowIcon("palette.ico", "P");
    pillowIcon("grey.ico", "L");

    const Bytes ours = readFileBytes(folder.file("ours.ico"));
    const IcoInspection listing = inspectIcon(ours);
    // Fatal because the edits below rely on this layout, with the 256 x 256 PNG as the last image.
    ASSERT_EQ(listing.images.size(), 14u);
    Bytes wrongEdge = ours;
    // The 6-byte file header comes first, so byte 6 starts the first entry. Its height byte is
    // left alone, which is why the message says 20 x 16.
    wrongEdge[6] = 20; // the first entry's width byte
    writeFileBytes(folder.file("wrong-edge.ico"), wrongEdge);
    // Windows chooses by the directory's bit count: one that is not the
    // bitmap's own misleads it.
    Bytes wrongBits = ours;
    // The low byte of a 16-bit field stored low byte first; the high byte is already 0 for 32, so
    // the entry now reads 8.
    wrongBits[12] = 8; // the first entry's bit count
    writeFileBytes(folder.file("wrong-bits.ico"), wrongBits);
    // Cut inside the 256 x 256 PNG, and that PNG with its compressed pixels
    // overwritten: its header still reads, its pixels do not.
    const IcoImageFacts& large = listing.images.back();
    // Keeps the first 100 bytes of the PNG while the directory still states its full length, so
    // image 13 reaches past the end of the file.
    writeFileBytes(folder.file("cut.ico"), Bytes(ours.begin(), ours.begin() + large.offset + 100));
    Bytes broken = ours;
    // A PNG begins with an 8-byte signature and a 25-byte header chunk, 33 bytes together, so
    // starting at 60 leaves both whole. The PNG must be at least 260 bytes long, or the fill would
    // run past it.
    std::fill_n(broken.begin() + large.offset + 60, 200, std::uint8_t{0xA5});
    writeFileBytes(folder.file("broken.ico"), broken);

    // Image numbers count from 0 in directory order, so the 256 x 256 image of a full icon is
    // image 13. A file that is no icon has no image to name, and its line goes straight from the
    // file to the defect.
    const std::vector<Case> cases = {
        {"ours.ico", 0, 0, {}},
        {"old.ico", 0, 1,
         {"old.ico: advice missing-size: 20: title bar, tray at 125 %: scaled from 24\n",
          "old.ico: advice missing-size: 96: taskbar, search at 400 %; Start pins at 300 %: scaled from 128\n"}},
        {"bitmaps.ico", 0, 1, {"bitmaps.ico: image 13: advice bitmap-256: 256 x 256 stored as a bitmap", "advice over-200-kb"}},
        {"twice.ico", 0, 1, {"twice.ico: image 14: advice duplicate-image: 32 x 32 at 32 bits like image 4, which is shown instead\n"}},
        {"magick.ico", 1, 1,
         {"magick.ico: image 0: defect png-not-32-bit: the PNG is 16-bit RGBA; Windows decodes only 8-bit RGBA PNG images "
          "inside icons\n"}},
        {"palette.ico", 1, 1, {"palette.ico: image 1: defect png-not-32-bit: the PNG is 8-bit palette", "advice no-32-bit-image"}},
        {"grey.ico", 1, 1, {"grey.ico: image 0: defect png-not-32-bit: the PNG is 8-bit grey"}},
        {"wrong-edge.ico", 1, 1,
         {"wrong-edge.ico: image 0: defect directory-contradicts-image: the directory says 20 x 16, the bitmap is 16 x 16\n"}},
        {"wrong-bits.ico", 1, 1,
         {"wrong-bits.ico: image 0: defect directory-contradicts-image: the directory says 8 bits per pixel, the bitmap has 32\n"}},
        {"cut.ico", 1, 1, {"cut.ico: image 13: defect cut-short: damaged: image 13 reaches past the end of the file\n"}},
        {"broken.ico", 1, 1, {"broken.ico: image 13: defect undecodable: the image cannot be decoded\n"}},
        {"logo.png", 1, 1, {"logo.png: defect not-an-icon: not an icon file\n"}},
    };
    expectStatuses(cases);

    // Many files: one defect anywhere fails them all; a missing one is said.
    EXPECT_EQ(runCli(folder.path(), {"check", "ours.ico", "old.ico"}).status, 0);
    EXPECT_EQ(runCli(folder.path(), {"check", "ours.ico", "grey.ico", "old.ico"}).status, 1);
    const CliRun missing = runCli(folder.path(), {"check", "ours.ico", "missing.ico"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.errors, "File could not be read: missing.ico: unreadable\n");
    // Status 2 marks a command line that could not be used, as against 1 for a file with a defect
    // or one that could not be read.
    for (const std::vector<std::string>& refused :
         {std::vector<std::string>{"check"}, {"check", "--verbose", "ours.ico"}, {"check", "--strict"}}) {
        const CliRun run = runCli(folder.path(), refused);
        EXPECT_EQ(run.status, 2) << run.errors;
        EXPECT_EQ(run.out, "");
    }
}

// An animated cursor of the given cursor files, one frame each.
void writeAnimatedCursor(const std::filesystem::path& path, const std::vector<Bytes>& cursors)
{
    // The given bytes are used as they are, and one test passes a PNG as a frame to get a file
    // whose frame is no cursor.
    std::vector<AniFrame> frames;
    for (const Bytes& cursor : cursors)
        frames.push_back({cursor, 6});
    writeFileBytes(path, encodeAnimatedCursor(frames));
}

TEST_F(CliCheckTest, StatusesPlainAndStrictForCursorsAndAnimatedCursors)
{
    // The hotspot is given in the pixels of the 256 x 256 picture and scaled to each size: 128
    // becomes 16 in the 32 x 32 image and 64 in the 128 x 128 one.
    ASSERT_EQ(runCli(folder.path(), {"create", "full.cur", "--hotspot", "128,128", "logo.png"}).status, 0);
    ASSERT_EQ(runCli(folder.path(), {"create", "few.cur", "--size", "32,48", "logo.png"}).status, 0);
    ASSERT_EQ(runCli(folder.path(), {"create", "gap.cur", "--size", "32,64,96,128", "logo.png"}).status, 0);
    ASSERT_EQ(runCli(folder.path(), {"create", "full.ani", "logo.png", "--hotspot", "3,3", "logo.png"}).status, 0);
    const Bytes full = readFileBytes(folder.file("full.cur"));
    // Cursors must be asked for explicitly in this call. The five images are 32, 48, 64, 96 and
    // 128, the set that mixed.ani is compared with below.
    ASSERT_EQ(inspectIcon(full, CursorFiles::taken).images.size(), 5u);
    // The first entry's click point, where an icon's entry holds planes and
    // bits per pixel: 40,16 lies outside its 32 x 32 image.
    Bytes outside = full;
    // Changes only the low byte of the horizontal position, from 16 to 40; the vertical one stays
    // at 16.
    outside[10] = 40;
    writeFileBytes(folder.file("outside.cur"), outside);
    Bytes wrongEdge = full;
    wrongEdge[6] = 20;
    writeFileBytes(folder.file("wrong-edge.cur"), wrongEdge);
    // The second frame has two sizes where the first has five, so frame 1 gets a defect for the
    // difference and advice for what it lacks.
    writeAnimatedCursor(folder.file("mixed.ani"), {full, readFileBytes(folder.file("few.cur"))});
    // The bad frame comes last, so its line must carry both the frame number 2 and the image
    // number 0 within that frame.
    writeAnimatedCursor(folder.file("outside.ani"), {full, full, outside});
    writeAnimatedCursor(folder.file("png-frame.ani"), {full, readFileBytes(folder.file("logo.png"))});
    const Bytes animated = readFileBytes(folder.file("full.ani"));
    // Drops the last 100 bytes but leaves the chunk lengths as written, so a chunk now claims more
    // than the file holds.
    writeFileBytes(folder.file("cut.ani"), Bytes(animated.begin(), animated.end() - 100));

    // The advice for a missing size depends on what is left. In gap.cur 48 can come from the next
    // larger image, 64, while few.cur has nothing above 48, so 64 and 128 must be scaled up from
    // it.
    const std::vector<Case> cases = {
        {"full.cur", 0, 0, {}},
        {"few.cur", 0, 1,
         {"few.cur: advice missing-size: 64: the pointer at 200 %: Windows scales up the largest, 48\n",
          "few.cur: advice missing-size: 128: the pointer at 400 %: Windows scales up the largest, 48\n"}},
        {"gap.cur", 0, 1, {"gap.cur: advice missing-size: 48: the pointer at 150 %: Windows scales the next larger, 64\n"}},
        {"outside.cur", 1, 1,
         {"outside.cur: image 0: defect click-point-outside: the click point 40,16 lies outside the image\n"}},
        {"wrong-edge.cur", 1, 1,
         {"wrong-edge.cur: image 0: defect directory-contradicts-image: the directory says 20 x 32, the bitmap is 32 x 32\n"}},
        {"full.ani", 0, 0, {}},
        {"mixed.ani", 1, 1,
         {"mixed.ani: frame 1: defect frame-sizes-differ: the frame has 32, 48, frame 0 has 32, 48, 64, 96, 128\n",
          "mixed.ani: frame 1: advice missing-size: 64"}},
        {"outside.ani", 1, 1,
         {"outside.ani: frame 2: image 0: defect click-point-outside: the click point 40,16 lies outside the image\n"}},
        {"png-frame.ani", 1, 1, {"png-frame.ani: frame 1: defect not-an-icon: not an icon file\n"}},
        {"cut.ani", 1, 1,
         {"cut.ani: defect damaged-animated-cursor: a damaged animated cursor: a chunk reaches past the chunk or file that "
          "holds it\n"}},
    };
    expectStatuses(cases);

    // Covers both shapes of the output: a cursor has its images at the top level, an animated
    // cursor has them inside frames. Only the first two findings of mixed.ani are printed, as
    // further advice would follow.
    const std::string checked = readJson(
        {"check", "--json", "outside.cur", "mixed.ani"},
        "c, a = files\n"
        "print(c['error'], [i['hotspot'] for i in c['images']], [(d['rule'], d['image']) for d in c['findings']])\n"
        "print(a['error'], [len(f['images']) for f in a['frames']], a['frames'][1]['images'][1]['hotspot'])\n"
        "print([(d['kind'], d['rule'], d['frame'], d['image']) for d in a['findings']][:2])\n");
    // None for the image marks a finding about a whole frame. The 0, 0 is the click point of
    // few.cur, which was made without --hotspot.
    EXPECT_EQ(checked, "None [[40, 16], [24, 24], [32, 32], [48, 48], [64, 64]] [('click-point-outside', 0)]\n"
                       "None [5, 2] [0, 0]\n"
                       "[('defect', 'frame-sizes-differ', 1, None), ('advice', 'missing-size', 1, None)]\n");
}

TEST_F(CliCheckTest, JsonGivesEachFileItsImagesAndFindings)
{
    pillowIcon("palette.ico", "P");
    // Quotes, a backslash and a tab in a name must not break the JSON.
    const std::string oddName = "odd \"name\" \\ \t.ico";
    // A copy of an icon known to have no findings, so the name is the only thing this file can
    // test.
    std::filesystem::copy_file(folder.file("ours.ico"), folder.file(oddName));

    // The objects must come in the order of the arguments, since the script picks the files by
    // index.
    const std::string checked = readJson(
        {"check", "--json", "palette.ico", oddName, "logo.png"},
        "for f in files:\n"
        "    print(f['file'], f['error'], len(f['images']), [(d['kind'], d['rule'], d['image']) for d in f['findings']][:2])\n"
        "print(files[0]['images'][1]['png_color_type'], files[0]['images'][1]['width'], files[1]['images'][13]['format'])\n");
    // A file that is no icon still gets its own object, with the error text, no images and one
    // finding. The palette icon's list is cut to two, which leaves out its advice.
    EXPECT_EQ(checked, "palette.ico None 2 [('defect', 'png-not-32-bit', 0), ('defect', 'png-not-32-bit', 1)]\n" + oddName +
                           " None 14 []\n"
                           "logo.png not an icon file 0 [('defect', 'not-an-icon', None)]\n"
                           "palette 32 png\n");

    // The first image is 16 x 16, and the clear area around the disc must show up as masked pixels
    // in it.
    const std::string listed = readJson({"info", "--json", "ours.ico"},
                                        "f = files[0]\n"
                                        "print(len(files), f['error'], [i['image_width'] for i in f['images']], f['findings'])\n"
                                        "print(f['images'][0]['masked_pixels'] > 0, f['images'][0]['image_bits'])\n");
    EXPECT_EQ(listed, "1 None [16, 20, 24, 30, 32, 36, 40, 48, 60, 64, 72, 80, 96, 256] []\nTrue 32\n");
    const CliRun damaged = runCli(folder.path(), {"info", "--json", "logo.png"});
    EXPECT_EQ(damaged.status, 1);
    // Compared as raw text, so the order of the keys and the spacing count as well. Unlike check,
    // info reports the error and leaves the findings empty for the same file.
    EXPECT_EQ(damaged.out, "{\"file\":\"logo.png\",\"error\":\"not an icon file\",\"images\":[],\"findings\":[]}\n");
}

} // namespace
