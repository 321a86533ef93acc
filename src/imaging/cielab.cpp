#include "imaging/cielab.h"

#include <array>
#include <cmath>

namespace {

std::array<float, 256> linearLevels()
{
    std::array<float, 256> levels{};
    for (std::size_t level = 0; level < levels.size(); ++level)
        levels[level] = linearFromSrgbValue(static_cast<float>(level) / 255.0f);
    return levels;
}

// CIELAB's cube root, straightened near black where it would be too steep.
float exactLabCurve(double t)
{
    constexpr double epsilon = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    return static_cast<float>(t > epsilon ? std::cbrt(t) : (kappa * t + 16.0) / 116.0);
}

// The curve read from a table between 0 and 1, where every colour of the
// screen lies: the cube root costs more than the rest of a conversion, and
// between the table's steps it is straight to within 1e-5 of lightness.
constexpr std::size_t curveSteps = 4096;

std::array<float, curveSteps + 2> labCurveTable()
{
    std::array<float, curveSteps + 2> table{};
    for (std::size_t step = 0; step < table.size(); ++step)
        table[step] = exactLabCurve(static_cast<double>(step) / curveSteps);
    return table;
}

const std::array<float, curveSteps + 2> curveTable = labCurveTable();

inline float labCurve(float t)
{
    if (!(t >= 0.0f && t <= 1.0f)) [[unlikely]]
        return exactLabCurve(t);
    const float position = t * curveSteps;
    const auto step = static_cast<std::size_t>(position);
    const float within = position - static_cast<float>(step);
    return curveTable[step] + within * (curveTable[step + 1] - curveTable[step]);
}

} // namespace

float linearFromSrgbValue(float value)
{
    return value <= 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float linearFromSrgb(std::uint8_t level)
{
    static const std::array<float, 256> levels = linearLevels();
    return levels[level];
}

LinearRgb linearFromSrgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return {linearFromSrgb(red), linearFromSrgb(green), linearFromSrgb(blue)};
}

LabColor labFromLinear(const LinearRgb& color)
{
    // sRGB's primaries to XYZ, each divided by the white's.
    const float x = (0.4124564f * color.red + 0.3575761f * color.green + 0.1804375f * color.blue) / 0.95047f;
    const float y = 0.2126729f * color.red + 0.7151522f * color.green + 0.0721750f * color.blue;
    const float z = (0.0193339f * color.red + 0.1191920f * color.green + 0.9503041f * color.blue) / 1.08883f;
    const float fx = labCurve(x), fy = labCurve(y), fz = labCurve(z);
    return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

float squaredDistance(const LabColor& first, const LabColor& second)
{
    const float dl = first.lightness - second.lightness, da = first.a - second.a, db = first.b - second.b;
    return dl * dl + da * da + db * db;
}
