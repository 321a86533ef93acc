/*
 * Keeps the rasters in one map keyed by handle and offers pixel access, filling, copying and
 * freeing on top of it. The functions that take a handle go through findPicture, where an unknown
 * handle gives nullptr, so they return a neutral value or do nothing. New pictures enter through
 * adoptPicture, which hands out the next number. The map and the counter are shared without a
 * lock, so calls that change the store must not overlap with others.
 */
#include "imaging/picture_store.h"
#include "imaging/picture_raster.h"

#include <algorithm>
#include <new>
#include <unordered_map>

namespace {

std::unordered_map<PictureHandle, PictureRaster>& store()
{
    static std::unordered_map<PictureHandle, PictureRaster> pictures;
    return pictures;
}

PictureHandle lastHandle = 0;

void storeColor(std::uint8_t* pixel, ColorRef color)
{
    pixel[0] = redOf(color);
    pixel[1] = greenOf(color);
    pixel[2] = blueOf(color);
}

} // namespace

// The pointer leads into the map. Adding other pictures does not move it, but freeing this one
// leaves it dangling.
PictureRaster* findPicture(PictureHandle picture)
{
    const auto found = store().find(picture);
    return found == store().end() ? nullptr : &found->second;
}

// Takes over the raster's buffers without copying pixels. A refused raster uses up no handle; the
// first accepted one gets 1, since the counter starts at 0 and is raised first.
PictureHandle adoptPicture(PictureRaster&& raster)
{
    if (raster.width <= 0 || raster.height <= 0)
        return NoPicture;
    const PictureHandle handle = ++lastHandle;
    store().emplace(handle, std::move(raster));
    return handle;
}

PictureHandle createPicture(std::int32_t width, std::int32_t height, ColorRef fill)
{
    if (width <= 0 || height <= 0)
        return NoPicture;
    PictureRaster raster;
    if (!raster.allocate(width, height, false))
        return NoPicture;
    const PictureHandle handle = adoptPicture(std::move(raster));
    fillRect(handle, 0, 0, width, height, fill);
    return handle;
}

bool isValidPicture(PictureHandle picture) { return findPicture(picture) != nullptr; }

std::int32_t pictureWidth(PictureHandle picture)
{
    const PictureRaster* raster = findPicture(picture);
    return raster == nullptr ? 0 : raster->width;
}

std::int32_t pictureHeight(PictureHandle picture)
{
    const PictureRaster* raster = findPicture(picture);
    return raster == nullptr ? 0 : raster->height;
}

ColorRef readPixel(PictureHandle picture, std::int32_t x, std::int32_t y)
{
    const PictureRaster* raster = findPicture(picture);
    if (raster == nullptr || !raster->contains(x, y))
        return 0;
    const std::uint8_t* pixel = raster->pixel(x, y);
    return makeColorRef(pixel[0], pixel[1], pixel[2]);
}

void setPixel(PictureHandle picture, std::int32_t x, std::int32_t y, ColorRef color)
{
    PictureRaster* raster = findPicture(picture);
    if (raster == nullptr || !raster->contains(x, y))
        return;
    storeColor(raster->pixel(x, y), color);
}

// 0 stands for no such pixel, while a picture without alpha reads 255 throughout.
std::uint8_t readAlpha(PictureHandle picture, std::int32_t x, std::int32_t y)
{
    const PictureRaster* raster = findPicture(picture);
    if (raster == nullptr || !raster->contains(x, y))
        return 0;
    if (raster->alpha.empty())
        return 255;
    return raster->alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(raster->width) + static_cast<std::size_t>(x)];
}

void fillRect(PictureHandle picture, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, ColorRef color)
{
    PictureRaster* raster = findPicture(picture);
    if (raster == nullptr)
        return;
    // Clips to the picture: x = -3 with width 5 covers columns 0 and 1. A rectangle wholly outside
    // gives right <= left or bottom <= top, and the loops do not run. Alpha is left as it is.
    const std::int32_t left = std::max(x, 0);
    const std::int32_t top = std::max(y, 0);
    const std::int32_t right = std::min(x + width, raster->width);
    const std::int32_t bottom = std::min(y + height, raster->height);
    for (std::int32_t row = top; row < bottom; ++row)
        for (std::int32_t column = left; column < right; ++column)
            storeColor(raster->pixel(column, row), color);
}

// The pointer must not be kept across a resize or a free of the picture, as both give up the
// buffer.
const std::uint8_t* pictureRgbData(PictureHandle picture)
{
    const PictureRaster* raster = findPicture(picture);
    return raster == nullptr ? nullptr : raster->rgb.data();
}

const std::uint8_t* pictureAlphaData(PictureHandle picture)
{
    const PictureRaster* raster = findPicture(picture);
    // nullptr means either an unknown handle or an opaque picture; isValidPicture tells them
    // apart.
    return raster == nullptr || raster->alpha.empty() ? nullptr : raster->alpha.data();
}

PictureHandle copyPicture(PictureHandle picture)
{
    const PictureRaster* raster = findPicture(picture);
    if (raster == nullptr)
        return NoPicture;
    try {
        PictureRaster copy = *raster;
        return adoptPicture(std::move(copy));
    } catch (const std::bad_alloc&) {
        return NoPicture;
    }
}

bool hasTranslucentPixel(PictureHandle picture)
{
    const PictureRaster* raster = findPicture(picture);
    return raster != nullptr && std::any_of(raster->alpha.begin(), raster->alpha.end(), [](std::uint8_t a) { return a != 255; });
}

void discardAlpha(PictureHandle picture)
{
    if (PictureRaster* raster = findPicture(picture))
        LargeBuffer().swap(raster->alpha);
}

void freePicture(PictureHandle picture) { store().erase(picture); }

// The handle counter is not reset, so handles given out earlier stay invalid.
void freeAllPictures() { store().clear(); }
