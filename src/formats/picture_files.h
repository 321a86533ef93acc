#pragma once

#include "imaging/picture_store.h"
#include "formats/picture_status.h"
#include "formats/working_original.h"
#include "platform/file_reading.h"

#include <cstdint>
#include <span>
#include <string>

// The one door for picture files: a file is opened once, its kind decided
// once from its first bytes, and that opened file goes to the one reader of
// its kind, so a file replaced meanwhile is never read as two things.

// Makes every kind beside the Windows bitmap known: JPEG, PNG, icon and
// cursor, TGA, TIFF, WebP and SVG, told in that order after the bitmap,
// which is always known. Calling it again changes nothing.
void registerPictureDecoders();

// What a file holds, as its first bytes tell.
enum class PictureKind { unknown, bmp, jpeg, png, tga, tiff, webp, icon, animatedCursor, svg };
// What a caller takes: the window raster pictures alone, pixmint-cli icon
// and cursor files and SVGs as well. A file of another kind is refused as
// notTaken.
enum class PictureKinds { rasters, all };

// A picture file, opened: its kind, and `loaded` when it is open and of a
// kind the caller takes (then `file` reads it), or why not.
struct PictureFile {
    PictureKind kind = PictureKind::unknown;
    PictureStatus status = PictureStatus::unreadable;
    FileStream file;
};

PictureFile openPictureFile(const std::string& path, PictureKinds taken);

// A load's new picture (FailedPicture when it failed) and how it ended.
struct PictureLoad {
    PictureHandle picture = FailedPicture;
    PictureStatus status = PictureStatus::unreadable;
    PictureSize shape = {}; // the size as decoded, before any reduction to the working original
    PictureKind kind = PictureKind::unknown;
    bool reduced = false; // averaged down to the working original while it was decoded
};

// Decodes an opened raster picture as its working original: a picture with
// an edge longer than WorkingEdge is kept with that edge reduced to it;
// every other picture exactly as the file has it. Alpha is kept or dropped
// as asked; dropped, a reduced picture is averaged as an opaque one.
// `thread` says where a reduced picture's rows are averaged; the bytes are
// the same either way. Each call reads the opened file from its start, so a
// second decoding (with other alpha) reads the very file the first did.
PictureLoad decodePictureFile(PictureFile& opened, AlphaUse alpha = AlphaUse::kept,
                              ReducerThread thread = ReducerThread::caller);

// The opened file's bytes, for the kinds read whole (icon files, SVGs);
// tooLarge beyond `maximumBytes`.
FileContents readPictureFile(PictureFile& opened, std::uint64_t maximumBytes);

// Opens a raster picture file and decodes it: the two steps above.
PictureLoad loadPictureFileWithStatus(const std::string& path, AlphaUse alpha = AlphaUse::kept,
                                      ReducerThread thread = ReducerThread::caller);
// The same for a raster picture already held in memory; `edge`
// UnlimitedEdge keeps the picture at the file's size (an image taken out of
// an icon).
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
