#pragma once

#include "formats/picture_files.h"

#include <cstdint>
#include <string>

// Why a picture file could not be loaded, from one table: the words
// pixmint-cli writes after the file's name are its English, and the window
// shows them beneath "Image could not be loaded." in its language (0
// English, 1 German) as Windows-1252 bytes; empty for any other language.
// `taken` is what the one asking loads, so an unknown file is told which
// kinds it is not, and a file of a kind not taken is named as such.
std::string loadFailureReason(PictureStatus status, PictureKind kind, PictureKinds taken, std::int32_t language);
