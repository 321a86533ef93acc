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

// How a run differs from an ordinary one.
struct CliRunSetting {
    std::string standardOutput; // a file to write standard output to, e.g. /dev/full; empty: collected
    std::uint64_t memoryKiB = 0; // a limit on the address space (ulimit -v); 0: none
    std::uint32_t processorSeconds = 0; // a limit on processor time (ulimit -t); 0: none
    std::uint64_t dataKiB = 0; // a limit on the heap and private mappings (ulimit -d); 0: none
};

// Runs the built pixmint-cli in `folder` with `arguments` and collects its
// exit status (-1 when a signal ended it) and both output streams.
CliRun runCli(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
              const CliRunSetting& setting = {});

// Runs the program at the absolute path `line[0]` with the arguments after
// it in `folder`, as runCli runs pixmint-cli.
CliRun runProgram(const std::filesystem::path& folder, std::vector<std::string> line, const std::string& standardOutput = {});

// The address-space limit has no meaning for a sanitizer's build, whose
// shadow memory alone takes terabytes of it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool MemoryLimitsApply = false;
#else
inline constexpr bool MemoryLimitsApply = true;
#endif
