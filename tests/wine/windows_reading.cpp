/*
 * Runs the Windows probe under Wine on a cursor or icon file, parses the text it prints and
 * compares the result with what a test expects. readWithWindows turns one probe run into a
 * WindowsReading, or sets its failure text. windowsCursorDiffers checks that reading from the
 * general to the particular and leaves the pixels of each step to drawingDiffers. The comparisons
 * return an empty string for a match and otherwise describe the first difference, so a test's
 * output says what went wrong.
 */
#include "windows_reading.h"

#include <cstdlib>
#include <sstream>

namespace {

std::string hex(std::uint32_t value)
{
    std::ostringstream text;
    text << std::hex << value;
    return text.str();
}

// Within 2 levels per channel: Wine blends premultiplied colours, which may
// round a partly transparent pixel one or two levels apart from us.
bool near(std::uint32_t got, std::uint32_t wanted)
{
    // Stops below bit 24, so the top byte is not compared: the probe prints colours without alpha.
    for (int shift = 0; shift < 24; shift += 8) {
        // Signed values, as an unsigned difference would wrap around when b is the larger.
        const int a = static_cast<int>((got >> shift) & 0xFF);
        const int b = static_cast<int>((wanted >> shift) & 0xFF);
        if (std::abs(a - b) > 2)
            return false;
    }
    return true;
}

// `argb` laid over the opaque `background`.
std::uint32_t over(std::uint32_t argb, std::uint32_t background)
{
    const std::uint32_t alpha = argb >> 24;
    std::uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t top = (argb >> shift) & 0xFF;
        const std::uint32_t bottom = (background >> shift) & 0xFF;
        // Adding 127 rounds to the nearest level. A channel of 5 at alpha 100 on black is 500 /
        // 255 = 1.96, which becomes 2 where plain division would give 1.
        result |= ((top * alpha + bottom * (255 - alpha) + 127) / 255) << shift;
    }
    return result;
}

} // namespace

bool windowsProbeBuilt() { return !std::string(PIXMINT_WINDOWS_PROBE).empty(); }

CliRun runWindowsProbe(const std::filesystem::path& folder, const std::vector<std::string>& arguments)
{
    // env sets the variables for this one process only. WINEDEBUG=-all silences Wine's own debug
    // messages, which would otherwise mix with the probe's error line.
    std::vector<std::string> line = {"/usr/bin/env", "WINEPREFIX=" PIXMINT_WINE_PREFIX, "WINEDEBUG=-all", PIXMINT_WINE,
                                     PIXMINT_WINDOWS_PROBE};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return runProgram(folder, line);
}

WindowsReading readWithWindows(const std::filesystem::path& file, const std::string& kind, std::int32_t size)
{
    WindowsReading reading;
    // Only the file's name is passed, with its folder as the one to run in, so no Unix path has to
    // be turned into a Windows one.
    const CliRun run = runWindowsProbe(file.parent_path(), {"load", kind, file.filename().string(), std::to_string(size)});
    if (run.status != 0) {
        reading.failure = "the probe failed: " + run.errors;
        return reading;
    }
    std::istringstream out(run.out);
    std::string word;
    // Each line starts with a keyword that tells how many values follow. Line breaks count as
    // plain white space.
    while (out >> word) {
        if (word == "size") {
            out >> reading.width >> reading.height;
        } else if (word == "hotspot") {
            out >> reading.hotspot.x >> reading.hotspot.y;
        } else if (word == "step") {
            std::uint32_t step = 0, jiffies = 0;
            out >> step >> jiffies;
            // The step's number is read but not used: the times are stored in the order printed,
            // which the probe keeps ascending from 0.
            reading.jiffies.push_back(jiffies);
        } else if (word == "draw") {
            std::size_t step = 0;
            std::string background;
            out >> step >> background;
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
            // The stream goes back to decimal after each pixel, or a later step number such as 10
            // would be read as 16.
            for (std::uint32_t& pixel : pixels)
                out >> std::hex >> pixel >> std::dec;
            (background == "black" ? reading.onBlack : reading.onWhite).push_back(pixels);
        } else if (word != "steps") {
            // Without knowing the word there is no telling how many values to skip, so reading
            // ends here.
            reading.failure = "the probe printed '" + word + "'";
            return reading;
        } else {
            std::uint32_t ignored = 0;
            out >> ignored;
        }
    }
    // A value that does not parse also ends the loop, but with text still unread.
    if (!out.eof())
        reading.failure = "the probe's output could not be read";
    return reading;
}

std::string drawingDiffers(const WindowsReading& reading, std::size_t step, const std::vector<std::uint32_t>& expected)
{
    if (step >= reading.onBlack.size() || step >= reading.onWhite.size())
        return "step " + std::to_string(step) + " was not drawn";
    // The check below makes edge * edge equal the picture's size, so the divisions by edge in the
    // message are never reached with an edge of 0.
    const auto edge = static_cast<std::size_t>(reading.width);
    if (reading.onBlack[step].size() != expected.size() || edge * edge != expected.size())
        return "the drawing has " + std::to_string(reading.onBlack[step].size()) + " pixels, the picture " +
               std::to_string(expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Two backgrounds are needed to see transparency: a fully transparent pixel and an opaque
        // black one both give 000000 on black, but ffffff and 000000 on white.
        const std::uint32_t black = over(expected[i], 0x000000);
        const std::uint32_t white = over(expected[i], 0xFFFFFF);
        if (!near(reading.onBlack[step][i], black) || !near(reading.onWhite[step][i], white))
            return "step " + std::to_string(step) + " pixel " + std::to_string(i % edge) + "," + std::to_string(i / edge) +
                   ": drawn " + hex(reading.onBlack[step][i]) + " on black and " + hex(reading.onWhite[step][i]) +
                   " on white, the picture " + hex(expected[i]) + " gives " + hex(black) + " and " + hex(white);
    }
    return {};
}

std::string windowsCursorDiffers(const std::filesystem::path& file, const ExpectedCursor& expected)
{
    const WindowsReading reading = readWithWindows(file, "cursor", expected.size);
    const std::string at = "at " + std::to_string(expected.size) + ": ";
    // Must come first, since after a failure the other members may be unset or only partly read.
    if (!reading.failure.empty())
        return at + reading.failure;
    if (reading.width != expected.size || reading.height != expected.size)
        return at + "loaded as " + std::to_string(reading.width) + " x " + std::to_string(reading.height);
    if (reading.hotspot != expected.hotspot)
        return at + "the click point is " + std::to_string(reading.hotspot.x) + "," + std::to_string(reading.hotspot.y) +
               ", not " + std::to_string(expected.hotspot.x) + "," + std::to_string(expected.hotspot.y);
    // An empty list of expected times means that the caller does not check them.
    if (!expected.jiffies.empty() && reading.jiffies != expected.jiffies)
        return at + "the steps' times differ";
    // One time is stored per step, so their number is the number of steps. A still cursor counts
    // as one and needs one expected picture.
    if (reading.jiffies.size() != expected.steps.size())
        return at + std::to_string(reading.jiffies.size()) + " steps, not " + std::to_string(expected.steps.size());
    for (std::size_t step = 0; step < expected.steps.size(); ++step)
        if (const std::string differs = drawingDiffers(reading, step, expected.steps[step]); !differs.empty())
            return at + differs;
    return {};
}
