// Colour reduction against ImageMagick's, judged by the eye's measure; run
// by bench/reduction-vs-imagemagick.sh, which installs the pictures and
// makes ImageMagick's images between the steps:
//   reduction_quality packages
//       the Debian packages that hold the pictures, one a line
//   reduction_quality pictures FOLDER
//       writes FOLDER/NAME-EDGE.png for each picture and case: the 24-bit
//       square pixmint-cli makes of it (working original, cropped, scaled)
//   reduction_quality compare FOLDER
//       reduces each of them as pixmint-cli does, dithered and flat, and
//       compares the error with ImageMagick's FOLDER/NAME-EDGE-COLOURS-
//       {dither,flat}.png
//   reduction_quality sweep FOLDER
//       the same summary for the candidates the reduction was chosen from
// The cases: 48 and 256 pixels with 256 colours, 32 pixels with 16. The
// error of a reduced image is its mean CIELAB ΔE from the 24-bit image after
// both are blurred by a Gaussian of σ = 1. Goals in each mode: ours no worse
// in at least 9 of 10 cases, and at most 0.8 x ImageMagick's mean error;
// compare exits 1 when one is missed.
#include "color_difference.h"
#include "libimagequant_alone.h"
#include "reduction_pictures.h"

#include "formats/picture_files.h"
#include "formats/png_writer.h"
#include "icofile/color_reduction.h"
#include "imaging/picture_pixels.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// The depth is in bits per pixel, and the number of colours follows as 1 << depth: 8 gives 256, 4
// gives 16.
struct Case {
    std::int32_t edge;
    std::int32_t depth;
};

// The position in this array is also the index into Tallies::byCase. No two cases may share an
// edge, even at different depths, because the 24-bit image is named by picture and edge alone. The
// line main prints spells these cases out by hand and has to follow a change here.
constexpr Case cases[] = {{48, 8}, {256, 8}, {32, 4}};
constexpr std::size_t caseCount = std::size(cases);

std::string caseName(const Case& c) { return std::to_string(c.edge) + " px, " + std::to_string(1 << c.depth) + " colours"; }

// Written by writePictures and read back by loadSamples, so both steps have to build the name
// here. The colours are left out because the 24-bit image does not depend on them.
std::string referencePath(const std::string& folder, const std::string& name, std::int32_t edge)
{
    return folder + "/" + name + "-" + std::to_string(edge) + ".png";
}

// The name the script must give ImageMagick's result: aqua in the case {32, 4}, dithered, is
// FOLDER/aqua-32-16-dither.png.
std::string imageMagickPath(const std::string& folder, const std::string& name, const Case& c, bool dithered)
{
    return folder + "/" + name + "-" + std::to_string(c.edge) + "-" + std::to_string(1 << c.depth) +
           (dithered ? "-dither" : "-flat") + ".png";
}

// Stops at the first square that could not be made and returns 2 as the exit status; files written
// up to then stay in the folder.
int writePictures(const std::string& folder)
{
    // Filled in the order of the cases, so that squares[at] below has the edge edges[at].
    std::vector<std::int32_t> edges;
    for (const Case& c : cases)
        edges.push_back(c.edge);
    for (const BenchPicture& picture : benchPictures()) {
        const std::vector<PictureHandle> squares = benchPictureSquares(picture, edges);
        for (std::size_t at = 0; at < squares.size(); ++at) {
            if (squares[at] <= FailedPicture) {
                std::fprintf(stderr, "%s: %s could not be read\n", picture.name.c_str(), picture.path.c_str());
                return 2;
            }
            const PixelView pixels = picturePixels(squares[at], edges[at]);
            std::vector<std::uint8_t> rgba;
            // The writer takes four bytes a pixel and the view holds three, so each pixel gains an
            // opaque alpha of 255. A 48 x 48 square grows from 6912 to 9216 bytes.
            for (std::size_t pixel = 0; pixel < pixels.rgb.size() / 3; ++pixel)
                rgba.insert(rgba.end(), {pixels.rgb[pixel * 3], pixels.rgb[pixel * 3 + 1], pixels.rgb[pixel * 3 + 2], 255});
            const std::vector<std::uint8_t> png = writeRgbaPng(rgba.data(), edges[at], edges[at]);
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before the next square is handled.
            std::ofstream(referencePath(folder, picture.name, edges[at]), std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            freePicture(squares[at]);
        }
    }
    return 0;
}

// One case of one picture: the 24-bit image and ImageMagick's two reductions.
struct Sample {
    std::string picture;
    // A copy of the entry in cases; tallyOf finds its way back to the entry by comparing both
    // members.
    Case at;
    PictureHandle reference = NoPicture;
    PictureHandle theirDithered = NoPicture;
    PictureHandle theirFlat = NoPicture;

    // All three images of a sample are read at the edge of its case. loadSamples takes an empty
    // rgb in the result as a sign that the image is missing.
    PixelView pixels(PictureHandle handle) const { return picturePixels(handle, at.edge); }
};

// Every sample, or none when a file is missing.
std::vector<Sample> loadSamples(const std::string& folder)
{
    // Pictures form the outer loop and cases the inner one, so sixteen pictures and three cases
    // give 48 samples. Each list of errors below follows this order.
    std::vector<Sample> samples;
    bool complete = true;
    for (const BenchPicture& picture : benchPictures())
        for (const Case& c : cases) {
            // The reference holds only until the next emplace_back, which may move the samples; it
            // is not used beyond this round of the loop.
            Sample& sample = samples.emplace_back(Sample{picture.name, c});
            sample.reference = loadPictureFile(referencePath(folder, picture.name, c.edge), AlphaUse::dropped);
            sample.theirDithered = loadPictureFile(imageMagickPath(folder, picture.name, c, true), AlphaUse::dropped);
            sample.theirFlat = loadPictureFile(imageMagickPath(folder, picture.name, c, false), AlphaUse::dropped);
            // The loop goes on after a missing image, so that one run names every incomplete case.
            // A case lacking two images is printed twice.
            for (const PictureHandle handle : {sample.reference, sample.theirDithered, sample.theirFlat})
                if (sample.pixels(handle).rgb.empty()) {
                    std::printf("%s at %s: missing\n", picture.name.c_str(), caseName(c).c_str());
                    complete = false;
                }
        }
    // Mean errors over part of the pictures could not be compared with those of a full run, so a
    // single missing image empties the list, and main then exits with 1.
    if (!complete)
        samples.clear();
    return samples;
}

// The reduced image's R, G, B per pixel; empty when the reduction failed.
using Reducer = std::function<std::vector<std::uint8_t>(const PixelView& pixels, std::int32_t depth)>;

// The settings are captured by value, because callers pass temporaries such as ours({}) and the
// reducer is called long after those are gone.
Reducer ours(const QuantizerSettings& settings)
{
    return [settings](const PixelView& pixels, std::int32_t depth) {
        ReducedPixels reduced = reduceColors(IconImage{pixels.size, depth, pixels}, settings);
        // Any status but done becomes an empty vector, which errorsOf records as -1.
        return reduced.status == QuantizerStatus::done ? std::move(reduced.rgb) : std::vector<std::uint8_t>{};
    };
}

// The counterpart of ours with the library's own remapping. It gets the same pixels as RGBA and
// the same limit of colours, 256 at depth 8, and its result is brought back to R, G, B so that
// both kinds of reducer are measured alike.
Reducer libraryAlone(const LibraryAloneSettings& settings)
{
    return [settings](const PixelView& pixels, std::int32_t depth) {
        return mappedRgb(reduceWithLibraryAlone(opaqueRgba(pixels), pixels.size, 1 << depth, settings));
    };
}

// The error of each sample's reduction, in the order of the samples; -1
// where it failed.
std::vector<double> errorsOf(const std::vector<Sample>& samples, const Reducer& reduce)
{
    std::vector<double> errors;
    for (const Sample& sample : samples) {
        // The 24-bit image is both the input of the reduction and the yardstick for its result.
        const PixelView reference = sample.pixels(sample.reference);
        const std::vector<std::uint8_t> rgb = reduce(reference, sample.at.depth);
        // The view refers to rgb, which lives until the end of this round. A mean of colour
        // distances cannot be negative, so -1 cannot be mistaken for a measured error.
        errors.push_back(rgb.empty() ? -1 : blurredMeanDeltaE(PixelView{rgb, {}, sample.at.edge}, reference));
    }
    return errors;
}

// Measured with the same function and against the same 24-bit images as errorsOf, and in the same
// order, so the two lists can be compared index by index.
std::vector<double> imageMagickErrors(const std::vector<Sample>& samples, bool dithered)
{
    std::vector<double> errors;
    for (const Sample& sample : samples)
        errors.push_back(blurredMeanDeltaE(sample.pixels(dithered ? sample.theirDithered : sample.theirFlat),
                                           sample.pixels(sample.reference)));
    return errors;
}

// Cases where either image has an error, how often ours was no worse, and
// the errors summed.
struct Tally {
    std::int32_t cases = 0;
    std::int32_t wins = 0;
    double ours = 0;
    double theirs = 0;
    bool failed = false;

    void add(double ourError, double theirError)
    {
        // Noted before the early return below and never cleared, so one failed reduction keeps
        // meetsGoals false whatever the later cases add.
        failed = failed || ourError < 0;
        // When both images match the 24-bit one exactly there is nothing to judge, and counting
        // the tie would raise the share of wins for free.
        if (ourError == 0 && theirError == 0)
            return;
        ++cases;
        // A tie with an error above zero counts for ours, as the goal asks for no worse rather
        // than better.
        wins += ourError <= theirError ? 1 : 0;
        ours += ourError;
        theirs += theirError;
    }
    // The goal's measure: our mean error over ImageMagick's.
    double ratio() const { return theirs > 0 ? ours / theirs : 0; }
    // Whole numbers avoid rounding at the limit of nine in ten. With 48 cases, 44 wins pass (440
    // >= 432) and 43 do not (430 < 432). The ratio of the sums equals the ratio of the means,
    // since both sums cover the same cases.
    bool meetsGoals() const { return !failed && wins * 10 >= cases * 9 && ratio() <= 0.8; }
};

// Over every sample, and over the samples of each case.
struct Tallies {
    Tally all;
    std::array<Tally, caseCount> byCase;
};

// Both lists of errors must have one entry for each sample, in the order of the samples.
Tallies tallyOf(const std::vector<Sample>& samples, const std::vector<double>& ourErrors,
                const std::vector<double>& theirErrors)
{
    Tallies tallies;
    for (std::size_t at = 0; at < samples.size(); ++at) {
        tallies.all.add(ourErrors[at], theirErrors[at]);
        // Turns the sample's case into its index in cases. The search always succeeds, because
        // loadSamples copied each case from that array.
        const auto which = static_cast<std::size_t>(std::find_if(std::begin(cases), std::end(cases), [&](const Case& c) {
                                                        return c.edge == samples[at].at.edge && c.depth == samples[at].at.depth;
                                                    }) - std::begin(cases));
        tallies.byCase[which].add(ourErrors[at], theirErrors[at]);
    }
    return tallies;
}

// The tests for zero cases keep the percentage and the means from dividing by zero when every pair
// was an exact match. The verdict is added only when judged is set.
void printTally(const char* mode, const Tally& tally, bool judged)
{
    std::printf("%-9s: ours no worse in %d of %d cases (%.0f %%), mean ΔE %.3f against %.3f, ratio %.3f%s\n", mode,
                tally.wins, tally.cases, tally.cases > 0 ? 100.0 * tally.wins / tally.cases : 0.0,
                tally.cases > 0 ? tally.ours / tally.cases : 0.0, tally.cases > 0 ? tally.theirs / tally.cases : 0.0,
                tally.ratio(), !judged ? "" : tally.meetsGoals() ? ": goals met" : ": GOALS MISSED");
}

// Gives edge/colours and the ratio for each case, joined by commas: the labels run 48/256,
// 256/256, 32/16. snprintf cuts a text that would not fit instead of writing past the buffer.
std::string caseRatios(const Tallies& tallies)
{
    std::string ratios;
    for (std::size_t at = 0; at < caseCount; ++at) {
        char text[64];
        std::snprintf(text, sizeof text, "%s%d/%d %.3f", at == 0 ? "" : ", ", cases[at].edge, 1 << cases[at].depth,
                      tallies.byCase[at].ratio());
        ratios += text;
    }
    return ratios;
}

int compare(const std::vector<Sample>& samples)
{
    // Default settings, the same that the reduction floor benchmark times. The flat run differs
    // from them only in a dither of 0.
    const QuantizerSettings chosen;
    const std::vector<double> ourDithered = errorsOf(samples, ours(chosen));
    const std::vector<double> ourFlat = errorsOf(samples, ours(QuantizerSettings{.dither = 0.0f}));
    const std::vector<double> theirDithered = imageMagickErrors(samples, true);
    const std::vector<double> theirFlat = imageMagickErrors(samples, false);
    // The table is Markdown, one row a sample. Its "(worse)" marks use a strict comparison, so a
    // tie is not marked, in line with how Tally counts wins.
    std::printf("| picture | case | dithered: ours | ImageMagick | flat: ours | ImageMagick |\n|---|---|---|---|---|---|\n");
    for (std::size_t at = 0; at < samples.size(); ++at)
        std::printf("| %s | %s | %.2f%s | %.2f | %.2f%s | %.2f |\n", samples[at].picture.c_str(),
                    caseName(samples[at].at).c_str(), ourDithered[at], ourDithered[at] > theirDithered[at] ? " (worse)" : "",
                    theirDithered[at], ourFlat[at], ourFlat[at] > theirFlat[at] ? " (worse)" : "", theirFlat[at]);
    const Tallies dithered = tallyOf(samples, ourDithered, theirDithered);
    const Tallies flat = tallyOf(samples, ourFlat, theirFlat);
    printTally("dithered", dithered.all, true);
    std::printf("           ratio by case: %s\n", caseRatios(dithered).c_str());
    printTally("flat", flat.all, true);
    std::printf("           ratio by case: %s\n", caseRatios(flat).c_str());
    // Both modes must meet the goals over all samples together; the ratios by case are printed for
    // information and do not affect the status.
    return dithered.all.meetsGoals() && flat.all.meetsGoals() ? 0 : 1;
}

struct Candidate {
    std::string name;
    Reducer reduce;
};

// Starts from the defaults and lets the caller alter the diffusion part alone, so a candidate in
// the sweep differs from the current reduction only in what its name says.
QuantizerSettings withDiffusion(const std::function<void(DiffusionSettings&)>& change)
{
    QuantizerSettings settings;
    change(settings.diffusion);
    return settings;
}

// One line for each candidate, without a verdict: the sweep ranks choices and does not judge them
// against the goals.
void printCandidate(const std::string& name, const Tallies& tallies)
{
    std::printf("%-58s %2d of %2d, ratio %.3f (%s)\n", name.c_str(), tallies.all.wins, tallies.all.cases,
                tallies.all.ratio(), caseRatios(tallies).c_str());
}

int sweep(const std::vector<Sample>& samples)
{
    // The first two are pixmint-cli's reduction before and now.
    const std::vector<Candidate> dithered = {
        {"libimagequant's remapping, speed 3 (pixmint-cli before)", libraryAlone({})},
        {"ours: Floyd-Steinberg, linear light, nearest in CIELAB, 0.9", ours({})},
        {"libimagequant's remapping, speed 1", libraryAlone({.speed = 1})},
        {"libimagequant's remapping, speed 8", libraryAlone({.speed = 8})},
        {"libimagequant's remapping, dithering level 0.8", libraryAlone({.dither = 0.8f})},
        {"libimagequant's remapping, posterization 1", libraryAlone({.posterization = 1})},
        {"ours: nearest in linear RGB", ours(withDiffusion([](auto& d) { d.nearest = NearestBy::diffusionSpace; }))},
        {"ours: error in sRGB levels, nearest in CIELAB", ours(withDiffusion([](auto& d) { d.space = DiffusionSpace::srgb; }))},
        {"ours: error in sRGB levels, nearest in sRGB", ours(withDiffusion([](auto& d) {
             // Both members change here: diffusionSpace makes the search for the nearest colour
             // follow the space of the error, which is now sRGB. The candidate above sets the
             // space alone and so keeps the search in CIELAB.
             d.space = DiffusionSpace::srgb;
             d.nearest = NearestBy::diffusionSpace;
         }))},
        {"ours: Sierra Lite", ours(withDiffusion([](auto& d) { d.kernel = DiffusionKernel::sierraLite; }))},
        {"ours: Sierra", ours(withDiffusion([](auto& d) { d.kernel = DiffusionKernel::sierra; }))},
        {"ours: all the error passed on", ours(withDiffusion([](auto& d) { d.share = 1.0f; }))},
        {"ours: 0.8 of the error passed on", ours(withDiffusion([](auto& d) { d.share = 0.8f; }))},
        {"ours: error taken limited to 0.1", ours(withDiffusion([](auto& d) { d.limit = 0.1f; }))},
        {"ours: error taken limited to 0.2", ours(withDiffusion([](auto& d) { d.limit = 0.2f; }))},
        {"ours: palette at speed 1", ours({.speed = 1})},
        {"ours: palette at speed 6", ours({.speed = 6})},
        {"ours: palette with posterization 1", ours({.posterization = 1})},
    };
    const std::vector<double> theirDithered = imageMagickErrors(samples, true);
    std::printf("Dithered, against ImageMagick's Floyd-Steinberg (no worse in, ratio, ratio by case):\n");
    // The errors of every candidate are kept, because the first two lists are combined after the
    // loop.
    std::vector<std::vector<double>> errors;
    for (const Candidate& candidate : dithered) {
        errors.push_back(errorsOf(samples, candidate.reduce));
        printCandidate(candidate.name, tallyOf(samples, errors.back(), theirDithered));
    }
    // Both reductions made, and the better one by the measure kept.
    std::vector<double> better(samples.size());
    // Relies on the order of the list above: errors[0] must be the library's remapping and
    // errors[1] our default. For each sample the smaller error is taken, so 1.2 and 0.9 give 0.9.
    // The output has to be sized beforehand, as transform writes into existing elements.
    std::transform(errors[0].begin(), errors[0].end(), errors[1].begin(), better.begin(),
                   [](double library, double own) { return std::min(library, own); });
    printCandidate("the better of libimagequant's and ours per picture", tallyOf(samples, better, theirDithered));

    const std::vector<Candidate> flat = {
        {"libimagequant's remapping (pixmint-cli before)", libraryAlone({.dither = 0.0f})},
        {"ours: nearest in CIELAB", ours({.dither = 0.0f})},
    };
    const std::vector<double> theirFlat = imageMagickErrors(samples, false);
    std::printf("Flat, against ImageMagick's without dithering:\n");
    // Nothing is combined afterwards here, so each list of errors goes straight into its tally.
    for (const Candidate& candidate : flat)
        printCandidate(candidate.name, tallyOf(samples, errorsOf(samples, candidate.reduce), theirFlat));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Handled first because it needs neither a folder nor decoders, and the script asks for the
    // packages before the pictures are installed. Only the names go to standard output.
    if (arguments.size() == 1 && arguments[0] == "packages") {
        for (const std::string& package : benchPicturePackages())
            std::printf("%s\n", package.c_str());
        return 0;
    }
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: reduction_quality packages | pictures|compare|sweep FOLDER\n");
        return 2;
    }
    // Has to come before the first picture is loaded, which both writing the squares and loading
    // the samples do.
    registerPictureDecoders();
    const std::string& folder = arguments[1];
    // Leaves before loadSamples, since ImageMagick's images are made from the files this step
    // writes.
    if (arguments[0] == "pictures")
        return writePictures(folder);
    const std::vector<Sample> samples = loadSamples(folder);
    // loadSamples has already printed what is missing.
    if (samples.empty())
        return 1;
    std::printf("%zu pictures; cases: 48 and 256 px with 256 colours, 32 px with 16\n", benchPictures().size());
    const int status = arguments[0] == "sweep" ? sweep(samples) : compare(samples);
    // Freed only now, because the reductions and measurements read the pixels through these
    // handles each time.
    for (const Sample& sample : samples)
        for (const PictureHandle handle : {sample.reference, sample.theirDithered, sample.theirFlat})
            freePicture(handle);
    return status;
}
