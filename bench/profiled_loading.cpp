// Loading a WebP and a JPEG with a colour profile, timed against the least
// any loader must do: libwebp decoding the file alone, and libjpeg decoding
// at the DCT scale our reader picks plus Little CMS converting every row.
// Median wall and processor time of each over the runs, in one process, so
// start-up costs nothing to either side; the processor time shows the cost
// when other work on the machine stretches the wall time, and includes the
// reduction to the working original on the helper thread. Goal: at most
// 1.2 x the floor's wall time. Exits 1 when a goal is missed.
// Usage: profiled_loading [runs]
#include "icc_profiles.h"
#include "picture_writers.h"
#include "imaging/picture_store.h"
#include "formats/picture_files.h"

#include <jpeglib.h>
#include <lcms2.h>
#include <unistd.h>
#include <webp/decode.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using FileBytes = std::vector<std::uint8_t>;

FileBytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const FileBytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

double processorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Seconds {
    double wall = 0;
    double processor = 0;
};

Seconds medianSeconds(int runs, const std::function<void()>& work)
{
    std::vector<double> wall;
    std::vector<double> processor;
    work(); // warm the caches and the allocator
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double processorStart = processorSeconds();
        work();
        processor.push_back(processorSeconds() - processorStart);
        wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return {median(wall), median(processor)};
}

void loadWithPixmint(const std::string& path)
{
    const PictureLoad load = loadPictureFileWithStatus(path, AlphaUse::kept, ReducerThread::helper);
    if (load.status != PictureStatus::loaded) {
        std::fprintf(stderr, "%s did not load\n", path.c_str());
        std::exit(2);
    }
    freePicture(load.picture);
}

void webpFloor(const std::string& path)
{
    const FileBytes file = readFile(path);
    int width = 0;
    int height = 0;
    std::uint8_t* rgb = WebPDecodeRGB(file.data(), file.size(), &width, &height);
    if (rgb == nullptr)
        std::exit(2);
    WebPFree(rgb);
}

// libjpeg at half size (a 4000 x 3000 picture kept at 768 decodes there)
// and each row converted from the profile to sRGB.
void profiledJpegFloor(const std::string& path, const FileBytes& profile)
{
    cmsHPROFILE source = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = cmsCreateTransform(source, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors); // ends the program on a bad file
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    info.scale_num = 4;
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 3, 1);
    while (info.output_scanline < info.output_height) {
        jpeg_read_scanlines(&info, row, 1);
        cmsDoTransform(transform, row[0], row[0], info.output_width);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(source);
}

// Smooth shading with fine detail, closer to a photograph than a pattern.
ColorRef shaded(std::int32_t x, std::int32_t y)
{
    const auto wave = [](std::int32_t v, std::int32_t period) { return static_cast<std::uint8_t>((v * 255 / period) % 256); };
    return makeColorRef(static_cast<std::uint8_t>(wave(x, 4000) ^ ((x * y) & 7)), wave(y + x / 3, 3000),
                        static_cast<std::uint8_t>((x ^ y) & 0x3F) + wave(x + y, 7000) / 2);
}

} // namespace

int main(int argc, char* argv[])
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    registerPictureDecoders();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("pixmint-profiled-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const FileBytes profile = displayP3();
    const std::string lossy = (folder / "lossy.webp").string();
    const std::string lossless = (folder / "lossless.webp").string();
    const std::string small = (folder / "small.webp").string();
    const std::string jpeg = (folder / "profiled.jpg").string();
    writeFile(lossy, writeWebp(4000, 3000, shaded, {false, {}, {}}));
    writeFile(lossless, writeWebp(2000, 1500, shaded, {true, {}, {}}));
    writeFile(small, writeWebp(768, 576, shaded, {false, {}, {}}));
    writeFile(jpeg, jpegWithProfile(writeJpeg(4000, 3000, shaded, JpegKind::rgb, 90), profile));

    struct Comparison {
        const char* name;
        std::function<void()> pixmint;
        std::function<void()> floor;
    };
    const Comparison comparisons[] = {
        {"lossy WebP 4000 x 3000 vs libwebp alone", [&] { loadWithPixmint(lossy); }, [&] { webpFloor(lossy); }},
        {"lossless WebP 2000 x 1500 vs libwebp alone", [&] { loadWithPixmint(lossless); }, [&] { webpFloor(lossless); }},
        {"lossy WebP 768 x 576, kept whole, vs libwebp alone", [&] { loadWithPixmint(small); }, [&] { webpFloor(small); }},
        {"Display P3 JPEG 4000 x 3000 vs libjpeg at 1/2 + Little CMS", [&] { loadWithPixmint(jpeg); },
         [&] { profiledJpegFloor(jpeg, profile); }},
    };
    constexpr double Goal = 1.2;
    int status = 0;
    for (const Comparison& comparison : comparisons) {
        const Seconds ours = medianSeconds(runs, comparison.pixmint);
        const Seconds floor = medianSeconds(runs, comparison.floor);
        const double ratio = ours.wall / floor.wall;
        std::printf("%s\n  wall %.1f ms vs %.1f ms: %.2f x%s; processor %.1f ms vs %.1f ms: %.2f x\n", comparison.name,
                    ours.wall * 1000, floor.wall * 1000, ratio, ratio <= Goal ? "" : " (over the goal)", ours.processor * 1000,
                    floor.processor * 1000, ours.processor / floor.processor);
        if (ratio > Goal)
            status = 1;
    }
    std::filesystem::remove_all(folder);
    return status;
}
