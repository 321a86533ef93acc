#pragma once

#include <string>
#include <vector>

// SVG documents for the speed comparisons, made here so that every run draws
// the same artwork: a flat logo, a shaded icon of a few hundred elements and
// a detailed one with gradients, masks and filters.
struct BenchSvg {
    std::string name;
    std::string text;
};
std::vector<BenchSvg> benchSvgs();

// SVG documents built to cost a renderer as much as possible; each must be
// refused or drawn within the limits its bench states.
std::vector<BenchSvg> hostileSvgs();
