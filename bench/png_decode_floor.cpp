// The floor for loading a PNG: libpng alone decodes the file, row after row,
// into one ready row buffer and does nothing else with the pixels. The CLI
// comparison times this program beside pixmint-cli on the same file: no way
// of loading the file can be faster than its inflate and row filters.
// Usage: png_decode_floor PICTURE.png
#include <png.h>

#include <cstdio>

namespace {

// libpng's error path jumps back here; nothing with a destructor lives
// across the jump.
bool decode(std::FILE* file, png_uint_32& width, png_uint_32& height)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_bytep volatile row = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_free(png, row);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_palette_to_rgb(png);
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_strip_16(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    row = static_cast<png_bytep>(png_malloc(png, png_get_rowbytes(png, info)));
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, row, nullptr);
    png_read_end(png, nullptr);
    png_free(png, row);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: png_decode_floor PICTURE.png\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    // Large reads, so the floor pays no more system calls than it must.
    std::setvbuf(file, nullptr, _IOFBF, 1 << 20);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    const bool decoded = decode(file, width, height);
    std::fclose(file);
    if (!decoded) {
        std::fprintf(stderr, "%s: not a PNG libpng can decode\n", argv[1]);
        return 1;
    }
    std::printf("%u x %u\n", width, height);
    return 0;
}
