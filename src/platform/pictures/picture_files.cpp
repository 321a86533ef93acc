#include "platform/pictures/picture_files.h"
#include "platform/file_reading.h"
#include "platform/pictures/picture_readers.h"

#include <array>

namespace {

struct PictureDecoder {
    bool (*recognises)(std::span<const std::uint8_t>);
    bool (*decode)(std::span<const std::uint8_t>, PictureRaster&);
};

// The bitmap reader is always first; the others join through
// registerPictureDecoders.
constexpr PictureDecoder BmpDecoder{looksLikeBmp, decodeBmp};
constexpr std::array<PictureDecoder, 4> RegisteredDecoders = {{
    {looksLikeJpeg, decodeJpeg},
    {looksLikePng, decodePng},
    {looksLikeTga, decodeTga},
    {looksLikeTiff, decodeTiff},
}};
bool decodersRegistered = false;

// Files above this size are refused before reading: no picture within the
// pixel budget needs more, even stored uncompressed at 32 bits.
constexpr std::uint64_t MaximumFileBytes = std::uint64_t{1} << 30;

} // namespace

void registerPictureDecoders() { decodersRegistered = true; }

PictureHandle loadPictureFromMemory(std::span<const std::uint8_t> file)
{
    const PictureDecoder* chosen = nullptr;
    if (BmpDecoder.recognises(file))
        chosen = &BmpDecoder;
    for (std::size_t i = 0; chosen == nullptr && decodersRegistered && i < RegisteredDecoders.size(); ++i)
        if (RegisteredDecoders[i].recognises(file))
            chosen = &RegisteredDecoders[i];
    PictureRaster raster;
    if (chosen == nullptr || !chosen->decode(file, raster))
        return FailedPicture;
    const PictureHandle picture = adoptPicture(std::move(raster));
    return picture == NoPicture ? FailedPicture : picture;
}

PictureHandle loadPictureFile(const std::string& path)
{
    const FileContents file = readRegularFile(path, MaximumFileBytes);
    if (file.failure != ReadFailure::none)
        return FailedPicture;
    return loadPictureFromMemory(file.bytes);
}
