// Pictures with an embedded colour profile load converted to sRGB, as
// Little CMS itself converts the same decoded pixels; pictures without one,
// or with an sRGB or broken one, load exactly as decoded.
#include "icc_profiles.h"
#include "picture_writers.h"
#include "same_picture.h"
#include "formats/picture_files.h"
#include "support/temp_folder.h"

#include <jpeglib.h>
#include <lcms2.h>
#include <tiffio.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

class ColorProfiles : public testing::Test {
protected:
    void SetUp() override { registerPictureDecoders(); }
    void TearDown() override { freeAllPictures(); }
};

using Bytes8 = std::vector<std::uint8_t>;

// Little CMS's own conversion of `count` pixels in `format` to sRGB.
Bytes8 lcmsToSrgb(const Bytes8& profile, cmsUInt32Number format, const std::uint8_t* pixels, std::size_t count)
{
    cmsHPROFILE source = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
    cmsHPROFILE target = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = cmsCreateTransform(source, format, target, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    Bytes8 rgb(count * 3);
    EXPECT_NE(transform, nullptr);
    if (transform != nullptr) {
        cmsDoTransform(transform, pixels, rgb.data(), static_cast<cmsUInt32Number>(count));
        cmsDeleteTransform(transform);
    }
    cmsCloseProfile(target);
    cmsCloseProfile(source);
    return rgb;
}

// Grey rows are RGB rows whose first sample of three is the grey.
constexpr cmsUInt32Number GreyOfRgb = COLORSPACE_SH(PT_GRAY) | EXTRA_SH(2) | CHANNELS_SH(1) | BYTES_SH(1);

struct Difference {
    int largest = 0;
};

Difference differenceOf(const std::uint8_t* a, const std::uint8_t* b, std::size_t bytes)
{
    Difference difference;
    for (std::size_t i = 0; i < bytes; ++i)
        difference.largest = std::max(difference.largest, std::abs(int{a[i]} - int{b[i]}));
    return difference;
}

constexpr std::int32_t Width = 40;
constexpr std::int32_t Height = 24;

// One picture file, written with or without a given profile.
using ProfiledWriter = std::function<Bytes8(const Bytes8& profile)>;

Bytes8 pngOf(const Bytes8& profile, std::int32_t channels)
{
    PngOptions options;
    options.channels = channels;
    const Bytes8 png = writePng(Width, Height, photoLike, options);
    return profile.empty() ? png : pngWithProfile(png, profile);
}

Bytes8 jpegOf(const Bytes8& profile, JpegKind kind, std::size_t segmentBytes = 65519)
{
    const Bytes8 jpeg = writeJpeg(Width, Height, photoLike, kind, 95);
    return profile.empty() ? jpeg : jpegWithProfile(jpeg, profile, segmentBytes);
}

Bytes8 tiffOf(const Bytes8& profile) { return tiffBytes(Width, Height, photoLike, 5, true, {}, profile); }

Bytes8 webpOf(const Bytes8& profile) { return writeWebp(Width, Height, photoLike, {true, {}, profile}); }

struct FormatCase {
    std::string name;
    ProfiledWriter write;
    cmsUInt32Number format; // how Little CMS reads the unprofiled picture's RGB rows
};

std::vector<FormatCase> rgbFormats()
{
    return {
        {"png", [](const Bytes8& p) { return pngOf(p, 3); }, TYPE_RGB_8},
        {"jpeg", [](const Bytes8& p) { return jpegOf(p, JpegKind::rgb); }, TYPE_RGB_8},
        {"jpeg, profile in segments of 200 bytes", [](const Bytes8& p) { return jpegOf(p, JpegKind::rgb, 200); }, TYPE_RGB_8},
        {"tiff with alpha", tiffOf, TYPE_RGB_8},
        {"tiff in YCbCr, JPEG-compressed", [](const Bytes8& p) { return tiffBytes(Width, Height, photoLike, COMPRESSION_JPEG, false, {}, p); },
         TYPE_RGB_8},
        {"webp", webpOf, TYPE_RGB_8},
    };
}

// The picture loaded with the profile equals, within one level, Little
// CMS's conversion of the picture loaded without it, and visibly differs
// from that picture; alpha stays as it was.
void expectConverted(const FormatCase& format, const Bytes8& profile)
{
    const PictureHandle plain = loadPictureFromMemory(format.write({}));
    const PictureHandle profiled = loadPictureFromMemory(format.write(profile));
    ASSERT_TRUE(isValidPicture(plain));
    ASSERT_TRUE(isValidPicture(profiled));
    const std::size_t pixels = static_cast<std::size_t>(Width) * Height;
    const Bytes8 expected = lcmsToSrgb(profile, format.format, pictureRgbData(plain), pixels);
    EXPECT_LE(differenceOf(pictureRgbData(profiled), expected.data(), pixels * 3).largest, 1);
    EXPECT_GE(differenceOf(pictureRgbData(profiled), pictureRgbData(plain), pixels * 3).largest, 8);
    ASSERT_EQ(pictureAlphaData(plain) == nullptr, pictureAlphaData(profiled) == nullptr);
    if (pictureAlphaData(plain) != nullptr) {
        EXPECT_EQ(differenceOf(pictureAlphaData(profiled), pictureAlphaData(plain), pixels).largest, 0);
    }
}

TEST_F(ColorProfiles, WideGamutPicturesAreConvertedAsLittleCmsConvertsThem)
{
    for (const auto& [profileName, profile] : {std::pair{"Adobe RGB", adobeRgb()}, std::pair{"Display P3", displayP3()}})
        for (const FormatCase& format : rgbFormats()) {
            SCOPED_TRACE(format.name + ", " + profileName);
            expectConverted(format, profile);
        }
}

TEST_F(ColorProfiles, GreyPicturesAreConvertedThroughTheirGreyProfile)
{
    const std::vector<FormatCase> greyFormats = {
        {"grey png", [](const Bytes8& p) { return pngOf(p, 1); }, GreyOfRgb},
        {"grey jpeg", [](const Bytes8& p) { return jpegOf(p, JpegKind::grey); }, GreyOfRgb},
    };
    for (const FormatCase& format : greyFormats) {
        SCOPED_TRACE(format.name);
        expectConverted(format, greyGamma18());
    }
}

// libjpeg's own CMYK samples of the file, as stored (Adobe's inverted form).
Bytes8 decodedCmyk(const Bytes8& jpeg)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    EXPECT_TRUE(info.saw_Adobe_marker);
    info.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&info);
    Bytes8 cmyk(static_cast<std::size_t>(info.output_width) * info.output_height * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = cmyk.data() + static_cast<std::size_t>(info.output_scanline) * info.output_width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return cmyk;
}

TEST_F(ColorProfiles, ACmykJpegIsConvertedThroughItsProfile)
{
    const Bytes8 profile = pressCmyk();
    const Bytes8 jpeg = jpegOf(profile, JpegKind::cmyk);
    const PictureHandle plain = loadPictureFromMemory(jpegOf({}, JpegKind::cmyk));
    const PictureHandle profiled = loadPictureFromMemory(jpeg);
    ASSERT_TRUE(isValidPicture(profiled));
    const std::size_t pixels = static_cast<std::size_t>(Width) * Height;
    const Bytes8 expected = lcmsToSrgb(profile, TYPE_CMYK_8_REV, decodedCmyk(jpeg).data(), pixels);
    EXPECT_LE(differenceOf(pictureRgbData(profiled), expected.data(), pixels * 3).largest, 1);
    // Without its profile, the same file keeps the plain formula.
    EXPECT_GE(differenceOf(pictureRgbData(profiled), pictureRgbData(plain), pixels * 3).largest, 8);
}

// Inks that vary in every channel, black included.
Inks inksAt(std::int32_t x, std::int32_t y)
{
    const ColorRef colour = photoLike(x, y);
    return {static_cast<std::uint8_t>(255 - redOf(colour)), static_cast<std::uint8_t>(255 - greenOf(colour)),
            static_cast<std::uint8_t>(255 - blueOf(colour)), static_cast<std::uint8_t>((x * 3 + y * 5) % 160)};
}

struct CmykTiff {
    std::string name;
    std::uint16_t compression;
    bool withAlpha;
    TiffLayout layout;

    Bytes8 write(const Bytes8& profile) const { return cmykTiffBytes(Width, Height, inksAt, compression, withAlpha, layout, profile); }
};

// Tiles of 16 are cut at the right and bottom edges of the 40 x 24 picture;
// bottom-up files fill libtiff's raster from its last row up.
std::vector<CmykTiff> cmykTiffs()
{
    return {
        {"LZW strips", COMPRESSION_LZW, false, {}},
        {"tiles of 16", COMPRESSION_NONE, false, {16, 1}},
        {"bottom-up strips", COMPRESSION_NONE, false, {0, 4}},
        {"bottom-up LZW tiles", COMPRESSION_LZW, false, {16, 4}},
        {"strips with an alpha sample", COMPRESSION_LZW, true, {}},
        {"planes apart in strips", COMPRESSION_LZW, false, {0, 1, true}},
        {"planes apart in tiles", COMPRESSION_LZW, false, {16, 1, true}},
    };
}

// The inks of the picture as shown, top row first.
Bytes8 shownInks(const CmykTiff& tiff)
{
    Bytes8 inks;
    for (std::int32_t row = 0; row < Height; ++row)
        for (std::int32_t x = 0; x < Width; ++x) {
            const Inks pixel = inksAt(x, tiff.layout.orientation == ORIENTATION_BOTLEFT ? Height - 1 - row : row);
            inks.insert(inks.end(), pixel.begin(), pixel.end());
        }
    return inks;
}

bool opaque(PictureHandle picture)
{
    const std::uint8_t* alpha = pictureAlphaData(picture);
    const std::size_t pixels = static_cast<std::size_t>(Width) * Height;
    return alpha == nullptr || std::all_of(alpha, alpha + pixels, [](std::uint8_t a) { return a == 255; });
}

// The file's raw inks go through its profile, 0 meaning no ink, whatever
// the layout of its strips, tiles and planes.
TEST_F(ColorProfiles, ACmykTiffIsConvertedThroughItsProfile)
{
    const Bytes8 profile = pressCmyk();
    const std::size_t pixels = static_cast<std::size_t>(Width) * Height;
    for (const CmykTiff& tiff : cmykTiffs()) {
        SCOPED_TRACE(tiff.name);
        const PictureHandle profiled = loadPictureFromMemory(tiff.write(profile));
        const PictureHandle plain = loadPictureFromMemory(tiff.write({}));
        ASSERT_TRUE(isValidPicture(profiled));
        const Bytes8 expected = lcmsToSrgb(profile, TYPE_CMYK_8, shownInks(tiff).data(), pixels);
        EXPECT_LE(differenceOf(pictureRgbData(profiled), expected.data(), pixels * 3).largest, 1);
        EXPECT_GE(differenceOf(pictureRgbData(profiled), pictureRgbData(plain), pixels * 3).largest, 8);
        EXPECT_TRUE(opaque(profiled));
    }
}

// libtiff's own RGBA of the file, top row first: R, G, B, A per pixel.
Bytes8 libtiffRgba(const Bytes8& file)
{
    TempFolder folder;
    writeFileBytes(folder.file("picture.tif"), file);
    TIFF* tiff = TIFFOpen(folder.file("picture.tif").c_str(), "r");
    EXPECT_NE(tiff, nullptr);
    if (tiff == nullptr)
        return {};
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(Width) * Height);
    EXPECT_EQ(TIFFReadRGBAImageOriented(tiff, Width, Height, raster.data(), ORIENTATION_TOPLEFT, 1), 1);
    TIFFClose(tiff);
    Bytes8 rgba;
    for (const std::uint32_t abgr : raster)
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(TIFFGetR(abgr)), static_cast<std::uint8_t>(TIFFGetG(abgr)),
                                 static_cast<std::uint8_t>(TIFFGetB(abgr)), static_cast<std::uint8_t>(TIFFGetA(abgr))});
    return rgba;
}

// Without a CMYK profile it can use, a CMYK TIFF keeps libtiff's plain
// conversion, byte for byte.
TEST_F(ColorProfiles, ACmykTiffWithoutAUsableProfileLoadsAsLibtiffConvertsIt)
{
    Bytes8 truncated = pressCmyk();
    truncated.resize(truncated.size() / 2);
    const std::vector<std::pair<std::string, Bytes8>> profiles = {{"no profile", {}}, {"Adobe RGB", adobeRgb()}, {"truncated CMYK", truncated}};
    for (const CmykTiff& tiff : cmykTiffs()) {
        const Bytes8 expected = libtiffRgba(tiff.write({}));
        for (const auto& [profileName, profile] : profiles) {
            SCOPED_TRACE(tiff.name + ", " + profileName);
            const PictureHandle loaded = loadPictureFromMemory(tiff.write(profile));
            ASSERT_TRUE(isValidPicture(loaded));
            Bytes8 rgba;
            for (std::size_t i = 0; i < expected.size() / 4; ++i) {
                rgba.insert(rgba.end(), pictureRgbData(loaded) + i * 3, pictureRgbData(loaded) + i * 3 + 3);
                rgba.push_back(pictureAlphaData(loaded) != nullptr ? pictureAlphaData(loaded)[i] : 255);
            }
            EXPECT_EQ(rgba, expected);
        }
    }
}

// An sRGB profile, a profile that is not one, and a profile of the wrong
// colour space change nothing: the very bytes of the picture without one.
TEST_F(ColorProfiles, NeutralOrBrokenProfilesLeaveThePictureAsDecoded)
{
    Bytes8 garbage(600);
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<std::uint8_t>(i * 131 + 7);
    Bytes8 truncated = adobeRgb();
    truncated.resize(truncated.size() / 2);
    const std::vector<std::pair<std::string, Bytes8>> profiles = {
        {"sRGB", srgb()}, {"sRGB tabulated", tabulatedSrgb()}, {"garbage", garbage}, {"truncated Adobe RGB", truncated}, {"CMYK profile", pressCmyk()}};
    for (const auto& [profileName, profile] : profiles)
        for (const FormatCase& format : rgbFormats()) {
            SCOPED_TRACE(format.name + ", " + profileName);
            const PictureLoad plain = loadPictureFromMemoryWithStatus(format.write({}));
            const PictureLoad profiled = loadPictureFromMemoryWithStatus(format.write(profile));
            EXPECT_EQ(profiled.status, PictureStatus::loaded);
            EXPECT_TRUE(samePicture(plain.picture, profiled.picture));
        }
}

// The JPEG with its first two APP2 segments swapped.
Bytes8 firstSegmentsSwapped(const Bytes8& jpeg)
{
    const auto segmentAt = [&](std::size_t at) {
        const std::size_t length = 2 + ((std::size_t{jpeg[at + 2]} << 8) | jpeg[at + 3]);
        return Bytes8(jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.begin() + static_cast<std::ptrdiff_t>(at + length));
    };
    const Bytes8 first = segmentAt(2); // right after the start marker
    const Bytes8 second = segmentAt(2 + first.size());
    Bytes8 swapped(jpeg.begin(), jpeg.begin() + 2);
    swapped.insert(swapped.end(), second.begin(), second.end());
    swapped.insert(swapped.end(), first.begin(), first.end());
    swapped.insert(swapped.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(2 + first.size() + second.size()), jpeg.end());
    return swapped;
}

// A profile's segments are put together by their numbers, not by where
// they lie in the file.
TEST_F(ColorProfiles, AJpegProfileIsPutTogetherInTheOrderOfItsSegmentNumbers)
{
    const Bytes8 inOrder = jpegOf(adobeRgb(), JpegKind::rgb, 200);
    const Bytes8 swapped = firstSegmentsSwapped(inOrder);
    ASSERT_EQ(swapped[2 + 4 + 12], 2); // the number of the segment now first
    const PictureHandle expected = loadPictureFromMemory(inOrder);
    const PictureHandle plain = loadPictureFromMemory(jpegOf({}, JpegKind::rgb));
    const PictureHandle loaded = loadPictureFromMemory(swapped);
    EXPECT_TRUE(samePicture(loaded, expected));
    EXPECT_FALSE(samePicture(loaded, plain));
}

// Thousands of other APP2 segments around a profile's take nothing from it,
// whether the file is read from disk, across many reads, or from memory.
// ICC segments beyond the largest profile's size are not kept: the picture
// loads as without a profile.
TEST_F(ColorProfiles, AJpegAmongThousandsOfApp2SegmentsKeepsNoMoreThanAProfile)
{
    const Bytes8 plainJpeg = jpegOf({}, JpegKind::rgb);
    const Bytes8 other = jpegApp2Segment(Bytes8(1000, 'x'));
    const Bytes8 unfinishedTag = jpegApp2Segment(Bytes8{'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1});
    const Bytes8 surrounded = jpegWithSegments(
        jpegWithProfile(jpegWithSegments(jpegWithSegments(plainJpeg, other, 1500), unfinishedTag), adobeRgb(), 200), other, 1500);
    const Bytes8 iccSegmentOfZeros = jpegApp2Segment(iccSegmentPayload(1, 3, Bytes8(65519, 0)));
    const Bytes8 overTheLimit = jpegWithSegments(jpegOf(adobeRgb(), JpegKind::rgb, 200), iccSegmentOfZeros, 260);
    const PictureHandle profiled = loadPictureFromMemory(jpegOf(adobeRgb(), JpegKind::rgb, 200));
    const PictureHandle plain = loadPictureFromMemory(plainJpeg);
    ASSERT_FALSE(samePicture(profiled, plain));
    const struct {
        const char* name;
        const Bytes8& file;
        PictureHandle expected;
    } cases[] = {
        {"a profile in 3 segments among 3001 others", surrounded, profiled},
        {"a profile followed by 260 ICC segments of 64 KB", overTheLimit, plain},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFileBytes(folder.file("picture.jpg"), c.file);
        for (const PictureLoad& load : {loadPictureFileWithStatus(folder.file("picture.jpg")), loadPictureFromMemoryWithStatus(c.file)}) {
            EXPECT_EQ(load.status, PictureStatus::loaded);
            EXPECT_TRUE(samePicture(load.picture, c.expected));
        }
    }
}

// The conversion happens before the working original's reduction, on the
// rows of a picture larger than it, in a WebP as in a PNG (libwebp, which
// scales some large WebPs as it decodes, is left to decode these whole).
TEST_F(ColorProfiles, ALargePictureIsConvertedBeforeItIsReduced)
{
    constexpr std::int32_t Edge = 1536;
    const Bytes8 profile = displayP3();
    const Bytes8 png = writePng(Edge, Edge, photoLike);
    const PictureHandle full = loadPictureFromMemory(png, AlphaUse::kept, UnlimitedEdge);
    ASSERT_EQ(pictureWidth(full), Edge);
    const std::size_t pixels = static_cast<std::size_t>(Edge) * Edge;
    const Bytes8 converted = lcmsToSrgb(profile, TYPE_RGB_8, pictureRgbData(full), pixels);
    const auto convertedAt = [&](std::int32_t x, std::int32_t y) {
        const std::uint8_t* pixel = converted.data() + (static_cast<std::size_t>(y) * Edge + static_cast<std::size_t>(x)) * 3;
        return makeColorRef(pixel[0], pixel[1], pixel[2]);
    };
    const PictureHandle expected = loadPictureFromMemory(writePng(Edge, Edge, convertedAt));
    const std::vector<std::pair<std::string, Bytes8>> files = {
        {"png", pngWithProfile(png, profile)}, {"lossless webp", writeWebp(Edge, Edge, photoLike, {true, {}, profile})}};
    for (const auto& [name, file] : files) {
        SCOPED_TRACE(name);
        const PictureHandle profiled = loadPictureFromMemory(file);
        ASSERT_EQ(pictureWidth(profiled), WorkingEdge);
        const std::size_t kept = static_cast<std::size_t>(WorkingEdge) * WorkingEdge;
        EXPECT_LE(differenceOf(pictureRgbData(profiled), pictureRgbData(expected), kept * 3).largest, 1);
    }
}

} // namespace
