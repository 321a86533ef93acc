#include "hostile_files.h"
#include "picture_writers.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

void putBigEndian(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

void putLittleEndian(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A tiny PNG with a chunk of `type` after its header whose length field claims
// `claimed` bytes, of which the file holds only a few.
std::vector<std::uint8_t> pngWithChunkClaim(const char* type, std::uint32_t claimed)
{
    std::vector<std::uint8_t> png = writePng(1, 1, patternColor);
    constexpr std::size_t AfterHeader = 8 + 25;
    std::vector<std::uint8_t> chunk(8, 0);
    putBigEndian(chunk, 0, claimed);
    std::copy(type, type + 4, chunk.begin() + 4);
    chunk.insert(chunk.end(), {'k', 'e', 'y', 0, 'v', 'a', 'l', 'u', 'e'});
    png.insert(png.begin() + AfterHeader, chunk.begin(), chunk.end());
    return png;
}

// A real 4 x 4 PNG whose header now claims `width` x `height`, so only the
// size and the scarce pixel data are wrong.
std::vector<std::uint8_t> tinyPngClaiming(std::uint32_t width, std::uint32_t height)
{
    return pngClaiming(writePng(4, 4, patternColor), width, height);
}

// The PNG with `count` empty private chunks between its pixel data and its
// end, which a count of the pixel data has to step over one by one.
std::vector<std::uint8_t> pngWithEmptyChunks(std::vector<std::uint8_t> png, std::size_t count)
{
    std::vector<std::uint8_t> chunk(12, 0);
    std::copy_n("prVt", 4, chunk.begin() + 4);
    putBigEndian(chunk, 8, static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, 4)));
    std::vector<std::uint8_t> chunks;
    chunks.reserve(count * chunk.size());
    for (std::size_t i = 0; i < count; ++i)
        chunks.insert(chunks.end(), chunk.begin(), chunk.end());
    constexpr std::size_t EndChunk = 12;
    png.insert(png.end() - EndChunk, chunks.begin(), chunks.end());
    return png;
}

// Where each scan (its SOS segment and entropy-coded data) starts and ends.
std::vector<std::pair<std::size_t, std::size_t>> jpegScans(const std::vector<std::uint8_t>& jpeg)
{
    std::vector<std::pair<std::size_t, std::size_t>> scans;
    for (std::size_t i = 2; i + 1 < jpeg.size();) {
        if (jpeg[i] != 0xFF || jpeg[i + 1] == 0xD9)
            break;
        const std::size_t length = (std::size_t{jpeg[i + 2]} << 8) | jpeg[i + 3];
        std::size_t end = i + 2 + length;
        if (jpeg[i + 1] == 0xDA) // data runs to the next marker that is no stuffing or restart
            while (end + 1 < jpeg.size() && !(jpeg[end] == 0xFF && jpeg[end + 1] != 0 && (jpeg[end + 1] & 0xF8) != 0xD0))
                ++end;
        if (jpeg[i + 1] == 0xDA)
            scans.emplace_back(i, end);
        i = end;
    }
    return scans;
}

// The JPEG with scan `index` (-1: the last) repeated `extra` more times.
std::vector<std::uint8_t> repeatScan(std::vector<std::uint8_t> jpeg, int index, int extra)
{
    const auto scans = jpegScans(jpeg);
    const auto [begin, end] = scans.at(index < 0 ? scans.size() - 1 : static_cast<std::size_t>(index));
    const std::vector<std::uint8_t> scan(jpeg.begin() + static_cast<std::ptrdiff_t>(begin), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
    for (int i = 0; i < extra; ++i)
        jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(end), scan.begin(), scan.end());
    return jpeg;
}

// The JPEG cut right after the header of its first scan: no pixel data.
std::vector<std::uint8_t> jpegWithoutScanData(std::vector<std::uint8_t> jpeg)
{
    const auto first = jpegScans(jpeg).at(0).first;
    jpeg.resize(first + 2 + ((std::size_t{jpeg[first + 2]} << 8) | jpeg[first + 3]));
    return jpeg;
}

// A bitmap with a 40-byte header of `bits` per pixel and `compression`, a
// full palette up to 8 bits, then `pixels`.
std::vector<std::uint8_t> bitmap(std::uint32_t width, std::uint32_t height, std::uint16_t bits, std::uint32_t compression,
                                 const std::vector<std::uint8_t>& pixels)
{
    const std::uint32_t paletteBytes = bits <= 8 ? (4u << bits) : 0;
    std::vector<std::uint8_t> file(54 + paletteBytes, 0);
    file[0] = 'B';
    file[1] = 'M';
    putLittleEndian(file, 10, 54 + paletteBytes);
    putLittleEndian(file, 14, 40);
    putLittleEndian(file, 18, width);
    putLittleEndian(file, 22, height);
    file[26] = 1;
    file[28] = static_cast<std::uint8_t>(bits);
    putLittleEndian(file, 30, compression);
    for (std::uint32_t i = 0; i < paletteBytes / 4; ++i) { // palette entry i is grey i * 16 + 1
        const auto grey = static_cast<std::uint8_t>(i * 16 + 1);
        std::fill_n(file.begin() + 54 + i * 4, 3, grey);
    }
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

std::vector<std::uint8_t> tgaHeader(std::uint16_t width, std::uint16_t height, std::uint8_t type)
{
    std::vector<std::uint8_t> file(18, 0);
    file[2] = type;
    file[12] = static_cast<std::uint8_t>(width);
    file[13] = static_cast<std::uint8_t>(width >> 8);
    file[14] = static_cast<std::uint8_t>(height);
    file[15] = static_cast<std::uint8_t>(height >> 8);
    file[16] = 24;
    return file;
}

// Rows of an 8-bit run-length bitmap of width 5 as some writers make them:
// runs rounded up past the end of the row.
std::vector<std::uint8_t> rle8RowsPastTheEnd()
{
    return {8, 1, 0, 0,                    // a run of 8 on a row of 5
            0, 6, 2, 2, 2, 2, 2, 2, 0, 0,  // an absolute block of 6
            3, 3, 3, 4, 0, 1};             // 3 + 3: the second run passes the end; end of bitmap
}

std::vector<std::uint8_t> rle4RowsPastTheEnd()
{
    return {4, 0x12, 0, 0,     // a run of 4 alternating nibbles on a row of 3
            0, 4, 0x34, 0x56,  // an absolute block of 4
            0, 1};
}

// Stripes of grey in runs of 255 pixels: about 1 MB of codes for a picture
// of 16000 x 8000, whose raster would take 384 MB.
std::vector<std::uint8_t> rle8Stripes(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> codes;
    for (std::uint32_t row = 0; row < height; ++row) {
        for (std::uint32_t x = 0, run = 0; x < width; x += 255, ++run) {
            const auto grey = static_cast<std::uint8_t>((row / 64 + run) % 16);
            codes.insert(codes.end(), {static_cast<std::uint8_t>(std::min(255u, width - x)), grey});
        }
        codes.insert(codes.end(), {0, 0});
    }
    codes.back() = 1; // the last line end becomes the end of the bitmap
    return codes;
}

// What a pixel of a made-up TIFF holds: 8-bit RGB, or one bit, 0 for white.
struct TiffPixel {
    std::uint32_t bitsPerSample;
    std::uint32_t samples;
    std::uint32_t photometric;
};
constexpr TiffPixel Rgb{8, 3, 2};
constexpr TiffPixel Bilevel{1, 1, 0};

// A little-endian TIFF in one strip of `byteCount` bytes, of which the file
// holds `data`.
std::vector<std::uint8_t> tiffOfOneStrip(std::uint32_t width, std::uint32_t height, std::uint16_t compression,
                                         std::uint32_t byteCount, const std::vector<std::uint8_t>& data, TiffPixel pixel = Rgb)
{
    constexpr std::uint32_t StripOffset = 200;
    const std::uint32_t entries[][4] = {
        {256, 4, 1, width}, {257, 4, 1, height}, {258, 3, 1, pixel.bitsPerSample}, {259, 3, 1, compression},
        {262, 3, 1, pixel.photometric}, {273, 4, 1, StripOffset}, {277, 3, 1, pixel.samples}, {278, 4, 1, height},
        {279, 4, 1, byteCount},
    };
    std::vector<std::uint8_t> file(8, 0);
    file[0] = file[1] = 'I';
    file[2] = 42;
    file[4] = 8;
    file.push_back(static_cast<std::uint8_t>(std::size(entries)));
    file.push_back(0);
    for (const auto& entry : entries) {
        const std::size_t at = file.size();
        file.resize(at + 12, 0);
        file[at] = static_cast<std::uint8_t>(entry[0]);
        file[at + 1] = static_cast<std::uint8_t>(entry[0] >> 8);
        file[at + 2] = static_cast<std::uint8_t>(entry[1]);
        putLittleEndian(file, at + 4, entry[2]);
        putLittleEndian(file, at + 8, entry[3]);
    }
    file.resize(StripOffset, 0);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// A deflate TIFF of one black row `width` pixels wide: a few hundred KB of
// real zlib data that inflate to 3 bytes a pixel.
std::vector<std::uint8_t> deflateTiffOfOneRow(std::uint32_t width)
{
    const std::vector<std::uint8_t> zeros(1u << 20, 0);
    std::vector<std::uint8_t> packed(1u << 16);
    std::vector<std::uint8_t> data;
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    for (std::uint64_t left = std::uint64_t{width} * 3;;) {
        if (stream.avail_in == 0) {
            const auto chunk = static_cast<uInt>(std::min<std::uint64_t>(left, zeros.size()));
            stream.next_in = const_cast<Bytef*>(zeros.data());
            stream.avail_in = chunk;
            left -= chunk;
        }
        stream.next_out = packed.data();
        stream.avail_out = static_cast<uInt>(packed.size());
        const int status = deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        data.insert(data.end(), packed.data(), stream.next_out);
        if (status == Z_STREAM_END)
            break;
    }
    deflateEnd(&stream);
    constexpr std::uint16_t AdobeDeflate = 8;
    return tiffOfOneStrip(width, 1, AdobeDeflate, static_cast<std::uint32_t>(data.size()), data);
}

// A file that `make fuzz` once found, kept beside the crashers.
std::vector<std::uint8_t> fuzzFind(const char* name)
{
    const std::filesystem::path path = std::filesystem::path(PIXMINT_CRASHERS_DIR) / name;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

struct TiffCoding {
    const char* name;
    std::uint16_t compression;
};

// Tiny files whose one strip claims more than any data of its coding could
// decode to, and blank pictures coded as densely as libtiff can, which must
// load however far they are compressed.
void addTiffCodings(std::vector<HostileFile>& files)
{
    using enum PictureStatus;
    const TiffCoding codings[] = {
        {"uncompressed", 1}, {"PackBits", 32773}, {"LZW", 5}, {"JPEG", 7}, {"Adobe Deflate", 8},
        {"PixarLog", 32909}, {"LZMA", 34925}, {"ZSTD", 50000},
    };
    // libtiff reads a strip's bytes before it takes the buffer its rows
    // decode to, so these are all inside the file.
    const std::vector<std::uint8_t> data(64, 0x55);
    for (const TiffCoding& coding : codings)
        files.push_back({std::string(coding.name) + " tiff 4096 x 4096 of 64 bytes", tiffOfOneStrip(4096, 4096, coding.compression, 64, data),
                         0, damaged});
    const TiffCoding faxCodings[] = {{"CCITT RLE", 2}, {"CCITT Group 3", 3}, {"CCITT Group 4", 4}};
    for (const TiffCoding& coding : faxCodings)
        files.push_back({std::string(coding.name) + " tiff 16384 x 8192 of 64 bytes",
                         tiffOfOneStrip(16384, 8192, coding.compression, 64, data, Bilevel), 0, damaged});
    // Data enough for the picture uncompressed, of a coding libtiff cannot decode.
    files.push_back({"tiff of compression 0", tiffOfOneStrip(64, 64, 0, 64 * 64 * 3, std::vector<std::uint8_t>(64 * 64 * 3, 0x55)), 0,
                     damaged});
    files.push_back({"tiff 1281 x 64020 of 452 bytes, compression 0 (fuzz find)", fuzzFind("fuzz-tiff-82-megapixels-codec-0.tif"), 0,
                     damaged});
    files.push_back({"tiff 65281 x 2028 of 452 bytes, compression 261 (fuzz find)",
                     fuzzFind("fuzz-tiff-132-megapixels-codec-261.tif"), 0, damaged});

    const TiffCoding densest[] = {
        {"PackBits", 32773}, {"LZW", 5}, {"JPEG", 7}, {"Adobe Deflate", 8}, {"PixarLog", 32909},
        {"LZMA", 34925}, {"ZSTD", 50000}, {"LERC", 34887},
    };
    for (const TiffCoding& coding : densest)
        files.push_back({std::string("blank ") + coding.name + " tiff 2048 x 512", blankTiffBytes(2048, 512, coding.compression, 8, 1), 0,
                         loaded, 2048, 512});
    files.push_back({"blank WebP tiff 2048 x 512", blankTiffBytes(2048, 512, 50001, 8, 3), 0, loaded, 2048, 512});
    for (const TiffCoding& coding : faxCodings)
        files.push_back({std::string("blank ") + coding.name + " tiff 2048 x 512", blankTiffBytes(2048, 512, coding.compression, 1, 1), 0,
                         loaded, 2048, 512});
}

} // namespace

std::vector<std::uint8_t> pngClaiming(std::vector<std::uint8_t> png, std::uint32_t width, std::uint32_t height)
{
    putBigEndian(png, 16, width);
    putBigEndian(png, 20, height);
    putBigEndian(png, 29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
    return png;
}

std::vector<std::uint8_t> jpegClaiming(std::vector<std::uint8_t> jpeg, std::uint16_t width, std::uint16_t height)
{
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    return jpeg;
}

std::vector<std::uint8_t> webpClaiming(std::vector<std::uint8_t> webp, std::uint32_t width, std::uint32_t height)
{
    // After "RIFF", its size, "WEBP", "VP8L", the chunk's size and the
    // signature byte: 14 bits of width - 1, 14 of height - 1, then flags.
    constexpr std::size_t SizeBits = 21;
    const std::uint32_t flags = (webp[SizeBits + 3] >> 4) & 0xF;
    const std::uint32_t bits = (width - 1) | (height - 1) << 14 | flags << 28;
    putLittleEndian(webp, SizeBits, bits);
    return webp;
}

std::vector<std::uint8_t> tiffClaiming(std::uint32_t width, std::uint32_t height, std::uint16_t compression)
{
    return tiffOfOneStrip(width, height, compression, 0x7FFFFFF0u, std::vector<std::uint8_t>(64, 0x55));
}

std::vector<HostileFile> hostileFiles()
{
    using enum PictureStatus;
    constexpr std::uint32_t OneGiB = 1u << 30;
    std::vector<HostileFile> files;
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "pCAL", "sCAL", "iCCP"})
        files.push_back({std::string("png ") + type + " chunk claiming 2 GiB", pngWithChunkClaim(type, 2 * OneGiB - 1), 0, damaged});
    files.push_back({"png tEXt chunk claiming 1 GiB", pngWithChunkClaim("tEXt", OneGiB), 0, damaged});
    // A profile of zeros whose header claims its 20 MiB: over libpng's limit
    // for a chunk, so it is dropped unread and the picture loads as it is.
    std::vector<std::uint8_t> hugeProfile(20u << 20, 0);
    putBigEndian(hugeProfile, 0, static_cast<std::uint32_t>(hugeProfile.size()));
    files.push_back({"png iCCP chunk inflating to 20 MiB", pngWithProfile(writePng(4, 4, patternColor), hugeProfile), 0, loaded, 4, 4});
    files.push_back({"png 16384 x 8192 without pixel data", tinyPngClaiming(16384, 8192), 0, damaged});
    files.push_back({"png 20000 x 20000", tinyPngClaiming(20000, 20000), 0, overBudget});
    files.push_back({"png 16384 x 8192 with a million empty chunks", pngWithEmptyChunks(tinyPngClaiming(16384, 8192), 1000000), 0,
                     damaged});

    const auto progressive = writeJpeg(64, 64, patternColor, JpegKind::progressive);
    files.push_back({"jpeg refinement scan repeated 250 times", repeatScan(progressive, -1, 250), 0, damaged});
    files.push_back({"jpeg 16384 x 8192 scan bomb", jpegClaiming(repeatScan(progressive, -1, 250), 16384, 8192), 0, damaged});
    files.push_back({"jpeg 16384 x 8192 header without data", jpegClaiming(writeJpeg(16, 16, patternColor), 16384, 8192), 0, damaged});
    files.push_back({"jpeg without scan data", jpegWithoutScanData(writeJpeg(64, 64, patternColor)), 0, damaged});
    // APP2 segments by the thousand: other data is skipped and ICC segments
    // are kept only up to a profile's largest size, so the 84 MB of them
    // cost no more than a profile would.
    const auto iccSegmentOfZeros = jpegApp2Segment(iccSegmentPayload(1, 1, std::vector<std::uint8_t>(65519, 0)));
    const auto otherData = jpegApp2Segment(std::vector<std::uint8_t>(32000, 'x'));
    files.push_back({"jpeg of 2000 APP2 of 32 KB, 300 ICC of 64 KB",
                     jpegWithSegments(jpegWithSegments(writeJpeg(64, 64, patternColor), iccSegmentOfZeros, 300), otherData, 2000), 0,
                     loaded, 64, 64});
    const auto scanPerComponent = writeJpegScanPerComponent(256, 256);
    files.push_back({"jpeg of one scan per component", scanPerComponent, 0, loaded, 256, 256});
    files.push_back({"jpeg luma scan repeated 60 times", repeatScan(scanPerComponent, 0, 60), 0, damaged});

    files.push_back({"bmp 16384 x 8192 header only", bitmap(16384, 8192, 24, 0, {}), 0, damaged});
    files.push_back({"bmp rle8 16384 x 8192 of 1 KB line ends", bitmap(16384, 8192, 8, 1, std::vector<std::uint8_t>(1024, 0)), 0, damaged});
    std::vector<std::uint8_t> skipsOnly(60, 0);
    skipsOnly.insert(skipsOnly.end(), {0, 1});
    files.push_back({"bmp rle8 that decodes no pixel", bitmap(64, 8, 8, 1, skipsOnly), 0, damaged});
    files.push_back({"bmp 20000 x 20000 over budget, 400 MB", bitmap(20000, 20000, 8, 0, {}), 54 + 1024 + 400000000ull, overBudget});
    files.push_back({"bmp rle8 with runs past the row end", bitmap(5, 3, 8, 1, rle8RowsPastTheEnd()), 0, loaded, 5, 3});
    files.push_back({"bmp rle4 with runs past the row end", bitmap(3, 2, 4, 2, rle4RowsPastTheEnd()), 0, loaded, 3, 2});
    std::vector<std::uint8_t> lineEndsPastTheTop{255, 1};
    lineEndsPastTheTop.resize(8u << 20, 0);
    lineEndsPastTheTop.insert(lineEndsPastTheTop.end(), {0, 1});
    files.push_back({"bmp rle8 262144 x 1, then 8 MB of line ends", bitmap(262144, 1, 8, 1, lineEndsPastTheTop), 0, loaded, 262144, 1});
    files.push_back({"bmp rle8 16000 x 8000 of 1 MB stripes", bitmap(16000, 8000, 8, 1, rle8Stripes(16000, 8000)), 0, loaded, 16000, 8000});
    // Rows so wide that a few of them would take gigabytes: refused from the
    // header, and the widest accepted rows load.
    files.push_back({"bmp rle8 2^25 x 1 of 264 KB runs", bitmap(1u << 25, 1, 8, 1, rle8Stripes(1u << 25, 1)), 0, overBudget});
    files.push_back({"bmp rle8 (2^27 - 255) x 1 of 1 MB runs",
                     bitmap((1u << 27) - 255, 1, 8, 1, rle8Stripes((1u << 27) - 255, 1)), 0, overBudget});
    files.push_back({"bmp rle8 2^20 x 64 of stripes", bitmap(1u << 20, 64, 8, 1, rle8Stripes(1u << 20, 64)), 0, loaded,
                     1 << 20, 64});

    files.push_back({"tga 16384 x 8192 header only", tgaHeader(16384, 8192, 2), 0, damaged});
    auto tgaRuns = tgaHeader(16384, 8192, 10);
    tgaRuns.resize(tgaRuns.size() + 1024, 0xFF);
    files.push_back({"run-length tga 16384 x 8192 of 1 KB", tgaRuns, 0, damaged});
    files.push_back({"tga 16384 x 8193 over budget, 400 MB", tgaHeader(16384, 8193, 2), 18 + 16384ull * 8193 * 3, overBudget});

    const auto webp = writeWebp(64, 64, photoLike);
    files.push_back({"webp 16383 x 16383 of a 64 x 64 file", webpClaiming(webp, 16383, 16383), 0, overBudget});
    files.push_back({"webp 16384 x 8192 of a 64 x 64 file", webpClaiming(webp, 16384, 8192), 0, damaged});
    // Rows that a small first frame leaves empty must cost next to nothing.
    files.push_back({"animated webp, a 24 x 16 frame on a 24 x 4194320 canvas (fuzz find)", fuzzFind("fuzz-webp-canvas-24x4194320.webp"), 0,
                     loaded, 24, 4194320});
    files.push_back({"webp cut in half", std::vector<std::uint8_t>(webp.begin(), webp.begin() + static_cast<std::ptrdiff_t>(webp.size() / 2)),
                     0, damaged});

    files.push_back({"tiff 16384 x 8192 without strip data", tiffClaiming(16384, 8192, 1), 0, damaged});
    files.push_back({"tiff 1 x 2^27 without strip data", tiffClaiming(1, 1u << 27, 1), 0, damaged});
    files.push_back({"lzw tiff 1 x 2^27 without strip data", tiffClaiming(1, 1u << 27, 5), 0, damaged});
    files.push_back({"lzw tiff 20000 x 20000 over budget, 400 MB", tiffClaiming(20000, 20000, 5), 400000000, overBudget});
    files.push_back({"lzw tiff 1 x 2^18", tiffBytes(1, 1 << 18, patternColor, 5), 0, loaded, 1, 1 << 18});
    files.push_back({"deflate tiff 2^27 x 1 of 391 KB", deflateTiffOfOneRow(1u << 27), 0, overBudget});
    addTiffCodings(files);
    return files;
}

void writeHostileFile(const HostileFile& file, const std::string& path)
{
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + path);
    }
    if (file.fileSize > file.bytes.size())
        std::filesystem::resize_file(path, file.fileSize);
}
