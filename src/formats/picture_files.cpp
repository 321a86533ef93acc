#include "formats/picture_files.h"

#include "formats/picture_readers.h"
#include "formats/svg_renderer.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// One kind of picture file: how its first bytes are told, and for a raster
// kind how it is read.
struct PictureSignature {
    PictureKind kind = PictureKind::unknown;
    bool (*recognises)(std::span<const std::uint8_t>) = nullptr;
    // How many of the first bytes `recognises` looks at.
    std::size_t sniffedBytes = 0;
    // Judges the first bytes and the file's size before the rest is read;
    // nullptr for formats whose headers cannot refuse a large file cheaply.
    PictureStatus (*screen)(std::span<const std::uint8_t>, std::uint64_t) = nullptr;
    // Decodes the whole file in memory; nullptr for the kinds that are no
    // raster picture.
    PictureStatus (*decode)(std::span<const std::uint8_t>, WorkingOriginal&) = nullptr;
    // Decodes straight from the opened file; nullptr for formats decoded
    // from the whole file in memory.
    PictureStatus (*decodeFile)(FileStream&, WorkingOriginal&) = nullptr;
};

// Enough for the recognition of every raster format and the longest bitmap
// or TGA header that decides whether the rest is worth reading.
constexpr std::size_t HeadBytes = 4096;

// Tried in this order; the first that recognises a file decides its kind,
// and no other is tried for it (a "BM" file that is no bitmap is damaged).
constexpr std::array<PictureSignature, 9> Signatures = {{
    {PictureKind::bmp, looksLikeBmp, HeadBytes, screenBmp, decodeBmp},
    {PictureKind::jpeg, looksLikeJpeg, HeadBytes, nullptr, decodeJpeg, decodeJpegFile},
    {PictureKind::png, looksLikePng, HeadBytes, nullptr, decodePng, decodePngFile},
    // Before TGA: a cursor's header would pass for a TGA file's.
    {PictureKind::icon, looksLikeIconFile, HeadBytes},
    {PictureKind::tga, looksLikeTga, HeadBytes, screenTga, decodeTga},
    {PictureKind::tiff, looksLikeTiff, HeadBytes, nullptr, decodeTiff, decodeTiffFile},
    // Before WebP, the other RIFF form.
    {PictureKind::animatedCursor, looksLikeAnimatedCursor, HeadBytes},
    {PictureKind::webp, looksLikeWebp, HeadBytes, nullptr, decodeWebp},
    // Last: told by its text, not a signature, and the only one that may
    // look further than the head.
    {PictureKind::svg, looksLikeSvg, SvgSniffedBytes},
}};
bool decodersRegistered = false;

// Files above this size are refused before reading: no picture within the
// pixel budget needs more, even stored uncompressed at 32 bits, and no icon
// or SVG file comes near it.
constexpr std::uint64_t MaximumFileBytes = std::uint64_t{1} << 30;

// The first bytes of a file, read as far as the signatures ask for them.
class FileStart {
public:
    explicit FileStart(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    explicit FileStart(FileStream& file) : file_(&file) {}

    std::span<const std::uint8_t> first(std::size_t count)
    {
        if (file_ == nullptr)
            return bytes_.first(std::min(count, bytes_.size()));
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, file_->size()));
        if (read_.size() < wanted) {
            const std::size_t had = read_.size();
            read_.resize(wanted);
            read_.resize(had + file_->readAt(had, std::span(read_).subspan(had)));
        }
        return std::span<const std::uint8_t>(read_).first(std::min(count, read_.size()));
    }

private:
    std::span<const std::uint8_t> bytes_;
    FileStream* file_ = nullptr;
    std::vector<std::uint8_t> read_;
};

const PictureSignature* signatureFor(FileStart& start)
{
    for (const PictureSignature& signature : Signatures) {
        // Until the decoders are registered, only bitmaps are known.
        if (!decodersRegistered && signature.kind != PictureKind::bmp)
            break;
        if (signature.recognises(start.first(signature.sniffedBytes)))
            return &signature;
    }
    return nullptr;
}

const PictureSignature& signatureOf(PictureKind kind)
{
    return *std::find_if(Signatures.begin(), Signatures.end(), [&](const PictureSignature& s) { return s.kind == kind; });
}

bool isRasterKind(PictureKind kind)
{
    return kind != PictureKind::unknown && signatureOf(kind).decode != nullptr;
}

PictureStatus statusOf(ReadFailure failure)
{
    switch (failure) {
    case ReadFailure::notRegularFile:
        return PictureStatus::notRegularFile;
    case ReadFailure::tooLarge:
        return PictureStatus::overBudget;
    default:
        return PictureStatus::unreadable;
    }
}

PictureLoad failedLoad(PictureStatus status, PictureKind kind) { return {FailedPicture, status, {}, kind}; }

// The decoded working original as a new picture, when the decoding ended well.
PictureLoad adopted(PictureStatus status, PictureKind kind, WorkingOriginal& working)
{
    if (status != PictureStatus::loaded)
        return failedLoad(status, kind);
    const PictureHandle picture = adoptPicture(working.finish());
    if (picture == NoPicture)
        return failedLoad(PictureStatus::damaged, kind);
    const PictureSize shape = working.deliveredShape();
    return {picture, PictureStatus::loaded, shape, kind,
            pictureWidth(picture) != shape.width || pictureHeight(picture) != shape.height};
}

} // namespace

void registerPictureDecoders() { decodersRegistered = true; }

PictureFile openPictureFile(const std::string& path, PictureKinds taken)
{
    PictureFile opened;
    opened.file = openRegularFile(path, MaximumFileBytes);
    FileStart start(opened.file);
    const PictureSignature* signature = signatureFor(start);
    if (opened.file.failure() != ReadFailure::none) {
        opened.status = statusOf(opened.file.failure());
        return opened;
    }
    if (signature == nullptr) {
        opened.status = PictureStatus::unknownFormat;
        return opened;
    }
    opened.kind = signature->kind;
    opened.status = taken == PictureKinds::all || isRasterKind(opened.kind) ? PictureStatus::loaded : PictureStatus::notTaken;
    // A header that rules the file out costs no more reading.
    if (opened.status == PictureStatus::loaded && signature->screen != nullptr)
        opened.status = signature->screen(start.first(HeadBytes), opened.file.size());
    return opened;
}

PictureLoad decodePictureFile(PictureFile& opened, AlphaUse alpha, ReducerThread thread)
{
    if (opened.status != PictureStatus::loaded || !isRasterKind(opened.kind))
        return failedLoad(opened.status == PictureStatus::loaded ? PictureStatus::notTaken : opened.status, opened.kind);
    const PictureSignature& signature = signatureOf(opened.kind);
    FileStream& file = opened.file;
    WorkingOriginal working(alpha, WorkingEdge, thread);
    if (signature.decodeFile != nullptr) {
        file.rewind();
        const PictureStatus status = signature.decodeFile(file, working);
        return adopted(file.failure() == ReadFailure::none ? status : statusOf(file.failure()), opened.kind, working);
    }
    const FileContents contents = readOpenedFile(file);
    if (contents.failure != ReadFailure::none)
        return failedLoad(statusOf(contents.failure), opened.kind);
    return adopted(signature.decode(contents.bytes, working), opened.kind, working);
}

FileContents readPictureFile(PictureFile& opened, std::uint64_t maximumBytes)
{
    return readOpenedFile(opened.file, maximumBytes);
}

PictureLoad loadPictureFileWithStatus(const std::string& path, AlphaUse alpha, ReducerThread thread)
{
    PictureFile opened = openPictureFile(path, PictureKinds::rasters);
    return decodePictureFile(opened, alpha, thread);
}

PictureLoad loadPictureFromMemoryWithStatus(std::span<const std::uint8_t> file, AlphaUse alpha, std::int32_t edge)
{
    FileStart start(file);
    const PictureSignature* signature = signatureFor(start);
    if (signature == nullptr)
        return failedLoad(PictureStatus::unknownFormat, PictureKind::unknown);
    if (signature->decode == nullptr)
        return failedLoad(PictureStatus::notTaken, signature->kind);
    WorkingOriginal working(alpha, edge);
    return adopted(signature->decode(file, working), signature->kind, working);
}

PictureHandle loadPictureFile(const std::string& path, AlphaUse alpha)
{
    return loadPictureFileWithStatus(path, alpha).picture;
}

PictureHandle loadPictureFromMemory(std::span<const std::uint8_t> file, AlphaUse alpha, std::int32_t edge)
{
    return loadPictureFromMemoryWithStatus(file, alpha, edge).picture;
}
