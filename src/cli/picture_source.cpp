#include "cli/picture_source.h"

#include "cli/icon_file_bytes.h"
#include "icofile/ani_listing.h"
#include "formats/picture_files.h"
#include "formats/svg_renderer.h"
#include "formats/svg_sizes.h"
#include "icofile/windows_sizes.h"
#include "model/load_failure_text.h"
#include "model/picture_scaling.h"

#include <algorithm>
#include <numeric>
#include <ostream>

namespace {

// Says on `errors` why the picture at `path` could not be loaded; false,
// for the caller to return.
bool refuse(std::ostream& errors, const std::string& path, const std::string& reason)
{
    errors << "Image could not be loaded: " << path << ": " << reason << '\n';
    return false;
}

std::string reasonOf(PictureStatus status, PictureKind kind)
{
    return loadFailureReason(status, kind, PictureKinds::all, 0);
}

// Only 32-bit images and masks from alpha use the picture's alpha; every
// other image is made from the colours alone, exactly as the window does.
bool usesAlpha(const PictureRequest& request) { return request.depth == 32 || request.maskFromAlpha; }

// A picture read with its alpha only to tell the user that it is dropped
// must still give the window's colours. A picture kept whole has the same
// colours either way; one reduced while loading averaged its colours by
// their alpha, so it is decoded again without, from the same opened file.
// False, with `status` saying why, when that fails.
bool dropAlpha(PictureFile& opened, bool reduced, PictureSource& source, PictureStatus& status)
{
    if (pictureAlphaData(source.raster) == nullptr)
        return true;
    source.translucentDropped = hasTranslucentPixel(source.raster);
    if (!reduced) {
        discardAlpha(source.raster);
        return true;
    }
    freePicture(source.raster);
    const PictureLoad again = decodePictureFile(opened, AlphaUse::dropped, ReducerThread::helper);
    source.raster = again.picture;
    status = again.status;
    return isValidPicture(source.raster);
}

bool loadRaster(PictureFile& opened, PictureSource& source, std::ostream& errors)
{
    const AlphaUse alpha = source.alphaUsed || source.tellDroppedAlpha ? AlphaUse::kept : AlphaUse::dropped;
    const PictureLoad load = decodePictureFile(opened, alpha, ReducerThread::helper);
    source.raster = load.picture;
    source.shape = load.shape;
    PictureStatus status = load.status;
    if (isValidPicture(source.raster) && (!source.tellDroppedAlpha || dropAlpha(opened, load.reduced, source, status)))
        return true;
    return refuse(errors, source.path, reasonOf(status, opened.kind));
}

// Among an icon's images, a PNG counts as 32 bits.
std::int32_t depthOf(const IcoImageFacts& image) { return image.storedAsPng ? 32 : image.imageBits; }

// The indices of the icon's images of exactly edge x edge pixels, the
// highest depth first.
std::vector<std::size_t> exactImages(const PictureSource& source, std::int32_t edge)
{
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < source.iconImages.size(); ++i)
        if (source.iconImages[i].imageWidth == edge && source.iconImages[i].imageHeight == edge)
            found.push_back(i);
    std::stable_sort(found.begin(), found.end(), [&](std::size_t a, std::size_t b) {
        return depthOf(source.iconImages[a]) > depthOf(source.iconImages[b]);
    });
    return found;
}

// The indices of all the icon's images, the most pixels first, the highest
// depth first among equals.
std::vector<std::size_t> largestFirst(const PictureSource& source)
{
    const auto pixels = [](const IcoImageFacts& image) { return std::int64_t{image.imageWidth} * image.imageHeight; };
    std::vector<std::size_t> order(source.iconImages.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const IcoImageFacts& left = source.iconImages[a];
        const IcoImageFacts& right = source.iconImages[b];
        return pixels(left) != pixels(right) ? pixels(left) > pixels(right) : depthOf(left) > depthOf(right);
    });
    return order;
}

// The first of `candidates` that decodes, with its index; NoPicture when
// none does. One that does not is added to the icon's damaged images and
// not tried again.
PictureHandle firstHealthy(PictureSource& source, const std::vector<std::size_t>& candidates, std::size_t& chosen)
{
    for (const std::size_t index : candidates) {
        std::vector<std::size_t>& damaged = source.iconDamaged;
        if (std::find(damaged.begin(), damaged.end(), index) != damaged.end())
            continue;
        const PictureHandle picture = decodeListedImage(source.icon.bytes, source.iconImages[index]);
        if (isValidPicture(picture)) {
            chosen = index;
            return picture;
        }
        damaged.push_back(index);
    }
    return NoPicture;
}

// Tells the damaged images from `from` on, which other images stand in for.
void tellLeftOut(const PictureSource& source, std::size_t from, std::ostream& errors)
{
    for (std::size_t i = from; i < source.iconDamaged.size(); ++i) {
        const std::size_t index = source.iconDamaged[i];
        errors << source.path << ": " << listedImageName(source.iconImages[index], index) << " is damaged and left out.\n";
    }
}

// The images of an icon or cursor file given as a picture. Its largest image
// that decodes is decoded here, as it gives the picture's size and every
// size the icon lacks; damaged ones are left out, and only an icon none of
// whose images decodes is refused.
bool takeIconImages(PictureSource& source, std::ostream& errors)
{
    const IcoInspection inspection = inspectIcon(source.icon.bytes, CursorFiles::taken);
    if (inspection.error != IcoInspectError::none)
        return refuse(errors, source.path, iconInspectionFailure(inspection));
    source.iconImages = inspection.images;
    source.iconLargest = firstHealthy(source, largestFirst(source), source.iconLargestIndex);
    std::sort(source.iconDamaged.begin(), source.iconDamaged.end());
    if (isValidPicture(source.iconLargest)) {
        tellLeftOut(source, 0, errors);
        return true;
    }
    std::string reason;
    for (const std::size_t index : source.iconDamaged)
        reason += (reason.empty() ? "" : "; ") + listedImageName(source.iconImages[index], index) + " is damaged";
    return refuse(errors, source.path, reason);
}

bool loadIcon(PictureFile& opened, PictureSource& source, std::ostream& errors)
{
    source.icon = readPictureFile(opened, MaximumIconBytes);
    if (source.icon.failure != ReadFailure::none)
        return refuse(errors, source.path, iconReadFailure(source.icon.failure));
    return takeIconImages(source, errors);
}

// An icon or cursor file held in memory, taken as if it were the picture's file.
bool takeIconFile(std::span<const std::uint8_t> iconFile, PictureSource& source, std::ostream& errors)
{
    source.kind = PictureKind::icon;
    source.icon.failure = ReadFailure::none;
    source.icon.bytes.assign(iconFile.begin(), iconFile.end());
    return takeIconImages(source, errors);
}

// An animated cursor given as a picture is its first frame.
bool loadAnimatedCursor(PictureFile& opened, PictureSource& source, std::ostream& errors)
{
    const FileContents file = readPictureFile(opened, MaximumIconBytes);
    if (file.failure != ReadFailure::none)
        return refuse(errors, source.path, iconReadFailure(file.failure));
    const AniListing listing = listAnimatedCursor(file.bytes);
    if (listing.animation.error != AniInspectError::none)
        return refuse(errors, source.path, animatedCursorFailure(listing));
    const AniFrameBytes& first = listing.animation.frames.front();
    return takeIconFile(std::span(file.bytes).subspan(first.offset, first.byteCount), source, errors);
}

// What every picture's source knows before its file is read.
void beginSource(const PictureRequest& request, PictureSource& source)
{
    source.alphaUsed = usesAlpha(request);
    // A classic image whose transparency the user said nothing about is read
    // with its alpha, so that losing it can be told.
    source.tellDroppedAlpha = !source.alphaUsed && !request.transparencyChosen;
    source.path = request.path;
}

// An icon's image of a size is taken as it is, and the others are
// resampled from its largest healthy image.
std::vector<PictureHandle> iconSquares(PictureSource& source, std::span<const std::int32_t> edges, FitRule rule,
                                       std::ostream& errors)
{
    std::vector<PictureHandle> squares(edges.size(), NoPicture);
    std::vector<std::int32_t> resampledEdges;
    const std::size_t knownDamaged = source.iconDamaged.size();
    for (std::size_t i = 0; i < edges.size(); ++i) {
        std::size_t chosen = 0;
        squares[i] = firstHealthy(source, exactImages(source, edges[i]), chosen);
        if (squares[i] == NoPicture)
            resampledEdges.push_back(edges[i]);
    }
    tellLeftOut(source, knownDamaged, errors);
    if (resampledEdges.empty())
        return squares;
    std::vector<PictureHandle> resampled = makeScaledCopies(source.iconLargest, resampledEdges, rule);
    auto next = resampled.begin();
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (squares[i] == NoPicture && next != resampled.end())
            squares[i] = *next++;
    return squares;
}

bool loadSvgFile(PictureFile& opened, PictureSource& source, std::ostream& errors)
{
    source.svg = readPictureFile(opened, MaximumSvgBytes);
    switch (source.svg.failure) {
    case ReadFailure::none:
        return true;
    case ReadFailure::tooLarge:
        return refuse(errors, source.path, svgStatusMessage(SvgStatus::tooLarge));
    case ReadFailure::notRegularFile:
    case ReadFailure::unreadable:
        break;
    }
    return refuse(errors, source.path, reasonOf(PictureStatus::unreadable, PictureKind::svg));
}

// Each size drawn from the vector, never resampled from another.
std::vector<PictureHandle> svgSquares(PictureSource& source, std::span<const std::int32_t> edges, FitRule rule,
                                      std::ostream& errors)
{
    SvgSizes drawn = renderSvgSizes(source.svg.bytes, source.path, edges, rule);
    if (drawn.status != SvgStatus::ok) {
        refuse(errors, source.path, svgStatusMessage(drawn.status));
        return {};
    }
    source.svgPixels = drawn.pixels;
    std::vector<PictureHandle> squares;
    for (PictureRaster& raster : drawn.rasters)
        squares.push_back(adoptPicture(std::move(raster)));
    return squares;
}

} // namespace

bool loadPictureSource(const PictureRequest& request, PictureSource& source, std::ostream& errors)
{
    PictureFile opened = openPictureFile(request.path, PictureKinds::all);
    return loadOpenedPictureSource(request, opened, source, errors);
}

bool loadOpenedPictureSource(const PictureRequest& request, PictureFile& opened, PictureSource& source, std::ostream& errors)
{
    beginSource(request, source);
    source.kind = opened.kind;
    if (opened.status != PictureStatus::loaded)
        return refuse(errors, source.path, reasonOf(opened.status, opened.kind));
    switch (opened.kind) {
    case PictureKind::icon:
        return loadIcon(opened, source, errors);
    case PictureKind::animatedCursor:
        return loadAnimatedCursor(opened, source, errors);
    case PictureKind::svg:
        return loadSvgFile(opened, source, errors);
    default:
        return loadRaster(opened, source, errors);
    }
}

bool loadIconPicture(const PictureRequest& request, std::span<const std::uint8_t> iconFile, PictureSource& source,
                     std::ostream& errors)
{
    beginSource(request, source);
    return takeIconFile(iconFile, source, errors);
}

PictureSize sourceSize(const PictureSource& source)
{
    if (source.kind == PictureKind::svg)
        return {WindowsIconSizes.back(), WindowsIconSizes.back()};
    if (source.kind != PictureKind::icon)
        return source.shape;
    const IcoImageFacts& largest = source.iconImages[source.iconLargestIndex];
    return {largest.imageWidth, largest.imageHeight};
}

std::vector<PictureHandle> squareImages(PictureSource& source, std::span<const std::int32_t> edges, FitRule rule,
                                        std::ostream& errors)
{
    if (isValidPicture(source.raster))
        return makeScaledCopies(source.raster, edges, rule, source.shape);
    std::vector<PictureHandle> squares =
        source.kind == PictureKind::svg ? svgSquares(source, edges, rule, errors) : iconSquares(source, edges, rule, errors);
    // Icon images and drawings come with their alpha, which a classic image
    // drops here as a raster picture's is dropped when it is read.
    if (!source.alphaUsed) {
        for (const PictureHandle square : squares) {
            source.translucentDropped = source.translucentDropped || (source.tellDroppedAlpha && hasTranslucentPixel(square));
            discardAlpha(square);
        }
    }
    return squares;
}

PictureSize clickPointFrame(const PictureSource& source)
{
    return source.kind == PictureKind::svg ? source.svgPixels : sourceSize(source);
}

void freePictureSource(PictureSource& source)
{
    freePicture(source.raster);
    freePicture(source.iconLargest);
    source = PictureSource{};
}
