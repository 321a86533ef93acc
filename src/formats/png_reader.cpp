// PNG files through libpng, read from the opened file or from memory.
#include "formats/byte_reader.h"
#include "formats/picture_readers.h"
#include "formats/pixel_budget.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Larger than any picture within the pixel budget needs (its longest side
// and its biggest text or profile chunk), so libpng refuses absurd headers
// and chunks itself.
constexpr png_uint_32 MaximumPngSide = 1u << 20;
constexpr png_alloc_size_t MaximumPngChunk = png_alloc_size_t{16} * 1024 * 1024;
// Deflate cannot shrink data by more than about 1032:1 (a 258-byte match in
// under two bits), so pixel data needs at least this share of its size.
constexpr std::uint64_t DeflateBestRatio = 1032;

// Where libpng takes the file's bytes from: the opened file itself, read as
// the decoding goes, or a copy held in memory.
struct PngInput {
    FileStream* file = nullptr;
    std::span<const std::uint8_t> memory;
    std::size_t position = 0; // of the next byte in memory
    bool overBudget = false;  // why the decoding failed, when it did

    std::uint64_t size() const { return file != nullptr ? file->size() : memory.size(); }

    // The next `out.size()` bytes; false when the file ends first.
    bool read(std::span<std::uint8_t> out)
    {
        if (file != nullptr)
            return file->read(out) == out.size();
        if (out.size() > memory.size() - position)
            return false;
        std::memcpy(out.data(), memory.data() + position, out.size());
        position += out.size();
        return true;
    }

    // `out.size()` bytes from `offset` on, without moving on; false when the
    // file ends first.
    bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) const
    {
        if (file != nullptr)
            return file->readAt(offset, out) == out.size();
        if (offset > memory.size() || out.size() > memory.size() - offset)
            return false;
        std::memcpy(out.data(), memory.data() + offset, out.size());
        return true;
    }
};

void readInput(png_structp png, png_bytep out, png_size_t count)
{
    if (!static_cast<PngInput*>(png_get_io_ptr(png))->read({out, count}))
        png_error(png, "read past the end of the file");
}

// Whether the file's IDAT chunks hold at least `needed` bytes, counted from
// the chunk headers without decompressing anything. Only the headers are
// read, and only until enough is found, so this costs a few reads.
bool holdsPixelData(const PngInput& input, std::uint64_t needed)
{
    const std::uint64_t size = input.size();
    std::uint64_t total = 0;
    std::array<std::uint8_t, 8> header{};
    for (std::uint64_t at = 8; total < needed && size - at >= 8 && at < size;) {
        if (!input.readAt(at, header))
            break;
        const std::uint64_t length = bigEndian32(header.data());
        const std::uint64_t available = size - at - 8;
        if (std::memcmp(header.data() + 4, "IDAT", 4) == 0)
            total += std::min(length, available);
        if (length + 12 > size - at)
            break;
        at += length + 12;
    }
    return total >= needed;
}

void failPng(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// Splits a row of R, G, B, A into the picture's colours and alpha.
void splitRow(const png_byte* row, std::int32_t width, std::uint8_t* rgb, std::uint8_t* alpha)
{
    for (std::int32_t x = 0; x < width; ++x, row += 4, rgb += 3) {
        rgb[0] = row[0];
        rgb[1] = row[1];
        rgb[2] = row[2];
        alpha[x] = row[3];
    }
}

// Everything that a longjmp can cross lives in this one function; the only
// heap memory it takes besides the picture is libpng's, freed on both paths.
bool decodePngRows(PngInput* input, WorkingOriginal* picture)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failPng, ignoreWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    png_bytep volatile decoded = nullptr; // volatile: set after setjmp, freed after a longjmp
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_free(png, decoded);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, input, readInput);
    png_set_user_limits(png, MaximumPngSide, MaximumPngSide);
    png_set_chunk_malloc_max(png, MaximumPngChunk);
    // Text, profiles and the like are never used; libpng skips them unread
    // instead of allocating whatever size their headers claim.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    // The chunk checksums already guard every compressed byte; the zlib
    // checksum over the inflated data as well costs a twentieth of the time.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    input->overBudget = !fitsPixelBudget(width, height);
    if (input->overBudget)
        png_error(png, "picture too large");
    const std::uint64_t filteredBytes = std::uint64_t{height} * (png_get_rowbytes(png, info) + 1);
    if (!holdsPixelData(*input, filteredBytes / DeflateBestRatio))
        png_error(png, "too little pixel data for the picture's size");
    png_set_palette_to_rgb(png);
    png_set_tRNS_to_alpha(png);
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
    png_set_strip_16(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    const auto columns = static_cast<std::int32_t>(width);
    const auto rows = static_cast<std::int32_t>(height);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    if (channels != 3 && channels != 4)
        png_error(png, "unexpected channels");
    // The passes of an interlaced file revisit every row, so it is decoded
    // whole before its rows go on; any other file goes on row by row, and a
    // large one is reduced as it comes without ever being held whole.
    if (passes > 1) {
        decoded = static_cast<png_bytep>(png_malloc(png, rowBytes * height));
        for (int pass = 0; pass < passes; ++pass)
            for (std::int32_t y = 0; y < rows; ++y)
                png_read_row(png, decoded + rowBytes * static_cast<std::size_t>(y), nullptr);
    } else if (channels == 4) {
        decoded = static_cast<png_bytep>(png_malloc(png, rowBytes));
    }
    if (!picture->begin(columns, rows, channels == 4))
        png_error(png, "cannot hold the picture");
    // Three channels go straight into the picture's row; four (an alpha
    // channel, or a tRNS chunk made alpha) are split from a row of their own.
    for (std::int32_t y = 0; y < rows; ++y) {
        png_bytep row = channels == 3 ? picture->rgbRow() : decoded;
        if (passes > 1)
            row = decoded + rowBytes * static_cast<std::size_t>(y);
        else
            png_read_row(png, row, nullptr);
        if (channels == 4)
            splitRow(row, columns, picture->rgbRow(), picture->alphaRow());
        else if (row != picture->rgbRow())
            std::memcpy(picture->rgbRow(), row, rowBytes);
        picture->commitRow();
    }
    png_read_end(png, nullptr);
    png_free(png, decoded);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

bool looksLikePng(std::span<const std::uint8_t> file) { return file.size() >= 8 && png_sig_cmp(file.data(), 0, 8) == 0; }

namespace {

PictureStatus decodePngInput(PngInput& input, WorkingOriginal& picture)
{
    if (decodePngRows(&input, &picture))
        return PictureStatus::loaded;
    return input.overBudget ? PictureStatus::overBudget : PictureStatus::damaged;
}

} // namespace

PictureStatus decodePng(std::span<const std::uint8_t> file, WorkingOriginal& picture)
{
    PngInput input;
    input.memory = file;
    return decodePngInput(input, picture);
}

PictureStatus decodePngFile(FileStream& file, WorkingOriginal& picture)
{
    PngInput input;
    input.file = &file;
    return decodePngInput(input, picture);
}
