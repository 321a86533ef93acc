#pragma once

#include "icofile/ani_listing.h"
#include "icofile/ico_listing.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What `check` asks of an icon file before it ships. A defect is where a
// reader shows, reads or refuses something other than the file means; an
// advice is where Windows shows less than the file could give it.
enum class FindingKind { defect, advice };

enum class CheckRule {
    notAnIcon,                 // not an icon file, or one without images
    cutShort,                  // the file ends inside its directory or an image
    edgeAbove256,              // an image larger than a directory entry can state
    undecodable,               // an image that cannot be decoded
    directoryContradictsImage, // edges or colours other than the image's, or a stated bit count other than a bitmap's
    pngPastItsBytes,           // a PNG that goes on past the bytes the directory declares
    overlap,                   // image data that overlaps other data
    pngNot32Bit,               // a PNG image other than 8-bit RGBA
    clickPointOutside,         // a cursor's click point outside its image
    damagedAnimation,          // an animated cursor whose structure cannot be read
    frameSizesDiffer,          // frames of an animated cursor with other sizes than the first
    missingSize,               // a size Windows asks for that the icon lacks
    bitmap256,                 // a 256 x 256 image stored as a bitmap
    over200Kb,                 // a file larger than Microsoft allows an icon
    duplicateImage,            // two images of the same edges and depth
    no32BitImage,              // no image with alpha
};

struct CheckRuleInfo {
    CheckRule rule;
    std::string_view name; // as finding lines and JSON show it
    FindingKind kind;
};

inline constexpr std::array<CheckRuleInfo, 16> CheckRules = {{
    {CheckRule::notAnIcon, "not-an-icon", FindingKind::defect},
    {CheckRule::cutShort, "cut-short", FindingKind::defect},
    {CheckRule::edgeAbove256, "edge-above-256", FindingKind::defect},
    {CheckRule::undecodable, "undecodable", FindingKind::defect},
    {CheckRule::directoryContradictsImage, "directory-contradicts-image", FindingKind::defect},
    {CheckRule::pngPastItsBytes, "png-past-its-bytes", FindingKind::defect},
    {CheckRule::overlap, "overlap", FindingKind::defect},
    {CheckRule::pngNot32Bit, "png-not-32-bit", FindingKind::defect},
    {CheckRule::clickPointOutside, "click-point-outside", FindingKind::defect},
    {CheckRule::damagedAnimation, "damaged-animated-cursor", FindingKind::defect},
    {CheckRule::frameSizesDiffer, "frame-sizes-differ", FindingKind::defect},
    {CheckRule::missingSize, "missing-size", FindingKind::advice},
    {CheckRule::bitmap256, "bitmap-256", FindingKind::advice},
    {CheckRule::over200Kb, "over-200-kb", FindingKind::advice},
    {CheckRule::duplicateImage, "duplicate-image", FindingKind::advice},
    {CheckRule::no32BitImage, "no-32-bit-image", FindingKind::advice},
}};

const CheckRuleInfo& ruleInfo(CheckRule rule);

// The largest icon file the Windows App Certification Kit accepts.
inline constexpr std::uint64_t LargestIconFileBytes = std::uint64_t{200} * 1024;

struct IconFinding {
    CheckRule rule = CheckRule::notAnIcon;
    std::int32_t image = -1; // the index of the image it is about; -1: the file (or frame) as a whole
    std::string text;
    std::int32_t frame = -1; // the frame of an animated cursor it is about; -1: none
    bool operator==(const IconFinding&) const = default;
};

// What the file is for, which decides the sizes it should hold: an
// application icon the Windows 11 set, a cursor the pointer's sizes.
enum class IconUse { application, cursor };

// Everything found in a file of `fileBytes` bytes whose listing is
// `inspection` (failed or not); `decoded[i]` tells whether image i could be
// decoded. Each size `use` asks for that is missing is an advice naming
// where it is asked for. Defects first, then advice, each in the order of
// the images.
std::vector<IconFinding> checkIcon(const IcoInspection& inspection, std::uint64_t fileBytes, const std::vector<bool>& decoded,
                                   IconUse use);

// Everything found in an animated cursor: its structure, then each frame
// checked as a cursor (`decoded[f][i]` tells whether image i of frame f
// could be decoded), and frames whose sizes are not the first frame's.
std::vector<IconFinding> checkAnimatedCursor(const AniListing& listing, const std::vector<std::vector<bool>>& decoded);

// The image Windows draws where it asks for `edge`: the square image of
// exactly that edge, else of the next larger edge, else the largest, the
// deepest where several have that edge; -1 when no image is square.
std::int32_t imageShownFor(std::int32_t edge, const std::vector<IcoImageFacts>& images);
