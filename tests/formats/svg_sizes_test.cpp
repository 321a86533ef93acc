// The sizes of an SVG drawn in a child process under limits: the same pixels
// as drawn here, and hostile drawings stopped.
#include "formats/svg_sizes.h"
#include "support/environment_variable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

// AddressSanitizer keeps freed memory back from reuse, 256 MB of it by
// default, and the drawing child's data limit counts it as held. With 16 MB
// kept, a drawing that stays within the limit in a plain build stays
// within it here.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

TEST(SvgSizes, EachSizeHasThePixelsDrawnInThisProcess)
{
    const std::vector<std::uint8_t> file = bytesOf(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 20">
      <circle cx="15" cy="10" r="9" fill="#36c" fill-opacity="0.6" stroke="#931" stroke-width="1.5"/></svg>)");
    const std::array<std::int32_t, 3> edges{16, 48, 256};
    const SvgSizes sizes = renderSvgSizes(file, {}, edges, FitRule::crop);
    ASSERT_EQ(sizes.status, SvgStatus::ok);
    ASSERT_EQ(sizes.rasters.size(), edges.size());
    const SvgLoad load = loadSvg(file, {});
    ASSERT_EQ(load.status, SvgStatus::ok);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        SCOPED_TRACE(edges[i]);
        const SvgRender here = renderSvg(load.document, edges[i], FitRule::crop);
        ASSERT_EQ(sizes.rasters[i].width, edges[i]);
        EXPECT_TRUE(sizes.rasters[i].rgb == here.raster.rgb);
        EXPECT_TRUE(sizes.rasters[i].alpha == here.raster.alpha);
    }
}

TEST(SvgSizes, RefusalsOfTheDrawingComeBack)
{
    const std::array<std::int32_t, 2> edges{16, 32};
    EXPECT_EQ(renderSvgSizes(bytesOf("not an svg"), {}, edges, FitRule::pad).status, SvgStatus::damaged);
    const std::array<std::int32_t, 2> tooLarge{16, MaximumSvgEdge + 1};
    EXPECT_EQ(renderSvgSizes(bytesOf(R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)"), {}, tooLarge, FitRule::pad).status,
              SvgStatus::tooLarge);
}

TEST(SvgSizes, DrawingBeyondTheProcessorLimitIsStopped)
{
    // 20,000 segments crossing each other: several seconds for cairo's
    // stroker, from a 140 KB file.
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><path stroke="#000" stroke-width="0.3" d="M0 0)";
    for (int i = 0; i < 20000; ++i)
        svg += " L" + std::to_string(i * 7 % 64) + " " + std::to_string(i * 13 % 64);
    svg += R"("/></svg>)";
    const std::array<std::int32_t, 1> edges{32};
    // On a machine too busy to give the child its processor second within
    // the wall deadline, the deadline ends it first; either way it is stopped.
    EXPECT_THAT(renderSvgSizes(bytesOf(svg), {}, edges, FitRule::pad).status,
                testing::AnyOf(SvgStatus::tooComplex, SvgStatus::tookTooLong));
}

TEST(SvgSizes, DrawingBeyondTheMemoryLimitIsRefused)
{
    // A thousand filter results, each a 256 x 256 surface kept until the
    // filter ends: about 280 MB drawn without the limit.
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><filter id="f" x="0" y="0" width="1" height="1">)";
    for (int i = 0; i < 1000; ++i)
        svg += "<feFlood flood-color=\"#" + std::to_string(100000 + i) + "\" result=\"r" + std::to_string(i) + "\"/>";
    svg += R"svg(</filter><rect width="64" height="64" filter="url(#f)"/></svg>)svg";
    const std::array<std::int32_t, 1> edges{256};
    EXPECT_EQ(renderSvgSizes(bytesOf(svg), {}, edges, FitRule::pad).status, SvgStatus::tooComplex);
}

// Blurred circles scattered over the square: librsvg's filters are where it
// runs worker threads.
std::string blurredCircles(int count)
{
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><filter id="b"><feGaussianBlur stdDeviation="6"/></filter>)";
    for (int i = 0; i < count; ++i)
        svg += "<circle cx=\"" + std::to_string(i * 37 % 256) + "\" cy=\"" + std::to_string(i * 91 % 256) + "\" r=\"" +
            std::to_string(8 + i % 32) + "\" fill=\"#" + std::to_string(100000 + i * 7919 % 800000) + "\" filter=\"url(#b)\"/>";
    return svg + "</svg>";
}

TEST(SvgSizes, FiltersGiveTheSameVerdictAndPixelsOnAnyNumberOfProcessors)
{
    // The caller's RAYON_NUM_THREADS stands in for a machine of that many
    // processors.
    struct Case {
        const char* name;
        bool oneProcessor;
        const char* workerThreads;
    };
    const Case cases[] = {
        {"one processor", true, nullptr},
        {"every processor of this machine", false, nullptr},
        {"a machine of 32 processors", false, "32"},
    };
    cpu_set_t every;
    ASSERT_EQ(sched_getaffinity(0, sizeof every, &every), 0);
    cpu_set_t first;
    CPU_ZERO(&first);
    for (std::size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &every)) {
            CPU_SET(cpu, &first);
            break;
        }
    const std::vector<std::uint8_t> file = bytesOf(blurredCircles(100));
    const std::array<std::int32_t, 2> edges{64, 256};
    std::vector<PictureRaster> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sched_setaffinity(0, sizeof(cpu_set_t), c.oneProcessor ? &first : &every), 0);
        const EnvironmentVariable workers("RAYON_NUM_THREADS", c.workerThreads);
        const SvgSizes sizes = renderSvgSizes(file, {}, edges, FitRule::pad);
        sched_setaffinity(0, sizeof every, &every);
        ASSERT_EQ(sizes.status, SvgStatus::ok) << svgStatusMessage(sizes.status);
        if (expected.empty())
            expected = sizes.rasters;
        for (std::size_t i = 0; i < edges.size(); ++i) {
            EXPECT_TRUE(sizes.rasters[i].rgb == expected[i].rgb) << edges[i];
            EXPECT_TRUE(sizes.rasters[i].alpha == expected[i].alpha) << edges[i];
        }
    }
}

TEST(SvgSizes, NoProcessToDrawInIsToldApartFromLackOfMemory)
{
    // Drawn by a user who may start no further process. The superuser is
    // not held to that limit, so run as the superuser it becomes nobody.
    const pid_t tester = fork();
    ASSERT_GE(tester, 0);
    if (tester == 0) {
        const rlimit noProcesses{0, 0};
        if ((getuid() == 0 && setuid(65534) != 0) || setrlimit(RLIMIT_NPROC, &noProcesses) != 0)
            _exit(2);
        const std::array<std::int32_t, 1> edges{16};
        const SvgSizes sizes = renderSvgSizes(bytesOf(R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)"), {}, edges, FitRule::pad);
        _exit(sizes.status == SvgStatus::noProcess ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(tester, &status, 0), tester);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 2) << "could not become a user limited to no further process";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
