// Loading and scaling a 12-megapixel photo, against libjpeg-turbo decoding
// the same file on its own.
#include "entries/picture_loading.h"
#include "platform/picture_store.h"
#include "platform/pictures/picture_files.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int PhotoWidth = 4000;
constexpr int PhotoHeight = 3000;

// A photo-like 4000 x 3000 JPEG at quality 90: smooth gradients with some
// texture, so the entropy decoder has real work.
const std::vector<std::uint8_t>& photoJpeg()
{
    static const std::vector<std::uint8_t> file = [] {
        jpeg_compress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = PhotoWidth;
        info.image_height = PhotoHeight;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 90, TRUE);
        jpeg_start_compress(&info, TRUE);
        std::vector<std::uint8_t> row(PhotoWidth * 3);
        while (info.next_scanline < info.image_height) {
            const unsigned y = info.next_scanline;
            for (unsigned x = 0; x < PhotoWidth; ++x) {
                row[x * 3] = static_cast<std::uint8_t>(x / 16 + ((x * 7 + y * 13) % 23));
                row[x * 3 + 1] = static_cast<std::uint8_t>(y / 12 + ((x ^ y) % 17));
                row[x * 3 + 2] = static_cast<std::uint8_t>((x + y) / 28);
            }
            JSAMPROW pointer = row.data();
            jpeg_write_scanlines(&info, &pointer, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        std::vector<std::uint8_t> bytes(buffer, buffer + size);
        std::free(buffer);
        return bytes;
    }();
    return file;
}

// The baseline: libjpeg-turbo alone, RGB rows into a freshly allocated raster.
void BM_LibjpegDecodeAlone(benchmark::State& state)
{
    const auto& file = photoJpeg();
    for (auto _ : state) {
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), file.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        std::vector<std::uint8_t> raster(static_cast<std::size_t>(info.output_width) * info.output_height * 3);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = raster.data() + static_cast<std::size_t>(info.output_scanline) * info.output_width * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(raster.data());
    }
}
BENCHMARK(BM_LibjpegDecodeAlone)->Unit(benchmark::kMillisecond);

// What "Load Image" does with the file once chosen: load by content, then
// the scaled 128 x 128 copy.
void BM_LoadAndScaleJpeg(benchmark::State& state)
{
    registerPictureDecoders();
    const auto& file = photoJpeg();
    for (auto _ : state) {
        const PictureHandle source = loadPictureFromMemory(file);
        const PictureHandle scaled = makeScaledCopy(source, 128);
        if (!isValidPicture(scaled))
            state.SkipWithError("loading or scaling failed");
        freePicture(scaled);
        freePicture(source);
    }
}
BENCHMARK(BM_LoadAndScaleJpeg)->Unit(benchmark::kMillisecond);

void BM_SmoothShrink12MpTo128(benchmark::State& state)
{
    const PictureHandle source = createPicture(PhotoWidth, PhotoHeight, 0x336699);
    for (std::int32_t y = 0; y < PhotoHeight; y += 7)
        fillRect(source, 0, y, PhotoWidth, 3, 0xC08040);
    for (auto _ : state) {
        state.PauseTiming();
        const PictureHandle picture = copyPicture(source);
        state.ResumeTiming();
        resizePicture(picture, 128, 128, ResizeMode::smooth);
        state.PauseTiming();
        freePicture(picture);
        state.ResumeTiming();
    }
    freePicture(source);
}
BENCHMARK(BM_SmoothShrink12MpTo128)->Unit(benchmark::kMillisecond);

} // namespace
