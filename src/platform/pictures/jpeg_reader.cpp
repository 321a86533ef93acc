// JPEG files through libjpeg(-turbo), decoded from memory with RGB output.
#include "platform/pictures/picture_readers.h"
#include "platform/pictures/pixel_budget.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg's working memory, mostly the coefficients of a progressive file.
constexpr long MaximumJpegMemory = 512L * 1024 * 1024;
// A progressive file rarely has more than a dozen scans; thousands of tiny
// scans make a small file decode for a minute.
constexpr int MaximumScans = 300;

enum JumpReason { NoJump = 0, DecodeFailed = 1, DataEnded = 2 };

// Plain C records only: a longjmp skips no destructor.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

struct ScanLimit {
    jpeg_progress_mgr manager;
    JpegErrors* errors;
};

void failJpeg(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, DecodeFailed); }

// Warnings are ignored, except that data cut short ends the decoding: the
// rows read so far stay, the rest stays black.
void onJpegMessage(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, DataEnded);
}

void printNothing(j_common_ptr) {}

void limitScans(j_common_ptr info)
{
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > MaximumScans)
        std::longjmp(reinterpret_cast<ScanLimit*>(info->progress)->errors->jump, DecodeFailed);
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

// Everything that a longjmp can cross lives in this one function.
bool decodeJpegRows(const std::uint8_t* data, std::size_t size, PictureRaster* picture)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    ScanLimit scanLimit;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = failJpeg;
    errors.manager.emit_message = onJpegMessage;
    errors.manager.output_message = printNothing;
    const int reason = setjmp(errors.jump);
    if (reason != NoJump) {
        const bool keepRows = reason == DataEnded && !picture->rgb.empty();
        jpeg_destroy_decompress(&info);
        return keepRows;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = MaximumJpegMemory;
    scanLimit.manager.progress_monitor = limitScans;
    scanLimit.errors = &errors;
    info.progress = &scanLimit.manager;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    if (!fitsPixelBudget(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    if (!picture->allocate(static_cast<std::int32_t>(info.output_width), static_cast<std::int32_t>(info.output_height), false)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    JSAMPARRAY cmykRow = cmyk ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 4, 1) : nullptr;
    while (info.output_scanline < info.output_height) {
        std::uint8_t* rgbRow = picture->pixel(0, static_cast<std::int32_t>(info.output_scanline));
        if (cmyk) {
            jpeg_read_scanlines(&info, cmykRow, 1);
            cmykRowToRgb(cmykRow[0], info.output_width, info.saw_Adobe_marker != 0, rgbRow);
        } else {
            JSAMPROW row = rgbRow;
            jpeg_read_scanlines(&info, &row, 1);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

bool looksLikeJpeg(std::span<const std::uint8_t> file) { return file.size() >= 2 && file[0] == 0xFF && file[1] == 0xD8; }

bool decodeJpeg(std::span<const std::uint8_t> file, PictureRaster& picture)
{
    const bool decoded = decodeJpegRows(file.data(), file.size(), &picture);
    if (!decoded)
        picture = PictureRaster{};
    return decoded;
}
