#pragma once

#include "cli/output_kind.h"
#include "imaging/click_point.h"
#include "imaging/color_ref.h"
#include "imaging/square_fit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How `create` stores 32-bit images: PNG for 256 x 256 and bitmaps for the
// rest unless told otherwise.
enum class StorageChoice { automatic, png, bitmap };

inline constexpr std::int32_t DefaultFrameMilliseconds = 100;
inline constexpr std::int32_t LongestFrameMilliseconds = 600000;

// What `create` does with one picture: one icon image per size, all with the
// same depth and transparency settings.
struct PictureRequest {
    std::string path;
    // Empty: every size Windows asks for up to the picture's longer edge, or with
    // sizeFromPicture (--size auto) the one size the window gives it.
    std::vector<std::int32_t> sizes;
    bool sizeFromPicture = false;
    std::int32_t depth = 32;
    std::optional<FitRule> fit; // none: pad at 32 bits, stretch below, as the window does
    bool transparencyChosen = false; // --transparent or --opaque given
    bool transparencyOn = false;
    ColorRef transparentColor = 0;
    std::int32_t tolerance = 0;
    bool maskFromAlpha = false; // --transparent alpha
    StorageChoice storage = StorageChoice::automatic;
    // At 1, 4 and 8 bits, a picture with too many colours has them reduced
    // (--dither sets the error diffusion, 0 to 1); with --no-reduce its depth
    // is raised instead, as in the window.
    bool reduceColors = true;
    float dither = 1.0f;
    // Cursors only: the click point in the picture's own pixels (--hotspot),
    // and for an animated cursor the time its frame is shown (--delay).
    ClickPoint hotspot;
    bool hotspotGiven = false;
    std::int32_t delayMilliseconds = DefaultFrameMilliseconds;
    bool delayGiven = false;
};

// How a picture that is not square fills the square of each image.
FitRule fitRuleFor(const PictureRequest& request);

enum class CliCommand { help, version, create, info, check, extract, sheet, usageError };

// The whole command line, checked, before any file is touched.
struct CliPlan {
    CliCommand command = CliCommand::usageError;
    std::string iconPath;   // the icon written by create or read by info, extract and sheet
    std::vector<std::string> checkedPaths; // the icons check reads
    OutputKind outputKind = OutputKind::icon; // what create writes
    std::string folderPath; // where extract writes its pictures; empty: the current folder
    std::string sheetPath;  // the PNG file sheet writes
    bool verbose = false;   // info --verbose: harmless disagreements too
    bool json = false;      // info and check --json: one line of JSON per file
    bool strict = false;    // check --strict: advice fails too
    std::vector<PictureRequest> pictures;
    std::string usageError; // why the command line was refused
};

// Reads the arguments after the program name. Never fails otherwise than by
// a plan whose command is usageError.
CliPlan parseCliArguments(const std::vector<std::string>& arguments);

// Number of images the pictures of a plan make at least in one icon or
// cursor file (of an animated cursor: in its largest frame): a picture
// whose sizes follow from it counts once here, its default sizes are
// counted once it is loaded.
std::size_t iconImageCount(const std::vector<PictureRequest>& pictures, OutputKind kind = OutputKind::icon);
