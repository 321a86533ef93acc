// The sizes of an SVG drawn in a forked child under resource limits; the
// pixels come back through memory shared with it.
#include "formats/svg_sizes.h"

#include "platform/bounded_child.h"

#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The message for tookTooLong states the deadline in words.
static_assert(SvgWallSecondsPerSize == 3, "svgStatusMessage names this deadline");

// The child's results: one status per size, the document's own size, then
// each size's RGB and alpha planes in turn. Every status starts as notDrawn, so a child that ends
// without writing one has drawn nothing.
class SharedResults {
public:
    explicit SharedResults(std::span<const std::int32_t> edges) : edges_(edges)
    {
        bytes_ = sizeof(SvgStatus) * edges.size() + sizeof(PictureSize);
        for (const std::int32_t edge : edges)
            bytes_ += static_cast<std::size_t>(edge) * static_cast<std::size_t>(edge) * 4;
        void* memory = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        memory_ = memory == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(memory);
        if (memory_ != nullptr)
            std::fill_n(statuses(), edges.size(), SvgStatus::notDrawn);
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

// In the child: draws every size into the shared results.
void drawInChild(std::span<const std::uint8_t> file, const std::filesystem::path& svgFile, std::span<const std::int32_t> edges,
                 FitRule fit, SharedResults& results)
{
    // librsvg runs filters on a pool of one worker thread per processor
    // (or as many as the caller's RAYON_NUM_THREADS asks), which the
    // processor limit adds up and whose stacks the data limit counts. The
    // pool starts with the first filter drawn, in this process, so this
    // setting holds for it. Even a single worker spins between filters,
    // which costs processor time only while it has a processor to itself:
    // the child keeps to the one it started on.
    if (setenv("RAYON_NUM_THREADS", "1", 1) != 0)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(static_cast<std::size_t>(sched_getcpu()), &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0)
        return;
    std::size_t size = 0;
    try {
        const SvgLoad load = loadSvg(file, svgFile);
        *results.pixels() = load.document.pixels();
        for (; size < edges.size(); ++size) {
            if (load.status != SvgStatus::ok) {
                results.statuses()[size] = load.status;
                continue;
            }
            const SvgRender render = renderSvg(load.document, edges[size], fit);
            if (render.status == SvgStatus::ok) {
                std::uint8_t* planes = results.planes(size);
                std::memcpy(planes, render.raster.rgb.data(), render.raster.rgb.size());
                std::memcpy(planes + render.raster.rgb.size(), render.raster.alpha.data(), render.raster.alpha.size());
            }
            results.statuses()[size] = render.status;
        }
    } catch (const std::bad_alloc&) {
        // The data limit, met where our own code allocates.
        results.statuses()[size] = SvgStatus::tooComplex;
    }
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

    const auto sizes = static_cast<std::int64_t>(edges.size());
    const ChildLimits limits{SvgMillisecondsPerSize * sizes, SvgMemoryPerSize, SvgWallSecondsPerSize * 1000 * sizes};
    switch (runBoundedChild(limits, [&] { drawInChild(file, svgFile, edges, fit, results); })) {
    case ChildEnd::finished:
        break;
    case ChildEnd::stopped:
        // The timer's or the processor limit's signal, or an allocation
        // refused where librsvg cannot report it and aborts.
        return failed(SvgStatus::tooComplex);
    case ChildEnd::deadlinePassed:
        return failed(SvgStatus::tookTooLong);
    case ChildEnd::noProcess:
        return failed(SvgStatus::noProcess);
    case ChildEnd::noMemory:
        return failed(SvgStatus::outOfMemory);
    }

    SvgSizes drawn{SvgStatus::ok, {}, *results.pixels()};
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (results.statuses()[i] != SvgStatus::ok)
            return failed(results.statuses()[i]);
        PictureRaster raster;
        if (!raster.allocate(edges[i], edges[i], true))
            return failed(SvgStatus::outOfMemory);
        const std::uint8_t* planes = results.planes(i);
        std::memcpy(raster.rgb.data(), planes, raster.rgb.size());
        std::memcpy(raster.alpha.data(), planes + raster.rgb.size(), raster.alpha.size());
        drawn.rasters.push_back(std::move(raster));
    }
    return drawn;
}
