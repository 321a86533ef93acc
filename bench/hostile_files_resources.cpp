// CPU time and peak memory of loading each hostile file (and scaling it to
// an icon size when it loads), each in a fresh process of its own so that
// one file's peak does not hide another's. The goal: well under 0.5 s and
// under 64 MiB beyond the raster a loaded picture legitimately needs.
#include "hostile_files.h"
#include "imaging/picture_store.h"
#include "formats/picture_files.h"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
    std::filesystem::remove_all(folder);
    std::printf(withinGoal ? "every file within 0.5 s and 64 MiB\n" : "SOME FILE MISSED ITS RESULT OR THE GOAL\n");
    return withinGoal ? 0 : 1;
}
