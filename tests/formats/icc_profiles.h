#pragma once

#include <cstdint>
#include <vector>

// ICC profiles made by Little CMS for the colour profile tests and the
// benchmark of profiled loading.

// The published primaries and D65 white: Adobe RGB with gamma 563/256,
// Display P3 with the sRGB curve.
std::vector<std::uint8_t> adobeRgb();
std::vector<std::uint8_t> displayP3();
// Grey of gamma 1.8 under D50.
std::vector<std::uint8_t> greyGamma18();
// Little CMS's own sRGB.
std::vector<std::uint8_t> srgb();
// sRGB as other tools write it: the curve as a table, the primaries and the
// white rounded otherwise. Converting through it would move some pixels by
// a level; taken for sRGB, it moves none.
std::vector<std::uint8_t> tabulatedSrgb();
// A CMYK press whose inks darken more than the plain formula: a table of
// CMYK to Lab.
std::vector<std::uint8_t> pressCmyk();
