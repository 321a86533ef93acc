#include "cli/picture_source.h"

#include "cli/icon_file_bytes.h"
#include "formats/picture_files.h"
#include "formats/svg_sizes.h"
#include "icofile/windows_sizes.h"
#include "model/picture_scaling.h"
#include "formats/pixel_budget.h"

#include <algorithm>
#include <limits>
#include <ostream>

namespace {

std::string describeFailure(PictureStatus status)
{
    switch (status) {
    case PictureStatus::unknownFormat:
        return "unknown format (not a Windows bitmap, JPEG, PNG, TGA, TIFF, WebP, SVG, icon or cursor file)";
    case PictureStatus::damaged:
        return "damaged";
    case PictureStatus::overBudget:
        return "larger than the pixel budget of " + std::to_string(MaximumPicturePixels) + " pixels or " +
               std::to_string(MaximumPictureWidth) + " pixels a row";
    case PictureStatus::notRegularFile:
        return "not a regular file";
    case PictureStatus::unreadable:
    case PictureStatus::loaded:
        break;
    }
    return "unreadable";
}

// Only 32-bit images and masks from alpha use the picture's alpha; every
// other image is made from the colours alone, exactly as the window does.
bool usesAlpha(const PictureRequest& request) { return request.depth == 32 || request.maskFromAlpha; }

// A picture read with its alpha only to tell the user that it is dropped
// must still give the window's colours. A picture kept whole has the same
// colours either way; one that may have been reduced while loading averaged
// its colours by their alpha, so it is read again without.
bool dropAlpha(const PictureRequest& request, PictureSource& source)
{
    if (pictureAlphaData(source.raster) == nullptr)
        return true;
    source.translucentDropped = hasTranslucentPixel(source.raster);
    if (pictureWidth(source.raster) < WorkingEdge && pictureHeight(source.raster) < WorkingEdge) {
        discardAlpha(source.raster);
        return true;
    }
    freePicture(source.raster);
    source.raster = loadPictureFileWithStatus(request.path, AlphaUse::dropped, ReducerThread::helper).picture;
    return isValidPicture(source.raster);
}

// The images of an icon or cursor file given as a picture.
bool loadIcon(const PictureRequest& request, PictureSource& source, std::ostream& errors)
{
    source.icon = readIconFile(request.path, errors);
    if (source.icon.failure != ReadFailure::none)
        return false;
    const IcoInspection inspection = inspectIcon(source.icon.bytes, CursorFiles::taken);
    if (inspection.error != IcoInspectError::none) {
        errors << "Image could not be loaded: " << request.path
               << ": a damaged icon or cursor file\n";
        return false;
    }
    source.iconImages = inspection.images;
    return true;
}

// Among an icon's images, a PNG counts as 32 bits.
std::int32_t depthOf(const IcoImageFacts& image) { return image.storedAsPng ? 32 : image.imageBits; }

// The icon's image of exactly edge x edge pixels with the highest depth;
// nullptr when it has none.
const IcoImageFacts* exactImage(const PictureSource& source, std::int32_t edge)
{
    const IcoImageFacts* best = nullptr;
    for (const IcoImageFacts& image : source.iconImages)
        if (image.imageWidth == edge && image.imageHeight == edge && (best == nullptr || depthOf(image) > depthOf(*best)))
            best = &image;
    return best;
}

// The icon's image with the most pixels, the highest depth among equals.
const IcoImageFacts& largestImage(const PictureSource& source)
{
    const auto pixels = [](const IcoImageFacts& image) { return std::int64_t{image.imageWidth} * image.imageHeight; };
    return *std::max_element(source.iconImages.begin(), source.iconImages.end(),
                             [&](const IcoImageFacts& a, const IcoImageFacts& b) {
                                 return pixels(a) != pixels(b) ? pixels(a) < pixels(b) : depthOf(a) < depthOf(b);
                             });
}

std::vector<PictureHandle> iconSquares(const PictureSource& source, std::span<const std::int32_t> edges, FitRule rule)
{
    std::vector<PictureHandle> squares(edges.size(), NoPicture);
    std::vector<std::int32_t> resampledEdges;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (const IcoImageFacts* image = exactImage(source, edges[i]))
            squares[i] = decodeListedImage(source.icon.bytes, *image);
        else
            resampledEdges.push_back(edges[i]);
    }
    if (resampledEdges.empty())
        return squares;
    const PictureHandle largest = decodeListedImage(source.icon.bytes, largestImage(source));
    std::vector<PictureHandle> resampled = makeScaledCopies(largest, resampledEdges, rule);
    freePicture(largest);
    auto next = resampled.begin();
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (squares[i] == NoPicture && next != resampled.end())
            squares[i] = *next++;
    return squares;
}

// Whether the file's start is an SVG document's. Only pictures that no
// raster reader knows are asked, so rasters never pay for it.
bool startsLikeSvg(const std::string& path)
{
    FileStream file = openRegularFile(path, std::numeric_limits<std::uint64_t>::max());
    std::vector<std::uint8_t> start(SvgSniffedBytes);
    start.resize(file.readAt(0, start));
    return looksLikeSvg(start);
}

// Why an SVG file could not be read, in the words used for other pictures.
std::string describeSvgReadFailure(ReadFailure failure)
{
    switch (failure) {
    case ReadFailure::tooLarge:
        return svgStatusMessage(SvgStatus::tooLarge);
    case ReadFailure::notRegularFile:
        return describeFailure(PictureStatus::notRegularFile);
    case ReadFailure::unreadable:
    case ReadFailure::none:
        break;
    }
    return describeFailure(PictureStatus::unreadable);
}

bool loadSvgFile(const PictureRequest& request, PictureSource& source, std::ostream& errors)
{
    source.svg = readRegularFile(request.path, MaximumSvgBytes);
    source.svgPath = request.path;
    if (source.svg.failure == ReadFailure::none)
        return true;
    errors << "Image could not be loaded: " << request.path << ": " << describeSvgReadFailure(source.svg.failure) << '\n';
    return false;
}

// Each size drawn from the vector, never resampled from another.
std::vector<PictureHandle> svgSquares(const PictureSource& source, std::span<const std::int32_t> edges, FitRule rule,
                                      std::ostream& errors)
{
    SvgSizes drawn = renderSvgSizes(source.svg.bytes, source.svgPath, edges, rule);
    if (drawn.status != SvgStatus::ok) {
        errors << "Image could not be loaded: " << source.svgPath << ": " << svgStatusMessage(drawn.status) << '\n';
        return {};
    }
    std::vector<PictureHandle> squares;
    for (PictureRaster& raster : drawn.rasters)
        squares.push_back(adoptPicture(std::move(raster)));
    return squares;
}

} // namespace

bool loadPictureSource(const PictureRequest& request, PictureSource& source, std::ostream& errors)
{
    source.alphaUsed = usesAlpha(request);
    // A classic image whose transparency the user said nothing about is read
    // with its alpha, so that losing it can be told.
    source.tellDroppedAlpha = !source.alphaUsed && !request.transparencyChosen;
    const AlphaUse alpha = source.alphaUsed || source.tellDroppedAlpha ? AlphaUse::kept : AlphaUse::dropped;
    // Icons come first: a cursor's header would pass for a TGA file's.
    if (startsLikeIconFile(request.path))
        return loadIcon(request, source, errors);
    const PictureLoad load = loadPictureFileWithStatus(request.path, alpha, ReducerThread::helper);
    if (load.status == PictureStatus::unknownFormat && startsLikeSvg(request.path))
        return loadSvgFile(request, source, errors);
    source.raster = load.picture;
    source.shape = load.shape;
    if (isValidPicture(source.raster) && (!source.tellDroppedAlpha || dropAlpha(request, source)))
        return true;
    errors << "Image could not be loaded: " << request.path << ": " << describeFailure(load.status) << '\n';
    return false;
}

PictureSize sourceSize(const PictureSource& source)
{
    if (!source.svgPath.empty())
        return {WindowsIconSizes.back(), WindowsIconSizes.back()};
    if (source.iconImages.empty())
        return source.shape;
    const IcoImageFacts& largest = largestImage(source);
    return {largest.imageWidth, largest.imageHeight};
}

std::vector<PictureHandle> squareImages(PictureSource& source, std::span<const std::int32_t> edges, FitRule rule,
                                        std::ostream& errors)
{
    if (isValidPicture(source.raster))
        return makeScaledCopies(source.raster, edges, rule, source.shape);
    std::vector<PictureHandle> squares =
        source.svgPath.empty() ? iconSquares(source, edges, rule) : svgSquares(source, edges, rule, errors);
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

void freePictureSource(PictureSource& source)
{
    freePicture(source.raster);
    source = PictureSource{};
}
