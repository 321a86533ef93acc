// PNG files through libpng, read from memory.
#include "formats/picture_readers.h"
#include "formats/pixel_budget.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace {

// Larger than any picture within the pixel budget needs (its longest side
// and its biggest text or profile chunk), so libpng refuses absurd headers
// and chunks itself.
constexpr png_uint_32 MaximumPngSide = 1u << 20;
constexpr png_alloc_size_t MaximumPngChunk = 16u * 1024 * 1024;
// Deflate cannot shrink data by more than about 1032:1 (a 258-byte match in
// under two bits), so pixel data needs at least this share of its size.
constexpr std::uint64_t DeflateBestRatio = 1032;

struct MemoryInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
    bool overBudget; // why the decoding failed, when it did
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (count > input->size - input->position)
        png_error(png, "read past the end of the file");
    std::memcpy(out, input->data + input->position, count);
    input->position += count;
}

std::uint32_t bigEndian32(const std::uint8_t* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

// The bytes of IDAT chunks the file really holds, counted from the chunk
// headers without decompressing anything.
std::uint64_t storedPixelDataBytes(const MemoryInput& input)
{
    std::uint64_t total = 0;
    for (std::size_t at = 8; input.size - at >= 8 && at < input.size;) {
        const std::uint64_t length = bigEndian32(input.data + at);
        const std::uint64_t available = input.size - at - 8;
        if (std::memcmp(input.data + at + 4, "IDAT", 4) == 0)
            total += std::min(length, available);
        if (length + 12 > input.size - at)
            break;
        at += static_cast<std::size_t>(length) + 12;
    }
    return total;
}

void failPng(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// Splits rows of R, G, B, A into the raster's colours and, when the file has
// alpha (an alpha channel, or a tRNS chunk that makes palette entries or a
// key colour transparent), its alpha.
void splitRow(const png_byte* row, std::int32_t y, bool keepAlpha, PictureRaster* picture)
{
    std::uint8_t* rgb = picture->pixel(0, y);
    std::uint8_t* alpha = keepAlpha ? picture->alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture->width) : nullptr;
    for (std::int32_t x = 0; x < picture->width; ++x, row += 4, rgb += 3) {
        rgb[0] = row[0];
        rgb[1] = row[1];
        rgb[2] = row[2];
        if (alpha != nullptr)
            alpha[x] = row[3];
    }
}

// Everything that a longjmp can cross lives in this one function; the only
// heap memory it takes besides the raster is libpng's, freed on both paths.
bool decodePngRows(MemoryInput* input, PictureRaster* picture)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failPng, ignoreWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    png_bytep volatile fourChannels = nullptr; // volatile: set after setjmp, freed after a longjmp
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_free(png, fourChannels);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, input, readFromMemory);
    png_set_user_limits(png, MaximumPngSide, MaximumPngSide);
    png_set_chunk_malloc_max(png, MaximumPngChunk);
    // Text, profiles and the like are never used; libpng skips them unread
    // instead of allocating whatever size their headers claim.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    input->overBudget = !fitsPixelBudget(width, height);
    if (input->overBudget)
        png_error(png, "picture too large");
    const std::uint64_t filteredBytes = std::uint64_t{height} * (png_get_rowbytes(png, info) + 1);
    if (storedPixelDataBytes(*input) < filteredBytes / DeflateBestRatio)
        png_error(png, "too little pixel data for the picture's size");
    const bool keepAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_palette_to_rgb(png);
    png_set_tRNS_to_alpha(png);
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
    png_set_strip_16(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    if ((channels != 3 && channels != 4) ||
        !picture->allocate(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), keepAlpha))
        png_error(png, "cannot hold the picture");
    const auto rows = static_cast<std::int32_t>(height);
    if (channels == 3) {
        // Straight into the raster; the passes of an interlaced file refine
        // the same rows.
        for (int pass = 0; pass < passes; ++pass)
            for (std::int32_t y = 0; y < rows; ++y)
                png_read_row(png, picture->pixel(0, y), nullptr);
    } else {
        // Four channels need a buffer to split; one row is enough unless the
        // passes must revisit every row.
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
        const std::size_t bufferRows = passes > 1 ? static_cast<std::size_t>(height) : 1;
        fourChannels = static_cast<png_bytep>(png_malloc(png, rowBytes * bufferRows));
        for (int pass = 0; pass < passes; ++pass)
            for (std::int32_t y = 0; y < rows; ++y) {
                png_bytep row = fourChannels + (passes > 1 ? rowBytes * static_cast<std::size_t>(y) : 0);
                png_read_row(png, row, nullptr);
                if (pass == passes - 1)
                    splitRow(row, y, keepAlpha, picture);
            }
    }
    png_read_end(png, nullptr);
    png_free(png, fourChannels);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

bool looksLikePng(std::span<const std::uint8_t> file) { return file.size() >= 8 && png_sig_cmp(file.data(), 0, 8) == 0; }

PictureStatus decodePng(std::span<const std::uint8_t> file, PictureRaster& picture)
{
    MemoryInput input{file.data(), file.size(), 0, false};
    if (decodePngRows(&input, &picture))
        return PictureStatus::loaded;
    picture = PictureRaster{};
    return input.overBudget ? PictureStatus::overBudget : PictureStatus::damaged;
}
