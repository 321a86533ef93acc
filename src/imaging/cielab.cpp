/*
 * Fills the lookup tables behind the fast sRGB to CIELAB conversion from the exact formulas, which
 * can also be called directly.
 */
#include "imaging/cielab.h"

#include <cmath>
#include <cstddef>

namespace {

CielabTables makeTables()
{
    CielabTables tables{};
    for (std::size_t level = 0; level < tables.linearLevels.size(); ++level)
        tables.linearLevels[level] = linearFromSrgbValue(static_cast<float>(level) / 255.0f);
    // The table runs to step 4097, because interpolation at t = 1 starts at step 4096 and still
    // reads the entry after it.
    for (std::size_t step = 0; step < tables.curve.size(); ++step)
        tables.curve[step] = exactLabCurve(static_cast<double>(step) / CielabTables::curveSteps);
    return tables;
}

} // namespace

float linearFromSrgbValue(float value)
{
    return value <= 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float exactLabCurve(double t)
{
    constexpr double epsilon = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    return static_cast<float>(t > epsilon ? std::cbrt(t) : (kappa * t + 16.0) / 116.0);
}

const CielabTables& cielabTables()
{
    // Built once, on the first call, even if several threads arrive together.
    static const CielabTables tables = makeTables();
    return tables;
}
