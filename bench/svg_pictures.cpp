/*
 * Builds the SVG texts that the benches draw, as plain strings put together from fixed text and
 * loops. Small builders in the unnamed namespace each return one finished document, and
 * benchSvgs() and hostileSvgs() pair those texts with display names. Positions, colours and sizes
 * come from loop counters alone, so each call yields the same bytes and timings from different
 * runs can be compared. No state is kept between calls.
 */
#include "svg_pictures.h"

#include <cmath>
#include <string>

namespace {

// Left open on purpose: each builder adds its own size attributes and the closing bracket. The
// xlink namespace is declared here because exponentialUse() refers to shapes through xlink:href.
const char* const Header = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )";

// Rounds to two decimals, then keeps six characters: 113.97 prints as "113.970000" and becomes
// "113.97". Values must stay well below a million, or the cut removes whole digits; the callers
// here stay between 0 and 128.
std::string number(double value) { return std::to_string(std::round(value * 100) / 100).substr(0, 6); }

std::string simpleLogo()
{
    return std::string(Header) + R"svg(viewBox="0 0 64 64" width="64" height="64">
  <rect x="4" y="4" width="56" height="56" rx="12" fill="#2a7ae2"/>
  <circle cx="32" cy="28" r="12" fill="#fff"/>
  <path d="M16 52 Q32 36 48 52 Z" fill="#ffd23f"/>
</svg>)svg";
}

// Rings of leaves, each a stroked path with a gradient of its own.
std::string mediumIcon()
{
    std::string svg = std::string(Header) + R"(viewBox="0 0 48 48" width="48" height="48"><defs>)";
    for (int i = 0; i < 12; ++i)
        svg += "<linearGradient id=\"g" + std::to_string(i) + "\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"><stop offset=\"0\" stop-color=\"hsl(" +
            std::to_string(i * 30) + ",70%,60%)\"/><stop offset=\"1\" stop-color=\"#203040\" stop-opacity=\"0.6\"/></linearGradient>";
    svg += "</defs><rect width=\"48\" height=\"48\" rx=\"6\" fill=\"#f4f4f0\" stroke=\"#889\" stroke-width=\"0.5\"/>";
    // Ten rings of 24 leaves make 240 paths. The outermost radius is 21 around the centre 24, so
    // leaves start between 3 and 45, inside the 48-unit view box.
    for (int ring = 1; ring <= 10; ++ring)
        for (int leaf = 0; leaf < 24; ++leaf) {
            // 24 steps of 15 degrees close the circle, and each ring is turned 7 degrees further
            // so that leaves do not line up in spokes.
            const double angle = (leaf * 15 + ring * 7) * M_PI / 180;
            const double radius = ring * 2.1;
            const double x = 24 + radius * std::cos(angle), y = 24 + radius * std::sin(angle);
            // The twelve gradients are shared in rotation. The modulo keeps the index on a defined
            // one: ring 10, leaf 23 gives 33 % 12, so g9.
            svg += "<path d=\"M" + number(x) + " " + number(y) + " q1.2 -1.6 2.4 0 t-2.4 1.6z\" fill=\"url(#g" + std::to_string((ring + leaf) % 12) +
                ")\" stroke=\"#102030\" stroke-width=\"0.15\" stroke-opacity=\"0.8\"/>";
        }
    return svg + "</svg>";
}

// Radial gradients, a clip path, a mask, a pattern, blurred drop shadows
// and a lighting-free filter chain over a thousand shapes.
std::string complexIcon()
{
    // The raw string needs its own delimiter, since url(#glow) followed by a quote would end a
    // plain one. The text stops inside the clipped group, which stays open for the circles added
    // below.
    std::string svg = std::string(Header) + R"svg(viewBox="0 0 128 128" width="128" height="128"><defs>
  <radialGradient id="glow" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="#fff"/><stop offset="0.5" stop-color="#7fb8ff"/><stop offset="1" stop-color="#0a2a66"/></radialGradient>
  <linearGradient id="metal" x1="0" x2="0" y1="0" y2="1"><stop offset="0" stop-color="#eee"/><stop offset="0.5" stop-color="#999"/><stop offset="0.51" stop-color="#777"/><stop offset="1" stop-color="#ccc"/></linearGradient>
  <filter id="shadow" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur in="SourceAlpha" stdDeviation="3"/><feOffset dx="2" dy="3" result="b"/><feComponentTransfer><feFuncA type="linear" slope="0.5"/></feComponentTransfer><feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>
  <filter id="soft"><feGaussianBlur stdDeviation="0.8"/><feColorMatrix type="saturate" values="1.4"/></filter>
  <clipPath id="round"><circle cx="64" cy="64" r="52"/></clipPath>
  <mask id="fade"><rect width="128" height="128" fill="url(#glow)"/></mask>
  <pattern id="grid" width="4" height="4" patternUnits="userSpaceOnUse"><path d="M0 0H4V4" fill="none" stroke="#fff" stroke-opacity="0.25" stroke-width="0.4"/></pattern>
</defs>
<g filter="url(#shadow)"><rect x="8" y="8" width="112" height="112" rx="20" fill="url(#metal)"/></g>
<g clip-path="url(#round)"><rect width="128" height="128" fill="url(#glow)"/><rect width="128" height="128" fill="url(#grid)"/>)svg";
    for (int i = 0; i < 1000; ++i) {
        const double angle = i * 2.399963;
        // The square root spreads the circles evenly by area: circle 250 lies at radius 25, so a
        // quarter of them fill a quarter of the disc. Centres stay within 50 and circles reach 1.5
        // at most, so the clip at 52 cuts none.
        const double radius = 50 * std::sqrt(i / 1000.0);
        svg += "<circle cx=\"" + number(64 + radius * std::cos(angle)) + "\" cy=\"" + number(64 + radius * std::sin(angle)) + "\" r=\"" +
            number(0.6 + (i % 7) * 0.15) + "\" fill=\"hsl(" + std::to_string(i % 360) + ",80%,55%)\" fill-opacity=\"0.7\"/>";
    }
    svg += R"svg(</g><g mask="url(#fade)" filter="url(#soft)"><path d="M30 90 C50 40 78 40 98 90" fill="none" stroke="#fff" stroke-width="6" stroke-linecap="round"/></g>
</svg>)svg";
    return svg;
}

// A count of 0 gives an empty string. A negative count must not be passed: the cast would turn it
// into an enormous size for reserve().
std::string repeated(const std::string& item, int count)
{
    std::string all;
    all.reserve(item.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        all += item;
    return all;
}

// Each entity names the one before it ten times, so a10 stands for 10^10 copies of "ha", about 20
// GB from under a kilobyte of text. The DOCTYPE has to precede the root element, hence Header
// comes late here.
std::string billionLaughs()
{
    std::string svg = R"(<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY a0 "ha">)";
    for (int i = 1; i <= 10; ++i)
        svg += "<!ENTITY a" + std::to_string(i) + " \"" + repeated("&a" + std::to_string(i - 1) + ";", 10) + "\">";
    return svg + "]>" + Header + R"(width="8" height="8"><text y="8">&a10;</text></svg>)";
}

// Each level uses the one below ten times: 10^6 shapes from a few lines.
std::string exponentialUse()
{
    // All levels sit inside defs, where nothing is drawn directly; the single use of u6 at the end
    // sets off the whole expansion.
    std::string svg = std::string(Header) + R"(width="64" height="64"><defs><rect id="u0" width="1" height="1"/>)";
    for (int i = 1; i <= 6; ++i)
        svg += "<g id=\"u" + std::to_string(i) + "\">" + repeated("<use xlink:href=\"#u" + std::to_string(i - 1) + "\"/>", 10) + "</g>";
    return svg + R"(</defs><use xlink:href="#u6"/></svg>)";
}

// Opacity applies to a group as a whole, so a value below 1 makes every level count in the result.
// Opening and closing tags use the same depth, which keeps the XML well formed.
std::string nested(int depth)
{
    return std::string(Header) + R"(width="64" height="64">)" + repeated(R"(<g opacity="0.99">)", depth) +
        R"(<rect width="64" height="64"/>)" + repeated("</g>", depth) + "</svg>";
}

} // namespace

std::vector<BenchSvg> benchSvgs() { return {{"simple", simpleLogo()}, {"medium", mediumIcon()}, {"complex", complexIcon()}}; }

// Blurred circles scattered over the square: librsvg draws filters on its
// worker threads.
std::string blurStorm(int circles)
{
    std::string svg = std::string(Header) + R"(width="256" height="256"><filter id="b"><feGaussianBlur stdDeviation="6"/></filter>)";
    // Circle 3 lands at 111, 17 with radius 11 and colour #123757. The colour number stays between
    // 100000 and 899999, so it always has six digits. Centres and radii repeat after 256 circles,
    // stacking later ones on earlier ones.
    for (int i = 0; i < circles; ++i)
        svg += "<circle cx=\"" + std::to_string(i * 37 % 256) + "\" cy=\"" + std::to_string(i * 91 % 256) + "\" r=\"" +
            std::to_string(8 + i % 32) + "\" fill=\"#" + std::to_string(100000 + i * 7919 % 800000) + "\" filter=\"url(#b)\"/>";
    return svg + "</svg>";
}

std::vector<BenchSvg> hostileSvgs()
{
    std::string elements = std::string(Header) + R"(width="64" height="64">)";
    // The positions fill a 64 by 64 grid row by row and start over after 4,096 rectangles,
    // covering it about 24 times.
    for (int i = 0; i < 100000; ++i)
        elements += "<rect x=\"" + std::to_string(i % 64) + "\" y=\"" + std::to_string(i / 64 % 64) + "\" width=\"1\" height=\"1\"/>";
    elements += "</svg>";
    std::string longPath = std::string(Header) + R"(width="64" height="64"><path stroke="#000" stroke-width="0.3" d="M0 0)";
    // Both coordinates wrap at 64, so the line keeps jumping across the square: point 9 is 63 53,
    // point 10 is 6 2. The route repeats every 64 points.
    for (int i = 0; i < 20000; ++i)
        longPath += " L" + std::to_string(i * 7 % 64) + " " + std::to_string(i * 13 % 64);
    longPath += R"("/></svg>)";
    std::string filterResults = std::string(Header) + R"(width="64" height="64"><filter id="f" x="0" y="0" width="1" height="1">)";
    // Each flood has a distinct result name, which a later filter step could refer to, though none
    // does.
    for (int i = 0; i < 1000; ++i)
        filterResults += "<feFlood flood-color=\"#" + std::to_string(100000 + i) + "\" result=\"r" + std::to_string(i) + "\"/>";
    filterResults += R"svg(</filter><rect width="64" height="64" filter="url(#f)"/></svg>)svg";
    // Several names quote counts from the loops and calls, so change both together. The tiny
    // pattern needs 64 / 0.001 = 64,000 tiles along each side.
    return {
        {"billion laughs", billionLaughs()},
        {"1,000 filter results kept", filterResults},
        {"100,000 elements", elements},
        {"path of 20,000 crossing segments", longPath},
        {"huge blur", std::string(Header) + R"svg(width="64" height="64"><filter id="f" x="-1000" y="-1000" width="2000" height="2000">
          <feGaussianBlur stdDeviation="100000"/></filter><rect width="64" height="64" filter="url(#f)"/></svg>)svg"},
        {"blur over a huge filter region", std::string(Header) + R"svg(width="64" height="64"><filter id="f" filterUnits="userSpaceOnUse"
          x="-100000" y="-100000" width="200000" height="200000"><feGaussianBlur stdDeviation="20"/></filter>
          <rect width="64" height="64" filter="url(#f)"/></svg>)svg"},
        {"ten blurs chained", std::string(Header) + R"svg(width="64" height="64"><filter id="f">)svg" +
             repeated(R"svg(<feGaussianBlur stdDeviation="30"/>)svg", 10) + R"svg(</filter><rect width="64" height="64" filter="url(#f)"/></svg>)svg"},
        {"pattern of tiny tiles", std::string(Header) + R"svg(width="64" height="64"><pattern id="p" width="0.001" height="0.001"
          patternUnits="userSpaceOnUse"><rect width="0.0005" height="0.0005"/></pattern><rect width="64" height="64" fill="url(#p)"/></svg>)svg"},
        {"use of a use, 10^6 shapes", exponentialUse()},
        {"groups nested 10,000 deep", nested(10000)},
        {"huge width and height", std::string(Header) + R"(width="1000000000" height="1000000000"><rect width="10" height="10"/></svg>)"},
        {"600 blurred circles", blurStorm(600)},
    };
}
