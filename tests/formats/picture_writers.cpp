/*
 * Builds picture files for tests from a function that gives the colour at (x, y). PNG, JPEG and
 * WebP go through their libraries' encoders into memory, TIFF goes through a temporary file that
 * is read back, and BMP and TGA are put together field by field in a `Bytes` buffer. A second
 * group of functions takes a finished PNG or JPEG and splices colour profile data in at a fixed
 * offset, so it relies on the standard start of those files. Several writers ask the pattern more
 * than once for the same pixel, so a pattern must give the same answer each time.
 */
#include "picture_writers.h"

#include <png.h>
#include <jpeglib.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

// The casts wrap each channel modulo 256, so the colours jump between neighbours and a shifted or
// swapped pixel shows up: (1, 0) gives 37, 5, 22 and (0, 1) gives 11, 29, 22.
ColorRef patternColor(std::int32_t x, std::int32_t y)
{
    return makeColorRef(static_cast<std::uint8_t>(x * 37 + y * 11), static_cast<std::uint8_t>(x * 5 + y * 29),
                        static_cast<std::uint8_t>((x ^ y) * 19 + 3));
}

// Changes more slowly from pixel to pixel than patternColor does, mixing a ramp, a bit pattern and
// a product. For example (16, 2) gives 114, 22 and 2, the last being 32 >> 4.
ColorRef photoLike(std::int32_t x, std::int32_t y)
{
    return makeColorRef(static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(x ^ (y * 3)),
                        static_cast<std::uint8_t>((x * y) >> 4));
}

namespace {

// libpng calls this for every piece of output. The io pointer is the vector handed to
// png_set_write_fn, which must stay alive and in place until png_write_end has returned.
void appendToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The test writers run only on good input; a libpng error here is a broken test.
void pngWriteError(png_structp, png_const_charp message) { throw std::runtime_error(message); }

// Expects the header, and the palette if there is one, to be set on `info` already, because
// png_write_info writes them ahead of the pixels. Both libpng structs are destroyed here, so the
// caller must not touch them afterwards. `out` is the vector that appendToVector has been filling.
std::vector<std::uint8_t> finishPng(png_structp png, png_infop info, std::vector<std::vector<std::uint8_t>>& rows,
                                    std::vector<std::uint8_t>& out)
{
    // png_write_image wants an array of row pointers. They point into `rows`, which must not be
    // resized until the image is written. For an interlaced picture libpng goes over the same full
    // rows once for each pass.
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    png_write_info(png, info);
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

// Rows are built from whole bytes, so the bit depth must be 8 or 16. One or two channels give grey
// and three or four give colour, and an even count carries alpha as its last sample.
std::vector<std::uint8_t> writePng(std::int32_t width, std::int32_t height, const PixelPattern& pixels, const PngOptions& options)
{
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngWriteError, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendToVector, nullptr);
    // Indexed by the channel count less one, so `channels` must be from 1 to 4: 2 picks grey with
    // alpha, 4 picks RGB with alpha.
    const int colorTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA};
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), options.bitDepth,
                 colorTypes[options.channels - 1], options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<std::vector<std::uint8_t>> rows;
    for (std::int32_t y = 0; y < height; ++y) {
        std::vector<std::uint8_t> row;
        // PNG stores 16-bit samples high byte first, so the value itself leads: 0x12 becomes 0x12
        // 0x48. The low byte differs from the high one, so a reader that took the wrong half would
        // return another colour.
        auto put = [&](std::uint8_t value) {
            row.push_back(value);
            if (options.bitDepth == 16)
                row.push_back(static_cast<std::uint8_t>(value ^ 0x5A)); // low byte, dropped by the reader
        };
        for (std::int32_t x = 0; x < width; ++x) {
            const ColorRef colour = pixels(x, y);
            // Grey is the red channel as it stands, not a weighted mix, so a test can compare
            // against redOf directly.
            if (options.channels <= 2) {
                put(redOf(colour));
            } else {
                put(redOf(colour));
                put(greenOf(colour));
                put(blueOf(colour));
            }
            if (options.channels % 2 == 0)
                put(options.alphaAt(x, y));
        }
        rows.push_back(std::move(row));
    }
    return finishPng(png, info, rows, out);
}

// Draws diagonal stripes that step through the palette, since the index is (x + y) modulo its
// size. The palette must not be empty and must fit the bit depth: with more than 1 << bitDepth
// entries an index would spill into its neighbour's bits.
std::vector<std::uint8_t> writePalettePng(std::int32_t width, std::int32_t height, std::int32_t bitDepth,
                                          const std::vector<ColorRef>& palette, bool withTransparency, bool interlaced)
{
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngWriteError, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendToVector, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth, PNG_COLOR_TYPE_PALETTE,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> entries;
    for (ColorRef colour : palette)
        entries.push_back({redOf(colour), greenOf(colour), blueOf(colour)});
    png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
    // A tRNS chunk may be shorter than the palette, and the entries it leaves out are opaque. One
    // zero byte therefore makes entry 0 fully transparent and no other.
    png_byte transparentFirst = 0;
    if (withTransparency)
        png_set_tRNS(png, info, &transparentFirst, 1, nullptr);
    std::vector<std::vector<std::uint8_t>> rows;
    const auto colours = static_cast<std::int32_t>(palette.size());
    for (std::int32_t y = 0; y < height; ++y) {
        // Rounds the row up to whole bytes: 5 pixels of 2 bits are 10 bits and take 2 bytes. It
        // starts at zero because the indices are merged in with OR.
        std::vector<std::uint8_t> row(static_cast<std::size_t>((width * bitDepth + 7) / 8), 0);
        for (std::int32_t x = 0; x < width; ++x) {
            const auto index = static_cast<std::uint32_t>((x + y) % colours);
            const std::int32_t bit = x * bitDepth;
            // PNG packs the leftmost pixel into the highest bits. At 2 bits, x = 1 starts at bit 2
            // and is shifted left by 8 - 2 - 2 = 4.
            row[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(index << (8 - bitDepth - bit % 8));
        }
        rows.push_back(std::move(row));
    }
    return finishPng(png, info, rows, out);
}

namespace {

// Compresses `height` rows that `fillRow` writes, after `configure` has set
// the encoder's options on top of libjpeg's defaults.
std::vector<std::uint8_t> compressJpeg(std::int32_t width, std::int32_t height, int components, J_COLOR_SPACE space,
                                       const std::function<void(jpeg_compress_struct&)>& configure,
                                       const std::function<void(std::int32_t y, std::uint8_t* row)>& fillRow)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_compress, which can already report
    // errors. libjpeg's standard one prints the message and exits the process on a fatal error, so
    // no exception reaches the test.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // A null buffer of size 0 tells jpeg_mem_dest to allocate the memory itself and to grow it as
    // needed.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = space;
    // The defaults depend on in_color_space, so that is set first. `configure` must come after,
    // because this call resets the quality, the scan script and the other options.
    jpeg_set_defaults(&info);
    configure(info);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * static_cast<std::size_t>(components));
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop. The one row buffer
    // is reused, so `fillRow` has to write all of it each time.
    while (info.next_scanline < info.image_height) {
        fillRow(static_cast<std::int32_t>(info.next_scanline), row.data());
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // `buffer` and `size` hold their final values only once jpeg_finish_compress has run.
    // Destroying the compressor does not release the buffer, which came from malloc and is freed
    // here after the copy.
    std::vector<std::uint8_t> file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

} // namespace

// Kinds other than grey and cmyk are fed as three RGB samples, which libjpeg turns into YCbCr by
// default. Progressive differs from those only in its scan script.
std::vector<std::uint8_t> writeJpeg(std::int32_t width, std::int32_t height, const PixelPattern& pixels, JpegKind kind, int quality)
{
    const int components = kind == JpegKind::grey ? 1 : kind == JpegKind::cmyk ? 4 : 3;
    const J_COLOR_SPACE space = kind == JpegKind::grey ? JCS_GRAYSCALE : kind == JpegKind::cmyk ? JCS_CMYK : JCS_RGB;
    const auto configure = [&](jpeg_compress_struct& info) {
        // TRUE holds the quantisation values to 255, the most a baseline JPEG can carry, however
        // low the quality is.
        jpeg_set_quality(&info, quality, TRUE);
        if (kind == JpegKind::progressive)
            jpeg_simple_progression(&info);
    };
    const auto fillRow = [&](std::int32_t y, std::uint8_t* row) {
        for (std::int32_t x = 0; x < width; ++x) {
            const ColorRef colour = pixels(x, y);
            std::uint8_t* out = row + x * components;
            out[0] = redOf(colour);
            // A grey row has one byte per pixel, so writing on would overwrite the next pixels
            // and, in the last column, run past the row.
            if (kind == JpegKind::grey)
                continue;
            out[1] = greenOf(colour);
            out[2] = blueOf(colour);
            // Stored inverted, as Adobe writes it: K = 255 is no black ink,
            // and C, M, Y are the colour itself.
            if (kind == JpegKind::cmyk)
                out[3] = 255;
        }
    };
    return compressJpeg(width, height, components, space, configure, fillRow);
}

// Puts an iCCP chunk holding the zlib-compressed profile into a finished PNG. The other chunks are
// left as they are, since every PNG chunk carries its own length and checksum.
std::vector<std::uint8_t> pngWithProfile(const std::vector<std::uint8_t>& png, const std::vector<std::uint8_t>& profile)
{
    // compressBound gives the worst case. `compress` then lowers packedSize to the bytes really
    // used, and only those go into the chunk.
    std::vector<std::uint8_t> packed(compressBound(static_cast<uLong>(profile.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    if (compress(packed.data(), &packedSize, profile.data(), static_cast<uLong>(profile.size())) != Z_OK)
        throw std::runtime_error("cannot compress the profile");
    // Four length bytes to be filled in below, the chunk type, the profile name "icc" with its
    // closing zero, and a zero for the deflate compression method.
    std::vector<std::uint8_t> chunk = {0, 0, 0, 0, 'i', 'C', 'C', 'P', 'i', 'c', 'c', 0, 0};
    chunk.insert(chunk.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
    // The length counts the data alone, not the 4 length bytes or the 4 type bytes. With 100
    // packed bytes the chunk is 113 bytes here and the length is 105. It is stored high byte
    // first.
    const auto length = static_cast<std::uint32_t>(chunk.size() - 8);
    for (int i = 0; i < 4; ++i)
        chunk[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    // The checksum covers the type and the data but not the length, hence the offset of 4. It must
    // be taken before its own bytes are appended.
    const auto crc = static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4)));
    for (int i = 0; i < 4; ++i)
        chunk.push_back(static_cast<std::uint8_t>(crc >> (24 - 8 * i)));
    // The 8-byte signature, then the IHDR chunk: 4 length, 4 type, 13 data and 4 checksum bytes.
    // IHDR has to come first and iCCP has to come before the palette and the pixels, so this spot
    // fits every colour type.
    constexpr std::ptrdiff_t AfterHeader = 8 + 25;
    std::vector<std::uint8_t> out = png;
    out.insert(out.begin() + AfterHeader, chunk.begin(), chunk.end());
    return out;
}

// The length field counts its own two bytes but not the FF E2 marker, so 14 payload bytes give 00
// 10. It has 16 bits, which limits the payload to 65533 bytes; a longer one would lose the high
// bits of its length.
std::vector<std::uint8_t> jpegApp2Segment(std::span<const std::uint8_t> payload)
{
    const std::size_t length = 2 + payload.size();
    std::vector<std::uint8_t> segment = {0xFF, 0xE2, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    segment.insert(segment.end(), payload.begin(), payload.end());
    return segment;
}

// Twelve identifier bytes including the closing zero, then this part's number and the total.
// Numbers start at 1. These 14 bytes leave room for at most 65519 profile bytes in one segment.
std::vector<std::uint8_t> iccSegmentPayload(std::uint8_t number, std::uint8_t count, std::span<const std::uint8_t> part)
{
    std::vector<std::uint8_t> payload = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, number, count};
    payload.insert(payload.end(), part.begin(), part.end());
    return payload;
}

// Inserts right after the two-byte start-of-image marker, ahead of the file's own segments. Zero
// copies leave the file as it was, and the JPEG must have at least those two bytes.
std::vector<std::uint8_t> jpegWithSegments(std::vector<std::uint8_t> jpeg, const std::vector<std::uint8_t>& segments, std::size_t copies)
{
    std::vector<std::uint8_t> inserted;
    // The copies are gathered first so that the rest of the file is moved once, not once for each
    // copy.
    inserted.reserve(segments.size() * copies);
    for (std::size_t i = 0; i < copies; ++i)
        inserted.insert(inserted.end(), segments.begin(), segments.end());
    jpeg.insert(jpeg.begin() + 2, inserted.begin(), inserted.end());
    return jpeg;
}

// Cuts the profile into parts of at most `segmentBytes`, which must not be zero. The number and
// the count are single bytes, so the parts must not exceed 255. An empty profile makes no segment
// at all.
std::vector<std::uint8_t> jpegWithProfile(const std::vector<std::uint8_t>& jpeg, const std::vector<std::uint8_t>& profile,
                                          std::size_t segmentBytes)
{
    std::vector<std::uint8_t> segments;
    // Rounds up: 100 bytes in parts of 40 give 3 segments, and `part` below takes 40, 40 and then
    // the remaining 20.
    const std::size_t count = (profile.size() + segmentBytes - 1) / segmentBytes;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t begin = i * segmentBytes;
        const auto part = std::span(profile).subspan(begin, std::min(segmentBytes, profile.size() - begin));
        const std::vector<std::uint8_t> segment =
            jpegApp2Segment(iccSegmentPayload(static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(count), part));
        segments.insert(segments.end(), segment.begin(), segment.end());
    }
    return jpegWithSegments(jpeg, segments);
}

// Makes a progressive JPEG of 379 scans: one for the DC values of all three components, then 2
// passes x 3 components x 63 coefficients. The file stays small for the number of scans a decoder
// has to work through.
std::vector<std::uint8_t> writeJpegWithManyScans(std::int32_t width, std::int32_t height)
{
    std::vector<jpeg_scan_info> scans;
    // Fields are the component count, the component indices, the first and last coefficient, and
    // the previous and current low bit position. This scan sends coefficient 0 in full precision,
    // and the format wants it before a component's other coefficients.
    scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
    // Pass 0 sends a coefficient without its lowest bit (0, 1) and pass 1 adds that bit (1, 0).
    // The refinement loop must stay outermost or at least keep this order, because a refining scan
    // is valid only after the first scan of the same coefficient.
    for (int refinement = 0; refinement < 2; ++refinement)
        for (int component = 0; component < 3; ++component)
            for (int coefficient = 1; coefficient < 64; ++coefficient)
                scans.push_back({1, {component, 0, 0, 0}, coefficient, coefficient, refinement, 1 - refinement});
    const auto configure = [&](jpeg_compress_struct& info) {
        // libjpeg keeps this pointer and does not copy the script, so `scans` has to live until
        // compressJpeg returns. The script also makes libjpeg switch to progressive mode.
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    };
    // Mid grey everywhere becomes zero after JPEG's level shift, so the scans have next to nothing
    // to code.
    const auto fillRow = [&](std::int32_t, std::uint8_t* row) { std::fill(row, row + width * 3, std::uint8_t{0x80}); };
    return compressJpeg(width, height, 3, JCS_RGB, configure, fillRow);
}

// Each scan carries one component with its whole range of coefficients, 0 to 63, so the file has
// several scans yet is sequential, not progressive. A decoder has no full colour for any pixel
// until the third scan arrives.
std::vector<std::uint8_t> writeJpegScanPerComponent(std::int32_t width, std::int32_t height)
{
    const std::vector<jpeg_scan_info> scans = {
        {1, {0, 0, 0, 0}, 0, 63, 0, 0}, {1, {1, 0, 0, 0}, 0, 63, 0, 0}, {1, {2, 0, 0, 0}, 0, 63, 0, 0}};
    const auto configure = [&](jpeg_compress_struct& info) {
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    };
    const auto fillRow = [&](std::int32_t y, std::uint8_t* row) {
        for (std::int32_t x = 0; x < width; ++x) {
            const ColorRef colour = patternColor(x, y);
            row[x * 3] = redOf(colour);
            row[x * 3 + 1] = greenOf(colour);
            row[x * 3 + 2] = blueOf(colour);
        }
    };
    return compressJpeg(width, height, 3, JCS_RGB, configure, fillRow);
}

namespace {

// What a TIFF holds per pixel: `count` samples of 8 bits, the last of them
// unassociated alpha when `withAlpha`, all of them given by `at`.
struct TiffSamples {
    std::uint16_t photometric;
    std::uint16_t count;
    bool withAlpha;
    // Must write exactly `count` bytes, alpha last. The target is a buffer of that size in
    // writeTiffSamples, or there would be stale samples or a write past its end.
    std::function<void(std::int32_t x, std::int32_t y, std::uint8_t* out)> at;
};

// Sets the tags, then writes the pixels as tiles or as strips, with the samples together or plane
// by plane. The callers differ only in the `samples` they pass. libtiff fixes the layout at the
// first write, so all tags come before it.
void writeTiffSamples(const std::string& path, std::int32_t width, std::int32_t height, const TiffSamples& samples,
                      std::uint16_t compression, const TiffLayout& layout, const std::vector<std::uint8_t>& iccProfile)
{
    TIFFSetWarningHandler(nullptr); // libtiff warns about the legacy Deflate code we write on purpose
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr)
        throw std::runtime_error("cannot write " + path);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples.count);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, samples.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, layout.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    // This setting belongs to the JPEG codec, and libtiff knows it only once the compression tag
    // has chosen that codec.
    if (compression == COMPRESSION_JPEG)
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB); // libtiff turns the RGB rows into YCbCr
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, layout.orientation);
    if (!iccProfile.empty())
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(iccProfile.size()), iccProfile.data());
    // Tells readers that the last sample is alpha and that the colours are not multiplied by it.
    // Without the tag the sample count would not match the photometric one.
    if (samples.withAlpha) {
        const std::uint16_t unassociated = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &unassociated);
    }
    // Planes apart hold one sample a pixel each, written plane after plane.
    const std::uint16_t planes = layout.separatePlanes ? samples.count : 1;
    // Bytes that one pixel takes in a tile or row buffer: a single sample when the planes are
    // apart, otherwise all of them.
    const std::int32_t cell = layout.separatePlanes ? 1 : samples.count;
    std::vector<std::uint8_t> pixel(samples.count);
    // Works out the whole pixel and keeps one sample of it when the planes are apart. `samples.at`
    // is then called once for each plane, so it must answer the same way every time.
    const auto store = [&](std::int32_t x, std::int32_t y, std::uint16_t plane, std::uint8_t* out) {
        samples.at(x, y, pixel.data());
        if (layout.separatePlanes)
            *out = pixel[plane];
        else
            std::copy(pixel.begin(), pixel.end(), out);
    };
    // A tile edge of 0 means strips. TIFF wants tile edges to be multiples of 16.
    if (layout.tileEdge > 0) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, layout.tileEdge);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, layout.tileEdge);
    } else {
        // With libtiff's default halving of the colour planes, JPEG codes blocks 16 rows high, so
        // a strip needs a multiple of 16 rows. The others get 4 rows, so a picture of more than 4
        // rows spans several strips.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, compression == COMPRESSION_JPEG ? 16u : 4u);
    }
    for (std::uint16_t plane = 0; plane < planes; ++plane) {
        if (layout.tileEdge > 0) {
            const auto edge = static_cast<std::int32_t>(layout.tileEdge);
            std::vector<std::uint8_t> tile(static_cast<std::size_t>(edge * edge * cell));
            for (std::int32_t top = 0; top < height; top += edge)
                for (std::int32_t left = 0; left < width; left += edge) {
                    // Tiles are stored whole even where they stick out of the picture. At width 20
                    // and edge 16 the second tile has 4 real columns and 12 of padding, and
                    // clearing it keeps the previous tile's pixels out of that padding.
                    std::fill(tile.begin(), tile.end(), std::uint8_t{0});
                    // Positions are relative to the tile: with edge 16 and 3 samples, pixel (17,
                    // 1) of the tile at (16, 0) goes to ((1 * 16) + 1) * 3 = 51.
                    for (std::int32_t y = top; y < std::min(top + edge, height); ++y)
                        for (std::int32_t x = left; x < std::min(left + edge, width); ++x)
                            store(x, y, plane, tile.data() + ((y - top) * edge + (x - left)) * cell);
                    TIFFWriteTile(tiff, tile.data(), static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top), 0, plane);
                }
        } else {
            std::vector<std::uint8_t> row(static_cast<std::size_t>(width * cell));
            // Rows go in from top to bottom, because libtiff cannot go back inside a compressed
            // strip.
            for (std::int32_t y = 0; y < height; ++y) {
                for (std::int32_t x = 0; x < width; ++x)
                    store(x, y, plane, row.data() + x * cell);
                TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), plane);
            }
        }
    }
    // Closing writes out the last strip and the directory, so the file cannot be read before this.
    TIFFClose(tiff);
}

// The bytes of the TIFF `write` writes to the path it is given.
std::vector<std::uint8_t> tiffFileBytes(const std::function<void(const std::string& path)>& write)
{
    // The process id keeps test programs that run side by side apart. Within one process the name
    // is the same every time, so two calls must not overlap.
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("pixmint-tiff-" + std::to_string(::getpid()) + ".tif");
    write(path.string());
    std::vector<std::uint8_t> bytes;
    {
        // The inner scope closes the stream before the file is removed.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(path);
    return bytes;
}

// Rises by 16 a column and wraps: columns 0 to 15 give 0 to 240, and column 16 is 0 again.
std::uint8_t alphaOfColumn(std::int32_t x) { return static_cast<std::uint8_t>(x * 16); }

} // namespace

void writeTiff(const std::string& path, std::int32_t width, std::int32_t height, const PixelPattern& pixels,
               std::uint16_t compression, bool withAlpha, const TiffLayout& layout, const std::vector<std::uint8_t>& iccProfile)
{
    // A JPEG TIFF is written as YCbCr with three samples, which leaves no place for alpha. The
    // check comes before the file is opened, so a refused call leaves nothing behind.
    const bool jpeg = compression == COMPRESSION_JPEG;
    if (jpeg && withAlpha)
        throw std::invalid_argument("a JPEG TIFF is written without alpha");
    // The tag names what the file will hold. The samples given below are RGB in both cases, and
    // for JPEG libtiff converts them.
    const auto photometric = static_cast<std::uint16_t>(jpeg ? PHOTOMETRIC_YCBCR : PHOTOMETRIC_RGB);
    const TiffSamples samples{photometric, static_cast<std::uint16_t>(withAlpha ? 4 : 3), withAlpha,
                              [&](std::int32_t x, std::int32_t y, std::uint8_t* out) {
                                  const ColorRef colour = pixels(x, y);
                                  out[0] = redOf(colour);
                                  out[1] = greenOf(colour);
                                  out[2] = blueOf(colour);
                                  if (withAlpha)
                                      out[3] = alphaOfColumn(x);
                              }};
    writeTiffSamples(path, width, height, samples, compression, layout, iccProfile);
}

std::vector<std::uint8_t> tiffBytes(std::int32_t width, std::int32_t height, const PixelPattern& pixels, std::uint16_t compression,
                                    bool withAlpha, const TiffLayout& layout, const std::vector<std::uint8_t>& iccProfile)
{
    return tiffFileBytes([&](const std::string& path) { writeTiff(path, width, height, pixels, compression, withAlpha, layout, iccProfile); });
}

// Ink values are stored unchanged, where TIFF takes 0 as no ink and 255 as full ink. Alpha, if
// asked for, is the fifth sample and follows the same column steps as in writeTiff.
std::vector<std::uint8_t> cmykTiffBytes(std::int32_t width, std::int32_t height, const InkPattern& inksAt, std::uint16_t compression,
                                        bool withAlpha, const TiffLayout& layout, const std::vector<std::uint8_t>& iccProfile)
{
    const TiffSamples samples{PHOTOMETRIC_SEPARATED, static_cast<std::uint16_t>(withAlpha ? 5 : 4), withAlpha,
                              [&](std::int32_t x, std::int32_t y, std::uint8_t* out) {
                                  const Inks inks = inksAt(x, y);
                                  std::copy(inks.begin(), inks.end(), out);
                                  if (withAlpha)
                                      out[4] = alphaOfColumn(x);
                              }};
    return tiffFileBytes([&](const std::string& path) { writeTiffSamples(path, width, height, samples, compression, layout, iccProfile); });
}

// Every sample is zero and the whole picture is one strip, so even a very large picture can shrink
// to a small file. One-bit pictures come out white, the others black.
std::vector<std::uint8_t> blankTiffBytes(std::int32_t width, std::int32_t height, std::uint16_t compression, std::uint16_t bitsPerSample,
                                         std::uint16_t samples)
{
    return tiffFileBytes([&](const std::string& path) {
        TIFFSetWarningHandler(nullptr);
        TIFF* tiff = TIFFOpen(path.c_str(), "w");
        if (tiff == nullptr)
            throw std::runtime_error("cannot write " + path);
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bitsPerSample);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
        // The tag decides what zero means: white for one bit, the convention of fax coding, and
        // black for deeper grey. Three samples or more are taken as RGB, where zero is black too.
        const auto grey = static_cast<std::uint16_t>(bitsPerSample == 1 ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, samples >= 3 ? PHOTOMETRIC_RGB : grey);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(height));
        // A codec's own settings are known to libtiff only while it is the
        // one chosen. LZMA and ZSTD code a blank picture no smaller at their
        // highest settings, which take far longer.
        if (compression == COMPRESSION_ADOBE_DEFLATE)
            TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 12);
        else if (compression == COMPRESSION_WEBP)
            TIFFSetField(tiff, TIFFTAG_WEBP_LOSSLESS, 1);
        else if (compression == COMPRESSION_CCITTFAX3)
            TIFFSetField(tiff, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING);
        // The row size follows from the width, bit depth and sample count set above, so it is
        // asked for after them. For example, 10 pixels of one bit take 2 bytes.
        std::vector<std::uint8_t> row(static_cast<std::size_t>(TIFFScanlineSize(tiff)), 0);
        for (std::int32_t y = 0; y < height; ++y)
            TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0);
        TIFFClose(tiff);
    });
}

// `blackAt` is asked in picture coordinates, with y = 0 at the top. ORIENTATION_BOTLEFT has its
// rows stored in reverse, so it shows the same picture; for any other orientation the rows are
// stored in the order given.
std::vector<std::uint8_t> bilevelTiffBytes(std::int32_t width, std::int32_t height, std::uint16_t compression, std::uint16_t orientation,
                                           const std::function<bool(std::int32_t x, std::int32_t y)>& blackAt)
{
    return tiffFileBytes([&](const std::string& path) {
        TIFF* tiff = TIFFOpen(path.c_str(), "w");
        if (tiff == nullptr)
            throw std::runtime_error("cannot write " + path);
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
        TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(height));
        std::vector<std::uint8_t> row(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
        for (std::int32_t stored = 0; stored < height; ++stored) {
            // With height 3 and a bottom-left origin, stored row 0 takes picture row 2.
            const std::int32_t y = orientation == ORIENTATION_BOTLEFT ? height - 1 - stored : stored;
            // The row is reused and the loop below only sets bits, so black pixels of the row
            // before would remain without this.
            std::fill(row.begin(), row.end(), std::uint8_t{0});
            // A set bit is black under MINISWHITE, and the leftmost pixel is the highest bit: x =
            // 10 sets 0x20 in byte 1.
            for (std::int32_t x = 0; x < width; ++x)
                if (blackAt(x, y))
                    row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(stored), 0);
        }
        TIFFClose(tiff);
    });
}

// Writes an uncompressed BMP with a 40-byte info header. Up to 8 bits a pixel go through a palette
// gathered from the picture; 16, 24 and 32 bits store the colour itself.
std::vector<std::uint8_t> writeBmp(std::int32_t width, std::int32_t height, std::int32_t bits, const PixelPattern& pixels, bool topDown)
{
    std::vector<ColorRef> palette;
    // Colours enter the palette in the order they are first met, going row by row from the top
    // left. There must be no more than 1 << bits of them, or an index would not fit its pixel.
    if (bits <= 8)
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                if (std::find(palette.begin(), palette.end(), pixels(x, y)) == palette.end())
                    palette.push_back(pixels(x, y));
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 15 bytes and take 16.
    const auto stride = static_cast<std::uint32_t>((width * bits + 31) / 32 * 4);
    Bytes file;
    // File header, info header and 4 bytes for each palette entry. The palette is empty above 8
    // bits, which puts the pixels at 54.
    const std::uint32_t pixelOffset = 14 + 40 + 4 * static_cast<std::uint32_t>(palette.size());
    file.u8('B');
    file.u8('M');
    file.u32(pixelOffset + stride * static_cast<std::uint32_t>(height));
    file.u32(0);
    file.u32(pixelOffset);
    file.u32(40);
    file.u32(static_cast<std::uint32_t>(width));
    // A negative height is how BMP marks rows stored from the top down. It must agree with the row
    // order chosen in the loop below.
    file.u32(static_cast<std::uint32_t>(topDown ? -height : height));
    file.u16(1);
    file.u16(static_cast<std::uint32_t>(bits));
    // Compression 0 means plain pixels, which at 16 bits implies 5 bits a channel. The image size
    // after it may be 0 for plain pixels.
    file.u32(0);
    file.u32(0);
    file.u32(2835);
    file.u32(2835);
    file.u32(static_cast<std::uint32_t>(palette.size()));
    file.u32(0);
    // In the file an entry reads blue, green, red and a zero byte.
    for (ColorRef colour : palette)
        file.u32(std::uint32_t{blueOf(colour)} | std::uint32_t{greenOf(colour)} << 8 | std::uint32_t{redOf(colour)} << 16);
    for (std::int32_t stored = 0; stored < height; ++stored) {
        const std::int32_t y = topDown ? stored : height - 1 - stored;
        std::vector<std::uint8_t> row(stride, 0);
        for (std::int32_t x = 0; x < width; ++x) {
            const ColorRef colour = pixels(x, y);
            if (bits <= 8) {
                const auto index = static_cast<std::uint32_t>(std::find(palette.begin(), palette.end(), colour) - palette.begin());
                // The leftmost pixel takes the high bits. At 4 bits, x = 3 starts at bit 12, so it
                // goes into byte 1 with a shift of 0.
                row[static_cast<std::size_t>(x * bits / 8)] |= static_cast<std::uint8_t>(index << (8 - bits - (x * bits) % 8));
            } else if (bits == 16) {
                // Drops the low 3 bits of each channel and leaves the top bit clear. Red 255,
                // green 8, blue 0 gives 0x7C20, stored as 20 7C. A reader cannot get the dropped
                // bits back, so comparisons must allow for them.
                const std::uint32_t value = (redOf(colour) >> 3) << 10 | (greenOf(colour) >> 3) << 5 | blueOf(colour) >> 3;
                row[static_cast<std::size_t>(x * 2)] = static_cast<std::uint8_t>(value);
                row[static_cast<std::size_t>(x * 2 + 1)] = static_cast<std::uint8_t>(value >> 8);
            } else {
                std::uint8_t* out = row.data() + x * bits / 8;
                out[0] = blueOf(colour);
                out[1] = greenOf(colour);
                out[2] = redOf(colour);
                // The fourth byte has no meaning in this kind of BMP. Being neither 0 nor 255, it
                // would show in the result if a reader took it for alpha.
                if (bits == 32)
                    out[3] = 0x77;
            }
        }
        file.append(row);
    }
    return file.data;
}

// Type 2 is written as plain pixels, and any other type is run-length coded, so callers should
// pass 10 for that. The descriptor goes into the header unchanged and also decides the order of
// the pixels.
std::vector<std::uint8_t> writeTga(std::int32_t width, std::int32_t height, std::int32_t bits, const PixelPattern& pixels,
                                   std::uint8_t imageType, std::uint8_t descriptor, const AlphaPattern& alphaAt)
{
    Bytes file;
    file.u8(3); // image ID length
    file.u8(0);
    file.u8(imageType);
    file.u16(0);
    file.u16(0);
    file.u8(0);
    file.u16(0);
    file.u16(0);
    file.u16(static_cast<std::uint32_t>(width));
    file.u16(static_cast<std::uint32_t>(height));
    file.u8(static_cast<std::uint32_t>(bits));
    file.u8(descriptor);
    // The ID bytes announced by the first header field. They sit between header and pixels, so a
    // reader that does not skip them gets every pixel wrong.
    file.u8('I');
    file.u8('D');
    file.u8('!');
    // Holds the pixels in file order, not picture order, because runs are found between neighbours
    // in the file.
    std::vector<std::vector<std::uint8_t>> stored;
    // Bit 0x20 puts the top row first and bit 0x10 the right column first. With neither set, the
    // file starts with the bottom left pixel: at height 3, row 0 takes y = 2.
    const bool topDown = (descriptor & 0x20) != 0;
    const bool rightToLeft = (descriptor & 0x10) != 0;
    for (std::int32_t row = 0; row < height; ++row)
        for (std::int32_t column = 0; column < width; ++column) {
            const std::int32_t y = topDown ? row : height - 1 - row;
            const std::int32_t x = rightToLeft ? width - 1 - column : column;
            const ColorRef colour = pixels(x, y);
            std::vector<std::uint8_t> pixel;
            if (bits == 16) {
                const std::uint32_t value = (redOf(colour) >> 3) << 10 | (greenOf(colour) >> 3) << 5 | blueOf(colour) >> 3;
                pixel = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
            } else {
                pixel = {blueOf(colour), greenOf(colour), redOf(colour)};
                // Without an alpha pattern every pixel gets 0x40, a value that differs from both
                // opaque and transparent.
                if (bits == 32)
                    pixel.push_back(alphaAt ? alphaAt(x, y) : 0x40);
            }
            stored.push_back(pixel);
        }
    if (imageType == 2) {
        for (const auto& pixel : stored)
            file.append(pixel);
        return file.data;
    }
    // Runs of equal pixels become run packets, the rest raw packets; packets
    // cross row ends, as the format allows.
    for (std::size_t i = 0; i < stored.size();) {
        // A packet holds at most 128 pixels, as its header has 7 bits for the count less one.
        // `run` starts at 1 for the pixel at i itself.
        std::size_t run = 1;
        while (i + run < stored.size() && run < 128 && stored[i + run] == stored[i])
            ++run;
        if (run > 1) {
            // The high bit marks a run packet: 5 equal pixels give 0x84 followed by the pixel
            // once.
            file.u8(0x80 | static_cast<std::uint32_t>(run - 1));
            file.append(stored[i]);
            i += run;
            continue;
        }
        // Goes on until a pixel equals the one before it. That first pixel of a run is already in
        // the raw packet, so A B C C C becomes a raw packet of A B C and a run of two C.
        std::size_t raw = 1;
        while (i + raw < stored.size() && raw < 128 && stored[i + raw] != stored[i + raw - 1])
            ++raw;
        file.u8(static_cast<std::uint32_t>(raw - 1));
        for (std::size_t k = 0; k < raw; ++k)
            file.append(stored[i + k]);
        i += raw;
    }
    return file.data;
}

namespace {

// The pattern as RGBA rows, alpha from `alphaAt` or opaque.
std::vector<std::uint8_t> rgbaPixels(std::int32_t width, std::int32_t height, const PixelPattern& pixels, const AlphaPattern& alphaAt)
{
    std::vector<std::uint8_t> rgba;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const ColorRef colour = pixels(x, y);
            rgba.insert(rgba.end(), {redOf(colour), greenOf(colour), blueOf(colour), alphaAt ? alphaAt(x, y) : std::uint8_t{255}});
        }
    return rgba;
}

// A picture for libwebp's encoders, its memory owned by libwebp.
struct WebpPicture {
    WebPPicture picture{};
    WebpPicture(std::int32_t width, std::int32_t height, const std::vector<std::uint8_t>& rgba)
    {
        // Has to come first, as it resets all fields. It returns 0 when the headers and the linked
        // library do not match.
        if (WebPPictureInit(&picture) == 0)
            throw std::runtime_error("libwebp version mismatch");
        // Keeps the pixels as ARGB on import. Otherwise they would be converted to YUV at once,
        // which loses colour before a lossless encode.
        picture.use_argb = 1;
        picture.width = width;
        picture.height = height;
        if (WebPPictureImportRGBA(&picture, rgba.data(), width * 4) == 0)
            throw std::runtime_error("cannot import the picture");
    }
    // A copy would share libwebp's pixel memory, and both destructors would free it.
    WebpPicture(const WebpPicture&) = delete;
    WebpPicture& operator=(const WebpPicture&) = delete;
    ~WebpPicture() { WebPPictureFree(&picture); }
};

WebPConfig webpConfig(bool lossless)
{
    WebPConfig config;
    if (WebPConfigInit(&config) == 0)
        throw std::runtime_error("libwebp version mismatch");
    config.lossless = lossless ? 1 : 0;
    // For lossless encoding this number sets the effort spent, not the loss, so those pixels stay
    // exact.
    config.quality = 90;
    // Keep the colour of fully transparent pixels, so they can be compared.
    config.exact = 1;
    return config;
}

// Takes over the mux and deletes it on success and on failure alike, so callers must not use it
// again. A null mux ends in the exception. The assembled bytes are separate from the mux and are
// released after the copy.
std::vector<std::uint8_t> assembled(WebPMux* mux)
{
    WebPData data{};
    const bool ok = mux != nullptr && WebPMuxAssemble(mux, &data) == WEBP_MUX_OK;
    WebPMuxDelete(mux);
    if (!ok)
        throw std::runtime_error("cannot assemble the WebP file");
    std::vector<std::uint8_t> file(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return file;
}

} // namespace

// Encodes into memory and returns that file as it is when there is no profile. With one, the file
// is taken apart again by the muxer and reassembled with the profile added.
std::vector<std::uint8_t> writeWebp(std::int32_t width, std::int32_t height, const PixelPattern& pixels, const WebpOptions& options)
{
    WebpPicture picture(width, height, rgbaPixels(width, height, pixels, options.alphaAt));
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    // Set after the picture is constructed, since WebPPictureInit would clear it. WebPMemoryWrite
    // finds its target through custom_ptr.
    picture.picture.writer = WebPMemoryWrite;
    picture.picture.custom_ptr = &writer;
    const WebPConfig config = webpConfig(options.lossless);
    if (WebPEncode(&config, &picture.picture) == 0) {
        // The writer may hold part of a file by now and has no destructor, so it is cleared on
        // this path as well. The picture frees itself.
        WebPMemoryWriterClear(&writer);
        throw std::runtime_error("cannot encode the WebP picture");
    }
    std::vector<std::uint8_t> file(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    if (options.profile.empty())
        return file;
    // Both are mere views of the vectors. The 1 passed to the mux calls makes the mux keep its own
    // copies.
    const WebPData image{file.data(), file.size()};
    const WebPData profile{options.profile.data(), options.profile.size()};
    WebPMux* mux = WebPMuxCreate(&image, 1);
    if (mux == nullptr || WebPMuxSetChunk(mux, "ICCP", &profile, 1) != WEBP_MUX_OK) {
        WebPMuxDelete(mux);
        throw std::runtime_error("cannot add the profile");
    }
    return assembled(mux);
}

// Each frame is the pattern moved 7 pixels further to the left. `milliseconds` gives how long each
// frame is shown; left empty, all take 100. Otherwise it needs at least `frames` entries.
std::vector<std::uint8_t> writeAnimatedWebp(std::int32_t width, std::int32_t height, std::int32_t frames, const PixelPattern& pixels,
                                            const AlphaPattern& alphaAt, std::span<const std::int32_t> milliseconds)
{
    // Sums the durations before a frame: with 50, 200, 80 the frames start at 0, 50 and 250, and
    // startOf(3) = 330 is the end of the animation.
    const auto startOf = [&](std::int32_t frame) {
        std::int32_t start = 0;
        for (std::int32_t i = 0; i < frame; ++i)
            start += milliseconds.empty() ? 100 : milliseconds[static_cast<std::size_t>(i)];
        return start;
    };
    WebPAnimEncoderOptions options;
    if (WebPAnimEncoderOptionsInit(&options) == 0)
        throw std::runtime_error("libwebp version mismatch");
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(width, height, &options);
    const WebPConfig config = webpConfig(false);
    // Failures are collected in `ok` and thrown later, so that the encoder is deleted on every
    // path through the loop.
    bool ok = encoder != nullptr;
    for (std::int32_t i = 0; ok && i < frames; ++i) {
        // The shift makes frames differ, as libwebp joins equal frames in a row into one. The
        // pattern is asked for columns beyond the width, up to width - 1 + 7 * (frames - 1).
        const auto shifted = [&](std::int32_t x, std::int32_t y) { return pixels(x + 7 * i, y); };
        WebpPicture frame(width, height, rgbaPixels(width, height, shifted, alphaAt));
        ok = WebPAnimEncoderAdd(encoder, &frame.picture, startOf(i), &config) != 0;
    }
    WebPData data{};
    // libwebp gets a frame's duration from the start of the next one. The call with no frame
    // supplies the end time of the last frame and must come before assembling.
    ok = ok && WebPAnimEncoderAdd(encoder, nullptr, startOf(frames), nullptr) != 0 && WebPAnimEncoderAssemble(encoder, &data) != 0;
    WebPAnimEncoderDelete(encoder);
    if (!ok)
        throw std::runtime_error("cannot encode the animation");
    std::vector<std::uint8_t> file(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return file;
}

std::vector<std::uint8_t> gzipped(const std::string& text)
{
    // The bound allows for zlib's own short wrapper. The gzip header and trailer are longer, 18
    // bytes together, and the 32 extra bytes cover them.
    std::vector<std::uint8_t> out(compressBound(text.size()) + 32);
    z_stream stream{};
    // Adding 16 to the window bits asks for a gzip wrapper in place of the zlib one.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // The output buffer is large enough for everything, so a single call with Z_FINISH completes
    // the stream, and total_out is then the size to keep.
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}
