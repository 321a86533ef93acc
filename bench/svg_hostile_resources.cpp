// CPU time, wall time and peak memory of drawing each hostile SVG as the
// programs do (in a child process under limits), in a fresh process for
// each file and size so that one drawing's peak does not hide another's.
// The goal: each refused, or drawn, within 1 s of CPU, 3 s of wall time and
// 64 MiB beyond the cost of drawing a trivial SVG at the same size (which
// includes loading librsvg itself). Exits 1 when a file misses it. Run it
// under `taskset -c 0` as well: the verdicts must not change.
#include "child_cost.h"
#include "svg_pictures.h"
#include "formats/svg_sizes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr double GoalSeconds = 1.0;
constexpr double GoalWallSeconds = 3.0;
constexpr double GoalMiB = 64;
// A drawing that hangs is ended here, so that the run ends.
constexpr unsigned HangSeconds = 30;

struct Cost {
    ChildCost child;
    double wallSeconds = 0;
};

int drawOne(const char* path, std::int32_t edge)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::array<std::int32_t, 1> edges{edge};
    return static_cast<int>(renderSvgSizes(file, path, edges, FitRule::pad).status);
}

Cost measure(const std::string& path, std::int32_t edge)
{
    const auto start = std::chrono::steady_clock::now();
    const ChildCost child = measureSelf({"--draw", path, std::to_string(edge)});
    return {child, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

const char* statusName(int status)
{
    return status >= 0 && status <= static_cast<int>(SvgStatus::noProcess) ? svgStatusMessage(static_cast<SvgStatus>(status))
                                                                             : "crashed or hung";
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "--draw") == 0) {
        alarm(HangSeconds);
        return drawOne(argv[2], std::atoi(argv[3]));
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("pixmint-hostile-svg-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);

    // Written to disk and let go before any child starts, which would
    // otherwise begin with them in its memory.
    std::vector<std::string> names;
    {
        const std::vector<BenchSvg> files = hostileSvgs();
        for (const BenchSvg& file : files) {
            names.push_back(file.name);
            writeText((folder / (std::to_string(names.size()) + ".svg")).string(), file.text);
        }
    }
    // A named pipe that nothing writes to, beside an SVG that shows it.
    mkfifo((folder / "pipe.png").c_str(), 0600);
    names.push_back("image from a named pipe");
    writeText((folder / (std::to_string(names.size()) + ".svg")).string(),
              R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="8" height="8">)"
              R"(<image width="8" height="8" xlink:href="pipe.png"/></svg>)");
    const std::string trivial = (folder / "trivial.svg").string();
    writeText(trivial, R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="4" height="4"/></svg>)");

    bool allWithinGoal = true;
    std::printf("%-32s %5s %-58s %8s %8s %14s\n", "file", "edge", "result", "CPU s", "wall s", "MiB over base");
    for (const std::int32_t edge : {16, 256}) {
        const Cost baseline = measure(trivial, edge);
        std::printf("%-32s %5d %-58s %8.3f %8.3f %14.1f (absolute)\n", "trivial (baseline)", edge, statusName(baseline.child.status),
                    baseline.child.cpuSeconds, baseline.wallSeconds, baseline.child.peakMiB);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const Cost cost = measure((folder / (std::to_string(i + 1) + ".svg")).string(), edge);
            const double extra = cost.child.peakMiB - baseline.child.peakMiB;
            std::printf("%-32s %5d %-58s %8.3f %8.3f %14.1f\n", names[i].c_str(), edge, statusName(cost.child.status),
                        cost.child.cpuSeconds, cost.wallSeconds, extra);
            allWithinGoal &= cost.child.status >= 0 && cost.child.cpuSeconds < GoalSeconds && cost.wallSeconds < GoalWallSeconds &&
                extra < GoalMiB;
        }
    }
    std::filesystem::remove_all(folder);
    std::printf(allWithinGoal ? "every file within its goal\n" : "SOME FILE MISSED THE GOAL\n");
    return allWithinGoal ? 0 : 1;
}
