// The sizes of an SVG drawn in a forked child under resource limits; the
// pixels come back through memory shared with it.
#include "formats/svg_sizes.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <numeric>
#include <string>

namespace {

// The memory already given to the process's data, heap and private
// mappings, as the data limit counts it; 0 when it cannot be read.
rlim_t dataInUse()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmData:", 0) == 0)
            return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
    return 0;
}

// The child's results: one status per size, the document's own size, then
// each size's RGB and alpha planes in turn.
class SharedResults {
public:
    explicit SharedResults(std::span<const std::int32_t> edges) : edges_(edges)
    {
        bytes_ = sizeof(SvgStatus) * edges.size() + sizeof(PictureSize);
        for (const std::int32_t edge : edges)
            bytes_ += static_cast<std::size_t>(edge) * static_cast<std::size_t>(edge) * 4;
        void* memory = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        memory_ = memory == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(memory);
    }
    ~SharedResults()
    {
        if (memory_ != nullptr)
            munmap(memory_, bytes_);
    }
    SharedResults(const SharedResults&) = delete;
    SharedResults& operator=(const SharedResults&) = delete;

    bool valid() const { return memory_ != nullptr; }
    SvgStatus* statuses() { return reinterpret_cast<SvgStatus*>(memory_); }
    PictureSize* pixels() { return reinterpret_cast<PictureSize*>(memory_ + sizeof(SvgStatus) * edges_.size()); }
    std::uint8_t* planes(std::size_t index)
    {
        std::uint8_t* at = memory_ + sizeof(SvgStatus) * edges_.size() + sizeof(PictureSize);
        for (std::size_t i = 0; i < index; ++i)
            at += static_cast<std::size_t>(edges_[i]) * static_cast<std::size_t>(edges_[i]) * 4;
        return at;
    }

private:
    std::span<const std::int32_t> edges_;
    std::size_t bytes_ = 0;
    std::uint8_t* memory_ = nullptr;
};

// In the child: draws every size into the shared results, stopping at the
// first failure.
[[noreturn]] void drawInChild(std::span<const std::uint8_t> file, const std::filesystem::path& svgFile,
                              std::span<const std::int32_t> edges, FitRule fit, rlim_t dataLimit, SharedResults& results)
{
    // The profiling timer counts the processor time of every thread and ends
    // the process on expiry; the processor limit, in whole seconds, stays as
    // a backstop.
    const std::int64_t milliseconds = SvgMillisecondsPerSize * static_cast<std::int64_t>(edges.size());
    const itimerval timer{{0, 0}, {milliseconds / 1000, (milliseconds % 1000) * 1000}};
    const rlim_t seconds = static_cast<rlim_t>(milliseconds / 1000 + 2);
    const rlimit cpu{seconds, seconds};
    const rlimit data{dataLimit, dataLimit};
    // A child stopped by a limit leaves no core file behind.
    const rlimit noCore{0, 0};
    if (setrlimit(RLIMIT_CPU, &cpu) != 0 || (dataLimit != 0 && setrlimit(RLIMIT_DATA, &data) != 0) ||
        setrlimit(RLIMIT_CORE, &noCore) != 0 || signal(SIGPROF, SIG_DFL) == SIG_ERR || setitimer(ITIMER_PROF, &timer, nullptr) != 0)
        _exit(1);
    const SvgLoad load = loadSvg(file, svgFile);
    *results.pixels() = load.document.pixels();
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (load.status != SvgStatus::ok) {
            results.statuses()[i] = load.status;
            continue;
        }
        const SvgRender render = renderSvg(load.document, edges[i], fit);
        if (render.status == SvgStatus::ok) {
            std::uint8_t* planes = results.planes(i);
            std::memcpy(planes, render.raster.rgb.data(), render.raster.rgb.size());
            std::memcpy(planes + render.raster.rgb.size(), render.raster.alpha.data(), render.raster.alpha.size());
        }
        results.statuses()[i] = render.status;
    }
    _exit(0);
}

SvgSizes failed(SvgStatus status) { return SvgSizes{status, {}, {}}; }

} // namespace

SvgSizes renderSvgSizes(std::span<const std::uint8_t> file, const std::filesystem::path& svgFile,
                        std::span<const std::int32_t> edges, FitRule fit)
{
    for (const std::int32_t edge : edges)
        if (edge < 1 || edge > MaximumSvgEdge)
            return failed(SvgStatus::tooLarge);
    // Loaded here, so that the child only draws.
    if (!svgLibraryAvailable())
        return failed(SvgStatus::libraryMissing);
    SharedResults results(edges);
    if (!results.valid())
        return failed(SvgStatus::outOfMemory);
    const rlim_t inUse = dataInUse();
    const rlim_t dataLimit = inUse == 0 ? 0 : inUse + SvgMemoryPerSize;

    const pid_t child = fork();
    if (child < 0)
        return failed(SvgStatus::outOfMemory);
    if (child == 0)
        drawInChild(file, svgFile, edges, fit, dataLimit, results);
    int waitStatus = 0;
    while (waitpid(child, &waitStatus, 0) < 0)
        if (errno != EINTR)
            return failed(SvgStatus::tooComplex);
    // Stopped by a limit: the timer's or the processor limit's signal, or
    // an allocation refused where librsvg cannot report it and aborts.
    if (!WIFEXITED(waitStatus) || WEXITSTATUS(waitStatus) != 0)
        return failed(SvgStatus::tooComplex);

    SvgSizes sizes{SvgStatus::ok, {}, *results.pixels()};
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (results.statuses()[i] != SvgStatus::ok)
            return failed(results.statuses()[i]);
        PictureRaster raster;
        if (!raster.allocate(edges[i], edges[i], true))
            return failed(SvgStatus::outOfMemory);
        const std::uint8_t* planes = results.planes(i);
        std::memcpy(raster.rgb.data(), planes, raster.rgb.size());
        std::memcpy(raster.alpha.data(), planes + raster.rgb.size(), raster.alpha.size());
        sizes.rasters.push_back(std::move(raster));
    }
    return sizes;
}
