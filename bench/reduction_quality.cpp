// Colour reduction against ImageMagick's, judged by the eye's measure; run
// by bench/reduction-vs-imagemagick.sh, which makes ImageMagick's images
// between the two steps:
//   reduction_quality pictures FOLDER
//       draws the pictures and writes FOLDER/NAME-SIZE.png, each our own
//       24-bit image of that size (the smooth scaling every icon gets)
//   reduction_quality compare FOLDER [--speed N] [--posterize N] [--dither-level X]
//       reduces each of them to 256 and 16 colours, dithered and flat, as
//       pixmint-cli does (its settings unless given), and compares the error
//       with ImageMagick's FOLDER/NAME-SIZE-COLOURS-{dither,flat}.png
//   reduction_quality sweep FOLDER
//       the comparison's summary for a range of libimagequant's settings
// The error of a reduced image is its mean CIELAB ΔE from the 24-bit image
// after both are blurred by a Gaussian of σ = 1. Goals in each mode: ours no
// worse in at least 9 of 10 cases, and at most 0.8 x ImageMagick's mean error
// over the cases where either has any; compare exits 1 when one is missed.
#include "color_difference.h"
#include "reduction_pictures.h"

#include "formats/picture_files.h"
#include "formats/png_writer.h"
#include "icofile/color_reduction.h"
#include "imaging/picture_pixels.h"
#include "model/picture_scaling.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t sizes[] = {32, 48, 256};
constexpr std::int32_t depths[] = {8, 4};

std::string referencePath(const std::string& folder, const std::string& name, std::int32_t size)
{
    return folder + "/" + name + "-" + std::to_string(size) + ".png";
}

std::string imageMagickPath(const std::string& folder, const std::string& name, std::int32_t size,
                            std::int32_t colors, bool dithered)
{
    return folder + "/" + name + "-" + std::to_string(size) + "-" + std::to_string(colors) +
           (dithered ? "-dither" : "-flat") + ".png";
}

int writePictures(const std::string& folder)
{
    for (const BenchPicture& picture : makeBenchPictures()) {
        for (const std::int32_t size : sizes) {
            const PictureHandle scaled = makeScaledCopy(picture.picture, size);
            std::vector<std::uint8_t> rgba;
            const std::uint8_t* rgb = pictureRgbData(scaled);
            for (std::int32_t pixel = 0; pixel < size * size; ++pixel)
                rgba.insert(rgba.end(), {rgb[pixel * 3], rgb[pixel * 3 + 1], rgb[pixel * 3 + 2], 255});
            const std::vector<std::uint8_t> png = writeRgbaPng(rgba.data(), size, size);
            std::ofstream(referencePath(folder, picture.name, size), std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            freePicture(scaled);
        }
        freePicture(picture.picture);
    }
    return 0;
}

// Cases where either image has an error, how often ours was no worse, the
// errors summed, and the ratios of the cases where ImageMagick's has one.
struct Tally {
    std::int32_t cases = 0;
    std::int32_t wins = 0;
    double ours = 0;
    double theirs = 0;
    double ratios = 0;
    std::int32_t ratioCases = 0;

    void add(double ourError, double theirError)
    {
        if (ourError == 0 && theirError == 0)
            return;
        ++cases;
        wins += ourError <= theirError ? 1 : 0;
        ours += ourError;
        theirs += theirError;
        if (theirError > 0) {
            ratios += ourError / theirError;
            ++ratioCases;
        }
    }
    // The goal's measure: our mean error over ImageMagick's.
    double ratio() const { return theirs > 0 ? ours / theirs : 0; }
    bool meetsGoals() const { return wins * 10 >= cases * 9 && ratio() <= 0.8; }
};

// Both modes, over every case and over the cases with more colours than the
// table holds alone (pictures that fit are kept exactly by us, while
// ImageMagick's dithering still moves some of their colours).
struct Comparison {
    Tally dithered;
    Tally flat;
    Tally ditheredReduced;
    Tally flatReduced;
    bool complete = true; // every picture could be read
};

Comparison compare(const std::string& folder, const QuantizerSettings& settings, bool printCases)
{
    Comparison comparison;
    for (const std::string& name : benchPictureNames()) {
        for (const std::int32_t size : sizes) {
            const PictureHandle reference = loadPictureFile(referencePath(folder, name, size), AlphaUse::dropped);
            for (const std::int32_t depth : depths) {
                for (const bool dithered : {true, false}) {
                    const PictureHandle theirs =
                        loadPictureFile(imageMagickPath(folder, name, size, 1 << depth, dithered), AlphaUse::dropped);
                    const PixelView referencePixels = picturePixels(reference, size);
                    const PixelView theirPixels = picturePixels(theirs, size);
                    QuantizerSettings used = settings;
                    used.dither = dithered ? settings.dither : 0.0f;
                    const ReducedPixels ours = reduceColors(IconImage{size, depth, referencePixels}, used);
                    if (theirPixels.rgb.empty() || ours.status != QuantizerStatus::done) {
                        std::printf("%s at %d px, %d colours: missing\n", name.c_str(), size, 1 << depth);
                        comparison.complete = false;
                        freePicture(theirs);
                        continue;
                    }
                    const double ourError = blurredMeanDeltaE(PixelView{ours.rgb, {}, size}, referencePixels);
                    const double theirError = blurredMeanDeltaE(theirPixels, referencePixels);
                    (dithered ? comparison.dithered : comparison.flat).add(ourError, theirError);
                    if (ours.colorsBefore > 1 << depth)
                        (dithered ? comparison.ditheredReduced : comparison.flatReduced).add(ourError, theirError);
                    if (printCases)
                        std::printf("%-17s %3d px %3d colours %-8s  ours %6.3f  ImageMagick %6.3f%s\n", name.c_str(), size,
                                    1 << depth, dithered ? "dithered" : "flat", ourError, theirError,
                                    ourError > theirError ? "  (worse)" : "");
                    freePicture(theirs);
                }
            }
            freePicture(reference);
        }
    }
    return comparison;
}

void printTally(const char* mode, const Tally& tally, bool judged)
{
    std::printf("%-17s: ours no worse in %d of %d cases (%.0f %%), mean ΔE %.3f against %.3f, ratio %.3f (mean of "
                "the cases' ratios %.3f)%s\n",
                mode, tally.wins, tally.cases, tally.cases > 0 ? 100.0 * tally.wins / tally.cases : 0.0,
                tally.cases > 0 ? tally.ours / tally.cases : 0.0, tally.cases > 0 ? tally.theirs / tally.cases : 0.0,
                tally.ratio(), tally.ratioCases > 0 ? tally.ratios / tally.ratioCases : 0.0,
                !judged ? "" : tally.meetsGoals() ? ": goals met" : ": GOALS MISSED");
}

void printComparison(const Comparison& comparison)
{
    printTally("dithered", comparison.dithered, true);
    printTally("flat", comparison.flat, true);
    printTally("dithered, reduced", comparison.ditheredReduced, false);
    printTally("flat, reduced", comparison.flatReduced, false);
}

int sweep(const std::string& folder)
{
    const QuantizerSettings chosen;
    std::vector<QuantizerSettings> candidates;
    for (const std::int32_t speed : {1, 2, 3, 4, 5, 7})
        candidates.push_back({speed, chosen.posterization, chosen.dither});
    for (const std::int32_t posterization : {1, 2})
        candidates.push_back({chosen.speed, posterization, chosen.dither});
    for (const float dither : {0.9f, 0.8f, 0.7f, 0.6f})
        candidates.push_back({chosen.speed, chosen.posterization, dither});
    for (const QuantizerSettings& candidate : candidates) {
        const Comparison comparison = compare(folder, candidate, false);
        std::printf("speed %d, posterization %d, dithering level %.1f\n", candidate.speed, candidate.posterization,
                    static_cast<double>(candidate.dither));
        printComparison(comparison);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: reduction_quality pictures|compare|sweep FOLDER [options]\n");
        return 2;
    }
    registerPictureDecoders();
    const std::string& folder = arguments[1];
    if (arguments[0] == "pictures")
        return writePictures(folder);
    if (arguments[0] == "sweep")
        return sweep(folder);
    QuantizerSettings settings;
    for (std::size_t i = 2; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == "--speed")
            settings.speed = std::stoi(arguments[i + 1]);
        else if (arguments[i] == "--posterize")
            settings.posterization = std::stoi(arguments[i + 1]);
        else if (arguments[i] == "--dither-level")
            settings.dither = std::stof(arguments[i + 1]);
    }
    std::printf("libimagequant: speed %d, posterization %d, dithering level %.2f; %zu pictures at 32, 48 and 256 "
                "pixels, 256 and 16 colours\n",
                settings.speed, settings.posterization, static_cast<double>(settings.dither), benchPictureNames().size());
    const Comparison comparison = compare(folder, settings, true);
    printComparison(comparison);
    return comparison.complete && comparison.dithered.meetsGoals() && comparison.flat.meetsGoals() ? 0 : 1;
}
