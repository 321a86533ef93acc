#pragma once

#include "entries/icon_entry.h"
#include "platform/color_ref.h"
#include "platform/picture_store.h"

#include <string>

// The pixel art of the build-time icon tools. An art file holds comment lines
// (";"), a legend of lines "<char> RRGGBB", then the picture as rows of one
// character per pixel; "." is transparent.

// Transparency is keyed on magenta at tolerance 0, which also takes every
// colour one step away per channel: the art must keep clear of it.
inline constexpr ColorRef ArtKeyColor = makeColorRef(255, 0, 255);

// Reads one art file into a new square picture, its transparent pixels in
// ArtKeyColor; NoPicture after telling on stderr why not.
PictureHandle readArt(const std::string& path);

// An icon entry that writes an art picture at its own edge, 24 bits per
// pixel, its key colour transparent.
IconEntry artIconEntry(PictureHandle picture);
