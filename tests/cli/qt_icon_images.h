#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

// Every image of an icon file as Qt's icon reader, which we did not write,
// reads it, in the file's order, as straight ARGB.
std::vector<QImage> qtImagesOf(const std::vector<std::uint8_t>& icon);
