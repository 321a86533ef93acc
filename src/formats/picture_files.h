#pragma once

#include "imaging/picture_store.h"
#include "formats/picture_status.h"
#include "formats/working_original.h"

#include <cstdint>
#include <span>
#include <string>

// Makes JPEG, PNG, TGA and TIFF files loadable, tried in that order after the
// Windows bitmap reader, which is always present. Calling it again changes
// nothing.
void registerPictureDecoders();

// A load's new picture (FailedPicture when it failed) and how it ended.
struct PictureLoad {
    PictureHandle picture = FailedPicture;
    PictureStatus status = PictureStatus::unreadable;
    PictureSize shape = {}; // the size as decoded, before any reduction to the working original
};

// Loads a picture file, recognised by its content, never by its name, as its
// working original: a picture with an edge longer than WorkingEdge is kept
// with that edge reduced to it; every other picture exactly as the file has
// it. Alpha is kept or dropped as asked; dropped, a reduced picture is
// averaged as an opaque one. `thread` says where a reduced picture's rows
// are averaged; the bytes are the same either way.
PictureLoad loadPictureFileWithStatus(const std::string& path, AlphaUse alpha = AlphaUse::kept,
                                      ReducerThread thread = ReducerThread::caller);
// The same for a file already held in memory; `edge` UnlimitedEdge keeps
// the picture at the file's size (an image taken out of an icon).
PictureLoad loadPictureFromMemoryWithStatus(std::span<const std::uint8_t> file, AlphaUse alpha = AlphaUse::kept,
                                            std::int32_t edge = WorkingEdge);

// The new picture alone, or FailedPicture when the file cannot be read or
// decoded, for callers with one message for every failure.
PictureHandle loadPictureFile(const std::string& path, AlphaUse alpha = AlphaUse::kept);
PictureHandle loadPictureFromMemory(std::span<const std::uint8_t> file, AlphaUse alpha = AlphaUse::kept,
                                    std::int32_t edge = WorkingEdge);

// The first image of an icon file held in memory, with its transparency as
// alpha; NoPicture when it cannot be read. Icon files are never taken by the
// loaders above.
PictureHandle readIconPicture(std::span<const std::uint8_t> iconFile);
// One bitmap image of an icon file (from its BITMAPINFOHEADER on), with its
// mask and any alpha as alpha; NoPicture when it cannot be read.
PictureHandle readIconBitmap(std::span<const std::uint8_t> image);
