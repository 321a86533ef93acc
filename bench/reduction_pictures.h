#pragma once

#include "imaging/picture_store.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The pictures of the colour reduction benchmark: photographs and drawings
// that Debian ships as desktop backgrounds, none made by the bench or taken
// from an image library's tests. bench/install-tools.sh installs their
// packages.
struct BenchPicture {
    std::string name;
    std::string package;
    std::string path;
    bool photograph = true;
};

const std::vector<BenchPicture>& benchPictures();

// The Debian packages that hold the pictures, each named once.
std::vector<std::string> benchPicturePackages();

// The picture as pixmint-cli makes its icon images: its working original,
// cropped to a square and smoothly scaled to each edge, opaque. NoPicture
// for each that could not be made (the file missing); the caller frees them.
std::vector<PictureHandle> benchPictureSquares(const BenchPicture& picture, std::span<const std::int32_t> edges);
