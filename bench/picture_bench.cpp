// Loading and scaling a 12-megapixel photo, against libjpeg-turbo decoding
// the same file on its own.
#include "model/picture_scaling.h"
#include "imaging/picture_raster.h"
#include "imaging/picture_store.h"
#include "formats/picture_files.h"
#include "picture_writers.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int PhotoWidth = 4000;
constexpr int PhotoHeight = 3000;

// A photo-like 4000 x 3000 JPEG at quality 90: smooth gradients with some
// texture, so the entropy decoder has real work.
const std::vector<std::uint8_t>& photoJpeg()
{
    static const std::vector<std::uint8_t> file = writeJpeg(
        PhotoWidth, PhotoHeight,
        [](std::int32_t x, std::int32_t y) {
            return makeColorRef(static_cast<std::uint8_t>(x / 16 + ((x * 7 + y * 13) % 23)),
                                static_cast<std::uint8_t>(y / 12 + ((x ^ y) % 17)),
                                static_cast<std::uint8_t>((x + y) / 28));
        },
        JpegKind::rgb, 90);
    return file;
}

// libjpeg-turbo alone, RGB rows into `raster`.
void decodeWithLibjpeg(const std::vector<std::uint8_t>& file, std::uint8_t* raster)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), file.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = raster + static_cast<std::size_t>(info.output_scanline) * info.output_width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

constexpr std::size_t PhotoBytes = std::size_t{PhotoWidth} * PhotoHeight * 3;

// The baseline: what a plain program does with libjpeg-turbo, decoding into
// a raster it allocates (uninitialised) for the picture.
void BM_LibjpegDecodeAlone(benchmark::State& state)
{
    const auto& file = photoJpeg();
    for (auto _ : state) {
        const std::unique_ptr<std::uint8_t[]> raster(new std::uint8_t[PhotoBytes]);
        decodeWithLibjpeg(file, raster.get());
        benchmark::DoNotOptimize(raster.get());
    }
}
BENCHMARK(BM_LibjpegDecodeAlone)->Unit(benchmark::kMillisecond);

// The decoding alone, into a raster allocated and touched before the timing:
// a lower bound no real load reaches, shown for comparison.
void BM_LibjpegDecodeIntoReadyRaster(benchmark::State& state)
{
    const auto& file = photoJpeg();
    std::vector<std::uint8_t> raster(PhotoBytes);
    for (auto _ : state) {
        decodeWithLibjpeg(file, raster.data());
        benchmark::DoNotOptimize(raster.data());
    }
}
BENCHMARK(BM_LibjpegDecodeIntoReadyRaster)->Unit(benchmark::kMillisecond);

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

// A picture with alpha, every level of it in use and the colours varying, so
// that no average takes a shortcut.
PictureHandle translucentPicture(std::int32_t width, std::int32_t height)
{
    PictureRaster raster;
    raster.allocate(width, height, true);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint8_t* pixel = raster.pixel(x, y);
            pixel[0] = static_cast<std::uint8_t>(x / 16 + y);
            pixel[1] = static_cast<std::uint8_t>(x ^ y);
            pixel[2] = static_cast<std::uint8_t>((x + y) / 28);
            raster.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(x * 3 + y * 5);
        }
    return adoptPicture(std::move(raster));
}

void BM_SmoothShrinkWithAlpha12MpTo128(benchmark::State& state)
{
    const PictureHandle source = translucentPicture(PhotoWidth, PhotoHeight);
    for (auto _ : state) {
        const PictureHandle scaled = resizedCopy(source, 128, 128, ResizeMode::smooth);
        if (!isValidPicture(scaled))
            state.SkipWithError("scaling failed");
        freePicture(scaled);
    }
    freePicture(source);
}
BENCHMARK(BM_SmoothShrinkWithAlpha12MpTo128)->Unit(benchmark::kMillisecond);

// What pixmint-cli makes of a logo with alpha: every standard size, padded,
// from a working original of 768 x 576.
void BM_PaddedSquaresWithAlphaFromWorkingOriginal(benchmark::State& state)
{
    const PictureHandle source = translucentPicture(768, 576);
    constexpr std::array<std::int32_t, 7> Edges = {16, 24, 32, 48, 64, 128, 256};
    for (auto _ : state)
        for (const PictureHandle copy : smoothSquareCopies(source, Edges, FitRule::pad)) {
            if (!isValidPicture(copy))
                state.SkipWithError("scaling failed");
            freePicture(copy);
        }
    freePicture(source);
}
BENCHMARK(BM_PaddedSquaresWithAlphaFromWorkingOriginal)->Unit(benchmark::kMicrosecond);

} // namespace
