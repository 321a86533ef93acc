#pragma once

#include "imaging/color_ref.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// Picture files for the reader tests: PNG, JPEG and TIFF written with the
// real libraries, Windows bitmap and TGA written field by field.

using PixelPattern = std::function<ColorRef(std::int32_t x, std::int32_t y)>;

// A pattern that differs in every channel from pixel to pixel.
ColorRef patternColor(std::int32_t x, std::int32_t y);
// Varies in every channel and never repeats along a row, so large pictures
// compress badly and fill many reads of their file.
ColorRef photoLike(std::int32_t x, std::int32_t y);

struct Bytes {
    std::vector<std::uint8_t> data;
    void u8(std::uint32_t value) { data.push_back(static_cast<std::uint8_t>(value)); }
    void u16(std::uint32_t value) { u8(value); u8(value >> 8); }
    void u32(std::uint32_t value) { u16(value & 0xFFFF); u16(value >> 16); }
    void append(const std::vector<std::uint8_t>& more) { data.insert(data.end(), more.begin(), more.end()); }
};

// PNG: `channels` 1 (grey), 2 (grey + alpha), 3 (RGB) or 4 (RGBA) at 8 or 16
// bits; alpha comes from `alphaAt`.
struct PngOptions {
    std::int32_t channels = 3;
    std::int32_t bitDepth = 8;
    bool interlaced = false;
    std::function<std::uint8_t(std::int32_t, std::int32_t)> alphaAt = [](std::int32_t, std::int32_t) { return std::uint8_t{255}; };
};
std::vector<std::uint8_t> writePng(std::int32_t width, std::int32_t height, const PixelPattern& pixels, const PngOptions& options = {});
// A palette PNG at `bitDepth` bits whose index is (x + y) mod colours;
// with a tRNS chunk making index 0 transparent when asked.
std::vector<std::uint8_t> writePalettePng(std::int32_t width, std::int32_t height, std::int32_t bitDepth,
                                          const std::vector<ColorRef>& palette, bool withTransparency,
                                          bool interlaced = false);

enum class JpegKind { rgb, grey, cmyk, progressive };
std::vector<std::uint8_t> writeJpeg(std::int32_t width, std::int32_t height, const PixelPattern& pixels,
                                    JpegKind kind = JpegKind::rgb, int quality = 100);

// The PNG with an iCCP chunk holding `profile` right after its header.
std::vector<std::uint8_t> pngWithProfile(const std::vector<std::uint8_t>& png, const std::vector<std::uint8_t>& profile);
// A JPEG APP2 segment as it lies in the file: its marker, its length and
// `payload`, of at most 65533 bytes.
std::vector<std::uint8_t> jpegApp2Segment(std::span<const std::uint8_t> payload);
// What segment `number` of the `count` segments of an ICC profile holds: its
// tag, its number and count, then `part` of the profile.
std::vector<std::uint8_t> iccSegmentPayload(std::uint8_t number, std::uint8_t count, std::span<const std::uint8_t> part);
// The JPEG with `copies` copies of `segments` right after its start marker.
std::vector<std::uint8_t> jpegWithSegments(std::vector<std::uint8_t> jpeg, const std::vector<std::uint8_t>& segments,
                                           std::size_t copies = 1);
// The JPEG with `profile` in APP2 segments of at most `segmentBytes` of it
// each, right after its start marker.
std::vector<std::uint8_t> jpegWithProfile(const std::vector<std::uint8_t>& jpeg, const std::vector<std::uint8_t>& profile,
                                          std::size_t segmentBytes = 65519);

// A valid progressive JPEG split into 379 scans: the DC scan, then every
// AC coefficient of every component in two successive-approximation scans.
std::vector<std::uint8_t> writeJpegWithManyScans(std::int32_t width, std::int32_t height);

// A sequential (not progressive) JPEG with one scan per component, Y, Cb, Cr.
std::vector<std::uint8_t> writeJpegScanPerComponent(std::int32_t width, std::int32_t height);

// How a TIFF's pixels are stored: strips of 4 rows (16 for JPEG) unless
// `tileEdge` (a multiple of 16) asks for square tiles; `orientation` is the
// Orientation tag (1 top-down, 4 bottom-up), the pixels are written in stored
// order; each sample in a plane of its own when `separatePlanes`.
struct TiffLayout {
    std::uint32_t tileEdge = 0;
    std::uint16_t orientation = 1;
    bool separatePlanes = false;
};

// TIFF with the given compression code (1 none, 5 LZW, 7 JPEG, 8 Adobe
// Deflate, 32946 Deflate), RGB or RGBA, written to a file; a non-empty
// `iccProfile` is embedded in its ICC profile tag. JPEG stores the RGB as
// YCbCr subsampled 2 x 2, without alpha.
void writeTiff(const std::string& path, std::int32_t width, std::int32_t height, const PixelPattern& pixels,
               std::uint16_t compression, bool withAlpha = false, const TiffLayout& layout = {},
               const std::vector<std::uint8_t>& iccProfile = {});
// The same TIFF's bytes, written through a temporary file as libtiff writes
// files.
std::vector<std::uint8_t> tiffBytes(std::int32_t width, std::int32_t height, const PixelPattern& pixels, std::uint16_t compression,
                                    bool withAlpha = false, const TiffLayout& layout = {},
                                    const std::vector<std::uint8_t>& iccProfile = {});

// A CMYK TIFF's bytes (0 = no ink) of the inks `inksAt` gives, with an
// unassociated alpha sample of x * 16 after them when `withAlpha`.
using Inks = std::array<std::uint8_t, 4>;
using InkPattern = std::function<Inks(std::int32_t x, std::int32_t y)>;
std::vector<std::uint8_t> cmykTiffBytes(std::int32_t width, std::int32_t height, const InkPattern& inksAt, std::uint16_t compression,
                                        bool withAlpha = false, const TiffLayout& layout = {},
                                        const std::vector<std::uint8_t>& iccProfile = {});

// A blank TIFF in one strip, zeros (white at 1 bit, black above) of
// `samples` samples of `bitsPerSample` bits, coded as densely as libtiff's
// encoder for `compression` can.
std::vector<std::uint8_t> blankTiffBytes(std::int32_t width, std::int32_t height, std::uint16_t compression, std::uint16_t bitsPerSample,
                                         std::uint16_t samples);

// A 1-bit TIFF in one strip, black where `blackAt` says, its rows stored in
// the order of `orientation` (1 top-down, 4 bottom-up).
std::vector<std::uint8_t> bilevelTiffBytes(std::int32_t width, std::int32_t height, std::uint16_t compression, std::uint16_t orientation,
                                           const std::function<bool(std::int32_t x, std::int32_t y)>& blackAt);

// Windows bitmap with a 40-byte header, uncompressed, at 1, 4, 8, 16 (5-5-5),
// 24 or 32 bits, bottom-up unless `topDown`. Up to 8 bits the palette holds
// the pattern's colours in order of appearance, so they must fit.
std::vector<std::uint8_t> writeBmp(std::int32_t width, std::int32_t height, std::int32_t bits, const PixelPattern& pixels,
                                   bool topDown = false);

// TGA of image type 2 or 10 at 16, 24 or 32 bits; `descriptor` holds the
// origin bits. Type 10 is written with runs wherever pixels repeat. A 32-bit
// pixel's fourth byte comes from `alphaAt`, 0x40 without it.
using AlphaPattern = std::function<std::uint8_t(std::int32_t x, std::int32_t y)>;
std::vector<std::uint8_t> writeTga(std::int32_t width, std::int32_t height, std::int32_t bits, const PixelPattern& pixels,
                                   std::uint8_t imageType, std::uint8_t descriptor, const AlphaPattern& alphaAt = {});

// WebP written by libwebp's encoder, lossy or lossless, with alpha from
// `alphaAt` when given; a non-empty `profile` goes into an ICCP chunk.
struct WebpOptions {
    bool lossless = true;
    AlphaPattern alphaAt;
    std::vector<std::uint8_t> profile;
};
std::vector<std::uint8_t> writeWebp(std::int32_t width, std::int32_t height, const PixelPattern& pixels, const WebpOptions& options = {});
// An animated WebP of `frames` frames by libwebp's animation encoder, frame
// i drawn by pixels(x + 7 * i, y), with alpha from `alphaAt`, each shown for
// 100 ms or for its entry of `milliseconds`.
std::vector<std::uint8_t> writeAnimatedWebp(std::int32_t width, std::int32_t height, std::int32_t frames, const PixelPattern& pixels,
                                            const AlphaPattern& alphaAt, std::span<const std::int32_t> milliseconds = {});

// A gzip stream of `text`, as a compressed SVG file (.svgz) holds it.
std::vector<std::uint8_t> gzipped(const std::string& text);
