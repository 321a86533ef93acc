/*
 * Runs the command line parser on argument lists held in memory and compares the plan it returns
 * with what each list should mean. The tests start no program and create none of the files they
 * name. Two tables drive most of the work: accepted create lines are compared picture by picture
 * and field by field, while refused lines must give a usage error containing a given piece of
 * text. The rule behind most rows is that options are read from left to right and hold for the
 * pictures after them until another option changes them. Cases share no state, so their order is
 * free.
 */
#include "cli/cli_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

// The rows below fill this struct by position, so a field inserted in the middle would shift the
// meaning of the values after it. Add new fields at the end with a default: a row such as
// {"a.png", {}, 32, false, 0, 0} then stays valid and expects the option to be untouched.
struct ExpectedPicture {
    std::string path;
    // Empty both when no size was given and after --size auto; sizeFromPicture, checked in a later
    // test, tells the two apart. Whole vectors are compared, so order and repeats count: 32,16,32
    // must stay three entries.
    std::vector<std::int32_t> sizes;
    std::int32_t depth;
    // Stands for the colour key alone. With --transparent alpha the rows expect false here and
    // true in maskFromAlpha, so the two are never both true.
    bool transparencyOn;
    // Still compared while transparency is off: after --opaque the earlier colour must survive, as
    // b.png with false and magenta shows.
    ColorRef transparentColor;
    std::int32_t tolerance;
    bool maskFromAlpha = false;
    StorageChoice storage = StorageChoice::automatic;
    bool reduceColors = true;
    float dither = 1.0f;
};

// The name is used only to label failures. The icon path has no field because every row writes
// out.ico, which the loop checks directly.
struct AcceptedCase {
    const char* name;
    Arguments arguments;
    std::vector<ExpectedPicture> pictures;
};

TEST(ParseCliArguments, CreatePlansCarryOptionsOverToLaterPictures)
{
    // The rows spell this colour as ff00Aa and ff00aa, so hex digits must be read in either case,
    // with red first.
    const ColorRef magenta = makeColorRef(0xFF, 0x00, 0xAA);
    const ColorRef nearBlack = makeColorRef(0x01, 0x02, 0x03);
    // A range keeps only those sizes of the windows preset that lie within it, both ends included:
    // 16-48 gives 16, 20, 24, 30, 32, 36, 40, 48, and 97-256 gives just 256. Parts of a list are
    // joined without removing repeats, so 20-20,17-24 gives 20 and then 20, 24. A preset replaces
    // the sizes and also sets the depth back to 32, which is why d.png is at 32 although --depth 8
    // stood before c.png.
    const std::vector<AcceptedCase> cases = {
        {"one picture takes the defaults", {"create", "out.ico", "a.png"}, {{"a.png", {}, 32, false, 0, 0}}},
        {"a size list stays with one picture",
         {"create", "out.ico", "--size", "128,64,48,32,16", "logo.png"},
         {{"logo.png", {128, 64, 48, 32, 16}, 32, false, 0, 0}}},
        {"size and depth carry over until changed",
         {"create", "out.ico", "--size", "16", "--depth", "4", "a.png", "b.png", "--depth", "8", "c.png"},
         {{"a.png", {16}, 4, false, 0, 0}, {"b.png", {16}, 4, false, 0, 0}, {"c.png", {16}, 8, false, 0, 0}}},
        {"opaque turns transparency off but keeps colour and tolerance",
         {"create", "out.ico", "--transparent", "ff00Aa", "--tolerance", "10", "a.png", "--opaque", "b.png",
          "--transparent", "#010203", "c.png"},
         {{"a.png", {}, 32, true, magenta, 10}, {"b.png", {}, 32, false, magenta, 10}, {"c.png", {}, 32, true, nearBlack, 10}}},
        {"values joined with = and auto size",
         {"create", "out.ico", "--size=48", "--depth=1", "--tolerance=0", "a.png", "--size", "auto", "b.png"},
         {{"a.png", {48}, 1, false, 0, 0}, {"b.png", {}, 1, false, 0, 0}}},
        {"repeated sizes are kept in order", {"create", "out.ico", "--size", "32,16,32", "a.png"}, {{"a.png", {32, 16, 32}, 32, false, 0, 0}}},
        {"any edge from 1 to 256 at 32 bits",
         {"create", "out.ico", "--size", "1,20,255,256", "--depth", "32", "a.png"},
         {{"a.png", {1, 20, 255, 256}, 32, false, 0, 0}}},
        {"presets set sizes and 32 bits, later options change them",
         {"create", "out.ico", "--preset", "windows", "a.png", "--preset=favicon", "b.png", "--depth", "8", "c.png",
          "--preset", "minimal", "d.png"},
         {{"a.png", {16, 20, 24, 30, 32, 36, 40, 48, 60, 64, 72, 80, 96, 256}, 32, false, 0, 0},
          {"b.png", {16, 32, 48}, 32, false, 0, 0},
          {"c.png", {16, 32, 48}, 8, false, 0, 0},
          {"d.png", {16, 24, 32, 48, 256}, 32, false, 0, 0}}},
        {"a range takes the sizes Windows asks for within it, beside single sizes",
         {"create", "out.ico", "--size", "16-48,128", "small.svg", "--size", "36-256", "logo.svg", "--size", "20-20,17-24",
          "c.png", "--size", "97-256", "d.png"},
         {{"small.svg", {16, 20, 24, 30, 32, 36, 40, 48, 128}, 32, false, 0, 0},
          {"logo.svg", {36, 40, 48, 60, 64, 72, 80, 96, 256}, 32, false, 0, 0},
          {"c.png", {20, 20, 24}, 32, false, 0, 0},
          {"d.png", {256}, 32, false, 0, 0}}},
        {"--png and --bmp carry over like the other options",
         {"create", "out.ico", "--depth", "32", "--png", "a.png", "--bmp", "b.png", "--depth", "8", "c.png"},
         {{"a.png", {}, 32, false, 0, 0, false, StorageChoice::png},
          {"b.png", {}, 32, false, 0, 0, false, StorageChoice::bitmap},
          {"c.png", {}, 8, false, 0, 0, false, StorageChoice::bitmap}}},
        {"alpha as the mask replaces a colour key and the other way round",
         {"create", "out.ico", "--transparent", "ff00aa", "a.png", "--transparent", "alpha", "b.png", "--opaque",
          "c.png", "--transparent", "alpha", "d.png", "--transparent", "ff00aa", "e.png"},
         {{"a.png", {}, 32, true, magenta, 0},
          {"b.png", {}, 32, false, magenta, 0, true},
          {"c.png", {}, 32, false, magenta, 0},
          {"d.png", {}, 32, false, magenta, 0, true},
          {"e.png", {}, 32, true, magenta, 0}}},
        {"--dither and --no-reduce carry over, --reduce turns reduction on again",
         {"create", "out.ico", "--depth", "8", "--dither", "0.25", "a.png", "--no-reduce", "b.png", "--dither=0",
          "--reduce", "c.png", "--dither", "1", "d.png", "--dither", ".5", "e.png"},
         {{"a.png", {}, 8, false, 0, 0, false, StorageChoice::automatic, true, 0.25f},
          {"b.png", {}, 8, false, 0, 0, false, StorageChoice::automatic, false, 0.25f},
          {"c.png", {}, 8, false, 0, 0, false, StorageChoice::automatic, true, 0.0f},
          {"d.png", {}, 8, false, 0, 0, false, StorageChoice::automatic, true, 1.0f},
          {"e.png", {}, 8, false, 0, 0, false, StorageChoice::automatic, true, 0.5f}}},
    };
    for (const AcceptedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CliPlan plan = parseCliArguments(c.arguments);
        // A wrong command ends the whole test here, since the pictures of a refused line say
        // nothing; the parser's own message is printed to show why it refused.
        ASSERT_EQ(plan.command, CliCommand::create) << plan.usageError;
        EXPECT_EQ(plan.iconPath, "out.ico");
        // Must be fatal: the loop below indexes plan.pictures by the expected count and would read
        // past its end if the plan held fewer.
        ASSERT_EQ(plan.pictures.size(), c.pictures.size());
        for (std::size_t i = 0; i < c.pictures.size(); ++i) {
            // Adds the picture to the row's name in a failure message, since one row can hold
            // several pictures that differ in a single field.
            SCOPED_TRACE(c.pictures[i].path);
            const PictureRequest& got = plan.pictures[i];
            EXPECT_EQ(got.path, c.pictures[i].path);
            EXPECT_EQ(got.sizes, c.pictures[i].sizes);
            EXPECT_EQ(got.depth, c.pictures[i].depth);
            EXPECT_EQ(got.transparencyOn, c.pictures[i].transparencyOn);
            EXPECT_EQ(got.transparentColor, c.pictures[i].transparentColor);
            EXPECT_EQ(got.tolerance, c.pictures[i].tolerance);
            EXPECT_EQ(got.maskFromAlpha, c.pictures[i].maskFromAlpha);
            EXPECT_EQ(got.storage, c.pictures[i].storage);
            EXPECT_EQ(got.reduceColors, c.pictures[i].reduceColors);
            // Exact comparison of floats works because the levels used, 0, 0.25, 0.5 and 1, have
            // exact binary forms. A level such as 0.1 would need the same float rounding on both
            // sides.
            EXPECT_EQ(got.dither, c.pictures[i].dither);
        }
    }
}

// Checks settings that depend on whether the user named an option, not just on its final value.
TEST(ParseCliArguments, SizeAndFitRulesFollowTheDepthUnlessNamed)
{
    // Traced from left to right: a.png has the default depth 32 and pads; b.png at 24 stretches;
    // c.png adds the automatic size and still stretches. From d.png on a fit is named, so crop
    // holds at depth 24, and the later --fit=pad holds for e.png and f.png. Only f.png follows a
    // transparency option.
    const CliPlan plan = parseCliArguments({"create", "out.ico", "a.png", "--depth", "24", "b.png", "--size", "auto", "c.png",
                                            "--fit", "crop", "--size", "16", "d.png", "--fit=pad", "--size", "auto",
                                            "--depth", "32", "e.png", "--transparent", "alpha", "f.png"});
    ASSERT_EQ(plan.command, CliCommand::create) << plan.usageError;
    struct Expected {
        // True after --size auto but false for a.png, where no size was named at all, although the
        // size list is empty in both cases.
        bool sizeFromPicture;
        FitRule fit;
        // Records that a transparency option was given, whichever way it decided.
        bool transparencyChosen;
    };
    const std::vector<Expected> expected = {{false, FitRule::pad, false},  {false, FitRule::stretch, false},
                                            {true, FitRule::stretch, false}, {false, FitRule::crop, false},
                                            {true, FitRule::pad, false},    {true, FitRule::pad, true}};
    // Fatal so that the indexing below stays within both lists.
    ASSERT_EQ(plan.pictures.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(plan.pictures[i].path);
        EXPECT_EQ(plan.pictures[i].sizeFromPicture, expected[i].sizeFromPicture);
        // The rule is worked out from the finished request: a named fit wins, otherwise the depth
        // decides. Comparing a stored field instead would miss the part that follows the depth.
        EXPECT_EQ(fitRuleFor(plan.pictures[i]), expected[i].fit);
        EXPECT_EQ(plan.pictures[i].transparencyChosen, expected[i].transparencyChosen);
    }
    // Turning transparency off is a choice too, so --opaque must set the flag although it leaves
    // no transparent colour in force. Here at(0) throws if the line was refused, which fails the
    // test instead of reading an empty list.
    EXPECT_EQ(parseCliArguments({"create", "out.ico", "--opaque", "a.png"}).pictures.at(0).transparencyChosen, true);
    EXPECT_EQ(parseCliArguments({"create", "out.ico", "--fit", "squash", "a.png"}).usageError,
              "bad fit 'squash': give pad, stretch or crop");
}

// Covers the commands that make no icon from pictures, each with its own fields in the plan.
TEST(ParseCliArguments, InfoHelpAndVersion)
{
    const CliPlan info = parseCliArguments({"info", "some.ico"});
    EXPECT_EQ(info.command, CliCommand::info);
    EXPECT_EQ(info.iconPath, "some.ico");
    EXPECT_FALSE(info.verbose);
    // The option may stand before or after the file name, so the parser cannot take the second
    // argument as the path without looking at it.
    for (const Arguments& verbose : {Arguments{"info", "--verbose", "some.ico"}, Arguments{"info", "some.ico", "--verbose"}}) {
        const CliPlan plan = parseCliArguments(verbose);
        EXPECT_EQ(plan.command, CliCommand::info);
        EXPECT_EQ(plan.iconPath, "some.ico");
        EXPECT_TRUE(plan.verbose);
    }
    EXPECT_TRUE(parseCliArguments({"info", "--json", "some.ico"}).json);
    // Options may stand between the files, and files keep their order. The first --strict sets the
    // flag; the one after the bare -- is a third file name.
    const CliPlan check = parseCliArguments({"check", "a.ico", "--strict", "b.ico", "--json", "--", "--strict"});
    EXPECT_EQ(check.command, CliCommand::check);
    EXPECT_EQ(check.checkedPaths, (std::vector<std::string>{"a.ico", "b.ico", "--strict"}));
    EXPECT_TRUE(check.strict);
    EXPECT_TRUE(check.json);
    EXPECT_FALSE(parseCliArguments({"check", "a.ico"}).strict);
    // With no other --verbose on the line, this shows that an argument after -- is not also
    // counted as an option.
    const CliPlan named = parseCliArguments({"info", "--", "--verbose"});
    EXPECT_EQ(named.iconPath, "--verbose") << "after -- it is a file name";
    EXPECT_FALSE(named.verbose);
    EXPECT_EQ(parseCliArguments({"--help"}).command, CliCommand::help);
    // Help wins even when an unknown option stands before it and no picture is given, so the
    // parser must not stop at the first mistake without looking for --help.
    EXPECT_EQ(parseCliArguments({"create", "out.ico", "--bogus", "--help"}).command, CliCommand::help);
    EXPECT_EQ(parseCliArguments({"--version"}).command, CliCommand::version);
    const CliPlan extract = parseCliArguments({"extract", "some.ico", "out/dir"});
    EXPECT_EQ(extract.command, CliCommand::extract);
    EXPECT_EQ(extract.iconPath, "some.ico");
    EXPECT_EQ(extract.folderPath, "out/dir");
    EXPECT_EQ(parseCliArguments({"extract", "some.ico"}).folderPath, "");
    const CliPlan sheet = parseCliArguments({"sheet", "some.ico", "sheet.png"});
    EXPECT_EQ(sheet.command, CliCommand::sheet);
    EXPECT_EQ(sheet.iconPath, "some.ico");
    EXPECT_EQ(sheet.sheetPath, "sheet.png");
}

// Builds a create line whose one size option comes first and so carries over to every picture. The
// number of icon images is therefore pictureCount times the number of sizes; with auto each
// picture counts as one.
Arguments picturesWithSize(std::size_t pictureCount, const std::string& sizes)
{
    Arguments arguments = {"create", "out.ico", "--size", sizes};
    for (std::size_t i = 0; i < pictureCount; ++i)
        arguments.push_back("p" + std::to_string(i) + ".png");
    return arguments;
}

// The limit is on images in the icon, not on pictures named, so both sides of it are tried with
// one size and with five.
TEST(ParseCliArguments, AtMost255IconImages)
{
    EXPECT_EQ(parseCliArguments(picturesWithSize(255, "auto")).command, CliCommand::create);
    // 51 pictures at 5 sizes make exactly 255 images, the largest count allowed.
    EXPECT_EQ(parseCliArguments(picturesWithSize(51, "128,64,48,32,16")).command, CliCommand::create);

    const CliPlan tooMany = parseCliArguments(picturesWithSize(52, "128,64,48,32,16"));
    EXPECT_EQ(tooMany.command, CliCommand::usageError);
    // 52 times 5 is 260: the message must give the total that was asked for, not the number of
    // pictures.
    EXPECT_NE(tooMany.usageError.find("260"), std::string::npos) << tooMany.usageError;
    // One size each, so 256 pictures are one image too many.
    EXPECT_EQ(parseCliArguments(picturesWithSize(256, "16")).command, CliCommand::usageError);
}

// Rows name only the part of the message that matters, so wording around it can change without
// touching the table.
struct RefusedCase {
    Arguments arguments;
    const char* reason; // a piece of the message the user sees
};

TEST(ParseCliArguments, RefusesBadCommandLines)
{
    // Some rows depend on the order of reading. In --preset a.png the picture is taken as the
    // option's value, so the complaint is about the preset. An option after the last picture is
    // refused because it would apply to none. The range 17-19 is well formed but holds no size
    // that Windows asks for. The --png rule is checked for each picture: with the windows preset
    // a.png passes at 32 bits, and b.png fails at depth 4. The depth 99999999999 does not fit in
    // 32 bits and must be refused, not wrapped.
    const std::vector<RefusedCase> cases = {
        {{}, "no command"},
        {{"convert", "a.png"}, "unknown command 'convert'"},
        {{"create"}, "output icon file first"},
        {{"create", "--size", "16", "out.ico", "a.png"}, "output icon file first"},
        {{"create", "out.ico"}, "at least one picture"},
        {{"create", "out.ico", "--sizes", "16", "a.png"}, "unknown option '--sizes'"},
        {{"create", "out.ico", "-s", "16", "a.png"}, "unknown option '-s'"},
        {{"create", "out.ico", "--opaque=yes", "a.png"}, "unknown option '--opaque=yes'"},
        {{"create", "out.ico", "--size", "0", "a.png"}, "bad size '0'"},
        {{"create", "out.ico", "--size", "257", "a.png"}, "bad size '257': sizes are whole numbers from 1 to 256"},
        {{"create", "out.ico", "--size", "16,300", "a.png"}, "bad size '16,300'"},
        {{"create", "out.ico", "--size", "16,", "a.png"}, "bad size"},
        {{"create", "out.ico", "--size", "+16", "a.png"}, "bad size"},
        {{"create", "out.ico", "--size", "16 ", "a.png"}, "bad size"},
        {{"create", "out.ico", "--size=", "a.png"}, "bad size"},
        {{"create", "out.ico", "--size", "48-16", "a.png"}, "bad size '48-16'"},
        {{"create", "out.ico", "--size", "17-19", "a.png"}, "bad size '17-19': sizes are whole numbers from 1 to 256 or ranges"},
        {{"create", "out.ico", "--size", "16-", "a.png"}, "bad size"},
        {{"create", "out.ico", "--size", "16-300", "a.png"}, "bad size"},
        {{"create", "out.ico", "--size", "16--32", "a.png"}, "bad size"},
        {{"create", "out.ico", "--size", "16-24-32", "a.png"}, "bad size"},
        {{"create", "out.ico", "--depth", "2", "a.png"}, "bad depth '2'"},
        {{"create", "out.ico", "--depth", "99999999999", "a.png"}, "bad depth"},
        {{"create", "out.ico", "--depth", "16", "a.png"}, "bad depth '16': depths are 1, 4, 8, 24 or 32"},
        {{"create", "out.ico", "--depth", "24", "--png", "a.png"}, "--png stores 32-bit images only, but a.png gets depth 24"},
        {{"create", "out.ico", "--depth", "8", "--png", "a.png"}, "add --depth 32 or use --bmp"},
        {{"create", "out.ico", "--preset", "windows", "--png", "a.png", "--depth", "4", "b.png"},
         "but b.png gets depth 4"},
        {{"create", "out.ico", "--png=yes", "a.png"}, "unknown option '--png=yes'"},
        {{"create", "out.ico", "--preset", "mac", "a.png"}, "unknown preset 'mac': presets are windows, minimal and favicon"},
        {{"create", "out.ico", "--preset", "a.png"}, "unknown preset 'a.png'"},
        {{"create", "out.ico", "--transparent", "Alpha", "a.png"}, "bad colour 'Alpha'"},
        {{"create", "out.ico", "--tolerance", "101", "a.png"}, "bad tolerance '101'"},
        {{"create", "out.ico", "--tolerance", "-1", "a.png"}, "bad tolerance '-1'"},
        {{"create", "out.ico", "--transparent", "12345", "a.png"}, "bad colour"},
        {{"create", "out.ico", "--transparent", "GG0000", "a.png"}, "bad colour"},
        {{"create", "out.ico", "--transparent", "#1234567", "a.png"}, "bad colour"},
        {{"create", "out.ico", "--dither", "1.5", "a.png"}, "bad dither level '1.5': give a number from 0"},
        {{"create", "out.ico", "--dither", "-0.5", "a.png"}, "bad dither level '-0.5'"},
        {{"create", "out.ico", "--dither", "0.5.5", "a.png"}, "bad dither level"},
        {{"create", "out.ico", "--dither", "nan", "a.png"}, "bad dither level"},
        {{"create", "out.ico", "--dither=", "a.png"}, "bad dither level"},
        {{"create", "out.ico", "--dither", "1e-1", "a.png"}, "bad dither level"},
        {{"create", "out.ico", "--no-reduce=yes", "a.png"}, "unknown option '--no-reduce=yes'"},
        {{"create", "out.ico", "a.png", "--depth", "8"}, "after the last picture"},
        {{"create", "out.ico", "a.png", "--depth"}, "--depth needs a value"},
        {{"info"}, "exactly one icon file"},
        {{"info", "a.ico", "b.ico"}, "exactly one icon file"},
        {{"info", "--verbose"}, "exactly one icon file"},
        {{"info", "--brief", "a.ico"}, "unknown option '--brief' for info"},
        {{"info", "--strict", "a.ico"}, "unknown option '--strict' for info"},
        {{"check"}, "check takes one or more icon files"},
        {{"check", "--verbose", "a.ico"}, "unknown option '--verbose' for check"},
        {{"extract"}, "extract takes one icon file"},
        {{"extract", "a.ico", "dir", "more"}, "extract takes one icon file"},
        {{"extract", "a.ico", "--to", "dir"}, "extract takes one icon file"},
        {{"sheet", "a.ico"}, "sheet takes one icon file and the PNG file to write"},
        {{"sheet", "a.ico", "--big", "b.png"}, "sheet takes one icon file"},
    };
    for (const RefusedCase& c : cases) {
        // The rows have no names, so the command line itself labels a failure. For the first row,
        // with no arguments, the label is empty.
        std::string line;
        for (const std::string& argument : c.arguments)
            line += argument + ' ';
        SCOPED_TRACE(line);
        const CliPlan plan = parseCliArguments(c.arguments);
        // Not fatal, so that the message is compared as well and the remaining rows still run.
        EXPECT_EQ(plan.command, CliCommand::usageError);
        EXPECT_NE(plan.usageError.find(c.reason), std::string::npos) << plan.usageError;
    }
}

} // namespace
