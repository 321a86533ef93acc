#pragma once

#include "imaging/color_ref.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Writes an 8-bit RGB PNG whose pixel (x, y) has the colour `colorAt(x, y)`.
void writeRgbPng(const std::string& path, std::int32_t width, std::int32_t height,
                 const std::function<ColorRef(std::int32_t x, std::int32_t y)>& colorAt);

// The same with an alpha channel: an 8-bit RGBA PNG (RGB without `alphaAt`).
void writeRgbaPngFile(const std::string& path, std::int32_t width, std::int32_t height,
                      const std::function<ColorRef(std::int32_t x, std::int32_t y)>& colorAt,
                      const std::function<std::uint8_t(std::int32_t x, std::int32_t y)>& alphaAt);

struct CliRun {
    int status = -1;
    std::string out;
    std::string errors;
};

// Runs the built pixmint-cli in `folder` with `arguments` and collects its
// exit status and both output streams.
CliRun runCli(const std::filesystem::path& folder, const std::vector<std::string>& arguments);
