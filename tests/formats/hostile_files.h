#pragma once

#include "formats/picture_status.h"

#include <cstdint>
#include <string>
#include <vector>

// Small files that claim huge pictures, or that try to make a reader work
// far beyond what their bytes justify, beside odd but valid files that must
// load. Shared by the reader test and the resource check under bench/.
struct HostileFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
    // When larger than the bytes, the file is extended to this size with a
    // hole, so a 400 MB bitmap costs no disk space.
    std::uint64_t fileSize = 0;
    PictureStatus expected = PictureStatus::damaged;
    // The size of the picture when it is expected to load.
    std::int32_t width = 0;
    std::int32_t height = 0;
};

std::vector<HostileFile> hostileFiles();

// The PNG with the size in its header changed to `width` x `height`, the
// header's checksum renewed, so only the size disagrees with its pixel data.
std::vector<std::uint8_t> pngClaiming(std::vector<std::uint8_t> png, std::uint32_t width, std::uint32_t height);

// The JPEG with the size in its frame header changed to `width` x `height`.
std::vector<std::uint8_t> jpegClaiming(std::vector<std::uint8_t> jpeg, std::uint16_t width, std::uint16_t height);

// The lossless WebP (a plain VP8L file) with the size in its header changed
// to `width` x `height`, each at most 16384.
std::vector<std::uint8_t> webpClaiming(std::vector<std::uint8_t> webp, std::uint32_t width, std::uint32_t height);

// A little-endian TIFF of 8-bit RGB in one strip whose byte count claims far
// more than the 64 bytes of data that follow its directory.
std::vector<std::uint8_t> tiffClaiming(std::uint32_t width, std::uint32_t height, std::uint16_t compression);

// Writes the file at `path`, extended to its `fileSize`.
void writeHostileFile(const HostileFile& file, const std::string& path);
