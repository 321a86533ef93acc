#include "app/startup.h"
#include "app/control_refresh.h"
#include "app/entry_table.h"
#include "app/preview.h"
#include "imaging/picture_store.h"
#include "window/window.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr std::int32_t Edge = 128;
constexpr std::int32_t ZoomTo200 = 1;

// 256 distinct colours spread over the picture, the most an 8-bit table holds,
// so the colour count runs over every pixel without stopping early.
PictureHandle pictureWith256Colors()
{
    const PictureHandle picture = createPicture(Edge, Edge);
    for (std::int32_t y = 0; y < Edge; ++y) {
        for (std::int32_t x = 0; x < Edge; ++x) {
            const auto index = static_cast<std::uint8_t>((y * Edge + x) % 256);
            setPixel(picture, x, y, makeColorRef(index, static_cast<std::uint8_t>(255 - index), 9));
        }
    }
    return picture;
}

void prepareCurrentEntry(std::int32_t transparencyOn)
{
    IconEntry& entry = currentEntry();
    if (!isValidPicture(entry.scaledImage)) {
        entry.scaledImage = pictureWith256Colors();
    }
    entry.size = Edge;
    entry.depth = 8;
    entry.transparencyOn = transparencyOn;
    entry.transparentColor = static_cast<std::int32_t>(makeColorRef(100, 155, 9));
    entry.tolerance = 20;
}

void BM_RefreshEntryControls(benchmark::State& state)
{
    prepareCurrentEntry(0);
    for (auto _ : state) {
        refreshEntryControls();
    }
}
BENCHMARK(BM_RefreshEntryControls)->Unit(benchmark::kMicrosecond);

void BM_RefreshPreviewAt200PercentWithTransparency(benchmark::State& state)
{
    prepareCurrentEntry(1);
    refreshEntryControls();
    selectListIndex(ZoomCombo, ZoomTo200);
    for (auto _ : state) {
        refreshPreview();
    }
}
BENCHMARK(BM_RefreshPreviewAt200PercentWithTransparency)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The window is real but never shown on a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    prepareProgram();
    if (!openAndShowWindow()) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed here rather than by the program's end, which would also store
    // the language in a settings file beside the bench.
    closeMainWindow();
    endProgram(false);
    return 0;
}
