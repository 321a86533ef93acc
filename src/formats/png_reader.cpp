// PNG files through libpng, read from the opened file or from memory.
#include "formats/byte_reader.h"
#include "formats/picture_readers.h"
#include "formats/pixel_budget.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

namespace {

// Larger than any picture within the pixel budget needs (its longest side
// and its biggest text or profile chunk), so libpng refuses absurd headers
// and chunks itself.
constexpr png_uint_32 MaximumPngSide = 1u << 20;
constexpr png_alloc_size_t MaximumPngChunk = png_alloc_size_t{16} * 1024 * 1024;
// Deflate cannot shrink data by more than about 1032:1 (a 258-byte match in
// under two bits), so pixel data needs at least this share of its size.
constexpr std::uint64_t DeflateBestRatio = 1032;

// Where libpng takes the file's bytes from: the opened file itself, read as
// the decoding goes, or a copy held in memory.
struct PngInput {
    FileStream* file = nullptr;
    std::span<const std::uint8_t> memory;
    bool overBudget = false; // why the decoding failed, when it did

    std::uint64_t size() const { return file != nullptr ? file->size() : memory.size(); }

    // `out.size()` bytes from `offset` on; false when the file ends first.
    bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) const
    {
        if (file != nullptr)
            return file->readAt(offset, out) == out.size();
        if (offset > memory.size() || out.size() > memory.size() - offset)
            return false;
        std::memcpy(out.data(), memory.data() + offset, out.size());
        return true;
    }
};

// One decoder's place in the input. From a file it reads ahead into a
// buffer of its own, large enough to bypass the file's: the decoders of an
// interlaced file's passes read far apart, and would otherwise take turns
// refilling the file's one buffer.
class PngCursor {
public:
    explicit PngCursor(PngInput& input) : input_(input) {}

    // False when memory is short.
    bool prepare()
    {
        if (input_.file != nullptr)
            ahead_.reset(new (std::nothrow) std::uint8_t[FileStream::BufferBytes]);
        return input_.file == nullptr || ahead_ != nullptr;
    }

    // The next `out.size()` bytes; false when the file ends first.
    bool read(std::span<std::uint8_t> out)
    {
        if (input_.file == nullptr) {
            if (!input_.readAt(position_, out))
                return false;
            position_ += out.size();
            return true;
        }
        for (std::size_t copied = 0; copied < out.size();) {
            if (position_ == aheadStart_ + aheadCount_) {
                aheadStart_ = position_;
                aheadCount_ = input_.file->readAt(position_, {ahead_.get(), FileStream::BufferBytes});
                if (aheadCount_ == 0)
                    return false;
            }
            const auto count =
                static_cast<std::size_t>(std::min<std::uint64_t>(out.size() - copied, aheadStart_ + aheadCount_ - position_));
            std::memcpy(out.data() + copied, ahead_.get() + (position_ - aheadStart_), count);
            copied += count;
            position_ += count;
        }
        return true;
    }

private:
    PngInput& input_;
    std::uint64_t position_ = 0; // of the next byte the decoder reads
    std::unique_ptr<std::uint8_t[]> ahead_;
    std::uint64_t aheadStart_ = 0; // the file offset of ahead_[0]
    std::size_t aheadCount_ = 0;
};

void readInput(png_structp png, png_bytep out, png_size_t count)
{
    if (!static_cast<PngCursor*>(png_get_io_ptr(png))->read({out, count}))
        png_error(png, "read past the end of the file");
}

// Whether the file's IDAT chunks hold at least `needed` bytes, counted from
// the chunk headers without decompressing anything. Only the headers are
// read, and only until enough is found, so this costs a few reads.
bool holdsPixelData(const PngInput& input, std::uint64_t needed)
{
    const std::uint64_t size = input.size();
    std::uint64_t total = 0;
    std::array<std::uint8_t, 8> header{};
    for (std::uint64_t at = 8; total < needed && size - at >= 8 && at < size;) {
        if (!input.readAt(at, header))
            break;
        const std::uint64_t length = bigEndian32(header.data());
        const std::uint64_t available = size - at - 8;
        if (std::memcmp(header.data() + 4, "IDAT", 4) == 0)
            total += std::min(length, available);
        if (length + 12 > size - at)
            break;
        at += length + 12;
    }
    return total >= needed;
}

void failPng(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// One libpng decoder reading through a cursor of its own. libpng reports an
// error by a longjmp to the jump point set by the member that called it, so
// a longjmp never crosses a frame with anything to undo.
class PngDecoder {
public:
    explicit PngDecoder(PngInput& input) : cursor_(input) {}
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;
    ~PngDecoder() { png_destroy_read_struct(&png_, &info_, nullptr); }

    // Reads the chunks up to the pixel data; false for a file libpng refuses.
    bool readHeader()
    {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failPng, ignoreWarning);
        if (png_ == nullptr || !cursor_.prepare())
            return false;
        info_ = png_create_info_struct(png_);
        if (info_ == nullptr)
            return false;
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_set_read_fn(png_, &cursor_, readInput);
        png_set_user_limits(png_, MaximumPngSide, MaximumPngSide);
        png_set_chunk_malloc_max(png_, MaximumPngChunk);
        // Text and the like are never used; libpng skips them unread instead
        // of allocating whatever size their headers claim. The colour
        // profile is read, within the chunk limit above.
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_AS_DEFAULT, reinterpret_cast<png_const_bytep>("iCCP"), 1);
        // The chunk checksums already guard every compressed byte; the zlib
        // checksum over the inflated data as well costs a twentieth of the time.
        png_set_option(png_, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
        png_read_info(png_, info_);
        return true;
    }

    // Makes the rows 8-bit RGB, or RGBA when the file has alpha or a tRNS
    // chunk. An interlaced file's rows stay pass rows, as narrow as their pass.
    bool startRows()
    {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_set_palette_to_rgb(png_);
        png_set_tRNS_to_alpha(png_);
        png_set_expand_gray_1_2_4_to_8(png_);
        png_set_gray_to_rgb(png_);
        png_set_strip_16(png_);
        png_read_update_info(png_, info_);
        return true;
    }

    // The next row into `row` (rowBytes long even for a pass row), or past
    // it when `row` is nullptr.
    bool readRow(png_bytep row)
    {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_read_row(png_, row, nullptr);
        return true;
    }

    // Reads the chunks after the pixel data, to the end of the file.
    bool finish()
    {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_read_end(png_, nullptr);
        return true;
    }

    // The embedded ICC profile as the file stores it, for the colours of the
    // rows as readHeader found them; a profile that libpng judged unfit
    // for them is not there.
    ColorProfile colorProfile() const
    {
        png_charp name = nullptr;
        int compression = 0;
        png_bytep profile = nullptr;
        png_uint_32 length = 0;
        if (png_get_iCCP(png_, info_, &name, &compression, &profile, &length) == 0)
            return {};
        const bool grey = (png_get_color_type(png_, info_) & PNG_COLOR_MASK_COLOR) == 0;
        return {{profile, length}, grey ? ProfiledPixels::grey : ProfiledPixels::rgb};
    }

    std::int32_t width() const { return static_cast<std::int32_t>(png_get_image_width(png_, info_)); }
    std::int32_t height() const { return static_cast<std::int32_t>(png_get_image_height(png_, info_)); }
    bool interlaced() const { return png_get_interlace_type(png_, info_) == PNG_INTERLACE_ADAM7; }
    int channels() const { return png_get_channels(png_, info_); }
    // The bytes of a whole row, as stored before startRows and as decoded after.
    std::size_t rowBytes() const { return png_get_rowbytes(png_, info_); }

private:
    PngCursor cursor_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// The pixels that one decoder delivers: every pixel of a file that is not
// interlaced, or the regular grid of one pass of an interlaced one.
struct PixelGrid {
    std::int32_t firstRow = 0;
    std::int32_t rowStep = 1;
    std::int32_t firstColumn = 0;
    std::int32_t columnStep = 1;

    static PixelGrid ofPass(int pass)
    {
        return {PNG_PASS_START_ROW(pass), 1 << PNG_PASS_ROW_SHIFT(pass), PNG_PASS_START_COL(pass), 1 << PNG_PASS_COL_SHIFT(pass)};
    }
    bool hasRow(std::int32_t y) const { return y >= firstRow && (y - firstRow) % rowStep == 0; }
    std::int32_t rows(std::int32_t height) const { return std::max(0, (height - firstRow + rowStep - 1) / rowStep); }
    std::int32_t columns(std::int32_t width) const { return std::max(0, (width - firstColumn + columnStep - 1) / columnStep); }
};

// A decoded row of the grid (R, G, B and, with four channels, A per pixel)
// into the picture's row: colours and alpha apart.
void placeRow(const png_byte* from, const PixelGrid& grid, std::int32_t width, int channels, std::uint8_t* rgb, std::uint8_t* alpha)
{
    const std::int32_t columns = grid.columns(width);
    for (std::int32_t i = 0, x = grid.firstColumn; i < columns; ++i, x += grid.columnStep, from += channels) {
        std::uint8_t* to = rgb + static_cast<std::size_t>(x) * 3;
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        if (channels == 4)
            alpha[x] = from[3];
    }
}

// An interlaced file stores its picture in seven passes, one after another,
// each a regular grid of its pixels. Every pass with pixels gets a decoder
// of its own, moved on past the passes before it, so the rows can be put
// together top to bottom from the passes' rows and go on like those of any
// other file: the picture is never held whole, and a large one is reduced
// to the very bytes of the same picture stored plainly. As each decoder
// inflates the passes before its own as well, together they do about twice
// the work of one.
using PassDecoders = std::array<std::optional<PngDecoder>, PNG_INTERLACE_ADAM7_PASSES>;

using PassGrids = std::array<PixelGrid, PNG_INTERLACE_ADAM7_PASSES>;

// Puts the grids of the passes with pixels into `grids`, each with its
// decoder ready for its first row (`decoders[0]`, started, already is), and
// returns how many there are; 0 when a decoder fails.
int startPasses(PngInput& input, std::int32_t width, std::int32_t height, PassDecoders& decoders, PassGrids& grids)
{
    std::size_t passes = 0;
    std::int32_t rowsBefore = 0;
    for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
        const PixelGrid grid = PixelGrid::ofPass(pass);
        if (grid.rows(height) == 0 || grid.columns(width) == 0)
            continue; // libpng skips an empty pass too
        if (passes > 0) {
            PngDecoder& decoder = decoders[passes].emplace(input);
            if (!decoder.readHeader() || !decoder.startRows())
                return 0;
            for (std::int32_t row = 0; row < rowsBefore; ++row)
                if (!decoder.readRow(nullptr))
                    return 0;
        }
        grids[passes++] = grid;
        rowsBefore += grid.rows(height);
    }
    return static_cast<int>(passes);
}

bool decodePngRows(PngInput& input, WorkingOriginal& picture)
{
    PassDecoders decoders;
    PngDecoder& first = decoders[0].emplace(input);
    if (!first.readHeader())
        return false;
    const std::int32_t width = first.width();
    const std::int32_t height = first.height();
    input.overBudget = !fitsPixelBudget(width, height);
    if (input.overBudget)
        return false;
    picture.useColorProfile(first.colorProfile());
    const std::uint64_t filteredBytes = static_cast<std::uint64_t>(height) * (first.rowBytes() + 1);
    if (!holdsPixelData(input, filteredBytes / DeflateBestRatio) || !first.startRows())
        return false;
    const int channels = first.channels();
    if ((channels != 3 && channels != 4) || !picture.begin(width, height, channels == 4))
        return false;
    PassGrids grids{};
    const auto passes = static_cast<std::size_t>(first.interlaced() ? startPasses(input, width, height, decoders, grids) : 1);
    if (passes == 0)
        return false;
    // A row that covers the picture's row, without alpha, goes straight into
    // it; any other row is placed from a row of its own.
    const std::unique_ptr<png_byte[]> decoded(new (std::nothrow) png_byte[first.rowBytes()]);
    if (decoded == nullptr)
        return false;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::size_t pass = 0; pass < passes; ++pass) {
            const PixelGrid& grid = grids[pass];
            if (!grid.hasRow(y))
                continue;
            const bool straight = channels == 3 && grid.columnStep == 1;
            if (!decoders[pass]->readRow(straight ? picture.rgbRow() : decoded.get()))
                return false;
            if (!straight)
                placeRow(decoded.get(), grid, width, channels, picture.rgbRow(), picture.alphaRow());
        }
        picture.commitRow();
    }
    // The last pass's decoder has read every pass.
    return decoders[passes - 1]->finish();
}

} // namespace

bool looksLikePng(std::span<const std::uint8_t> file) { return file.size() >= 8 && png_sig_cmp(file.data(), 0, 8) == 0; }

namespace {

PictureStatus decodePngInput(PngInput& input, WorkingOriginal& picture)
{
    if (decodePngRows(input, picture))
        return PictureStatus::loaded;
    return input.overBudget ? PictureStatus::overBudget : PictureStatus::damaged;
}

} // namespace

PictureStatus decodePng(std::span<const std::uint8_t> file, WorkingOriginal& picture)
{
    PngInput input;
    input.memory = file;
    return decodePngInput(input, picture);
}

PictureStatus decodePngFile(FileStream& file, WorkingOriginal& picture)
{
    PngInput input;
    input.file = &file;
    return decodePngInput(input, picture);
}
