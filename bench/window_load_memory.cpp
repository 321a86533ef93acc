// Fifty 4000 x 3000 photos loaded into fifty entries the way the window
// does it (load, accept into the entry, scale): the time per picture and the
// peak memory of the whole table. Not a Google Benchmark: the peak is the
// process's own, so the pictures are written first and the peak is reset
// before the first load.
#include "app/picture_loading.h"
#include "model/icon_entry.h"
#include "model/picture_scaling.h"
#include "formats/picture_files.h"
#include "picture_writers.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr std::int32_t PhotoWidth = 4000;
constexpr std::int32_t PhotoHeight = 3000;
constexpr int PhotoCount = 50;

// Smooth gradients, shifted per photo, with a little grain, as a camera
// gives them; saved at quality 90.
std::vector<std::uint8_t> photoJpeg(int index)
{
    return writeJpeg(
        PhotoWidth, PhotoHeight,
        [index](std::int32_t x, std::int32_t y) {
            const auto grain = static_cast<std::int32_t>((static_cast<std::uint32_t>(x * 73856093 ^ y * 19349663) >> 13) % 9);
            return makeColorRef(static_cast<std::uint8_t>(x / 16 + index * 3 + grain),
                                static_cast<std::uint8_t>(y / 12 + grain),
                                static_cast<std::uint8_t>((x + y + index * 50) / 28 + grain));
        },
        JpegKind::rgb, 90);
}

// The kernel's peak resident size of this process (VmHWM) in MiB.
double peakMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// Sets the peak back to the current resident size; false where the kernel
// does not allow it.
bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

} // namespace

int main()
{
    registerPictureDecoders();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pixmint-window-load-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::vector<std::string> paths;
    for (int i = 0; i < PhotoCount; ++i) {
        paths.push_back((folder / ("photo-" + std::to_string(i) + ".jpg")).string());
        const std::vector<std::uint8_t> file = photoJpeg(i);
        std::ofstream(paths.back(), std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                            static_cast<std::streamsize>(file.size()));
    }
    const bool peakReset = resetPeak();
    const double before = peakMiB();

    bool allLoaded = true;
    const std::clock_t cpuStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < PhotoCount; ++i) {
        IconEntry& entry = entries[static_cast<std::size_t>(i)];
        entry = newIconEntry();
        acceptLoadedPicture(entry, loadWindowPicture(paths[static_cast<std::size_t>(i)]));
        allLoaded = isValidPicture(makeScaledPicture(entry)) && allLoaded;
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    const double cpuMs = static_cast<double>(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC;
    const double peak = peakMiB();
    std::filesystem::remove_all(folder);

    // CPU time beside the wall time: on a shared machine it is the steadier.
    std::printf("%d photos of %dx%d into %d entries: %.1f ms per picture (%.1f ms CPU), peak %.0f MiB (%.0f MiB before "
                "loading%s)\n",
                PhotoCount, PhotoWidth, PhotoHeight, PhotoCount, elapsed.count() / PhotoCount, cpuMs / PhotoCount, peak, before,
                peakReset ? "" : "; the peak could not be reset, it includes writing the photos");
    if (!allLoaded)
        std::printf("SOME PHOTO DID NOT LOAD OR SCALE\n");
    return allLoaded ? 0 : 1;
}
