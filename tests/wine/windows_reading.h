#pragma once

#include "cli_test_support.h"
#include "imaging/click_point.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Whether the probe (windows_probe.c) was built: Wine and mingw-w64 were
// found when the build was configured.
bool windowsProbeBuilt();

// The probe run under Wine in `folder` with `arguments` (its subcommand
// first), in the prefix the build made for it.
CliRun runWindowsProbe(const std::filesystem::path& folder, const std::vector<std::string>& arguments);

// What Windows' own code (user32 under Wine) makes of a cursor or icon
// file loaded at one size, as the probe program prints it.
struct WindowsReading {
    std::string failure; // why the probe gave no reading; empty when it did
    std::int32_t width = 0;
    std::int32_t height = 0;
    ClickPoint hotspot;
    std::vector<std::uint32_t> jiffies; // one per step
    // Per step, row by row, 0xRRGGBB: drawn on black and on white.
    std::vector<std::vector<std::uint32_t>> onBlack;
    std::vector<std::vector<std::uint32_t>> onWhite;
};

// Loads `file` as an icon or a cursor (`kind` "icon" or "cursor") of
// `size` x `size` pixels.
WindowsReading readWithWindows(const std::filesystem::path& file, const std::string& kind, std::int32_t size);

// The first pixel at which the drawing of `step` differs from `expected`
// (straight 0xAARRGGBB, row by row) laid on black and on white, beyond
// what rounding in blending explains; empty when none does.
std::string drawingDiffers(const WindowsReading& reading, std::size_t step, const std::vector<std::uint32_t>& expected);

// What a cursor should show at one size: its click point and, per step,
// its pixels and (when given) its time.
struct ExpectedCursor {
    std::int32_t size = 0;
    ClickPoint hotspot;
    std::vector<std::uint32_t> jiffies;
    std::vector<std::vector<std::uint32_t>> steps;
};

// The first way Windows' reading of the cursor `file` differs from
// `expected`; empty when it agrees in every respect.
std::string windowsCursorDiffers(const std::filesystem::path& file, const ExpectedCursor& expected);
