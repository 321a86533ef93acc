/*
 * Runs the command-line program as a user would and checks its exit status, its two output streams
 * and the files it leaves behind. The fixture fills a fresh folder with small pictures, the runs
 * name their files relative to that folder, and finished icons are read back through inspectIcon
 * or, for their pixels, decoded and compared byte by byte. The statuses have fixed meanings
 * throughout: 0 for success, 1 for a file, device or memory that fails, 2 for a wrong command
 * line. Some tests first restrict file size, disk space or memory, and the helpers near the end
 * build an icon whose PNG is far larger than its directory entry says.
 */
#include "cli_test_support.h"
#include "icofile/ico_listing.h"
#include "icofile/windows_sizes.h"
#include "support/private_mounts.h"
#include "support/temp_folder.h"
#include "support/header_only_bitmap.h"
#include "support/write_failures.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <sys/stat.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// These are pure colours, so a reduced palette or a transparency match can be told exactly. Black
// has no name here and is written as ColorRef{0} where it is needed.
const ColorRef red = makeColorRef(255, 0, 0);
const ColorRef blue = makeColorRef(0, 0, 255);
const ColorRef white = makeColorRef(255, 255, 255);

// Pictures every run can use, made once per test in its own folder.
class CliRunTest : public testing::Test {
protected:
    // GoogleTest calls this before each test on a new fixture object, so a test may overwrite or
    // delete these files without affecting the next one. The pictures are chosen by their colour
    // counts, which decide whether a given depth fits.
    void SetUp() override
    {
        // 1024 distinct colours: only 24 bits hold them.
        writeRgbPng(folder.file("logo.png"), 256, 256, [](std::int32_t x, std::int32_t y) {
            // At full size each pixel has its own colour, 65536 in all. The number 1024 belongs to
            // the 32 x 32 version, where 32 * 32 pixels still differ from each other; at 16 x 16
            // at most 256 colours are left, which an 8-bit table can hold.
            return makeColorRef(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 128);
        });
        // The left 24 columns are black and the right 24 white, so making white transparent masks
        // 24 * 48 = 1152 pixels, the number the info test expects.
        writeRgbPng(folder.file("black-white-48.png"), 48, 48,
                    [](std::int32_t x, std::int32_t) { return x < 24 ? ColorRef{0} : white; });
        // Three colours are one more than a 1-bit table holds. This is the smallest excess that
        // forces the program either to reduce the colours or to raise the depth.
        writeRgbPng(folder.file("three-colours-16.png"), 16, 16, [](std::int32_t x, std::int32_t) {
            return x < 5 ? red : x < 10 ? blue : white;
        });
        // Here black is one of the three colours. Red and white alone already fill two table
        // entries, so black must be counted as a third colour and not taken for granted.
        writeRgbPng(folder.file("red-white-black-16.png"), 16, 16, [](std::int32_t x, std::int32_t) {
            return x < 5 ? red : x < 10 ? white : ColorRef{0};
        });
        // Each colour covers 8 * 16 = 128 pixels, so a mask of 128 means one colour was matched
        // and a mask of 256 means both were.
        writeRgbPng(folder.file("red-blue-16.png"), 16, 16,
                    [](std::int32_t x, std::int32_t) { return x < 8 ? red : blue; });
        // Five bytes of plain text under a picture's name: the format has to be judged by content,
        // since the extension says PNG.
        writeFileBytes(folder.file("not-a-picture.png"), {'h', 'e', 'l', 'l', 'o'});
        // No one ever writes to it: opening it the ordinary way would block.
        ASSERT_EQ(::mkfifo(folder.file("pipe.png").c_str(), 0600), 0);
    }

    // Reads the icon afresh on each call, so a comparison after a run sees what is on disk at that
    // moment.
    std::vector<std::uint8_t> output() const { return readFileBytes(folder.file("out.ico")); }
    bool outputExists() const { return std::filesystem::exists(folder.path() / "out.ico"); }

    // Holds the pictures and all results of one test. Its path is passed to runCli, which is why
    // the arguments can use bare names such as out.ico.
    TempFolder folder;
};

// The facts about one icon image that the create test compares. The defaulted equality covers all
// three fields, so whole lists of images can be compared with a single EXPECT_EQ.
struct ImageShape {
    std::int32_t size;
    std::int32_t bitsPerPixel;
    std::int64_t maskedPixels;
    bool operator==(const ImageShape&) const = default;
};

// GoogleTest finds this function through argument-dependent lookup, so it has to stay in the
// namespace of ImageShape. Without it a failed comparison would print raw bytes instead of, say,
// 16px/4bit/0 masked.
void PrintTo(const ImageShape& shape, std::ostream* out)
{
    *out << shape.size << "px/" << shape.bitsPerPixel << "bit/" << shape.maskedPixels << " masked";
}

// Reduces an icon to its shapes in the order inspectIcon lists the images, so the comparisons also
// check the order of pictures and sizes.
std::vector<ImageShape> shapesOf(const std::vector<std::uint8_t>& icon)
{
    std::vector<ImageShape> shapes;
    const IcoInspection inspection = inspectIcon(icon);
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns one. After a failure here the list is still returned and compared.
    EXPECT_EQ(inspection.error, IcoInspectError::none);
    for (const IcoImageFacts& facts : inspection.images) {
        // A shape keeps the width alone as its size, so a non-square image has to be caught here
        // or it would go unnoticed.
        EXPECT_EQ(facts.width, facts.height);
        shapes.push_back({facts.width, facts.bitsPerPixel, facts.maskedPixels});
    }
    return shapes;
}

// Options apply to the pictures named after them and stay in force until changed. Each case
// therefore gives one argument list and the full list of images it must produce, picture by
// picture and size by size.
TEST_F(CliRunTest, CreateWritesOneImagePerPictureAndSize)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<ImageShape> images;
        const char* notice; // expected on stderr, or nullptr for silence
    };
    // The default case shows the size rule: the 48-pixel picture gets the 8 sizes from 16 to 48,
    // the 256-pixel one all 14 and the 16-pixel one a single size, 23 images in all. In the
    // tolerance case, blue with tolerance 100 masks all 256 pixels of the red and blue picture,
    // and tolerance 0 masks just its 128 blue ones, while the colour and the depth carry over.
    const std::vector<Case> cases = {
        {"one picture to five sizes",
         {"--depth", "24", "--size", "128,64,48,32,16", "logo.png"},
         {{128, 24, 0}, {64, 24, 0}, {48, 24, 0}, {32, 24, 0}, {16, 24, 0}},
         nullptr},
        {"by default every size Windows asks for up to the picture's edge at 32 bits",
         {"black-white-48.png", "logo.png", "three-colours-16.png"},
         {{16, 32, 0}, {20, 32, 0}, {24, 32, 0}, {30, 32, 0}, {32, 32, 0}, {36, 32, 0}, {40, 32, 0}, {48, 32, 0},
          {16, 32, 0}, {20, 32, 0}, {24, 32, 0}, {30, 32, 0}, {32, 32, 0}, {36, 32, 0}, {40, 32, 0}, {48, 32, 0},
          {60, 32, 0}, {64, 32, 0}, {72, 32, 0}, {80, 32, 0}, {96, 32, 0}, {256, 32, 0},
          {16, 32, 0}},
         nullptr},
        {"with --size auto the size follows the picture as in the window",
         {"--size", "auto", "--depth", "24", "black-white-48.png", "logo.png"},
         {{48, 24, 0}, {32, 24, 0}},
         nullptr},
        {"options carry over until changed",
         {"--size", "16", "--depth", "4", "three-colours-16.png", "black-white-48.png", "--size", "24,32", "--depth", "1",
          "black-white-48.png"},
         {{16, 4, 0}, {16, 4, 0}, {24, 1, 0}, {32, 1, 0}},
         nullptr},
        {"three colours reduced to two at 1 bit",
         {"--depth", "1", "three-colours-16.png"},
         {{16, 1, 0}},
         "3 colours reduced to 2 for the 1-bit 16x16 image of three-colours-16.png."},
        {"with --no-reduce the depth is raised to fit three colours",
         {"--no-reduce", "--depth", "1", "three-colours-16.png"},
         {{16, 4, 0}},
         "Depth raised from 1 to 4 bits: the 16x16 image of three-colours-16.png has too many colours."},
        {"black beside two colours that fill the 1-bit table",
         {"--no-reduce", "--depth", "1", "red-white-black-16.png"},
         {{16, 4, 0}},
         "Depth raised from 1 to 4 bits: the 16x16 image of red-white-black-16.png has too many colours."},
        {"colours reduced only for the size that needs it",
         {"--depth", "8", "--size", "16,32", "logo.png"},
         {{16, 8, 0}, {32, 8, 0}},
         "1024 colours reduced to 256 for the 8-bit 32x32 image of logo.png."},
        {"depth raised only for the size whose colours need it",
         {"--no-reduce", "--depth", "8", "--size", "16,32", "logo.png"},
         {{16, 8, 0}, {32, 24, 0}},
         "Depth raised from 8 to 24 bits: the 32x32 image of logo.png"},
        {"transparency on, then off again",
         {"--depth", "24", "--transparent", "FF0000", "red-blue-16.png", "--opaque", "red-blue-16.png"},
         {{16, 24, 128}, {16, 24, 0}},
         nullptr},
        {"tolerance carries over to a later colour",
         {"--tolerance", "100", "--transparent", "#0000ff", "--depth", "1", "red-blue-16.png", "--tolerance", "0",
          "red-blue-16.png"},
         {{16, 1, 256}, {16, 1, 128}},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, an icon left by the preceding case could be read back and hide a run that
        // wrote nothing. Removing a file that does not exist is no error, so the first case passes
        // too.
        std::filesystem::remove(folder.path() / "out.ico");
        std::vector<std::string> arguments = {"create", "out.ico"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CliRun run = runCli(folder.path(), arguments);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.out, "");
        // A notice is searched for as a part of the text, since more may follow it. A case without
        // one demands complete silence, so an unexpected notice fails the test as well.
        if (c.notice) {
            EXPECT_NE(run.errors.find(c.notice), std::string::npos) << run.errors;
        } else {
            EXPECT_EQ(run.errors, "");
        }
        EXPECT_EQ(shapesOf(output()), c.images);
    }
}

// Covers both kinds of failure, status 1 for files that cannot be used and status 2 for wrong
// arguments. In either kind the output file must keep its old bytes.
TEST_F(CliRunTest, FailuresLeaveAnExistingIconAlone)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    // Five sizes for each of 52 pictures make 5 * 52 = 260 images, just above the limit of 255.
    // Repeating a size or a picture does not lower the count.
    std::vector<std::string> tooMany = {"create", "out.ico", "--size", "16,16,16,16,16"};
    tooMany.insert(tooMany.end(), 52, "logo.png");
    // The missing picture comes after a good one, so the run has to fail as a whole rather than
    // write an icon of the pictures it could load. The bad tolerance ends in the letter O, which
    // checks that a number is not accepted for its leading digit.
    const std::vector<Case> cases = {
        {"missing picture", {"create", "out.ico", "logo.png", "missing.png"}, 1, "Image could not be loaded: missing.png: unreadable\n"},
        {"not a picture", {"create", "out.ico", "not-a-picture.png"}, 1, "Image could not be loaded: not-a-picture.png: unknown format"},
        {"picture is a named pipe", {"create", "out.ico", "pipe.png"}, 1, "Image could not be loaded: pipe.png: not a regular file\n"},
        {"unknown option", {"create", "out.ico", "--colour", "ff0000", "logo.png"}, 2, "unknown option '--colour'"},
        {"bad number", {"create", "out.ico", "--tolerance", "1O", "logo.png"}, 2, "bad tolerance '1O'"},
        {"more than 255 images", tooMany, 2, "at most 255 images, these options make 260"},
        {"no command", {}, 2, "no command given"},
        {"PNG storage at 8 bits", {"create", "out.ico", "--depth", "8", "--png", "logo.png"}, 2,
         "--png stores 32-bit images only, but logo.png gets depth 8; add --depth 32 or use --bmp"},
        {"size above 256", {"create", "out.ico", "--size", "16,512", "logo.png"}, 2, "bad size '16,512'"},
        {"depth 16", {"create", "out.ico", "--depth", "16", "logo.png"}, 2, "bad depth '16'"},
        {"unknown preset", {"create", "out.ico", "--preset", "linux", "logo.png"}, 2, "unknown preset 'linux'"},
        {"extract without icon", {"extract"}, 2, "extract takes one icon file"},
    };
    // Three bytes that are no valid icon serve as a marker: if they are still there after the run,
    // the file was neither replaced nor truncated.
    const std::vector<std::uint8_t> oldIcon = {'o', 'l', 'd'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so that damage done by one case is not blamed on the next.
        writeFileBytes(folder.file("out.ico"), oldIcon);
        const CliRun run = runCli(folder.path(), c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        // Only a wrong command line should send the user to the help; for an unreadable picture
        // the message itself is the answer.
        if (c.status == 2) {
            EXPECT_NE(run.errors.find("--help"), std::string::npos) << "a usage error points to the help";
        }
        EXPECT_EQ(output(), oldIcon);
    }
}

// Each way a picture can fail has its own reason, and the user sees which one applies. No case may
// leave an output file, as none exists beforehand.
TEST_F(CliRunTest, LoadFailuresSayWhy)
{
    const std::vector<std::uint8_t> logo = readFileBytes(folder.file("logo.png"));
    // The first half of a valid PNG still starts with a proper signature and header, so it is
    // recognised as a picture and must be called damaged, not of an unknown format.
    writeFileBytes(folder.file("cut.png"), std::vector<std::uint8_t>(logo.begin(), logo.begin() + static_cast<std::ptrdiff_t>(logo.size() / 2)));
    // 20000 * 20000 is 400 million pixels, about three times the budget of 134217728. The file
    // holds no pixels either, yet the expected reason is the size, so the budget has to be checked
    // before the pixel data is read.
    writeFileBytes(folder.file("huge.bmp"), bitmapHeaderOnly(20000, 20000));
    // 64 x 64 is well within the budget, so here the missing pixel rows are what has to be
    // noticed.
    writeFileBytes(folder.file("empty.bmp"), bitmapHeaderOnly(64, 64));
    std::filesystem::create_directory(folder.path() / "folder.png");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"cut.png", "cut.png: damaged\n"},
        {"empty.bmp", "empty.bmp: damaged\n"},
        {"huge.bmp", "huge.bmp: larger than the pixel budget of 134217728 pixels or 1048576 pixels a row\n"},
        {"folder.png", "folder.png: not a regular file\n"},
        {"not-a-picture.png", "not-a-picture.png: unknown format"},
        {"missing.png", "missing.png: unreadable\n"},
    };
    for (const auto& [picture, reason] : cases) {
        SCOPED_TRACE(picture);
        const CliRun run = runCli(folder.path(), {"create", "out.ico", picture});
        EXPECT_EQ(run.status, 1);
        // Searching backwards from position 0 can match at the start only, so this is a test for a
        // prefix. Entries without a newline leave room for more text after the reason.
        EXPECT_EQ(run.errors.rfind("Image could not be loaded: " + reason, 0), 0u) << run.errors;
        EXPECT_FALSE(outputExists());
    }
}

// After a double dash each argument is a file name, even one that looks like an option. The rule
// is checked for pictures, for the output of create, and for info and extract.
TEST_F(CliRunTest, DoubleDashEndsTheOptions)
{
    // A picture whose name is a real option is the hardest case: if the parser still read it as
    // one, it would take -logo.png as the size.
    std::filesystem::copy_file(folder.path() / "red-blue-16.png", folder.path() / "--size");
    std::filesystem::copy_file(folder.path() / "logo.png", folder.path() / "-logo.png");
    const CliRun run = runCli(folder.path(), {"create", "out.ico", "--size", "auto", "--depth", "8", "--", "--size", "-logo.png"});
    EXPECT_EQ(run.status, 0) << run.errors;
    // With automatic size the 16-pixel picture stays at 16 and the 256-pixel logo becomes 32, so
    // the two sizes also prove which file was read first.
    EXPECT_EQ(shapesOf(output()), (std::vector<ImageShape>{{16, 8, 0}, {32, 8, 0}})) << "--depth applies, the names after -- are pictures";

    const CliRun dashedOutput = runCli(folder.path(), {"create", "--", "-out.ico", "-logo.png"});
    EXPECT_EQ(dashedOutput.status, 0) << dashedOutput.errors;
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "-out.ico"));
    EXPECT_EQ(runCli(folder.path(), {"info", "--", "-out.ico"}).status, 0);
    // Read as an option, --help would end with status 0. Status 1 shows that the program looked
    // for a file of that name and found none.
    EXPECT_EQ(runCli(folder.path(), {"info", "--", "--help"}).status, 1) << "--help after -- is a file name";

    std::filesystem::create_directory(folder.path() / "-parts");
    const CliRun extracted = runCli(folder.path(), {"extract", "--", "-out.ico", "-parts"});
    EXPECT_EQ(extracted.status, 0) << extracted.errors;
    // The picture's name is made of the icon's name without extension, the image's index and its
    // size. The default sizes start at 16, hence 0-16x16 for the first image.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "-parts" / "-out-0-16x16.png"));
}

// Two ways for writing to fail: a folder that does not exist, and a file that stops growing
// partway. The second is the harder one, because some bytes have already been written by then.
TEST_F(CliRunTest, FailedWritesReportAndKeepTheOldFile)
{
    const CliRun noFolder = runCli(folder.path(), {"create", "no/such/folder/out.ico", "logo.png"});
    EXPECT_EQ(noFolder.status, 1);
    EXPECT_EQ(noFolder.errors, "Icon could not be written: no/such/folder/out.ico: no such folder\n");

    const std::vector<std::uint8_t> oldIcon(100, 7);
    writeFileBytes(folder.file("out.ico"), oldIcon);
    // A default-constructed directory iterator is the end of any listing, so the distance is the
    // number of entries. It is taken after out.ico is created, so that file is counted both times.
    const auto filesBefore = std::distance(std::filesystem::directory_iterator(folder.path()), {});
    CliRun cutShort;
    {
        // A 32 x 32 icon at 24 bits takes more than 3000 bytes.
        FileSizeLimit cutAfter(1000);
        // Even the smallest default image is over the limit: 16 x 16 at 32 bits takes 40 + 1024 +
        // 64 = 1128 bytes. The block closes right after the run, so the limit does not touch the
        // file accesses of the test itself.
        cutShort = runCli(folder.path(), {"create", "out.ico", "logo.png"});
    }
    EXPECT_EQ(cutShort.status, 1);
    EXPECT_EQ(cutShort.errors, "Icon could not be written: out.ico: file too large\n");
    // The old bytes survive a write that broke off midway, so the new icon must not be written
    // directly over the old file.
    EXPECT_EQ(output(), oldIcon);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), filesBefore)
        << "no temporary file stays behind";
}

// A disk that is really full: a tmpfs of 16 KiB, mounted for this run alone.
TEST_F(CliRunTest, AFullDiskIsNamed)
{
    // The mount point has to exist before the callback runs, as mounting needs a folder to cover.
    std::filesystem::create_directory(folder.file("small"));
    // The callback reports back through its exit code and through a file, not through captured
    // variables. Its return value is the status of the program, or 2 if the mount itself failed.
    const PrivateMountsRun run = runWithPrivateMounts([&] {
        if (!mountTmpfs(folder.file("small"), 16 << 10))
            return 2;
        // Eight bitmaps of 128 x 128 at 24 bits take 400 KiB.
        const CliRun full = runCli(folder.path(), {"create", "small/out.ico", "--size", "128,127,126,125,124,123,122,121",
                                                   "--depth", "24", "logo.png"});
        // Written next to the small folder and not into it, because that file system is full and
        // is there for this run alone.
        writeFileBytes(folder.file("errors.txt"), {full.errors.begin(), full.errors.end()});
        return full.status;
    });
    // Checked before the exit code, which has a meaning only if the callback could run. Machines
    // that forbid private mounts skip the test instead of failing it.
    if (!run.unavailable.empty())
        GTEST_SKIP() << "no file system of the test's own can be mounted here: " << run.unavailable;
    ASSERT_NE(run.exitCode, 2) << "the tmpfs could not be mounted";
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::uint8_t> errors = readFileBytes(folder.file("errors.txt"));
    EXPECT_EQ(std::string(errors.begin(), errors.end()),
              "Icon could not be written: small/out.ico: no space left on the device\n");
}

// Writing onto a device or a pipe would replace it with a plain file, and
// the system's own devices with it when run as root.
TEST_F(CliRunTest, CreateRefusesAnOutputThatIsNoRegularFile)
{
    // The link's own name is harmless; what matters is that it leads to a device, so the program
    // has to look at the target before it writes.
    std::filesystem::create_symlink("/dev/null", folder.file("null.ico"));
    std::filesystem::create_directory(folder.file("folder.ico"));
    ASSERT_EQ(::mkfifo(folder.file("pipe.ico").c_str(), 0600), 0);
    // The braces without template arguments turn the literals into pairs of character pointers.
    // All three elements thus have one type, which the loop over a braced list requires.
    for (const auto& [name, reason] : {std::pair{"null.ico", "not a regular file"}, std::pair{"folder.ico", "a folder has that name"},
                                       std::pair{"pipe.ico", "not a regular file"}}) {
        SCOPED_TRACE(name);
        // symlink_status describes the link itself and does not follow it. Compared with the type
        // after the run, it shows whether a link, folder or pipe was swapped for a plain file.
        const auto typeBefore = std::filesystem::symlink_status(folder.file(name)).type();
        const CliRun run = runCli(folder.path(), {"create", name, "logo.png"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors, std::string("Icon could not be written: ") + name + ": " + reason + "\n");
        EXPECT_EQ(std::filesystem::symlink_status(folder.file(name)).type(), typeBefore);
    }
    // status does follow links, and here it is asked about the device directly: it must still be a
    // character device after all three attempts.
    EXPECT_EQ(std::filesystem::status("/dev/null").type(), std::filesystem::file_type::character);
}

// Compares the whole listing text, so column widths and order are part of what is checked. After
// that come inputs that info must turn down with an exact message and nothing on standard output.
TEST_F(CliRunTest, InfoListsOurOwnIconAndRefusesOthers)
{
    // White stays transparent for the second picture too, but that one holds no white, which is
    // why its transparent count in the listing is 0.
    ASSERT_EQ(runCli(folder.path(), {"create", "out.ico", "--depth", "24", "--size", "48", "--transparent", "ffffff", "black-white-48.png",
                                     "--size", "16", "--depth", "4", "red-blue-16.png"})
                  .status,
              0);
    const CliRun info = runCli(folder.path(), {"info", "out.ico"});
    EXPECT_EQ(info.status, 0) << info.errors;
    EXPECT_EQ(info.errors, "");
    // 48 x 48 at 24 bits: 40 + 3 * 48 * 48 + 384 bytes; 16 x 16 at 4 bits: 40 + 64 + 128 + 64.
    EXPECT_EQ(info.out, "out.ico: 2 images\n"
                        "index  width  height  bits  colours    bytes    offset  transparent\n"
                        "    0     48      48    24        0     7336        38  1152\n"
                        "    1     16      16     4       16      296      7374  0\n");

    std::filesystem::create_directory(folder.file("icons"));
    // The last image ends at 7374 + 296 = 7670, the end of the file. Dropping a single byte is
    // therefore enough to make image 1 reach too far, while image 0 stays whole.
    std::vector<std::uint8_t> cut = output();
    cut.resize(cut.size() - 1);
    writeFileBytes(folder.file("cut.ico"), cut);
    struct Case {
        const char* file;
        const char* message;
    };
    for (const Case& c : std::vector<Case>{
             {"cut.ico", "cut.ico is damaged: image 1 reaches past the end of the file.\n"},
             {"logo.png", "logo.png is not an icon file.\n"},
             {"missing.ico", "File could not be read: missing.ico: unreadable\n"},
             // These would block, abort or fill the memory if read like a file.
             {"icons", "File could not be read: icons: not a regular file\n"},
             {"pipe.png", "File could not be read: pipe.png: not a regular file\n"},
             {"/dev/zero", "File could not be read: /dev/zero: not a regular file\n"},
         }) {
        SCOPED_TRACE(c.file);
        const CliRun refused = runCli(folder.path(), {"info", c.file});
        EXPECT_EQ(refused.status, 1);
        // Nothing may be printed before the refusal, or a script reading standard output would
        // take half a listing for a result.
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.errors, c.message);
    }
}

// The R, G, B, A bytes of a PNG file, decoded by libpng; empty on failure.
std::vector<std::uint8_t> decodeRgba(std::span<const std::uint8_t> png, std::int32_t& width)
{
    // The structure must be zeroed and given its version before the first call, as libpng refuses
    // it otherwise.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0)
        return {};
    // The format has to be set before the buffer is sized, since PNG_IMAGE_SIZE works from the
    // format and the dimensions. With four channels the result is width * height * 4 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    // Set as soon as the header is read. If the header cannot be read, the caller's value stays as
    // it was.
    width = static_cast<std::int32_t>(image.width);
    // A row stride of 0 asks for tightly packed rows, top row first, which matches the order
    // bitmapRgba produces.
    if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0)
        return {};
    return rgba;
}

// The RGBA of a 32-bit bitmap image read straight from its BGRA rows, bottom
// row first.
std::vector<std::uint8_t> bitmapRgba(std::span<const std::uint8_t> image, std::int32_t size)
{
    std::vector<std::uint8_t> rgba;
    for (std::int32_t y = size - 1; y >= 0; --y)
        for (std::int32_t x = 0; x < size; ++x) {
            // The pixels start after the 40-byte header, and 32-bit rows need no padding. For size
            // 16 the top row is y = 15, so its first pixel lies at 40 + 15 * 16 * 4 = 1000. The
            // mask behind the pixels is not read.
            const std::uint8_t* bgra = image.data() + 40 + (static_cast<std::size_t>(y * size + x)) * 4;
            rgba.insert(rgba.end(), {bgra[2], bgra[1], bgra[0], bgra[3]});
        }
    return rgba;
}

// Follows one picture through create, info and extract, and compares each extracted PNG with the
// bytes stored in the icon. The same logo then goes through the 8-bit path, where a mask has to
// stand in for the alpha channel.
TEST_F(CliRunTest, PresetIconFromATransparentLogoAndItsExtractedImages)
{
    // A red disc on transparent black.
    auto inside = [](std::int32_t x, std::int32_t y) { return (x - 150) * (x - 150) + (y - 150) * (y - 150) < 120 * 120; };
    // The transparent pixels are black on purpose. Scaling that mixed colours without weighing
    // them by alpha would pull this black into the edge and darken the red.
    writeRgbaPngFile(folder.file("logo-alpha.png"), 300, 300,
                     [&](std::int32_t x, std::int32_t y) { return inside(x, y) ? red : ColorRef{0}; },
                     [&](std::int32_t x, std::int32_t y) { return std::uint8_t{inside(x, y) ? std::uint8_t{255} : std::uint8_t{0}}; });
    const CliRun create = runCli(folder.path(), {"create", "app.ico", "--preset", "windows", "logo-alpha.png"});
    ASSERT_EQ(create.status, 0) << create.errors;
    const std::vector<std::uint8_t> icon = readFileBytes(folder.file("app.ico"));
    const IcoInspection inspection = inspectIcon(icon);
    ASSERT_EQ(inspection.error, IcoInspectError::none);
    const std::vector<std::int32_t> sizes(WindowsIconSizes.begin(), WindowsIconSizes.end());
    // Must stop here on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(inspection.images.size(), sizes.size());

    const CliRun info = runCli(folder.path(), {"info", "app.ico"});
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("PNG 256x256, 8-bit RGBA, no mask\n"), std::string::npos) << info.out;
    EXPECT_EQ(info.out.find("warning"), std::string::npos) << info.out;

    const CliRun extract = runCli(folder.path(), {"extract", "app.ico", "."});
    ASSERT_EQ(extract.status, 0) << extract.errors;
    for (std::size_t index = 0; index < sizes.size(); ++index) {
        const std::int32_t size = sizes[index];
        SCOPED_TRACE(size);
        const IcoImageFacts& facts = inspection.images[index];
        EXPECT_EQ(facts.width, size);
        EXPECT_EQ(facts.bitsPerPixel, 32);
        EXPECT_EQ(facts.storedAsPng, size >= 64) << "PNG from 64 x 64 up, by default";
        // A view into the icon's bytes rather than a copy, so the icon vector has to outlive it.
        const auto image = std::span(icon).subspan(facts.offset, facts.byteCount);
        std::int32_t width = 0;
        // The two kinds of storage are brought to the same layout, RGBA from the top row down, so
        // one comparison serves for both. The width is filled in by the PNG decoder alone and is
        // set again below from the extracted file.
        const std::vector<std::uint8_t> stored = facts.storedAsPng ? decodeRgba(image, width) : bitmapRgba(image, size);

        const std::string name = "app-" + std::to_string(index) + "-" + std::to_string(size) + "x" + std::to_string(size) + ".png";
        EXPECT_NE(extract.out.find(name), std::string::npos) << extract.out;
        const std::vector<std::uint8_t> extracted = decodeRgba(readFileBytes(folder.file(name)), width);
        EXPECT_EQ(width, size);
        EXPECT_EQ(extracted, stored) << "extract gives back the icon's RGBA";

        // Clear corner, opaque red centre, and a soft edge between.
        const auto centre = static_cast<std::ptrdiff_t>((size / 2 * size + size / 2) * 4);
        // Checked before the fixed positions below are read. For size 16 there are 1024 bytes, and
        // the centre pixel starts at (8 * 16 + 8) * 4 = 544.
        ASSERT_EQ(stored.size(), static_cast<std::size_t>(size * size * 4));
        EXPECT_EQ(stored[3], 0);
        EXPECT_EQ((std::vector<std::uint8_t>(stored.begin() + centre, stored.begin() + centre + 4)),
                  (std::vector<std::uint8_t>{255, 0, 0, 255}));
        bool softEdge = false;
        // Starts at the first alpha byte and moves on by one pixel, so pixel - 3 is the red value
        // of the same pixel.
        for (std::size_t pixel = 3; pixel < stored.size(); pixel += 4) {
            softEdge = softEdge || (stored[pixel] > 0 && stored[pixel] < 255);
            if (stored[pixel] > 0) {
                // Any pixel that shows at all must be fully red. The softness of the edge may live
                // in the alpha value but not in a darker colour.
                ASSERT_EQ(stored[pixel - 3], 255) << "no dark fringe";
            }
        }
        EXPECT_TRUE(softEdge);
    }

    // The same logo as a classic 8-bit icon: the mask takes the disc's shape.
    ASSERT_EQ(runCli(folder.path(), {"create", "classic.ico", "--size", "32", "--depth", "8", "--transparent", "alpha",
                                     "logo-alpha.png"}).status, 0);
    // Eight bits leave no room for alpha, so each pixel is either shown or masked. The count of
    // masked pixels is therefore the area outside the disc, and the margin of 20 allows for how
    // edge pixels are rounded.
    const IcoInspection classic = inspectIcon(readFileBytes(folder.file("classic.ico")));
    ASSERT_EQ(classic.images.size(), 1u);
    EXPECT_EQ(classic.images[0].bitsPerPixel, 8);
    // The disc covers pi * 0.4^2 of the square, about 503 of 1024 pixels.
    EXPECT_NEAR(static_cast<double>(classic.images[0].maskedPixels), 1024 - 503, 20);
}

// Appends what libpng writes to the vector behind its io pointer.
void appendToVector(png_structp png, png_bytep data, png_size_t length)
{
    // The pointer is the one given to png_set_write_fn. libpng hands over the file in pieces and
    // in order, so appending each piece rebuilds it.
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A black 1-bit grey PNG of the given size: a few kilobytes that decode to
// as many pixels as the pixel budget allows.
std::vector<std::uint8_t> blackBilevelPng(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point. Aborting is enough in a test helper,
    // and it means no destructor skipped by the jump matters.
    if (setjmp(png_jmpbuf(png)))
        std::abort();
    png_set_write_fn(png, &file, appendToVector, nullptr);
    png_set_IHDR(png, info, width, height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Eight pixels share a byte, rounded up to whole bytes, so a width of 16384 needs 2048. The
    // same row is passed once per line, which keeps memory small whatever the height.
    std::vector<png_byte> row((width + 7) / 8, 0);
    for (std::uint32_t y = 0; y < height; ++y)
        png_write_row(png, row.data());
    // Writes the closing part of the file through the callback, so it has to come before the
    // structures are destroyed and the vector is returned.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

// An icon of one PNG image, its directory entry saying 256 x 256 at 32 bits.
std::vector<std::uint8_t> iconOfOnePng(const std::vector<std::uint8_t>& png)
{
    // These 14 bytes are followed by two 4-byte fields, the length of the PNG and its position.
    // That makes 14 + 8 = 22 bytes, which is why the position is given as 22. The shifts store
    // each field with its lowest byte first.
    std::vector<std::uint8_t> icon = {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 32, 0};
    for (const std::uint32_t field : {static_cast<std::uint32_t>(png.size()), std::uint32_t{22}})
        for (int shift = 0; shift < 32; shift += 8)
            icon.push_back(static_cast<std::uint8_t>(field >> shift));
    icon.insert(icon.end(), png.begin(), png.end());
    return icon;
}

// No directory entry can state an edge above 256. A PNG image that claims
// 16384 x 8192 would take a gigabyte to extract; it is refused from its
// header, and a memory limit far below that changes nothing.
TEST_F(CliRunTest, ImagesLargerThanAnIconAllowsAreRefusedFromTheirHeader)
{
    // 16384 * 8192 is 134217728 pixels, exactly the budget for loading pictures. That budget would
    // let it pass, so the refusal has to come from the separate limit for icon images.
    writeFileBytes(folder.file("huge.ico"), iconOfOnePng(blackBilevelPng(16384, 8192)));
    const CliRun info = runCli(folder.path(), {"info", "huge.ico"});
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.errors, "huge.ico is damaged: image 0 is larger than the 256 x 256 pixels an icon image may have.\n");

    CliRunSetting setting;
    // The value is in KiB, so 600 << 10 stands for 600 MiB. Where address-space limits do not
    // work, the run goes without one and the messages are still checked.
    if (MemoryLimitsApply)
        setting.memoryKiB = 600 << 10;
    const auto filesBefore = std::distance(std::filesystem::directory_iterator(folder.path()), {});
    const CliRun extract = runCli(folder.path(), {"extract", "huge.ico", "."}, setting);
    EXPECT_EQ(extract.status, 1) << "-1: ended by a signal";
    // extract names no reason of its own and points to info, whose message was checked above.
    EXPECT_EQ(extract.errors, "huge.ico is not a readable icon file; run 'pixmint-cli info' on it for the reason.\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), filesBefore) << "no picture written";
}

// Whatever allocation a memory limit makes fail, the command ends with a
// message and status 1, never by std::terminate. The limits start where the
// program can just start at all, and rise in small steps past every
// allocation of the three commands.
TEST_F(CliRunTest, AnyMemoryLimitEndsInAnExitStatus)
{
    if (!MemoryLimitsApply)
        GTEST_SKIP() << "address-space limits do not work under the sanitizer";
    // Made without a limit, so that info and extract have a sound icon to work on whatever the
    // limited runs do.
    ASSERT_EQ(runCli(folder.path(), {"create", "app.ico", "--preset", "windows", "logo.png"}).status, 0);
    // Counted in KiB: the search starts at 4 MiB and rises by 256 KiB until the program can print
    // its version. The bound of 256 MiB ends the search if no limit works.
    std::uint64_t startsFrom = 4096;
    while (runCli(folder.path(), {"--version"}, {"", startsFrom}).status != 0) {
        startsFrom += 256;
        ASSERT_LT(startsFrom, std::uint64_t{256} << 10) << "pixmint-cli --version fails under any limit";
    }
    const std::vector<std::vector<std::string>> commands = {
        {"create", "out.ico", "--preset", "windows", "logo.png"}, {"info", "app.ico"}, {"extract", "app.ico", "."}};
    // 6 MiB in steps of 64 KiB gives 96 limits, each tried with three commands, so up to 288 runs.
    // Smaller steps hit more of the single allocations but take longer.
    for (std::uint64_t limit = startsFrom; limit < startsFrom + (6 << 10); limit += 64) {
        for (const std::vector<std::string>& command : commands) {
            const CliRun run = runCli(folder.path(), command, {"", limit});
            // Success is a valid outcome under any limit. What is ruled out is another status,
            // such as -1 for a run ended by a signal.
            if (run.status == 0)
                continue;
            ASSERT_EQ(run.status, 1) << command[0] << " under " << limit << " KiB: " << run.errors;
            ASSERT_FALSE(run.errors.empty()) << command[0] << " under " << limit << " KiB failed without a word";
        }
    }
}

// Output lost on a full disk is a failure like any other: standard output
// and every picture extract writes are checked.
TEST_F(CliRunTest, OutputThatCannotBeWrittenIsAFailure)
{
    ASSERT_EQ(runCli(folder.path(), {"create", "out.ico", "--size", "32", "logo.png"}).status, 0);
    std::filesystem::create_directory(folder.file("parts"));
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string standardOutput;
        // Zero means no limit. The limit and the replaced standard output are separate fields, so
        // each case can break one thing at a time.
        unsigned long fileSizeLimit;
        std::string errors;
    };
    const std::string outputLost = "Standard output could not be written.\n";
    // Writing to /dev/full always fails with the error for a full disk. Help and version are
    // included because even their short text is lost if the result of the final flush is not
    // checked.
    const std::vector<Case> cases = {
        {"info onto a full device", {"info", "out.ico"}, "/dev/full", 0, outputLost},
        {"info --verbose onto a full device", {"info", "--verbose", "out.ico"}, "/dev/full", 0, outputLost},
        {"extract onto a full device", {"extract", "out.ico", "parts"}, "/dev/full", 0, outputLost},
        {"help onto a full device", {"--help"}, "/dev/full", 0, outputLost},
        {"version onto a full device", {"--version"}, "/dev/full", 0, outputLost},
        {"extract into a missing folder", {"extract", "out.ico", "missing"}, "", 0,
         "Picture could not be written: missing/out-0-32x32.png: no such folder\n"},
        {"extract beyond the file-size limit", {"extract", "out.ico", "."}, "", 100,
         "Picture could not be written: ./out-0-32x32.png: file too large\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliRun run;
        {
            // The optional creates the limit just for the cases that ask for one, and the end of
            // the block lifts it before the checks run.
            std::optional<FileSizeLimit> cutAfter;
            if (c.fileSizeLimit != 0)
                cutAfter.emplace(c.fileSizeLimit);
            run = runCli(folder.path(), c.arguments, {c.standardOutput, 0});
        }
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors, c.errors);
    }
    // The last case extracts into the test folder itself, so a picture cut off at 100 bytes would
    // lie here under this name.
    EXPECT_FALSE(std::filesystem::exists(folder.file("out-0-32x32.png"))) << "the failed picture left nothing behind";
}

TEST_F(CliRunTest, HelpAndVersion)
{
    const CliRun help = runCli(folder.path(), {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("pixmint-cli create OUTPUT.ico"), std::string::npos);
    const CliRun version = runCli(folder.path(), {"--version"});
    EXPECT_EQ(version.status, 0);
    // The macro has to be a string literal, since it is joined to its neighbours at compile time.
    // The help above is checked by one phrase, so its wording can change freely.
    EXPECT_EQ(version.out, "pixmint-cli " PIXMINT_VERSION "\n");
}

} // namespace
