#include "reduction_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

constexpr std::int32_t pictureEdge = 512;

struct Rgb {
    double red = 0;
    double green = 0;
    double blue = 0;
};

Rgb operator*(Rgb color, double factor) { return {color.red * factor, color.green * factor, color.blue * factor}; }
Rgb operator+(Rgb a, Rgb b) { return {a.red + b.red, a.green + b.green, a.blue + b.blue}; }
Rgb mix(Rgb a, Rgb b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return a * (1 - t) + b * t;
}

double smoothStep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// A repeatable pseudo-random value in [0, 1) for a lattice point.
double latticeValue(std::int32_t x, std::int32_t y, std::int32_t seed)
{
    std::uint32_t hash = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                         static_cast<std::uint32_t>(seed) * 2246822519u;
    hash = (hash ^ (hash >> 13)) * 1274126177u;
    hash ^= hash >> 16;
    return static_cast<double>(hash & 0xFFFFFFu) / 16777216.0;
}

// Smoothly interpolated lattice noise, and the sum of its octaves: the
// irregular detail of foliage, clouds and skin.
double valueNoise(double x, double y, std::int32_t seed)
{
    const double cellX = std::floor(x), cellY = std::floor(y);
    const auto ix = static_cast<std::int32_t>(cellX), iy = static_cast<std::int32_t>(cellY);
    const double fx = smoothStep(0, 1, x - cellX), fy = smoothStep(0, 1, y - cellY);
    const double top = latticeValue(ix, iy, seed) * (1 - fx) + latticeValue(ix + 1, iy, seed) * fx;
    const double bottom = latticeValue(ix, iy + 1, seed) * (1 - fx) + latticeValue(ix + 1, iy + 1, seed) * fx;
    return top * (1 - fy) + bottom * fy;
}

double fractalNoise(double x, double y, std::int32_t seed, std::int32_t octaves)
{
    double sum = 0, amplitude = 0.5, total = 0, frequency = 1;
    for (std::int32_t octave = 0; octave < octaves; ++octave) {
        sum += amplitude * valueNoise(x * frequency, y * frequency, seed + octave * 101);
        total += amplitude;
        amplitude *= 0.5;
        frequency *= 2;
    }
    return sum / total;
}

Rgb fromHsv(double hue, double saturation, double value)
{
    const double h = (hue - std::floor(hue)) * 6;
    const auto sector = static_cast<std::int32_t>(h);
    const double f = h - sector;
    const double p = value * (1 - saturation), q = value * (1 - saturation * f), t = value * (1 - saturation * (1 - f));
    switch (sector) {
    case 0: return {value, t, p};
    case 1: return {q, value, p};
    case 2: return {p, value, t};
    case 3: return {p, q, value};
    case 4: return {t, p, value};
    default: return {value, p, q};
    }
}

// Inside a square of half-edge `half` with corners rounded by `radius`,
// centred on (cx, cy): the signed distance, negative inside.
double roundedSquareDistance(double u, double v, double cx, double cy, double half, double radius)
{
    const double dx = std::max(std::abs(u - cx) - (half - radius), 0.0);
    const double dy = std::max(std::abs(v - cy) - (half - radius), 0.0);
    const double outside = std::hypot(dx, dy);
    const double inside = std::min(std::max(std::abs(u - cx), std::abs(v - cy)) - half, 0.0);
    return (outside > 0 ? outside : inside) - (outside > 0 ? radius : 0);
}

double distanceToSegment(double u, double v, double x0, double y0, double x1, double y1)
{
    const double dx = x1 - x0, dy = y1 - y0;
    const double t = std::clamp(((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(u - x0 - t * dx, v - y0 - t * dy);
}

PictureHandle paint(const std::function<Rgb(double u, double v)>& colorAt)
{
    const PictureHandle picture = createPicture(pictureEdge, pictureEdge);
    const auto channel = [](double value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
    for (std::int32_t y = 0; y < pictureEdge; ++y)
        for (std::int32_t x = 0; x < pictureEdge; ++x) {
            const Rgb color = colorAt((x + 0.5) / pictureEdge, (y + 0.5) / pictureEdge);
            setPixel(picture, x, y, makeColorRef(channel(color.red), channel(color.green), channel(color.blue)));
        }
    return picture;
}

Rgb landscape(double u, double v)
{
    const double horizon = 0.5 + 0.14 * fractalNoise(u * 3, 0.5, 1, 4);
    if (v < horizon) {
        Rgb sky = mix({0.12, 0.3, 0.72}, {0.72, 0.84, 0.95}, v / horizon);
        const double sun = std::hypot(u - 0.75, v - 0.2);
        sky = sky + Rgb{1.0, 0.85, 0.5} * std::exp(-sun * sun / 0.006);
        const double cloud = fractalNoise(u * 4, v * 9, 2, 5);
        return mix(sky, {0.97, 0.97, 0.98}, (cloud - 0.52) * 3);
    }
    const double grain = fractalNoise(u * 24, v * 24, 3, 5);
    const Rgb ground = mix({0.2, 0.45, 0.14}, {0.48, 0.36, 0.2}, fractalNoise(u * 3, v * 3, 4, 3) * 1.6 - 0.3);
    return ground * ((0.65 + 0.6 * grain) * (1 - 0.5 * (v - horizon)));
}

Rgb portrait(double u, double v)
{
    const Rgb background = mix({0.55, 0.38, 0.26}, {0.2, 0.26, 0.32}, fractalNoise(u * 2, v * 2, 5, 3) * 1.5 - 0.2);
    const double ex = (u - 0.5) / 0.22, ey = (v - 0.52) / 0.3;
    const double hairX = (u - 0.5) / 0.27, hairY = (v - 0.45) / 0.36;
    const bool inHair = hairX * hairX + hairY * hairY < 1 && (v < 0.36 || std::abs(u - 0.5) > 0.2);
    if (ex * ex + ey * ey >= 1)
        return inHair ? Rgb{0.26, 0.15, 0.08} * (0.5 + 0.9 * fractalNoise(u * 60, v * 8, 6, 4)) : background;
    if (inHair && v < 0.3)
        return Rgb{0.26, 0.15, 0.08} * (0.5 + 0.9 * fractalNoise(u * 60, v * 8, 6, 4));
    const double nz = std::sqrt(std::max(0.0, 1 - ex * ex - ey * ey));
    const double light = std::clamp(-0.45 * ex - 0.35 * ey + 0.82 * nz, 0.0, 1.0);
    Rgb skin = Rgb{0.95, 0.74, 0.62} * (0.3 + 0.7 * light) + Rgb{0.02, 0.02, 0.02} * (latticeValue(static_cast<std::int32_t>(u * 512), static_cast<std::int32_t>(v * 512), 9) - 0.5);
    for (const double eye : {0.42, 0.58}) {
        const double dx = (u - eye) / 0.035, dy = (v - 0.47) / 0.02;
        if (dx * dx + dy * dy < 1)
            skin = dx * dx + dy * dy < 0.3 ? Rgb{0.15, 0.3, 0.45} : Rgb{0.95, 0.95, 0.93};
    }
    const double lipX = (u - 0.5) / 0.07, lipY = (v - 0.67) / 0.022;
    if (lipX * lipX + lipY * lipY < 1)
        skin = Rgb{0.72, 0.3, 0.32} * (0.6 + 0.4 * light);
    return skin;
}

Rgb flowers(double u, double v)
{
    Rgb color = Rgb{0.1, 0.34, 0.09} * (0.45 + 0.9 * fractalNoise(u * 14, v * 14, 7, 5));
    const std::array<Rgb, 6> petals = {{{0.86, 0.1, 0.12}, {0.98, 0.82, 0.1}, {0.85, 0.2, 0.65}, {0.98, 0.5, 0.08}, {0.98, 0.8, 0.85}, {0.5, 0.2, 0.75}}};
    for (std::int32_t flower = 0; flower < 14; ++flower) {
        const double cx = 0.08 + 0.84 * latticeValue(flower, 1, 17), cy = 0.08 + 0.84 * latticeValue(flower, 2, 17);
        const double radius = 0.05 + 0.06 * latticeValue(flower, 3, 17);
        const double distance = std::hypot(u - cx, v - cy), angle = std::atan2(v - cy, u - cx);
        const double edge = radius * (0.55 + 0.45 * std::abs(std::cos(2.5 * angle + flower)));
        if (distance < 0.25 * radius)
            color = Rgb{0.55, 0.38, 0.08} * (0.6 + 0.6 * latticeValue(static_cast<std::int32_t>(u * 512), static_cast<std::int32_t>(v * 512), 3));
        else if (distance < edge)
            color = petals[static_cast<std::size_t>(flower) % petals.size()] * (0.5 + 0.5 * (1 - distance / edge)) +
                    Rgb{0.15, 0.15, 0.15} * std::max(0.0, 0.5 - std::abs(distance / edge - 0.5));
    }
    return color;
}

Rgb texture(double u, double v)
{
    const auto stretch = [](double value) { return (value - 0.5) * 1.9 + 0.5; };
    return {stretch(fractalNoise(u * 6, v * 6, 11, 6)), stretch(fractalNoise(u * 6 + 5, v * 6, 12, 6)),
            stretch(fractalNoise(u * 6, v * 6 + 9, 13, 6))};
}

Rgb sunset(double, double v)
{
    if (v < 0.45)
        return mix({0.1, 0.1, 0.35}, {0.75, 0.3, 0.45}, v / 0.45);
    if (v < 0.7)
        return mix({0.75, 0.3, 0.45}, {1.0, 0.6, 0.2}, (v - 0.45) / 0.25);
    return mix({1.0, 0.6, 0.2}, {1.0, 0.9, 0.6}, (v - 0.7) / 0.3);
}

Rgb rainbow(double u, double v) { return fromHsv(u, 0.9, 1 - 0.75 * v); }

Rgb greyRamp(double u, double v)
{
    const double grey = 0.05 + 0.85 * u + 0.05 * v;
    return {grey, grey, grey};
}

Rgb flatLogo(double u, double v)
{
    const double distance = std::hypot(u - 0.5, v - 0.5);
    if (std::abs(u - 0.5) + std::abs(v - 0.5) < 0.17)
        return {0.98, 0.8, 0.1};
    if (distance > 0.27 && distance < 0.32)
        return {0.85, 0.12, 0.15};
    if (distance < 0.4)
        return {0.1, 0.3, 0.75};
    return {1, 1, 1};
}

Rgb gradientLogo(double u, double v)
{
    const double shadow = roundedSquareDistance(u, v, 0.53, 0.53, 0.36, 0.1);
    Rgb color = Rgb{0.95, 0.95, 0.95} * (1 - 0.35 * (1 - smoothStep(0, 0.05, shadow)));
    if (roundedSquareDistance(u, v, 0.5, 0.5, 0.36, 0.1) < 0)
        color = mix({0.0, 0.72, 0.7}, {0.12, 0.18, 0.7}, (u + v) / 2 * 1.4 - 0.2);
    const double distance = std::hypot(u - 0.5, v - 0.5);
    if (distance < 0.2)
        color = distance > 0.18 ? Rgb{1, 1, 1} : mix({1, 1, 1}, {1, 0.95, 0.55}, distance / 0.18);
    return color;
}

Rgb testCard(double u, double v)
{
    Rgb color;
    if (v < 0.33) {
        const std::array<Rgb, 8> bars = {{{0.75, 0.75, 0.75}, {0.75, 0.75, 0}, {0, 0.75, 0.75}, {0, 0.75, 0}, {0.75, 0, 0.75}, {0.75, 0, 0}, {0, 0, 0.75}, {0, 0, 0}}};
        color = bars[std::min<std::size_t>(7, static_cast<std::size_t>(u * 8))];
    } else if (v < 0.5) {
        const double step = std::floor(u * 11) / 10;
        color = {step, step, step};
    } else if (v < 0.75) {
        if (u < 0.5) {
            // Lines one to four pixels wide, finer to the left.
            const auto x = static_cast<std::int32_t>(u * 512);
            const std::int32_t width = 1 + x / 64;
            color = (x / width) % 2 == 0 ? Rgb{0, 0, 0} : Rgb{1, 1, 1};
        } else {
            color = fromHsv((u - 0.5) * 2 * 0.8, 1, 1);
        }
    } else {
        color = fromHsv(std::atan2(v - 0.875, u - 0.5) / (2 * M_PI) + 0.5, std::min(1.0, std::hypot(u - 0.5, v - 0.875) * 8), 0.9);
    }
    const double ring = std::abs(std::hypot(u - 0.5, v - 0.5) - 0.45);
    return ring < 0.006 ? Rgb{1, 1, 1} : color;
}

Rgb glossyIcon(double u, double v)
{
    Rgb color{0.9, 0.9, 0.92};
    if (roundedSquareDistance(u, v, 0.5, 0.5, 0.4, 0.12) < 0) {
        color = mix({0.92, 0.27, 0.2}, {0.42, 0.04, 0.05}, (v - 0.1) / 0.8);
        const double hx = (u - 0.5) / 0.36, hy = (v - 0.26) / 0.17;
        if (hx * hx + hy * hy < 1)
            color = mix(color, {1, 1, 1}, 0.55 * (1 - (v - 0.09) / 0.34));
        // A white play symbol.
        if (u > 0.4 && u < 0.66 && std::abs(v - 0.55) < (0.66 - u) * 0.6)
            color = {0.98, 0.98, 0.98};
    }
    return color;
}

Rgb lineArt(double u, double v)
{
    Rgb color = mix({0.97, 0.95, 0.89}, {0.9, 0.88, 0.82}, v);
    for (std::int32_t stroke = 0; stroke < 12; ++stroke) {
        const double width = (1.5 + 2 * latticeValue(stroke, 5, 23)) / 512;
        const double distance = distanceToSegment(u, v, latticeValue(stroke, 1, 23), latticeValue(stroke, 2, 23),
                                                   latticeValue(stroke, 3, 23), latticeValue(stroke, 4, 23));
        if (distance < width)
            color = stroke % 4 == 0 ? Rgb{0.8, 0.1, 0.1} : Rgb{0.08, 0.08, 0.1};
    }
    return color;
}

using Painter = Rgb (*)(double u, double v);

const std::vector<std::pair<std::string, Painter>>& painters()
{
    static const std::vector<std::pair<std::string, Painter>> all = {
        {"photo-landscape", landscape}, {"photo-portrait", portrait},   {"photo-flowers", flowers},
        {"photo-texture", texture},     {"gradient-sunset", sunset},    {"gradient-rainbow", rainbow},
        {"gradient-grey", greyRamp},    {"logo-flat", flatLogo},        {"logo-gradient", gradientLogo},
        {"logo-glossy", glossyIcon},    {"test-card", testCard},        {"line-art", lineArt},
    };
    return all;
}

} // namespace

std::vector<std::string> benchPictureNames()
{
    std::vector<std::string> names;
    for (const auto& [name, painter] : painters())
        names.push_back(name);
    return names;
}

std::vector<BenchPicture> makeBenchPictures()
{
    std::vector<BenchPicture> pictures;
    for (const auto& [name, painter] : painters())
        pictures.push_back({name, paint(painter)});
    return pictures;
}
