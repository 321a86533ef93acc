// PNG files through libpng, written to memory.
#include "formats/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <new>

namespace {

void appendToVector(png_structp png, png_bytep data, png_size_t count)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    try {
        out->insert(out->end(), data, data + count);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

void flushNothing(png_structp) {}
void failPng(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// Everything a longjmp can cross lives in this one function; the output
// vector belongs to the caller and is cleared on failure.
bool writePngRows(std::vector<std::uint8_t>* out, const std::uint8_t* rgba, std::int32_t width, std::int32_t height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failPng, ignoreWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendToVector, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Run-length matching only: on filtered rows of icon art and photos it
    // came within a few percent of zlib's default search in size (between
    // 6 % smaller and 11 % larger) at a third to a fifth of the time, which
    // was most of what a 256 x 256 icon image cost to make.
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (std::int32_t y = 0; y < height; ++y)
        png_write_row(png, rgba + rowBytes * static_cast<std::size_t>(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::vector<std::uint8_t> writeRgbaPng(const std::uint8_t* rgba, std::int32_t width, std::int32_t height)
{
    std::vector<std::uint8_t> out;
    if (width <= 0 || height <= 0 || !writePngRows(&out, rgba, width, height))
        out.clear();
    return out;
}
