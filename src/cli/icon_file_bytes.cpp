#include "cli/icon_file_bytes.h"

#include "formats/byte_reader.h"
#include "formats/ico_records.h"
#include "formats/picture_files.h"

#include <array>

#include <cstdint>
#include <ostream>

namespace {

// Far beyond any real icon (255 images of 256 x 256 at 32 bits take 70 MB),
// yet small enough to hold in memory.
constexpr std::uint64_t maximumIconBytes = std::uint64_t{256} << 20;

std::string describeFailure(const std::string& path, ReadFailure failure)
{
    switch (failure) {
    case ReadFailure::notRegularFile:
        return path + " is not a regular file.";
    case ReadFailure::tooLarge:
        return path + " is too large for an icon file.";
    case ReadFailure::unreadable:
    case ReadFailure::none:
        break;
    }
    return "File could not be read: " + path;
}

} // namespace

FileContents readIconFile(const std::string& path, std::ostream& errors)
{
    FileContents file = readRegularFile(path, maximumIconBytes);
    if (file.failure != ReadFailure::none)
        errors << describeFailure(path, file.failure) << '\n';
    return file;
}

bool startsLikeIconFile(const std::string& path)
{
    FileStream file = openRegularFile(path, maximumIconBytes);
    std::array<std::uint8_t, IconHeaderBytes> bytes{};
    if (file.readAt(0, bytes) != bytes.size())
        return false;
    ByteReader reader(bytes);
    const auto header = readRecord<IconDirectoryHeader>(reader);
    return reader.ok() && header.reserved == 0 && header.count > 0 &&
           (header.type == IconResourceType || header.type == CursorResourceType);
}

PictureHandle decodeListedImage(std::span<const std::uint8_t> iconFile, const IcoImageFacts& facts)
{
    const std::span<const std::uint8_t> image = iconFile.subspan(facts.offset, facts.byteCount);
    if (!facts.storedAsPng)
        return readIconBitmap(image);
    // An icon's image is taken at its own size; the listing has held it to
    // 256 pixels on an edge.
    const PictureHandle picture = loadPictureFromMemory(image, AlphaUse::kept, UnlimitedEdge);
    return picture == FailedPicture ? NoPicture : picture;
}
