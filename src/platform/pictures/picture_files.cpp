#include "platform/pictures/picture_files.h"
#include "platform/large_buffer.h"
#include "platform/pictures/picture_readers.h"

#include <array>
#include <cstdio>
#include <sys/stat.h>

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
constexpr long long MaximumFileBytes = 1LL << 30;

bool readWholeFile(const std::string& path, LargeBuffer& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    struct stat status {};
    bool ok = fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= MaximumFileBytes;
    if (ok) {
        try {
            bytes.resize(static_cast<std::size_t>(status.st_size));
            ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    std::fclose(file);
    return ok;
}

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
    LargeBuffer bytes;
    if (!readWholeFile(path, bytes))
        return FailedPicture;
    return loadPictureFromMemory(bytes);
}
