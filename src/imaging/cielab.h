#pragma once

#include <array>
#include <cstdint>

// Colours as light mixes (linear sRGB) and as the eye tells them apart
// (CIELAB under the D65 white of sRGB). The conversions are inline: loops
// over every pixel of a picture call them.
struct LinearRgb {
    float red = 0; // 0 to 1 each
    float green = 0;
    float blue = 0;
};

struct LabColor {
    float lightness = 0; // 0 to 100
    float a = 0;
    float b = 0;
};

// The light of a level between 0 and 1 of sRGB's curve.
float linearFromSrgbValue(float value);

// CIELAB's cube root, straightened near black where it would be too steep.
float exactLabCurve(double t);

// The tables behind the fast conversions, made on first use: the light of
// every 8-bit level, and the CIELAB curve between 0 and 1, where every
// colour of the screen lies, in steps between which it is straight to
// within 1e-5 of lightness (the cube root costs more than the rest of a
// conversion).
struct CielabTables {
    static constexpr std::int32_t curveSteps = 4096;
    std::array<float, 256> linearLevels;
    std::array<float, curveSteps + 2> curve;
};

const CielabTables& cielabTables();

inline float linearFromSrgb(std::uint8_t level) { return cielabTables().linearLevels[level]; }

inline LinearRgb linearFromSrgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    const std::array<float, 256>& levels = cielabTables().linearLevels;
    return {levels[red], levels[green], levels[blue]};
}

inline float labCurve(const CielabTables& tables, float t)
{
    if (!(t >= 0.0f && t <= 1.0f)) [[unlikely]]
        return exactLabCurve(t);
    const float position = t * CielabTables::curveSteps;
    const auto step = static_cast<std::int32_t>(position);
    const float within = position - static_cast<float>(step);
    const float* at = tables.curve.data() + step;
    return at[0] + within * (at[1] - at[0]);
}

inline LabColor labFromLinear(const CielabTables& tables, const LinearRgb& color)
{
    // sRGB's primaries to XYZ, each divided by the white's (0.95047, 1, 1.08883).
    const float x = 0.4339499f * color.red + 0.3762098f * color.green + 0.1898403f * color.blue;
    const float y = 0.2126729f * color.red + 0.7151522f * color.green + 0.0721750f * color.blue;
    const float z = 0.0177566f * color.red + 0.1094680f * color.green + 0.8727755f * color.blue;
    const float fx = labCurve(tables, x), fy = labCurve(tables, y), fz = labCurve(tables, z);
    return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

inline LabColor labFromLinear(const LinearRgb& color) { return labFromLinear(cielabTables(), color); }

inline float squaredDistance(const LabColor& first, const LabColor& second)
{
    const float dl = first.lightness - second.lightness, da = first.a - second.a, db = first.b - second.b;
    return dl * dl + da * da + db * db;
}
