#pragma once

#include "imaging/click_point.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What an icon file says about one of its images. Width, height, bits per
// pixel, colour count, byte count and offset are the directory's fields (a
// width or height byte of 0 stands for 256).
struct IcoImageFacts {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
    std::int32_t colorCount = 0;
    std::uint32_t byteCount = 0;
    std::uint32_t offset = 0;
    std::int32_t planes = 0;
    // A cursor's entry holds its click point where an icon's holds planes
    // and bits per pixel; both are kept as they are.
    ClickPoint clickPoint;
    bool storedAsPng = false;
    // Pixels whose AND mask bit is set; images stored as PNG have no mask.
    std::int64_t maskedPixels = 0;

    // What the image itself says, from its bitmap header or its PNG header
    // (IHDR): edges, bits per pixel (for PNG, bits per sample), the PNG
    // colour type, the entries of a bitmap's colour table, and the bytes the
    // image takes: for a bitmap its header, colour table, rows and mask, for
    // a PNG its chunks up to IEND (0 when they go on past the declared bytes).
    std::int32_t imageWidth = 0;
    std::int32_t imageHeight = 0;
    std::int32_t imageBits = 0;
    std::int32_t pngColorType = 0;
    std::int32_t tableColors = 0;
    std::uint64_t bytesNeeded = 0;
};

enum class IcoInspectError {
    none,
    notAnIcon,          // too short, or the header is not that of an icon
    noImages,           // the header counts 0 images
    directoryCutShort,  // the file ends inside the directory
    imageOutsideFile,   // an image's offset and byte count reach past the end
    badBitmapHeader,    // an image is neither PNG nor a readable bitmap
    badPngHeader,       // a PNG image without a readable IHDR
    imageTooLarge,      // an image with an edge beyond 256, which no directory entry can state
    imageCutShort,      // the pixel rows and mask need more bytes than the image has
};

struct IcoInspection {
    IcoInspectError error = IcoInspectError::none;
    bool cursor = false; // a cursor file's directory (type 2)
    std::int32_t failedImage = -1; // index of the image at fault, when there is one
    std::vector<IcoImageFacts> images;
};

// Reads the directory and every image's bitmap or PNG header and mask,
// never past the end of `bytes`. A bitmap image it accepts, readIconBitmap
// decodes: both read its header through formats/icon_bitmap.h.
// A cursor file, whose images are stored alike, is taken only when asked:
// `info` and `extract` work on icons.
enum class CursorFiles { refused, taken };
IcoInspection inspectIcon(std::span<const std::uint8_t> bytes, CursorFiles cursors = CursorFiles::refused);

// What a disagreement is about: a directory field that is not its image's
// (edges, bit count, colour count, colour planes, byte count), or image
// data that overlaps other data, or a cursor's click point outside its image.
enum class IcoDisagreement { edges, bitCount, colorCount, planes, byteCount, overlap, clickPoint };

// One disagreement between a directory field and its image, or between
// images, as a plain sentence about the image it names. A harmless one changes nothing a reader shows
// or reads: a bit count other than the image's own (readers take it from
// the image), a colour count left 0, slack bytes after an image, more than
// one colour plane.
struct IcoWarning {
    std::string text;
    bool harmless = false;
    IcoDisagreement about = IcoDisagreement::edges;
    std::int32_t image = 0; // the index of the image it is about
    bool operator==(const IcoWarning&) const = default;
};

// Every field that disagrees with its image, and images whose data overlap
// each other or the directory.
std::vector<IcoWarning> inspectionWarnings(const IcoInspection& inspection);

// Why the listing refused an icon file ("not an icon file", "damaged: ...").
std::string iconInspectionFailure(const IcoInspection& inspection);

// The name of a PNG colour type ("RGBA", "palette", ...).
std::string pngColorTypeName(std::int32_t colorType);

// Bits per pixel of an image as its own header gives them: a bitmap's bit
// count, a PNG's samples times their bit depth (32 for 8-bit RGBA).
std::int32_t imageBitsPerPixel(const IcoImageFacts& facts);
