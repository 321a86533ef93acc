#pragma once

#include "formats/picture_files.h"
#include "imaging/picture_store.h"
#include "model/icon_entry.h"

#include <cstdint>
#include <string>

// Pictures of an icon entry: asking for a picture file, taking the result
// into the current entry, and the scaled picture made from it.

// A picture file loaded for the window: `load.picture` is the new picture,
// FailedPicture when the file could not be loaded (`load` says why), or
// NoPicture when the user cancelled.
struct WindowLoad {
    std::string path;
    PictureLoad load;
};

// Asks for a picture file and loads it.
WindowLoad requestSourcePicture();
// Loads a picture file for the window, which takes raster pictures only and
// uses their colours only: any alpha the file has is dropped, so the preview
// and the icon show the colours as stored and scaling averages them as in an
// opaque picture.
WindowLoad loadWindowPicture(const std::string& path);
// The failure of a file the window refuses by its name alone: an icon.
WindowLoad refusedIconFile(const std::string& path);
// Takes a load result into `entry`: a new picture replaces (and frees) the
// source picture and sets the size; FailedPicture shows the loading error,
// with the file's name and the reason beneath it, and changes nothing;
// NoPicture does nothing.
void acceptLoadedPicture(IconEntry& entry, const WindowLoad& result);
// Takes a load result into the current entry the way Load Image does: the
// picture (or the loading error), then, whatever the result, the entry's
// scaled picture and every control. Load Image, a dropped file and the
// command line all end here.
void takeLoadedPicture(const WindowLoad& result);
