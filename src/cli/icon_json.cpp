/*
 * Writes the findings on an icon or cursor file as one JSON object on a single line, streamed
 * piece by piece without building a document first. Both public functions start with writeHead,
 * which leaves the object open, add their images, and end with writeFindings, which closes it;
 * that order is what keeps the braces matched.
 */
#include "cli/icon_json.h"

#include <cstdio>
#include <ostream>

namespace {

// A JSON string: quotes, backslashes and control characters escaped, other
// bytes as they are. https://www.rfc-editor.org/rfc/rfc8259#section-7
std::string quoted(std::string_view text)
{
    std::string out = "\"";
    // Bytes are compared as unsigned char: where char is signed, the bytes of a non-ASCII UTF-8
    // character are negative and would otherwise count as control characters.
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[7];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + '"';
}

void writeImage(std::ostream& out, std::size_t index, const IcoImageFacts& image, bool cursor)
{
    out << "{\"index\":" << index << ",\"width\":" << image.width << ",\"height\":" << image.height
        << ",\"bits_per_pixel\":" << image.bitsPerPixel << ",\"color_count\":" << image.colorCount
        << ",\"planes\":" << image.planes << ",\"bytes\":" << image.byteCount << ",\"offset\":" << image.offset
        << ",\"format\":" << (image.storedAsPng ? "\"png\"" : "\"bitmap\"") << ",\"image_width\":" << image.imageWidth
        << ",\"image_height\":" << image.imageHeight;
    // The keys from here on depend on the format, so a script has to look at "format" before it
    // reads "png_bit_depth" or "masked_pixels".
    if (image.storedAsPng)
        out << ",\"png_bit_depth\":" << image.imageBits << ",\"png_color_type\":" << quoted(pngColorTypeName(image.pngColorType));
    else
        out << ",\"image_bits\":" << image.imageBits << ",\"masked_pixels\":" << image.maskedPixels;
    if (cursor)
        out << ",\"hotspot\":[" << image.clickPoint.x << ',' << image.clickPoint.y << ']';
    out << '}';
}

void writeImages(std::ostream& out, const IcoInspection& inspection)
{
    out << '[';
    for (std::size_t index = 0; index < inspection.images.size(); ++index) {
        out << (index == 0 ? "" : ",");
        writeImage(out, index, inspection.images[index], inspection.cursor);
    }
    out << ']';
}

// Zero is a real index, the first image or frame; only negative numbers become null.
std::string numberOrNull(std::int32_t number) { return number < 0 ? std::string("null") : std::to_string(number); }

void writeFindings(std::ostream& out, std::span<const ReportedFinding> findings, bool withFrames)
{
    out << ",\"findings\":[";
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const ReportedFinding& finding = findings[i];
        out << (i == 0 ? "" : ",") << "{\"kind\":" << quoted(finding.kind) << ",\"rule\":" << quoted(finding.rule);
        if (withFrames)
            out << ",\"frame\":" << numberOrNull(finding.frame);
        out << ",\"image\":" << numberOrNull(finding.image) << ",\"text\":" << quoted(finding.text) << '}';
    }
    out << "]}\n";
}

// An empty failure text is written as null, so a listing that failed must bring a non-empty reason
// or it reads as a success.
void writeHead(std::ostream& out, const std::string& path, const std::string& failure)
{
    out << "{\"file\":" << quoted(path) << ",\"error\":" << (failure.empty() ? "null" : quoted(failure));
}

} // namespace

void writeIconJson(std::ostream& out, const std::string& path, const IcoInspection& inspection,
                   std::span<const ReportedFinding> findings, const std::string& failure)
{
    writeHead(out, path, failure);
    out << ",\"images\":";
    writeImages(out, inspection);
    writeFindings(out, findings, false);
}

void writeAnimatedCursorJson(std::ostream& out, const std::string& path, const AniListing& listing,
                             std::span<const ReportedFinding> findings, const std::string& failure)
{
    writeHead(out, path, failure);
    out << ",\"frames\":[";
    for (std::size_t index = 0; index < listing.frames.size(); ++index) {
        out << (index == 0 ? "" : ",") << "{\"index\":" << index << ",\"images\":";
        writeImages(out, listing.frames[index]);
        out << '}';
    }
    out << ']';
    writeFindings(out, findings, true);
}
