#pragma once

#include "imaging/picture_store.h"

#include <string>
#include <vector>

// The pictures of the colour reduction benchmark, all drawn here at 512 x 512
// (no file from elsewhere): synthetic photographs, gradients, logos and a
// test card, the kinds of picture people make small icons from.
struct BenchPicture {
    std::string name;
    PictureHandle picture = NoPicture;
};

std::vector<BenchPicture> makeBenchPictures();
std::vector<std::string> benchPictureNames();
