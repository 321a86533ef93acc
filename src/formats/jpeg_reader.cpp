// JPEG files through libjpeg(-turbo), decoded from memory or straight from
// the opened file, with RGB output.
#include "formats/picture_readers.h"
#include "formats/pixel_budget.h"
#include "platform/file_reading.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg's working memory, mostly the coefficients of a progressive file.
constexpr long MaximumJpegMemory = 512L * 1024 * 1024;
// A progressive file rarely has more than a dozen scans; thousands of tiny
// scans make a small file decode for a minute.
constexpr int MaximumScans = 300;
// A sound progression refines each coefficient at most 14 times (a first
// scan and one per bit below it); beyond this many passes over all of a
// picture's coefficients, the scans only cost time.
constexpr std::uint64_t MaximumCoefficientPasses = 16;
// Every block of every component costs a Huffman-coded file at least one bit
// (its DC code), so shorter data cannot be the picture it claims to be.
constexpr std::uint64_t BlocksPerByte = 8;

enum JumpReason { NoJump = 0, DecodeFailed = 1, DataEnded = 2 };

// Plain C records only: a longjmp skips no destructor.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

struct ScanLimit {
    jpeg_progress_mgr manager;
    JpegErrors* errors;
    int countedScan;            // the last scan whose work was added
    std::uint64_t work;         // blocks x coefficients of the scans so far
    std::uint64_t allowedWork;  // MaximumCoefficientPasses over the picture
};

void failJpeg(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, DecodeFailed); }

// Warnings are ignored, except two: data cut short ends the decoding (the
// rows read so far stay, the rest stays black), and a scan that repeats or
// skips bits of coefficients is damage, as only hostile files do that.
void onJpegMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (info->err->msg_code == JWRN_JPEG_EOF)
        std::longjmp(errors->jump, DataEnded);
    if (info->err->msg_code == JWRN_BOGUS_PROGRESSION)
        std::longjmp(errors->jump, DecodeFailed);
}

void printNothing(j_common_ptr) {}

// libjpeg's input taken from the opened file a buffer at a time; reads this
// large go straight into it, not through FileStream's own buffer for small
// reads.
constexpr std::size_t FileBufferBytes = std::size_t{256} * 1024;

struct FileSource {
    jpeg_source_mgr manager;
    FileStream* file;
    JOCTET* buffer;
};

void startFileSource(j_decompress_ptr) {}

// At the end of the data, as libjpeg's own sources do: warn that the data
// ended (which ends the decoding, see onJpegMessage) and end with an EOI.
boolean fillFileSource(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<FileSource*>(info->src);
    const std::size_t count = source->file->read({source->buffer, FileBufferBytes});
    if (count == 0) {
        WARNMS(info, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        source->manager.next_input_byte = source->buffer;
        source->manager.bytes_in_buffer = 2;
        return TRUE;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = count;
    return TRUE;
}

void skipFileSource(j_decompress_ptr info, long count)
{
    jpeg_source_mgr& manager = *info->src;
    while (count > static_cast<long>(manager.bytes_in_buffer)) {
        count -= static_cast<long>(manager.bytes_in_buffer);
        fillFileSource(info);
    }
    if (count > 0) {
        manager.next_input_byte += count;
        manager.bytes_in_buffer -= static_cast<std::size_t>(count);
    }
}

void endFileSource(j_decompress_ptr) {}

void readFromFile(jpeg_decompress_struct& info, FileStream& file)
{
    auto* source = static_cast<FileSource*>(
        (*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, sizeof(FileSource)));
    source->file = &file;
    source->buffer = static_cast<JOCTET*>(
        (*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, FileBufferBytes));
    source->manager.init_source = startFileSource;
    source->manager.fill_input_buffer = fillFileSource;
    source->manager.skip_input_data = skipFileSource;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = endFileSource;
    source->manager.next_input_byte = nullptr;
    source->manager.bytes_in_buffer = 0;
    info.src = &source->manager;
}

// Where the compressed data comes from: bytes in memory or the opened file.
struct JpegInput {
    const std::uint8_t* data; // nullptr when reading from `file`
    std::size_t size;
    FileStream* file;
};

std::uint64_t blocksOf(const jpeg_component_info& component)
{
    return std::uint64_t{component.width_in_blocks} * component.height_in_blocks;
}

// Called as the input advances; adds each new scan's blocks x coefficients.
void limitScans(j_common_ptr info)
{
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    auto* limit = reinterpret_cast<ScanLimit*>(info->progress);
    if (decompress->input_scan_number != limit->countedScan && decompress->comps_in_scan > 0) {
        limit->countedScan = decompress->input_scan_number;
        const std::uint64_t coefficients =
            decompress->progressive_mode ? static_cast<std::uint64_t>(decompress->Se - decompress->Ss + 1) : DCTSIZE2;
        for (int c = 0; c < decompress->comps_in_scan; ++c)
            limit->work += blocksOf(*decompress->cur_comp_info[c]) * coefficients;
    }
    if (decompress->input_scan_number > MaximumScans || limit->work > limit->allowedWork)
        std::longjmp(limit->errors->jump, DecodeFailed);
}

std::uint64_t blocksOfPicture(const jpeg_decompress_struct& info)
{
    std::uint64_t blocks = 0;
    for (int c = 0; c < info.num_components; ++c)
        blocks += blocksOf(info.comp_info[c]);
    return blocks;
}

// Adobe writes CMYK inverted (0 = full ink), which is what the Adobe marker
// tells; either way, R = (1 - C)(1 - K), and so on.
void cmykRowToRgb(const JSAMPLE* cmyk, JDIMENSION width, bool inverted, std::uint8_t* rgb)
{
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            const unsigned ink = inverted ? cmyk[c] : 255u - cmyk[c];
            rgb[c] = static_cast<std::uint8_t>((ink * k + 127) / 255);
        }
    }
}

// Copies one decoded row into the picture's row, converting CMYK on the way:
// through its profile when it has one.
void storeRow(const jpeg_decompress_struct& info, bool cmyk, const JSAMPLE* row, const ColorProfile& profile, std::uint8_t* rgb)
{
    if (cmyk && profile.converts())
        profile.toSrgb(row, rgb, static_cast<std::int32_t>(info.output_width));
    else if (cmyk)
        cmykRowToRgb(row, info.output_width, info.saw_Adobe_marker != 0, rgb);
    else
        std::copy(row, row + std::size_t{info.output_width} * 3, rgb);
}

// An ICC profile is split over APP2 segments of at most 64 KB, each
// "ICC_PROFILE", a zero, its number (from 1) and the count of segments.
constexpr std::array<JOCTET, 12> IccSegmentTag = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
constexpr std::size_t IccHeaderBytes = IccSegmentTag.size() + 2;

// One ICC segment as read, in libjpeg's image pool.
struct IccSegment {
    IccSegment* next;
    unsigned number;
    unsigned declared;    // the count of segments it says the profile has
    std::size_t length;   // of the profile's bytes at `data`
    const JOCTET* data;
};

// The ICC segments of the APP2 markers read so far. Other APP2 data is
// skipped, and what is kept of the segments, their records included, never
// passes the size of the largest profile used: a file of thousands of
// segments costs no more than one with a profile.
struct IccSegments {
    IccSegment* first;
    std::size_t bytesKept;
    bool overLimit; // more than a profile may take: no profile is used
};

// The next `count` bytes of the marker being read, into `to`. Neither
// source suspends: at the end of the data they end the decoding.
void readMarkerBytes(j_decompress_ptr info, JOCTET* to, std::size_t count)
{
    jpeg_source_mgr& source = *info->src;
    while (count > 0) {
        if (source.bytes_in_buffer == 0 && (*source.fill_input_buffer)(info) == FALSE)
            ERREXIT(info, JERR_CANT_SUSPEND);
        const std::size_t taken = std::min(count, source.bytes_in_buffer);
        std::memcpy(to, source.next_input_byte, taken);
        source.next_input_byte += taken;
        source.bytes_in_buffer -= taken;
        to += taken;
        count -= taken;
    }
}

// libjpeg's reader of APP2 markers: keeps the segment when it is part of an
// ICC profile that still fits, else skips it.
boolean keepIccSegment(j_decompress_ptr info)
{
    auto* segments = static_cast<IccSegments*>(info->client_data);
    std::array<JOCTET, 2> lengthField{};
    readMarkerBytes(info, lengthField.data(), lengthField.size());
    const std::size_t length = (std::size_t{lengthField[0]} << 8) | lengthField[1];
    std::size_t left = length > lengthField.size() ? length - lengthField.size() : 0;
    std::array<JOCTET, IccHeaderBytes> header{};
    const std::size_t headerBytes = std::min(left, header.size());
    readMarkerBytes(info, header.data(), headerBytes);
    left -= headerBytes;
    const bool icc = headerBytes == IccHeaderBytes && std::equal(IccSegmentTag.begin(), IccSegmentTag.end(), header.begin());
    const std::size_t cost = sizeof(IccSegment) + left;
    segments->overLimit = segments->overLimit || (icc && segments->bytesKept + cost > MaximumProfileBytes);
    if (!icc || segments->overLimit) {
        if (left > 0)
            (*info->src->skip_input_data)(info, static_cast<long>(left));
        return TRUE;
    }
    auto* segment = static_cast<IccSegment*>((*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, cost));
    auto* data = reinterpret_cast<JOCTET*>(segment + 1);
    readMarkerBytes(info, data, left);
    // Kept in any order: the profile is put together by the numbers.
    *segment = {segments->first, header[IccSegmentTag.size()], header[IccSegmentTag.size() + 1], left, data};
    segments->first = segment;
    segments->bytesKept += cost;
    return TRUE;
}

// The segments' data put together in their numbered order; empty when one
// is missing, repeated or disagrees on the count, or when there were more
// than a profile may take.
std::vector<std::uint8_t> embeddedProfile(const IccSegments& segments)
{
    if (segments.overLimit)
        return {};
    std::array<const IccSegment*, 256> byNumber{};
    unsigned count = 0;
    std::size_t total = 0;
    for (const IccSegment* segment = segments.first; segment != nullptr; segment = segment->next) {
        if (segment->number == 0 || segment->number > segment->declared || (count != 0 && segment->declared != count) ||
            byNumber[segment->number] != nullptr)
            return {};
        count = segment->declared;
        byNumber[segment->number] = segment;
        total += segment->length;
    }
    std::vector<std::uint8_t> profile;
    if (count == 0)
        return profile;
    try {
        profile.reserve(total);
    } catch (const std::bad_alloc&) {
        return {};
    }
    for (unsigned number = 1; number <= count; ++number) {
        if (byNumber[number] == nullptr)
            return {};
        profile.insert(profile.end(), byNumber[number]->data, byNumber[number]->data + byNumber[number]->length);
    }
    return profile;
}

ProfiledPixels profiledPixelsOf(const jpeg_decompress_struct& info)
{
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        return ProfiledPixels::grey;
    case JCS_CMYK:
    case JCS_YCCK:
        return info.saw_Adobe_marker != 0 ? ProfiledPixels::invertedCmyk : ProfiledPixels::cmyk;
    default:
        return ProfiledPixels::rgb;
    }
}

// A picture kept smaller than the file's is decoded at the smallest of the
// DCT scales 1/8, 1/4 and 1/2 whose rows still cover the kept size, so most
// of its pixels are never made; the reducer averages the rest away. The
// scales in between (3/8, 5/8, ...) filter edges and thin lines so unlike
// an area average that the icon images of line art would be tens of levels
// off those of the full picture; these three cost no more time and keep
// photos within two levels.
void chooseScale(jpeg_decompress_struct& info, PictureSize kept)
{
    info.scale_denom = 8;
    info.scale_num = 8;
    if (kept.width == static_cast<std::int32_t>(info.image_width) && kept.height == static_cast<std::int32_t>(info.image_height))
        return;
    for (info.scale_num = 1; info.scale_num < 8; info.scale_num *= 2) {
        jpeg_calc_output_dimensions(&info);
        if (info.output_width >= static_cast<JDIMENSION>(kept.width) && info.output_height >= static_cast<JDIMENSION>(kept.height))
            return;
    }
}

// Everything that a longjmp can cross lives in this one function. The
// working original takes its memory once the first row has decoded, so a
// file that never yields a row costs no picture-sized memory.
PictureStatus decodeJpegRows(JpegInput input, WorkingOriginal* picture)
{
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    ScanLimit scanLimit{};
    IccSegments iccSegments{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = failJpeg;
    errors.manager.emit_message = onJpegMessage;
    errors.manager.output_message = printNothing;
    const int reason = setjmp(errors.jump);
    if (reason != NoJump) {
        const bool keepRows = reason == DataEnded && picture->rowsCommitted() > 0;
        jpeg_destroy_decompress(&info);
        return keepRows ? PictureStatus::loaded : PictureStatus::damaged;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = MaximumJpegMemory;
    scanLimit.manager.progress_monitor = limitScans;
    scanLimit.errors = &errors;
    scanLimit.countedScan = 0;
    scanLimit.work = 0;
    scanLimit.allowedWork = ~std::uint64_t{0}; // set once the header tells the picture's size
    info.progress = &scanLimit.manager;
    if (input.file != nullptr)
        readFromFile(info, *input.file);
    else
        jpeg_mem_src(&info, input.data, static_cast<unsigned long>(input.size));
    info.client_data = &iccSegments;
    jpeg_set_marker_processor(&info, JPEG_APP0 + 2, keepIccSegment);
    jpeg_read_header(&info, TRUE);
    // Built and handed over in one statement, so nothing of it is alive
    // across a later longjmp.
    picture->useColorProfile(ColorProfile(embeddedProfile(iccSegments), profiledPixelsOf(info)));
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    if (!fitsPixelBudget(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return PictureStatus::overBudget;
    }
    const PictureSize kept = picture->keptSize(static_cast<std::int32_t>(info.image_width), static_cast<std::int32_t>(info.image_height));
    chooseScale(info, kept);
    jpeg_calc_output_dimensions(&info);
    const std::uint64_t blocks = blocksOfPicture(info);
    scanLimit.allowedWork = blocks * DCTSIZE2 * MaximumCoefficientPasses;
    if (!info.arith_code && input.size < blocks / BlocksPerByte) {
        jpeg_destroy_decompress(&info);
        return PictureStatus::damaged;
    }
    jpeg_start_decompress(&info);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * static_cast<JDIMENSION>(info.output_components), 1);
    jpeg_read_scanlines(&info, row, 1);
    if (!picture->begin(static_cast<std::int32_t>(info.output_width), static_cast<std::int32_t>(info.output_height), false, kept)) {
        jpeg_destroy_decompress(&info);
        return PictureStatus::damaged;
    }
    storeRow(info, cmyk, row[0], picture->colorProfile(), picture->rgbRow());
    picture->commitRow();
    while (info.output_scanline < info.output_height) {
        if (cmyk) {
            jpeg_read_scanlines(&info, row, 1);
            storeRow(info, cmyk, row[0], picture->colorProfile(), picture->rgbRow());
        } else {
            JSAMPROW direct = picture->rgbRow();
            jpeg_read_scanlines(&info, &direct, 1);
        }
        picture->commitRow();
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return PictureStatus::loaded;
}

} // namespace

bool looksLikeJpeg(std::span<const std::uint8_t> file) { return file.size() >= 2 && file[0] == 0xFF && file[1] == 0xD8; }

PictureStatus decodeJpeg(std::span<const std::uint8_t> file, WorkingOriginal& picture)
{
    return decodeJpegRows({file.data(), file.size(), nullptr}, &picture);
}

PictureStatus decodeJpegFile(FileStream& file, WorkingOriginal& picture)
{
    return decodeJpegRows({nullptr, static_cast<std::size_t>(file.size()), &file}, &picture);
}
