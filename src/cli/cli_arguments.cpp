/*
 * Turns the words of the command line into a CliPlan, or into one whose usageError says what is
 * wrong. parseCliArguments marks where the plain file names after "--" begin, answers --help and
 * --version ahead of everything else, and hands create, info and check to their own parsers.
 * create reads from left to right with one PictureRequest that options change and each picture
 * copies, so an option acts on the pictures after it. The small value parsers return an empty
 * optional for bad text, which applyOption turns into a message.
 */
#include "cli/cli_arguments.h"

#include "model/icon_entry.h"
#include "icofile/ico_layout.h"
#include "icofile/windows_sizes.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

namespace {

// Starts from a new plan, so nothing parsed so far reaches the caller beside the error.
CliPlan refuse(std::string message)
{
    CliPlan plan;
    plan.usageError = std::move(message);
    return plan;
}

// Plain decimal digits only: no sign, no spaces, no trailing text.
std::optional<std::int32_t> parseNumber(std::string_view text)
{
    // The digit test is needed because std::from_chars would accept a leading minus. Callers can
    // therefore count on a number of at least 0.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Catches overflow: "2147483648" is all digits but one too large for std::int32_t.
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A decimal fraction from 0 to 1: "0", "1", "0.5", ".25".
std::optional<float> parseDither(std::string_view text)
{
    // Keeps out a minus sign as well as "inf" and "nan", which std::from_chars would read as
    // numbers. That leaves only the upper limit to be tested below.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }))
        return std::nullopt;
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // "0.5.1" stops at its second point, so `end` falls short of the text's end; "1.01" is read in
    // full but exceeds 1.
    if (error != std::errc{} || end != text.data() + text.size() || value > 1)
        return std::nullopt;
    return value;
}

// "16" -> {16}; "16-32" -> every size Windows asks for from 16 to 32:
// {16, 20, 24, 30, 32}. Nothing when a range holds none of them.
std::optional<std::vector<std::int32_t>> parseSizeItem(std::string_view text)
{
    const std::size_t dash = text.find('-');
    // Without a dash, `dash` is npos and substr yields the whole text, so this line reads a single
    // size as well as the start of a range.
    const std::optional<std::int32_t> from = parseNumber(text.substr(0, dash));
    if (!from || !isEncodableSize(*from))
        return std::nullopt;
    // A single size may be any encodable one, such as 17; only a range is narrowed to the sizes
    // Windows asks for.
    if (dash == std::string_view::npos)
        return std::vector<std::int32_t>{*from};
    // Everything after the first dash must be one number, so "16-32-48" fails here on "32-48".
    const std::optional<std::int32_t> to = parseNumber(text.substr(dash + 1));
    if (!to || !isEncodableSize(*to) || *to < *from)
        return std::nullopt;
    const std::span<const std::int32_t> range = windowsSizesBetween(*from, *to);
    if (range.empty())
        return std::nullopt;
    return std::vector<std::int32_t>(range.begin(), range.end());
}

// "16-48,128" -> {16, 20, 24, 30, 32, 36, 40, 48, 128}.
std::optional<std::vector<std::int32_t>> parseSizes(std::string_view text)
{
    std::vector<std::int32_t> sizes;
    while (true) {
        const std::size_t comma = text.find(',');
        // A missing item, as in "16,,32" or after a final comma, is no number and makes the whole
        // list fail.
        const auto item = parseSizeItem(text.substr(0, comma));
        if (!item)
            return std::nullopt;
        // Sizes stay in the order given and duplicates are kept: "16,16-24" gives {16, 16, 20,
        // 24}, which iconImageCount counts as four images.
        sizes.insert(sizes.end(), item->begin(), item->end());
        if (comma == std::string_view::npos)
            return sizes;
        text.remove_prefix(comma + 1);
    }
}

// "X,Y": two whole numbers.
std::optional<ClickPoint> parseClickPoint(std::string_view text)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const auto x = parseNumber(text.substr(0, comma));
    // Only the first comma separates, so "3,2,1" fails on its second part, "2,1".
    const auto y = parseNumber(text.substr(comma + 1));
    if (!x || !y)
        return std::nullopt;
    return ClickPoint{*x, *y};
}

// "RRGGBB" or "#RRGGBB" in hexadecimal.
std::optional<ColorRef> parseColor(std::string_view text)
{
    if (text.starts_with('#'))
        text.remove_prefix(1);
    const bool allHex = std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
    if (text.size() != 6 || !allHex)
        return std::nullopt;
    std::uint32_t rgb = 0;
    // The result needs no check: six hexadecimal digits are certain by now and fit in 24 bits.
    std::from_chars(text.data(), text.data() + text.size(), rgb, 16);
    // Each cast keeps the lowest 8 bits. For FF8000 the shifts give FF, FF80 and FF8000, which
    // become 255, 128 and 0.
    return makeColorRef(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb));
}

// Shorthands for the sets of images people ask for most.
struct Preset {
    std::string_view name;
    std::vector<std::int32_t> sizes;
};

// Returns null for an unknown name. Otherwise the pointer leads into a static table, so it stays
// valid after the call.
const Preset* findPreset(std::string_view name)
{
    static const Preset presets[] = {
        {"windows", {WindowsIconSizes.begin(), WindowsIconSizes.end()}},
        {"minimal", {MinimalWindowsSizes.begin(), MinimalWindowsSizes.end()}},
        {"favicon", {16, 32, 48}},
    };
    for (const Preset& preset : presets)
        if (preset.name == name)
            return &preset;
    return nullptr;
}

// Applies one option with its value to the settings in force; an error text
// when the value is not acceptable.
std::optional<std::string> applyOption(std::string_view name, std::string_view value, PictureRequest& settings)
{
    const std::string quoted = "'" + std::string(value) + "'";
    // Comes before the general --size branch, where parseSizes would refuse the word "auto".
    if (name == "--size" && value == "auto") {
        // The empty list counts as one image in iconImageCount.
        settings.sizes.clear();
        settings.sizeFromPicture = true;
    } else if (name == "--size") {
        const auto sizes = parseSizes(value);
        if (!sizes)
            return "bad size " + quoted +
                   ": sizes are whole numbers from 1 to 256 or ranges A-B of the sizes Windows asks for, separated by "
                   "commas, or auto";
        settings.sizes = *sizes;
        settings.sizeFromPicture = false;
    } else if (name == "--fit") {
        static constexpr std::pair<std::string_view, FitRule> rules[] = {
            {"pad", FitRule::pad}, {"stretch", FitRule::stretch}, {"crop", FitRule::crop}};
        const auto* rule = std::find_if(std::begin(rules), std::end(rules), [&](const auto& r) { return r.first == value; });
        if (rule == std::end(rules))
            return "bad fit " + quoted + ": give pad, stretch or crop";
        settings.fit = rule->second;
    } else if (name == "--depth") {
        const auto depth = parseNumber(value);
        if (!depth || !isEncodableDepth(*depth))
            return "bad depth " + quoted + ": depths are 1, 4, 8, 24 or 32";
        settings.depth = *depth;
    } else if (name == "--preset") {
        const Preset* preset = findPreset(value);
        if (preset == nullptr)
            return "unknown preset " + quoted + ": presets are windows, minimal and favicon";
        settings.sizes = preset->sizes;
        settings.sizeFromPicture = false;
        // A preset sets the depth too, so the order of options matters: "--depth 8 --preset
        // favicon" ends with depth 32, "--preset favicon --depth 8" with depth 8.
        settings.depth = 32;
    } else if (name == "--hotspot") {
        const auto point = parseClickPoint(value);
        if (!point)
            return "bad hotspot " + quoted + ": give it as X,Y in the picture's pixels, such as 3,2";
        settings.hotspot = *point;
        // Records that the option was used at all, which the value alone could not show;
        // cursorOptionsError reads it to refuse a hotspot for an icon.
        settings.hotspotGiven = true;
    } else if (name == "--delay") {
        const auto delay = parseNumber(value);
        if (!delay || *delay > LongestFrameMilliseconds)
            return "bad delay " + quoted + ": give the frame's time in milliseconds, from 0 to " +
                   std::to_string(LongestFrameMilliseconds);
        settings.delayMilliseconds = *delay;
        settings.delayGiven = true;
    } else if (name == "--dither") {
        const auto dither = parseDither(value);
        if (!dither)
            return "bad dither level " + quoted + ": give a number from 0 (flat colours) to 1, such as 0.5";
        settings.dither = *dither;
    } else if (name == "--transparent" && value == "alpha") {
        // The three flags are set together, here, below and for --opaque, so that the last choice
        // fully replaces an earlier one. After "--transparent FF0000 --transparent alpha" only the
        // mask from alpha is on, although transparentColor keeps its red.
        settings.transparencyChosen = true;
        settings.transparencyOn = false;
        settings.maskFromAlpha = true;
    } else if (name == "--transparent") {
        const auto color = parseColor(value);
        if (!color)
            return "bad colour " + quoted + ": give it as RRGGBB or #RRGGBB in hexadecimal, or alpha";
        settings.transparencyChosen = true;
        settings.transparencyOn = true;
        settings.maskFromAlpha = false;
        settings.transparentColor = *color;
    } else {
        // Only --tolerance is left here, because parseCreate lets no other name through. A new
        // option needs a branch above this one as well as a place in parseCreate's list of names.
        const auto tolerance = parseNumber(value);
        if (!tolerance || *tolerance > 100)
            return "bad tolerance " + quoted + ": give a whole number from 0 to 100";
        settings.tolerance = *tolerance;
    }
    return std::nullopt;
}

// The arguments after the command word, with "--" taken out: from
// `operandsFrom` on, everything is a file name, even when it starts with '-'.
struct Arguments {
    std::vector<std::string> words;
    // Index of the first word that can no longer be an option; equal to words.size() when no "--"
    // was given.
    std::size_t operandsFrom = 0;

    bool isOption(std::size_t i) const
    {
        // A lone "-" counts as an operand because of the length test.
        return i < operandsFrom && words[i].size() > 1 && words[i].starts_with('-');
    }
};

Arguments splitAtEndOfOptions(const std::vector<std::string>& arguments)
{
    Arguments split{arguments, arguments.size()};
    const auto end = std::find(split.words.begin(), split.words.end(), "--");
    if (end != split.words.end()) {
        // The index must be taken before erase makes `end` invalid. In "create a.ico -- -b.png" it
        // is 2, and after the erase word 2 is "-b.png", an operand. Only the first "--" is taken
        // out; a second one is a file name.
        split.operandsFrom = static_cast<std::size_t>(end - split.words.begin());
        split.words.erase(end);
    }
    return split;
}

// The cursor options given for an output that does not take them.
std::optional<std::string> cursorOptionsError(const CliPlan& plan)
{
    const auto given = [&](bool PictureRequest::*option) {
        return std::any_of(plan.pictures.begin(), plan.pictures.end(), [&](const PictureRequest& p) { return p.*option; });
    };
    // A still cursor takes a hotspot but no delay, hence the two different tests of the output
    // kind.
    if (plan.outputKind == OutputKind::icon && given(&PictureRequest::hotspotGiven))
        return "--hotspot is for cursors; name the output .cur or .ani";
    if (plan.outputKind != OutputKind::animatedCursor && given(&PictureRequest::delayGiven))
        return "--delay is for animated cursors; name the output .ani";
    return std::nullopt;
}

CliPlan parseCreate(const Arguments& split)
{
    const std::vector<std::string>& arguments = split.words;
    // Word 0 is "create" itself, so the output must be word 1 and no option may stand before it.
    if (arguments.size() < 2 || split.isOption(1))
        return refuse("create needs the output icon file first, then the pictures");
    CliPlan plan;
    plan.command = CliCommand::create;
    plan.iconPath = arguments[1];
    plan.outputKind = outputKindOf(plan.iconPath);

    // Settings carry over from one picture to the next until changed.
    PictureRequest settings;
    bool optionsSinceLastPicture = false;
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (!split.isOption(i)) {
            // Tested when a picture takes the settings and not when an option is read, so "--png
            // --depth 32" and "--depth 32 --png" are equally good.
            if (settings.storage == StorageChoice::png && settings.depth != 32)
                return refuse("--png stores 32-bit images only, but " + std::string(argument) + " gets depth " +
                              std::to_string(settings.depth) + "; add --depth 32 or use --bmp");
            settings.path = argument;
            // Stores a copy: options that follow change `settings` but not the pictures already in
            // the plan.
            plan.pictures.push_back(settings);
            optionsSinceLastPicture = false;
            continue;
        }
        optionsSinceLastPicture = true;
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        // These options take no value. Written with one, as in "--png=1", they pass this test by
        // and are refused below as unknown.
        if (equals == std::string_view::npos &&
            (name == "--opaque" || name == "--png" || name == "--bmp" || name == "--reduce" || name == "--no-reduce")) {
            if (name == "--opaque") {
                settings.transparencyChosen = true;
                settings.transparencyOn = false;
                settings.maskFromAlpha = false;
            } else if (name == "--reduce" || name == "--no-reduce") {
                settings.reduceColors = name == "--reduce";
            } else {
                settings.storage = name == "--png" ? StorageChoice::png : StorageChoice::bitmap;
            }
            continue;
        }
        // The name is checked before a value is fetched, so a misspelt option is reported as
        // unknown and not as lacking a value.
        if (name != "--size" && name != "--depth" && name != "--preset" && name != "--transparent" &&
            name != "--tolerance" && name != "--dither" && name != "--fit" && name != "--hotspot" && name != "--delay")
            return refuse("unknown option '" + std::string(argument) + "'");
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < split.operandsFrom) {
            // Stepping `i` keeps the loop from reading the value as a picture. The limit is
            // operandsFrom, so in "--size -- 16" the 16 remains a file name and --size is refused
            // for want of a value.
            value = arguments[++i];
        } else {
            return refuse("option " + std::string(name) + " needs a value");
        }
        if (const auto error = applyOption(name, value, settings))
            return refuse(*error);
    }
    if (plan.pictures.empty())
        return refuse("create needs at least one picture");
    if (optionsSinceLastPicture)
        return refuse("options after the last picture apply to no picture; put them before it");
    if (const auto error = cursorOptionsError(plan))
        return refuse(*error);
    // Checked last because the count depends on the sizes of all pictures together.
    if (const std::size_t count = iconImageCount(plan.pictures, plan.outputKind); count > static_cast<std::size_t>(MaximumEntries))
        return refuse("an icon holds at most " + std::to_string(MaximumEntries) + " images, these options make " + std::to_string(count));
    return plan;
}

std::string unknownOptionFor(std::string_view command, const std::string& option)
{
    return "unknown option '" + option + "' for " + std::string(command);
}

// info [--verbose] [--json] ICON and check [--strict] [--json] ICON...,
// the options before or after the icons.
CliPlan parseInspection(const Arguments& split)
{
    CliPlan plan;
    const std::string_view command = split.words[0];
    plan.command = command == "info" ? CliCommand::info : CliCommand::check;
    for (std::size_t i = 1; i < split.words.size(); ++i) {
        const std::string& word = split.words[i];
        if (!split.isOption(i))
            plan.checkedPaths.push_back(word);
        else if (word == "--json")
            plan.json = true;
        else if (word == "--verbose" && plan.command == CliCommand::info)
            plan.verbose = true;
        else if (word == "--strict" && plan.command == CliCommand::check)
            plan.strict = true;
        else
            return refuse(unknownOptionFor(command, word));
    }
    if (plan.command == CliCommand::check) {
        if (plan.checkedPaths.empty())
            return refuse("check takes one or more icon files");
        return plan;
    }
    if (plan.checkedPaths.size() != 1)
        return refuse("info takes exactly one icon file");
    // The loop collects paths the same way for both commands; info then moves its single one to
    // iconPath and leaves checkedPaths empty.
    plan.iconPath = plan.checkedPaths.front();
    plan.checkedPaths.clear();
    return plan;
}

// A command of the given numbers of operands and no options: extract ICON
// [FOLDER] and sheet ICON SHEET.
bool onlyOperands(const Arguments& split, std::size_t least, std::size_t most)
{
    // The command word is not counted. It has to be there, as an empty list would make this
    // unsigned subtraction wrap around; parseCliArguments has ruled that out.
    const std::size_t count = split.words.size() - 1;
    if (count < least || count > most)
        return false;
    for (std::size_t i = 1; i < split.words.size(); ++i)
        if (split.isOption(i))
            return false;
    return true;
}

} // namespace

FitRule fitRuleFor(const PictureRequest& request)
{
    // The default is worked out here and not during parsing, so it follows the picture's final
    // depth, even when --depth came after other options.
    return request.fit.value_or(request.depth == 32 ? FitRule::pad : FitRule::stretch);
}

// Gives the number to hold against the limit of one icon or cursor file. Two pictures of 3 and 5
// sizes make 8 images in an icon, but 5 for an animated cursor, where the largest frame decides.
std::size_t iconImageCount(const std::vector<PictureRequest>& pictures, OutputKind kind)
{
    std::size_t count = 0;
    for (const PictureRequest& picture : pictures) {
        // A picture without listed sizes still makes one image.
        const std::size_t images = std::max<std::size_t>(1, picture.sizes.size());
        // Each picture of an animated cursor is a frame, a cursor file of its own.
        count = kind == OutputKind::animatedCursor ? std::max(count, images) : count + images;
    }
    return count;
}

CliPlan parseCliArguments(const std::vector<std::string>& arguments)
{
    CliPlan plan;
    const Arguments split = splitAtEndOfOptions(arguments);
    const auto optionsEnd = split.words.begin() + static_cast<std::ptrdiff_t>(split.operandsFrom);
    // Searched for among all words before operandsFrom and ahead of every other check, so help is
    // given even when the rest of the line is wrong. With both options present, --help wins over
    // --version.
    if (std::find(split.words.begin(), optionsEnd, "--help") != optionsEnd) {
        plan.command = CliCommand::help;
        return plan;
    }
    if (std::find(split.words.begin(), optionsEnd, "--version") != optionsEnd) {
        plan.command = CliCommand::version;
        return plan;
    }
    if (split.words.empty())
        return refuse("no command given");
    const std::string& command = split.words[0];
    // Zero here means that "--" came first, which makes even "create" an operand and not a
    // command.
    if (split.operandsFrom == 0)
        return refuse("unknown command '" + command + "'");
    if (command == "create")
        return parseCreate(split);
    if (command == "info" || command == "check")
        return parseInspection(split);
    if (command == "extract") {
        if (!onlyOperands(split, 1, 2))
            return refuse("extract takes one icon file and, if wanted, the folder for its pictures");
        plan.command = CliCommand::extract;
        plan.iconPath = split.words[1];
        // onlyOperands has let through one or two operands, so three words mean that a folder was
        // named; otherwise folderPath stays empty.
        plan.folderPath = split.words.size() == 3 ? split.words[2] : std::string();
        return plan;
    }
    if (command == "sheet") {
        if (!onlyOperands(split, 2, 2))
            return refuse("sheet takes one icon file and the PNG file to write");
        plan.command = CliCommand::sheet;
        plan.iconPath = split.words[1];
        plan.sheetPath = split.words[2];
        return plan;
    }
    return refuse("unknown command '" + command + "'");
}
