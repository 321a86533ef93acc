// CPU time and peak memory of loading each hostile file (and scaling it to
// an icon size when it loads), each in a fresh process of its own so that
// one file's peak does not hide another's. The goal: well under 0.5 s and
// under 64 MiB beyond the raster a loaded picture legitimately needs. Last,
// valid small files of huge pictures, whose goal is the memory alone.
#include "hostile_files.h"
#include "imaging/picture_store.h"
#include "formats/picture_files.h"

#include <malloc.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int loadOne(const char* path)
{
    registerPictureDecoders();
    const PictureLoad load = loadPictureFileWithStatus(path);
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

struct Cost {
    int status = -1;
    double cpuSeconds = 0;
    double peakMiB = 0;
};

double seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6; }

Cost measure(const std::string& self, const std::string& path)
{
    const pid_t child = fork();
    if (child == 0) {
        execl(self.c_str(), self.c_str(), "--load", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    Cost cost;
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return cost;
    cost.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    cost.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    cost.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return cost;
}

const char* statusName(int status)
{
    static const char* const names[] = {"loaded", "unknown format", "damaged", "over budget", "unreadable", "not a file"};
    return status >= 0 && status < 6 ? names[status] : "crashed";
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--load") == 0)
        return loadOne(argv[2]);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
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
    const std::string runLengthTga = (folder / "run-length-tga").string();
    writeHostileFile({"run-length tga", runLengthTgaOfRuns(16000, 8000), 0}, runLengthTga);
    const std::string interlacedPng = (folder / "interlaced-png").string();
    writeInterlacedPng(interlacedPng, 16384, 8192);
    malloc_trim(0);

    // An empty file gives the cost of the process itself.
    const std::string empty = (folder / "empty").string();
    writeHostileFile({"baseline", {}, 0}, empty);
    const Cost baseline = measure(self, empty);
    std::printf("process baseline: %.3f s CPU, %.1f MiB peak\n", baseline.cpuSeconds, baseline.peakMiB);
    std::printf("%-48s %-14s %8s %14s\n", "file", "result", "CPU s", "MiB over base");
    bool withinGoal = true;
    for (const WrittenFile& file : written) {
        const Cost cost = measure(self, file.path);
        const double extra = cost.peakMiB - baseline.peakMiB;
        std::printf("%-48s %-14s %8.3f %14.1f\n", file.name.c_str(), statusName(cost.status), cost.cpuSeconds, extra);
        withinGoal = withinGoal && cost.status == static_cast<int>(file.expected) && cost.cpuSeconds < 0.5 && extra < 64;
    }

    // A valid small file of a huge picture: only the working original and
    // a row or two may be held, never the full raster (512 MiB here).
    const Cost runs = measure(self, runLengthTga);
    const double runsExtra = runs.peakMiB - baseline.peakMiB;
    std::printf("%-48s %-14s %8.3f %14.1f\n", "run-length tga 16000 x 8000 with alpha, 5 MB", statusName(runs.status),
                runs.cpuSeconds, runsExtra);
    withinGoal = withinGoal && runs.status == static_cast<int>(PictureStatus::loaded) && runsExtra < 64;
    const Cost interlaced = measure(self, interlacedPng);
    const double interlacedExtra = interlaced.peakMiB - baseline.peakMiB;
    const std::string interlacedName =
        "interlaced png 16384 x 8192 rgba, " + std::to_string(std::filesystem::file_size(interlacedPng) / 1000) + " KB";
    std::printf("%-48s %-14s %8.3f %14.1f\n", interlacedName.c_str(), statusName(interlaced.status), interlaced.cpuSeconds,
                interlacedExtra);
    withinGoal = withinGoal && interlaced.status == static_cast<int>(PictureStatus::loaded) && interlacedExtra < 64;
    std::filesystem::remove_all(folder);
    std::printf(withinGoal ? "every file within 0.5 s and 64 MiB\n" : "SOME FILE MISSED ITS RESULT OR THE GOAL\n");
    return withinGoal ? 0 : 1;
}
