#pragma once

#include <cstdint>

// Colours as light mixes (linear sRGB) and as the eye tells them apart
// (CIELAB under the D65 white of sRGB).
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

// The light of an 8-bit sRGB level, and of a level between them (0 to 1).
float linearFromSrgb(std::uint8_t level);
float linearFromSrgbValue(float value);

LinearRgb linearFromSrgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

LabColor labFromLinear(const LinearRgb& color);

float squaredDistance(const LabColor& first, const LabColor& second);
