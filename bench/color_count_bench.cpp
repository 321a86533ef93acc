/*
 * Times how requiredDepthOf finds the bit depth of one picture that is built once, before the
 * timed loop. The call to picturePixels sits inside the loop, so its cost is counted too.
 */
#include "icofile/color_count.h"
#include "imaging/picture_pixels.h"

#include <benchmark/benchmark.h>

namespace {

// 128 x 128 pixels with 256 distinct colours, the most the count has to hold
// without stopping early.
void countColoursOfFullPicture(benchmark::State& state)
{
    const PictureHandle picture = createPicture(128, 128);
    for (std::int32_t y = 0; y < 128; ++y) {
        for (std::int32_t x = 0; x < 128; ++x) {
            // As 37 is odd, any 256 pixels in a row take each index once; pixel 7 gets 259 % 256 =
            // 3.
            const auto index = static_cast<std::uint8_t>((y * 128 + x) * 37 % 256);
            setPixel(picture, x, y, makeColorRef(index, 3, static_cast<std::uint8_t>(255 - index)));
        }
    }
    for (auto _ : state) {
        const std::int32_t depth = requiredDepthOf(picturePixels(picture, 128));
        if (depth != 8)
            state.SkipWithError("256 colours must need 8 bits");
        benchmark::DoNotOptimize(depth);
    }
    freePicture(picture);
}
BENCHMARK(countColoursOfFullPicture)->Unit(benchmark::kMicrosecond);

} // namespace
