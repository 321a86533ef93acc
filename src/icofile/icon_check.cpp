/*
 * Turns what was read from an icon or cursor into findings, each naming a rule, the image
 * concerned and a sentence. A failed inspection gives one finding and ends the check; otherwise
 * defects, missing sizes and advice are appended to one list, which is then ordered with defects
 * in front. An animated cursor sends each frame through that same check, stamps the frame's number
 * on the results, compares frame sizes with frame 0 and orders the whole list again. Sizes are
 * judged by the image's own header, not by its directory entry.
 */
#include "icofile/icon_check.h"

#include "formats/icon_bitmap.h"
#include "icofile/cursor_sizes.h"
#include "icofile/windows_sizes.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

std::string edges(const IcoImageFacts& image)
{
    return std::to_string(image.imageWidth) + " x " + std::to_string(image.imageHeight);
}

// Several inspection errors share one rule; the finding's text keeps them apart. The switch has no
// default, so a compiler can warn when a new error is not sorted here. checkIcon calls this only
// after ruling out none.
CheckRule failureRule(IcoInspectError error)
{
    switch (error) {
    case IcoInspectError::directoryCutShort:
    case IcoInspectError::imageOutsideFile:
    case IcoInspectError::imageCutShort:
        return CheckRule::cutShort;
    case IcoInspectError::badBitmapHeader:
    case IcoInspectError::badPngHeader:
        return CheckRule::undecodable;
    case IcoInspectError::imageTooLarge:
        return CheckRule::edgeAbove256;
    case IcoInspectError::notAnIcon:
    case IcoInspectError::noImages:
    case IcoInspectError::none:
        break;
    }
    return CheckRule::notAnIcon;
}

bool isSquare(const IcoImageFacts& image) { return image.imageWidth == image.imageHeight; }

// The places and scales at which Windows asks for `edge`:
// "title bar, tray at 250 %; Start pins at 125 %"; empty for an edge it
// never asks for.
std::string placesAsking(std::int32_t edge)
{
    std::string text;
    for (const IconPlace& place : WindowsIconPlaces) {
        // One place can ask for the same edge at several scales, so its scales are gathered first
        // and the place is named once. edges[i] belongs to DisplayScales[i]; the two must keep the
        // same order.
        std::string scales;
        for (std::size_t i = 0; i < DisplayScales.size(); ++i)
            if (place.edges[i] == edge)
                scales += (scales.empty() ? "" : ", ") + std::to_string(DisplayScales[i]) + " %";
        if (!scales.empty())
            text += (text.empty() ? "" : "; ") + std::string(place.name) + " at " + scales;
    }
    return text;
}

// The pointer scale at which Windows asks a cursor for `edge`.
std::string pointerScaleAsking(std::int32_t edge)
{
    // StandardCursorSizes and CursorPointerScales are read with the same index, so an entry added
    // to one needs its partner in the other.
    for (std::size_t i = 0; i < StandardCursorSizes.size(); ++i)
        if (StandardCursorSizes[i] == edge)
            return "the pointer at " + std::to_string(CursorPointerScales[i]) + " %";
    return {};
}

void findMissingSizes(const std::vector<IcoImageFacts>& images, IconUse use, std::vector<IconFinding>& findings)
{
    // Both lists become the same span type, so one loop serves either use.
    const std::span<const std::int32_t> wantedEdges =
        use == IconUse::cursor ? std::span<const std::int32_t>(StandardCursorSizes) : std::span<const std::int32_t>(WindowsIconSizes);
    for (const std::int32_t edge : wantedEdges) {
        const std::int32_t shown = imageShownFor(edge, images);
        // Comparing the width is enough, because imageShownFor returns only square images.
        if (shown >= 0 && images[static_cast<std::size_t>(shown)].imageWidth == edge)
            continue;
        std::string text = std::to_string(edge);
        if (const std::string places = use == IconUse::cursor ? pointerScaleAsking(edge) : placesAsking(edge); !places.empty())
            text += ": " + places;
        if (shown < 0) {
            text += ": no square image to scale";
        } else {
            // An exact match has already been skipped, so the source edge is either larger or
            // smaller. For a wanted 40, an image of 48 gives "scaled from 48"; for a wanted 64
            // with 48 as the largest, the text is "scaled up from 48".
            const std::int32_t from = images[static_cast<std::size_t>(shown)].imageWidth;
            if (use == IconUse::cursor)
                text += from > edge ? ": Windows scales the next larger, " + std::to_string(from)
                                    : ": Windows scales up the largest, " + std::to_string(from);
            else
                text += (from > edge ? ": scaled from " : ": scaled up from ") + std::to_string(from);
        }
        // The index is -1 because a missing size concerns the file, not one of its images.
        findings.push_back({CheckRule::missingSize, -1, text});
    }
}

void findImageDefects(const IcoInspection& inspection, const std::vector<bool>& decoded, std::vector<IconFinding>& findings)
{
    const std::vector<IcoImageFacts>& images = inspection.images;
    for (std::size_t index = 0; index < images.size(); ++index) {
        const IcoImageFacts& image = images[index];
        const auto at = static_cast<std::int32_t>(index);
        // The decoded list may be shorter than the images; those past its end get no finding here.
        if (index < decoded.size() && !decoded[index])
            findings.push_back({CheckRule::undecodable, at, "the image cannot be decoded"});
        // For a PNG, imageBits counts bits per sample: colour type 6 (RGBA) with 8 bits makes the
        // 32 bits per pixel that pass.
        if (image.storedAsPng && (image.pngColorType != 6 || image.imageBits != 8))
            findings.push_back({CheckRule::pngNot32Bit, at,
                                "the PNG is " + std::to_string(image.imageBits) + "-bit " + pngColorTypeName(image.pngColorType) +
                                    "; Windows decodes only 8-bit RGBA PNG images inside icons"});
        // Windows chooses among images by the directory's bit count; a bitmap
        // that has another draws at a depth the choice did not expect. A
        // count left 0 leaves the choice to the image and is harmless. A
        // cursor's entry holds its click point there instead.
        if (!inspection.cursor && !image.storedAsPng && image.bitsPerPixel != 0 && image.bitsPerPixel != image.imageBits)
            findings.push_back({CheckRule::directoryContradictsImage, at,
                                "the directory says " + std::to_string(image.bitsPerPixel) + " bits per pixel, the bitmap has " +
                                    std::to_string(image.imageBits)});
    }
    // Differing bit counts count as harmless among these warnings and are dropped here, which is
    // why the loop above reports them for bitmaps itself.
    for (const IcoWarning& warning : inspectionWarnings(inspection)) {
        if (warning.harmless)
            continue;
        // Edges, colour count and planes have no rule of their own and fall through to the last
        // one.
        const CheckRule rule = warning.about == IcoDisagreement::overlap      ? CheckRule::overlap
                               : warning.about == IcoDisagreement::byteCount  ? CheckRule::pngPastItsBytes
                               : warning.about == IcoDisagreement::clickPoint ? CheckRule::clickPointOutside
                                                                              : CheckRule::directoryContradictsImage;
        findings.push_back({rule, warning.image, warning.text});
    }
}

void findImageAdvice(const std::vector<IcoImageFacts>& images, std::vector<IconFinding>& findings)
{
    bool any32Bit = false;
    std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, std::int32_t> firstOfItsKind; // edges, depth -> index
    for (std::size_t index = 0; index < images.size(); ++index) {
        const IcoImageFacts& image = images[index];
        const auto at = static_cast<std::int32_t>(index);
        any32Bit = any32Bit || imageBitsPerPixel(image) == 32;
        if (!image.storedAsPng && image.imageWidth == LargestIconEdge)
            findings.push_back({CheckRule::bitmap256, at,
                                edges(image) + " stored as a bitmap of " + std::to_string(image.byteCount) +
                                    " bytes; as PNG it takes a fraction of that"});
        // Readers pick the first of equal images; a later one is never shown.
        const auto [first, isFirst] =
            firstOfItsKind.try_emplace({image.imageWidth, image.imageHeight, imageBitsPerPixel(image)}, at);
        // try_emplace leaves an existing entry alone, so the map keeps the earliest index: if
        // images 0, 2 and 5 are alike, both 2 and 5 are reported as like image 0.
        if (!isFirst)
            findings.push_back({CheckRule::duplicateImage, at,
                                edges(image) + " at " + std::to_string(imageBitsPerPixel(image)) + " bits like image " +
                                    std::to_string(first->second) + ", which is shown instead"});
    }
    if (!any32Bit)
        findings.push_back({CheckRule::no32BitImage, -1, "no image has 32 bits, so none has smooth edges"});
}

// Defects first, so that what breaks an icon leads; each kind keeps its order.
void putDefectsFirst(std::vector<IconFinding>& findings)
{
    // Two findings of the same kind compare as equal, and a stable sort leaves those as they were
    // found; std::sort would not promise that.
    std::stable_sort(findings.begin(), findings.end(), [](const IconFinding& a, const IconFinding& b) {
        return ruleInfo(a.rule).kind == FindingKind::defect && ruleInfo(b.rule).kind == FindingKind::advice;
    });
}

} // namespace

// The search result is used without a test for the end, so each CheckRule must have its row in
// CheckRules. The reference points into that constant table and stays valid.
const CheckRuleInfo& ruleInfo(CheckRule rule)
{
    return *std::find_if(CheckRules.begin(), CheckRules.end(), [rule](const CheckRuleInfo& info) { return info.rule == rule; });
}

std::vector<IconFinding> checkIcon(const IcoInspection& inspection, std::uint64_t fileBytes, const std::vector<bool>& decoded,
                                   IconUse use)
{
    // After a failed inspection the image list is not examined at all, so no missing sizes or
    // advice are reported on top of the failure.
    if (inspection.error != IcoInspectError::none)
        return {{failureRule(inspection.error), inspection.failedImage, iconInspectionFailure(inspection)}};
    std::vector<IconFinding> findings;
    // The order of these calls shows in the result: within the advice, missing sizes come before
    // remarks on single images, and the file size, where 200 * 1024 = 204800 bytes still passes,
    // comes last.
    findImageDefects(inspection, decoded, findings);
    findMissingSizes(inspection.images, use, findings);
    findImageAdvice(inspection.images, findings);
    // The certification's limit is for application icons; cursors have none.
    if (use == IconUse::application && fileBytes > LargestIconFileBytes)
        findings.push_back({CheckRule::over200Kb, -1,
                            "the file has " + std::to_string(fileBytes) + " bytes, more than the " +
                                std::to_string(LargestIconFileBytes) + " Microsoft's certification allows an icon"});
    putDefectsFirst(findings);
    return findings;
}

namespace {

// A frame's image edges, sorted: "32, 48 x 32, 64".
std::vector<std::pair<std::int32_t, std::int32_t>> frameEdges(const IcoInspection& frame)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> edges;
    for (const IcoImageFacts& image : frame.images)
        edges.emplace_back(image.imageWidth, image.imageHeight);
    // Sorting makes frames equal when they hold the same sizes in another order. Repeats still
    // count: 32, 32 differs from a single 32.
    std::sort(edges.begin(), edges.end());
    return edges;
}

std::string edgesText(const std::vector<std::pair<std::int32_t, std::int32_t>>& edges)
{
    std::string text;
    for (const auto& [width, height] : edges)
        text += (text.empty() ? "" : ", ") + std::to_string(width) + (width == height ? "" : " x " + std::to_string(height));
    return text;
}

} // namespace

std::vector<IconFinding> checkAnimatedCursor(const AniListing& listing, const std::vector<std::vector<bool>>& decoded)
{
    const AniInspectError error = listing.animation.error;
    // A damaged frame does not end the check: the other frames can still be examined, and the
    // damaged one gets its finding from its own inspection error.
    if (error != AniInspectError::none && error != AniInspectError::frameDamaged)
        return {{CheckRule::damagedAnimation, -1, animatedCursorFailure(listing)}};
    std::vector<IconFinding> findings;
    for (std::size_t index = 0; index < listing.frames.size(); ++index) {
        // listing.frames and listing.animation.frames are read with the same index, so they must
        // run in parallel.
        const IcoInspection& frame = listing.frames[index];
        const std::vector<IconFinding> found =
            checkIcon(frame, listing.animation.frames[index].byteCount, index < decoded.size() ? decoded[index] : std::vector<bool>{},
                      IconUse::cursor);
        // checkIcon knows nothing of frames, so each finding is copied and given its frame number
        // here.
        for (IconFinding finding : found) {
            finding.frame = static_cast<std::int32_t>(index);
            findings.push_back(finding);
        }
        // Windows picks each frame's image by size: a frame without the
        // first one's sizes is drawn scaled while the others are not.
        if (index > 0 && frame.error == IcoInspectError::none && listing.frames[0].error == IcoInspectError::none &&
            frameEdges(frame) != frameEdges(listing.frames[0]))
            findings.push_back({CheckRule::frameSizesDiffer, -1,
                                "the frame has " + edgesText(frameEdges(frame)) + ", frame 0 has " +
                                    edgesText(frameEdges(listing.frames[0])),
                                static_cast<std::int32_t>(index)});
    }
    // Each frame's findings are already ordered, but joined they are not: a defect in frame 3 must
    // still come before advice on frame 0.
    putDefectsFirst(findings);
    return findings;
}

std::int32_t imageShownFor(std::int32_t edge, const std::vector<IcoImageFacts>& images)
{
    std::vector<std::int32_t> squareEdges;
    for (const IcoImageFacts& image : images)
        if (isSquare(image))
            squareEdges.push_back(image.imageWidth);
    // The edge is chosen first and the image second, so depth decides only among images of that
    // edge. Without square images the loop below matches nothing and the result stays -1.
    const std::int32_t shown = edgeShownFor(edge, squareEdges);
    std::int32_t best = -1;
    for (std::size_t index = 0; index < images.size(); ++index) {
        const IcoImageFacts& image = images[index];
        // Only a greater depth replaces the choice, so the first of equally deep images wins: for
        // three images of one edge with 8, 32 and 32 bits, the second is taken. The duplicate
        // advice relies on this same order.
        if (isSquare(image) && image.imageWidth == shown &&
            (best < 0 || imageBitsPerPixel(image) > imageBitsPerPixel(images[static_cast<std::size_t>(best)])))
            best = static_cast<std::int32_t>(index);
    }
    return best;
}
