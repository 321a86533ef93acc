/*
 * Turns a load status into a message in two steps: reasonFor picks a table row from the status,
 * the file's kind and the kinds the caller takes, then loadFailureReason picks the language column
 * and fills in the budget limits.
 */
#include "model/load_failure_text.h"

#include "formats/pixel_budget.h"

#include <array>
#include <cstddef>

namespace {

// The values index reasons, so their order must match its rows; a missing row would leave null
// pointers there, from which no std::string can be built.
enum Reason : std::size_t {
    UnknownToAll,
    UnknownToRasters,
    IconNotTaken,
    SvgNotTaken,
    Damaged,
    OverBudget,
    Unreadable,
    NotRegularFile,
    ReasonCount,
};

struct ReasonText {
    const char* english;
    const char* german;
};

// Windows-1252 bytes written as escapes, as in the string table; "{pixels}"
// and "{row}" stand for the pixel budget's two limits.
constexpr std::array<ReasonText, ReasonCount> reasons{{
    {"unknown format (not a Windows bitmap, JPEG, PNG, TGA, TIFF, WebP, SVG, icon or cursor file)",
     "unbekanntes Format (keine Windows-Bitmap-, JPEG-, PNG-, TGA-, TIFF-, WebP-, SVG-, Icon- oder Cursordatei)"},
    {"unknown format (not a Windows bitmap, JPEG, PNG, TGA, TIFF or WebP file)",
     "unbekanntes Format (keine Windows-Bitmap-, JPEG-, PNG-, TGA-, TIFF- oder WebP-Datei)"},
    {"an icon or cursor file, which only pixmint-cli takes as a picture",
     "eine Icon- oder Cursordatei, die nur pixmint-cli als Bild nimmt"},
    {"an SVG file, which only pixmint-cli takes as a picture", "eine SVG-Datei, die nur pixmint-cli als Bild nimmt"},
    {"damaged", "besch\xE4" "digt"},
    {"larger than the pixel budget of {pixels} pixels or {row} pixels a row",
     "gr\xF6\xDF" "er als das Pixelbudget von {pixels} Pixeln oder {row} Pixeln je Zeile"},
    {"unreadable", "nicht lesbar"},
    {"not a regular file", "keine gew\xF6hnliche Datei"},
}};

Reason reasonFor(PictureStatus status, PictureKind kind, PictureKinds taken)
{
    switch (status) {
    case PictureStatus::unknownFormat:
        return taken == PictureKinds::all ? UnknownToAll : UnknownToRasters;
    case PictureStatus::notTaken:
        // Any kind but svg gets the icon and cursor text.
        return kind == PictureKind::svg ? SvgNotTaken : IconNotTaken;
    case PictureStatus::damaged:
        return Damaged;
    case PictureStatus::overBudget:
        return OverBudget;
    case PictureStatus::notRegularFile:
        return NotRegularFile;
    // Success shares the Unreadable row, so the function still returns a valid index when asked
    // about a loaded picture.
    case PictureStatus::unreadable:
    case PictureStatus::loaded:
        break;
    }
    return Unreadable;
}

// Only the first occurrence is replaced, and a text without the placeholder stays as it is, so the
// caller can run this on every reason.
void replace(std::string& text, const std::string& placeholder, std::int64_t value)
{
    if (const std::size_t at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), std::to_string(value));
}

} // namespace

std::string loadFailureReason(PictureStatus status, PictureKind kind, PictureKinds taken, std::int32_t language)
{
    // Checked first, since below this point everything but 0 would read the German column.
    if (language != 0 && language != 1)
        return {};
    const ReasonText& row = reasons[reasonFor(status, kind, taken)];
    std::string text = language == 0 ? row.english : row.german;
    replace(text, "{pixels}", MaximumPicturePixels);
    replace(text, "{row}", MaximumPictureWidth);
    return text;
}
