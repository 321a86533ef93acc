/*
 * Times two extremes of the icon code: encoding as many full-palette images as an icon may hold,
 * and listing a hand-built file whose directory names the same image over and over. Both inputs
 * are built before their timed loops, and each iteration checks its result, so a failure is
 * reported as an error instead of passing for a fast run.
 */
#include "entries/icon_entry.h"
#include "icofile/ico_encoder.h"
#include "icofile/ico_listing.h"
#include "platform/picture_store.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// 256 colours other than black, scattered so neighbouring pixels differ:
// a full 8-bit table that every pixel has to be looked up in.
PictureHandle fullTablePicture(std::int32_t seed)
{
    const PictureHandle picture = createPicture(128, 128);
    for (std::int32_t y = 0; y < 128; ++y) {
        for (std::int32_t x = 0; x < 128; ++x) {
            // The seed only shifts the sequence, so every picture holds the same 256 colours in a
            // different arrangement.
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
        // This is the colour of index 128 (255 - 128 = 127), so it occurs in every picture, on
        // 16384 / 256 = 64 pixels. Transparency is on for odd images only.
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

// Writes the lowest byte first, so 512 in 4 bytes becomes 0, 2, 0, 0. The vector must already
// reach to at + width.
void putLittleEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A small hostile icon: 65535 directory entries, all naming one 256 x 256
// image at 32 bits whose mask marks every other pixel.
std::vector<std::uint8_t> iconOfEntriesSharingOneImage()
{
    constexpr std::uint32_t entries = 0xFFFF;
    // The 6-byte header and 16 bytes per entry put the image at 1048566. A mask row is 256 bits,
    // or 32 bytes, which makes the image 270376 bytes long.
    constexpr std::uint32_t imageStart = 6 + 16 * entries;
    constexpr std::uint32_t maskStart = 40 + 256 * 256 * 4;
    constexpr std::uint32_t imageBytes = maskStart + 256 * 32;
    std::vector<std::uint8_t> file(imageStart + imageBytes, 0);
    putLittleEndian(file, 2, 1, 2);
    putLittleEndian(file, 4, entries, 2);
    // The width and height bytes of each entry stay 0, which the ICO format reads as 256.
    for (std::uint32_t at = 6; at < imageStart; at += 16) {
        putLittleEndian(file, at + 4, 1, 2);
        putLittleEndian(file, at + 6, 32, 2);
        putLittleEndian(file, at + 8, imageBytes, 4);
        putLittleEndian(file, at + 12, imageStart, 4);
    }
    putLittleEndian(file, imageStart, 40, 4);
    putLittleEndian(file, imageStart + 4, 256, 4);
    // The height in an icon's bitmap header counts the colour rows and the mask rows together: 2 x
    // 256.
    putLittleEndian(file, imageStart + 8, 512, 4);
    putLittleEndian(file, imageStart + 12, 1, 2);
    putLittleEndian(file, imageStart + 14, 32, 2);
    // 0x55 has four of its eight bits set, so the 8192 mask bytes mark 32768 pixels, the 256 * 128
    // the benchmark expects.
    std::fill(file.begin() + imageStart + maskStart, file.end(), 0x55);
    return file;
}

void listIconOfEntriesSharingOneImage(benchmark::State& state)
{
    const std::vector<std::uint8_t> file = iconOfEntriesSharingOneImage();
    for (auto _ : state) {
        const IcoInspection inspection = inspectIcon(file);
        if (inspection.error != IcoInspectError::none || inspection.images.back().maskedPixels != 256 * 128)
            state.SkipWithError("the icon was not listed right");
        benchmark::DoNotOptimize(inspection.images.data());
    }
}
BENCHMARK(listIconOfEntriesSharingOneImage)->Unit(benchmark::kMillisecond);

} // namespace
