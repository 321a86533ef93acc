// CPU time and peak memory of loading each hostile file (and scaling it to
// an icon size when it loads), each in a fresh process of its own so that
// one file's peak does not hide another's. The goal: well under 0.5 s and
// under 64 MiB beyond the raster a loaded picture legitimately needs, and
// under 16 MiB for a file refused as over budget, as its header decides.
// Last, valid large pictures, whose goal is the memory alone.
#include "child_cost.h"
#include "hostile_files.h"
#include "picture_status_name.h"
#include "picture_writers.h"
#include "imaging/picture_store.h"
#include "formats/picture_files.h"

#include <malloc.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int loadOne(const char* path, ReducerThread thread)
{
    registerPictureDecoders();
    const PictureLoad load = loadPictureFileWithStatus(path, AlphaUse::kept, thread);
    if (load.status == PictureStatus::loaded)
        freePicture(resizedCopy(load.picture, 32, 32, ResizeMode::smooth));
    return static_cast<int>(load.status);
}

// A top-down 32-bit TGA with alpha made of runs of 128 pixels, each row a
// colour of its own.
std::vector<std::uint8_t> runLengthTgaOfRuns(std::uint16_t width, std::uint16_t height)
{
    std::vector<std::uint8_t> file(18, 0);
    file[2] = 10;
    file[12] = static_cast<std::uint8_t>(width);
    file[13] = static_cast<std::uint8_t>(width >> 8);
    file[14] = static_cast<std::uint8_t>(height);
    file[15] = static_cast<std::uint8_t>(height >> 8);
    file[16] = 32;
    file[17] = 0x28; // top-down, 8 alpha bits
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; x += 128) {
            const auto run = static_cast<std::uint8_t>(std::min<std::uint32_t>(128, width - x));
            const auto level = static_cast<std::uint8_t>(y);
            file.insert(file.end(), {static_cast<std::uint8_t>(0x80 | (run - 1)), level, 128, 255, 200});
        }
    return file;
}

// An interlaced 8-bit RGBA PNG whose rows are bands of colour, each row a
// level of its own, its alpha a ramp along the row. Written row by row, as
// libpng picks each pass's pixels out of full rows, so the picture is never
// held whole here either.
void writeInterlacedPng(const std::string& path, std::uint32_t width, std::uint32_t height)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(std::size_t{width} * 4);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                png_byte* pixel = row.data() + std::size_t{x} * 4;
                pixel[0] = static_cast<png_byte>(y);
                pixel[1] = static_cast<png_byte>(x / 128);
                pixel[2] = 200;
                pixel[3] = static_cast<png_byte>(x / 64);
            }
            png_write_row(png, row.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

const char* threadName(ReducerThread thread) { return thread == ReducerThread::helper ? "helper" : "caller"; }

ChildCost measure(const std::string& path, ReducerThread thread = ReducerThread::caller)
{
    return measureSelf({"--load", path, threadName(thread)});
}

// The child's exit status as the status it ended with; any other value
// means it did not end by itself.
const char* statusName(int status)
{
    const bool ended = status >= static_cast<int>(PictureStatus::loaded) && status <= static_cast<int>(PictureStatus::notRegularFile);
    return ended ? pictureStatusName(static_cast<PictureStatus>(status)) : "crashed";
}

// Measures one file with its rows averaged on the caller's thread (the
// window) and on a helper (pixmint-cli), and prints a line for each; whether
// both ended as `expected` within `goalSeconds` and `goalMiB` beyond the
// process's own cost.
bool withinGoal(const std::string& name, const std::string& path, const ChildCost& baseline,
                PictureStatus expected, double goalSeconds, double goalMiB)
{
    bool within = true;
    for (const ReducerThread thread : {ReducerThread::caller, ReducerThread::helper}) {
        const ChildCost cost = measure(path, thread);
        const double extra = cost.peakMiB - baseline.peakMiB;
        std::printf("%-48s %-6s %-14s %8.3f %14.1f\n", name.c_str(), threadName(thread), statusName(cost.status),
                    cost.cpuSeconds, extra);
        within = within && cost.status == static_cast<int>(expected) && cost.cpuSeconds < goalSeconds && extra < goalMiB;
    }
    return within;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "--load") == 0)
        return loadOne(argv[2], std::strcmp(argv[3], "helper") == 0 ? ReducerThread::helper : ReducerThread::caller);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("pixmint-hostile-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);

    // The files go to disk first and their bytes are let go before any child
    // starts: a child begins as a copy of this process, and its peak would
    // count whatever this process still held.
    struct WrittenFile {
        std::string name;
        std::string path;
        PictureStatus expected;
    };
    std::vector<WrittenFile> written;
    {
        const std::vector<HostileFile> files = hostileFiles();
        for (const HostileFile& file : files) {
            written.push_back({file.name, (folder / ("picture-" + std::to_string(written.size()))).string(), file.expected});
            writeHostileFile(file, written.back().path);
        }
    }
    // Valid large pictures: only the working original and a band of rows
    // may be held, never the full raster nor the file.
    struct LargeFile {
        std::string name;
        std::string path;
        double goalMiB;
    };
    const std::vector<LargeFile> large = {
        {"run-length tga 16000 x 8000 with alpha, 5 MB", (folder / "run-length-tga").string(), 64},
        {"tiff 6000 x 5600 uncompressed, 100 MB", (folder / "large-tiff").string(), 16},
        {"tiff 6000 x 5600 uncompressed, bottom-up, 100 MB", (folder / "bottom-up-tiff").string(), 16},
        {"interlaced png 16384 x 8192 rgba", (folder / "interlaced-png").string(), 64},
        // A bit a row: 1 KB for 128 megapixels, whose rows at 32 bits a
        // pixel would take 512 MiB in one piece.
        {"blank Group 4 fax tiff 16384 x 8192, 1 KB", (folder / "fax-tiff").string(), 64},
    };
    writeHostileFile({"run-length tga", runLengthTgaOfRuns(16000, 8000), 0}, large[0].path);
    writeTiff(large[1].path, 6000, 5600, photoLike, 1);
    writeTiff(large[2].path, 6000, 5600, photoLike, 1, false, {0, 4});
    writeInterlacedPng(large[3].path, 16384, 8192);
    constexpr std::uint16_t Group4 = 4;
    writeHostileFile({"fax tiff", blankTiffBytes(16384, 8192, Group4, 1, 1), 0}, large[4].path);
    malloc_trim(0);

    // An empty file gives the cost of the process itself.
    const std::string empty = (folder / "empty").string();
    writeHostileFile({"baseline", {}, 0}, empty);
    const ChildCost baseline = measure(empty);
    std::printf("process baseline: %.3f s CPU, %.1f MiB peak\n", baseline.cpuSeconds, baseline.peakMiB);
    std::printf("%-48s %-6s %-14s %8s %14s\n", "file", "thread", "result", "CPU s", "MiB over base");
    bool allWithinGoal = true;
    for (const WrittenFile& file : written) {
        const double goalMiB = file.expected == PictureStatus::overBudget ? 16 : 64;
        allWithinGoal &= withinGoal(file.name, file.path, baseline, file.expected, 0.5, goalMiB);
    }
    for (const LargeFile& file : large)
        allWithinGoal &= withinGoal(file.name, file.path, baseline, PictureStatus::loaded, 1e9, file.goalMiB);
    std::filesystem::remove_all(folder);
    std::printf(allWithinGoal ? "every file within its goal\n" : "SOME FILE MISSED ITS RESULT OR THE GOAL\n");
    return allWithinGoal ? 0 : 1;
}
