// TIFF files through libtiff's RGBA reader, decoded band by band from the
// opened file or from memory.
#include "formats/picture_readers.h"
#include "formats/pixel_budget.h"
#include "formats/tiff_stored_data.h"
#include "imaging/unpremultiplied.h"
#include "platform/file_reading.h"

#include <tiffio.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr std::uint16_t OldStyleJpeg = 6;
constexpr std::uint16_t Deflate = 32946;
// No single buffer of libtiff may exceed what the largest accepted picture
// needs at 32 bits per pixel.
constexpr tmsize_t MaximumTiffAllocation = static_cast<tmsize_t>(MaximumPicturePixels * 4);

// Where libtiff takes the file's bytes from: the opened file itself, read
// wherever libtiff seeks to, or a copy held in memory.
struct TiffInput {
    FileStream* file = nullptr;
    std::span<const std::uint8_t> memory;
    toff_t position = 0;

    toff_t size() const { return file != nullptr ? file->size() : memory.size(); }

    // Copies the bytes from `offset` on, which lie within the size; fewer
    // only when the opened file could not be read to the end.
    std::size_t copy(toff_t offset, std::span<std::uint8_t> out) const
    {
        if (file != nullptr)
            return file->readAt(offset, out);
        std::memcpy(out.data(), memory.data() + offset, out.size());
        return out.size();
    }
};

tmsize_t readInput(thandle_t handle, void* out, tmsize_t count)
{
    auto* input = static_cast<TiffInput*>(handle);
    // A seek may go past the end; reading there reads nothing. libtiff adds
    // the result to its buffer offset, so it must never be negative.
    if (count <= 0 || input->position >= input->size())
        return 0;
    const toff_t available = input->size() - input->position;
    const auto wanted = static_cast<std::size_t>(std::min<toff_t>(available, static_cast<toff_t>(count)));
    const std::size_t taken = input->copy(input->position, {static_cast<std::uint8_t*>(out), wanted});
    input->position += taken;
    return static_cast<tmsize_t>(taken);
}

tmsize_t refuseWrite(thandle_t, void*, tmsize_t) { return -1; }

toff_t seekInput(thandle_t handle, toff_t offset, int whence)
{
    auto* input = static_cast<TiffInput*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = input->position;
    else if (whence == SEEK_END)
        base = input->size();
    if (offset > ~toff_t{0} - base)
        return static_cast<toff_t>(-1);
    input->position = base + offset;
    return input->position;
}

int closeInput(thandle_t) { return 0; }
toff_t inputSize(thandle_t handle) { return static_cast<TiffInput*>(handle)->size(); }
int noMapping(thandle_t, void**, toff_t*) { return 0; }
void noUnmapping(thandle_t, void*, toff_t) {}

// Handled, so that nothing reaches the user's terminal.
int silence(TIFF*, void*, const char*, const char*, va_list) { return 1; }

TIFF* openTiff(TiffInput& input)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr)
        return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, MaximumTiffAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, silence, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, silence, nullptr);
    TIFF* tiff = TIFFClientOpenExt("picture", "rm", &input, readInput, refuseWrite, seekInput, closeInput, inputSize,
                                   noMapping, noUnmapping, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

// libtiff fills 32-bit ABGR values; the picture keeps R, G, B and alpha
// apart. Its RGBA reader premultiplies every alpha sample (unassociated
// alpha by itself, associated alpha as stored), which is undone so that
// colours come out as they look.
void splitRow(const std::uint32_t* abgr, std::uint32_t width, std::uint8_t* rgb, std::uint8_t* alpha)
{
    for (std::uint32_t x = 0; x < width; ++x, rgb += 3) {
        const std::uint32_t a = TIFFGetA(abgr[x]);
        rgb[0] = unpremultiplied(TIFFGetR(abgr[x]), a);
        rgb[1] = unpremultiplied(TIFFGetG(abgr[x]), a);
        rgb[2] = unpremultiplied(TIFFGetB(abgr[x]), a);
        alpha[x] = static_cast<std::uint8_t>(a);
    }
}

// A CMYK picture with a CMYK profile keeps its inks: these routines take the
// place of libtiff's plain CMYK conversion and store a pixel's C, M, Y and K
// bytes, in that order, in its 32-bit raster cell. They step as libtiff's own
// routines do: a row of `toSkew` + `width` cells (negative when the raster is
// filled bottom-up) and of `fromSkew` + `width` pixels of the strip or tile.
void putContiguousInks(TIFFRGBAImage* image, std::uint32_t* raster, std::uint32_t, std::uint32_t, std::uint32_t width,
                       std::uint32_t height, std::int32_t fromSkew, std::int32_t toSkew, unsigned char* samples)
{
    const std::ptrdiff_t step = image->samplesperpixel; // the inks come first, any extra samples after them
    const std::ptrdiff_t rasterRow = std::ptrdiff_t{width} + toSkew;
    const std::ptrdiff_t samplesRow = (std::ptrdiff_t{width} + fromSkew) * step;
    for (std::ptrdiff_t y = 0; y < std::ptrdiff_t{height}; ++y) {
        auto* cells = reinterpret_cast<unsigned char*>(raster + y * rasterRow);
        const unsigned char* pixel = samples + y * samplesRow;
        for (std::uint32_t x = 0; x < width; ++x, pixel += step)
            std::memcpy(cells + std::size_t{x} * 4, pixel, 4);
    }
}

void putSeparateInks(TIFFRGBAImage*, std::uint32_t* raster, std::uint32_t, std::uint32_t, std::uint32_t width, std::uint32_t height,
                     std::int32_t fromSkew, std::int32_t toSkew, unsigned char* cyan, unsigned char* magenta, unsigned char* yellow,
                     unsigned char* black)
{
    const std::ptrdiff_t rasterRow = std::ptrdiff_t{width} + toSkew;
    const std::ptrdiff_t samplesRow = std::ptrdiff_t{width} + fromSkew;
    for (std::ptrdiff_t y = 0; y < std::ptrdiff_t{height}; ++y) {
        auto* cells = reinterpret_cast<unsigned char*>(raster + y * rasterRow);
        const std::ptrdiff_t from = y * samplesRow;
        for (std::uint32_t x = 0; x < width; ++x, cells += 4) {
            cells[0] = cyan[from + x];
            cells[1] = magenta[from + x];
            cells[2] = yellow[from + x];
            cells[3] = black[from + x];
        }
    }
}

// libtiff has picked its own routine for the picture's layout; ours replaces
// it. Planes stored apart reach it as four planes, the fourth in alpha's place.
void keepInks(TIFFRGBAImage& image)
{
    if (image.isContig != 0)
        image.put.contig = putContiguousInks;
    else
        image.put.separate = putSeparateInks;
}

// Raw inks through the picture's CMYK profile; opaque, as libtiff makes every
// CMYK picture.
void convertInks(const std::uint32_t* cmyk, std::uint32_t width, const ColorProfile& profile, std::uint8_t* rgb, std::uint8_t* alpha)
{
    profile.toSrgb(reinterpret_cast<const std::uint8_t*>(cmyk), rgb, static_cast<std::int32_t>(width));
    std::fill_n(alpha, width, std::uint8_t{255});
}

// Our rows at 32 bits a pixel may take this much, or twice what libtiff's
// own buffer for them holds, whichever is more.
constexpr std::uint64_t MostBandBytes = std::uint64_t{16} << 20;

// The rows libtiff converts at a time: one strip or one row of tiles, so
// that each is decoded once. Rows of few bits would take many times their
// decoded size at 32 bits (a 1-bit fax page 32 times), so a strip larger
// than that allows is converted in parts of a multiple of 4 rows, the most
// that YCbCr subsampling groups; libtiff decodes the strip anew from its
// start for each part.
std::uint32_t rowsPerBand(TIFF* tiff, std::uint32_t width, std::uint32_t height)
{
    std::uint32_t rows = 0;
    std::uint64_t decoded = 0;
    if (TIFFIsTiled(tiff)) {
        std::uint32_t tileWidth = 0;
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &rows);
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
        decoded = TIFFTileSize64(tiff) * (tileWidth == 0 ? 1 : (width - 1) / tileWidth + 1);
    } else {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
        decoded = TIFFStripSize64(tiff);
    }
    std::uint16_t planes = PLANARCONFIG_CONTIG;
    std::uint16_t samplesPerPixel = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planes);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    if (planes == PLANARCONFIG_SEPARATE)
        decoded *= samplesPerPixel;
    rows = rows == 0 ? height : std::min(rows, height);
    const std::uint64_t rowBytes = std::uint64_t{width} * 4;
    const std::uint64_t most = std::max(MostBandBytes, 2 * decoded);
    if (rows * rowBytes <= most)
        return rows;
    return static_cast<std::uint32_t>(std::max<std::uint64_t>(4, most / rowBytes / 4 * 4));
}

// Whether libtiff turns the rows upside down for a picture shown top-down.
bool storedBottomUp(const TIFFRGBAImage& image)
{
    switch (image.orientation) {
    case ORIENTATION_BOTRIGHT:
    case ORIENTATION_BOTLEFT:
    case ORIENTATION_RIGHTBOT:
    case ORIENTATION_LEFTBOT:
        return true;
    default:
        return false;
    }
}

// Converts band after band into the working original, top row first;
// `inks` when the raster holds raw CMYK for the picture's profile. libtiff
// turns rows stored bottom-up only within what it is asked for, so their
// bands are asked for from the file's end. Not stopping at the first error
// keeps what can be read of a damaged file.
bool deliverRows(TIFF* tiff, TIFFRGBAImage& image, std::uint32_t width, std::uint32_t height, bool inks, WorkingOriginal& picture)
{
    image.req_orientation = ORIENTATION_TOPLEFT;
    const std::uint32_t band = rowsPerBand(tiff, width, height);
    LargeBuffer buffer;
    try {
        buffer.resize(std::size_t{width} * band * 4);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!picture.begin(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), true))
        return false;
    auto* abgr = reinterpret_cast<std::uint32_t*>(buffer.data());
    const std::uint32_t bands = (height - 1) / band + 1;
    const bool bottomUp = storedBottomUp(image);
    for (std::uint32_t shown = 0; shown < bands; ++shown) {
        const std::uint32_t first = (bottomUp ? bands - 1 - shown : shown) * band; // in the file's order
        const std::uint32_t rows = std::min(band, height - first);
        image.row_offset = static_cast<int>(first);
        if (TIFFRGBAImageGet(&image, abgr, width, rows) != 1)
            return false;
        for (std::uint32_t y = 0; y < rows; ++y) {
            const std::uint32_t* row = abgr + std::size_t{y} * width;
            if (inks)
                convertInks(row, width, picture.colorProfile(), picture.rgbRow(), picture.alphaRow());
            else
                splitRow(row, width, picture.rgbRow(), picture.alphaRow());
            picture.commitRow();
        }
    }
    return true;
}

// CMYK of four 8-bit inks, 0 for no ink, and maybe extra samples after
// them: what a CMYK profile can describe.
bool holdsFourInksOf8Bits(TIFF* tiff)
{
    std::uint16_t inkSet = INKSET_CMYK;
    std::uint16_t bitsPerSample = 1;
    std::uint16_t samplesPerPixel = 1;
    std::uint16_t extraSamples = 0;
    std::uint16_t* extraKinds = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraSamples, &extraKinds);
    return inkSet == INKSET_CMYK && bitsPerSample == 8 && samplesPerPixel - extraSamples == 4;
}

// The embedded ICC profile of an RGB, grey or CMYK picture. Other CMYK is
// turned into RGB by libtiff's RGBA reader alone, without its profile.
ColorProfile colorProfileOf(TIFF* tiff)
{
    std::uint32_t length = 0;
    void* profile = nullptr;
    std::uint16_t photometric = PHOTOMETRIC_RGB;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &length, &profile) != 1 || TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) != 1)
        return {};
    const std::span<const std::uint8_t> icc(static_cast<const std::uint8_t*>(profile), length);
    switch (photometric) {
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_PALETTE:
    case PHOTOMETRIC_YCBCR: // the profile describes the RGB that libtiff makes of it
        return {icc, ProfiledPixels::rgb};
    case PHOTOMETRIC_MINISBLACK:
        return {icc, ProfiledPixels::grey};
    case PHOTOMETRIC_SEPARATED:
        return holdsFourInksOf8Bits(tiff) ? ColorProfile(icc, ProfiledPixels::cmyk) : ColorProfile();
    default:
        return {};
    }
}

// libtiff 4.5 reads an uncompressed tile into a buffer of its own, rounded
// up to whole kilobytes, and then refuses the tile as the buffer's size is
// not the tile's; only a file mapped into memory, as ours never is, escapes
// that. A buffer of exactly one tile, handed to it, reads every such tile.
// Null when memory is short.
std::unique_ptr<std::uint8_t[]> exactTileBuffer(TIFF* tiff)
{
    const tmsize_t tileBytes = TIFFTileSize(tiff);
    if (tileBytes <= 0)
        return nullptr;
    try {
        auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(tileBytes));
        return TIFFReadBufferSetup(tiff, buffer.get(), tileBytes) == 1 ? std::move(buffer) : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

PictureStatus readRgba(TIFF* tiff, std::uint64_t fileSize, WorkingOriginal& picture)
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t compression = COMPRESSION_NONE;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 || TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1)
        return PictureStatus::damaged;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    if (!fitsPixelBudget(width, height))
        return PictureStatus::overBudget;
    // A coding libtiff has no decoder for would leave every strip unread.
    if (compression == OldStyleJpeg || compression == Deflate || TIFFIsCODECConfigured(compression) != 1)
        return PictureStatus::damaged;
    char message[1024];
    TIFFRGBAImage image;
    if (TIFFRGBAImageOK(tiff, message) != 1 || TIFFRGBAImageBegin(&image, tiff, 0, message) != 1)
        return PictureStatus::damaged;
    std::unique_ptr<std::uint8_t[]> tileBuffer;
    if (!holdsDataForEveryPiece(tiff, fileSize) ||
        (compression == COMPRESSION_NONE && TIFFIsTiled(tiff) != 0 && (tileBuffer = exactTileBuffer(tiff)) == nullptr)) {
        TIFFRGBAImageEnd(&image);
        return PictureStatus::damaged;
    }
    picture.useColorProfile(colorProfileOf(tiff));
    // Only a CMYK profile converts other than in place.
    const bool inks = picture.colorProfile().converts() && !picture.colorProfile().convertsInPlace();
    if (inks)
        keepInks(image);
    const bool delivered = deliverRows(tiff, image, width, height, inks, picture);
    TIFFRGBAImageEnd(&image);
    return delivered ? PictureStatus::loaded : PictureStatus::damaged;
}

PictureStatus decodeTiffInput(TiffInput& input, WorkingOriginal& picture)
{
    TIFF* tiff = openTiff(input);
    if (tiff == nullptr)
        return PictureStatus::damaged;
    const PictureStatus status = readRgba(tiff, input.size(), picture);
    TIFFClose(tiff);
    return status;
}

} // namespace

bool looksLikeTiff(std::span<const std::uint8_t> file)
{
    if (file.size() < 4)
        return false;
    const bool little = file[0] == 'I' && file[1] == 'I' && file[3] == 0 && (file[2] == 42 || file[2] == 43);
    const bool big = file[0] == 'M' && file[1] == 'M' && file[2] == 0 && (file[3] == 42 || file[3] == 43);
    return little || big;
}

PictureStatus decodeTiff(std::span<const std::uint8_t> file, WorkingOriginal& picture)
{
    TiffInput input{nullptr, file};
    return decodeTiffInput(input, picture);
}

PictureStatus decodeTiffFile(FileStream& file, WorkingOriginal& picture)
{
    TiffInput input{&file, {}};
    return decodeTiffInput(input, picture);
}
