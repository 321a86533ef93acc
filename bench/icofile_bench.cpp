#include "entries/icon_entry.h"
#include "icofile/ico_encoder.h"
#include "platform/picture_store.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// 256 colours other than black, scattered so neighbouring pixels differ:
// a full 8-bit table that every pixel has to be looked up in.
PictureHandle fullTablePicture(std::int32_t seed)
{
    const PictureHandle picture = createPicture(128, 128);
    for (std::int32_t y = 0; y < 128; ++y) {
        for (std::int32_t x = 0; x < 128; ++x) {
            const auto index = static_cast<std::uint32_t>(((y * 128 + x) * 37 + seed) % 256);
            setPixel(picture, x, y, makeColorRef(static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(255 - index), 1));
        }
    }
    return picture;
}

// The largest icon there is: 255 images of 128 x 128 at 8 bits, 256 colours each.
void encodeLargestIcon(benchmark::State& state)
{
    std::vector<IconEntry> icon;
    for (std::int32_t image = 0; image < MaximumEntries; ++image) {
        IconEntry entry = newIconEntry();
        entry.scaledImage = fullTablePicture(image);
        entry.size = 128;
        entry.depth = 8;
        entry.transparencyOn = image % 2;
        entry.transparentColor = static_cast<std::int32_t>(makeColorRef(128, 127, 1));
        icon.push_back(entry);
    }
    for (auto _ : state) {
        const std::vector<std::uint8_t> file = encodeIcon(icon);
        if (file.empty())
            state.SkipWithError("the icon could not be encoded");
        benchmark::DoNotOptimize(file.data());
    }
    freeAllPictures();
}
BENCHMARK(encodeLargestIcon)->Unit(benchmark::kMillisecond);

} // namespace
