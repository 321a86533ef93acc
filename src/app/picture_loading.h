#pragma once

#include "imaging/picture_store.h"
#include "model/icon_entry.h"

#include <cstdint>
#include <string>

// Pictures of an icon entry: asking for a picture file, taking the result
// into the current entry, and the scaled picture made from it.

// Asks for a picture file and loads it: the new picture, FailedPicture when
// the chosen file could not be loaded, NoPicture when the user cancelled.
PictureHandle requestSourcePicture();
// Loads a picture file for the window, which uses colours only: any alpha
// the file has is dropped, so the preview and the icon show the colours as
// stored and scaling averages them as in an opaque picture.
PictureHandle loadWindowPicture(const std::string& path);
// Takes a load result into `entry`: a new picture replaces (and frees) the
// source picture and sets the size; FailedPicture shows the loading error
// and changes nothing; NoPicture does nothing.
void acceptLoadedPicture(IconEntry& entry, PictureHandle result);
// Takes a load result into the current entry the way Load Image does: the
// picture (or the loading error), then, whatever the result, the entry's
// scaled picture and every control. Load Image, a dropped file and the
// command line all end here.
void takeLoadedPicture(PictureHandle result);
