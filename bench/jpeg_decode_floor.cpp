// The floor for loading a JPEG: libjpeg alone decodes the file at the DCT
// scale pixmint-cli picks for it, row after row, into one ready row buffer,
// and does nothing else with the pixels. The CLI comparison times this
// program beside pixmint-cli on the same file: the entropy decoding of the
// whole file, which no scale avoids, sets the pace of both.
// Usage: jpeg_decode_floor PICTURE.jpg EIGHTHS   (4 = half size, 8 = full)
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

int main(int argc, char** argv)
{
    const int eighths = argc == 3 ? std::atoi(argv[2]) : 0;
    if (eighths < 1 || eighths > 8) {
        std::fprintf(stderr, "usage: jpeg_decode_floor PICTURE.jpg EIGHTHS\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    // libjpeg's own error handler ends the program on a bad file, which is
    // all a benchmark needs.
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    info.scale_num = static_cast<unsigned>(eighths);
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * static_cast<JDIMENSION>(info.output_components), 1);
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, row, 1);
    std::printf("%u x %u\n", info.output_width, info.output_height);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return 0;
}
