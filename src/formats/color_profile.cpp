// The one place that calls Little CMS.
#include "formats/color_profile.h"

#include <lcms2.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

// Lets `ProfileHandle` close a profile at every return. `unique_ptr` does not call this for a null
// handle, so a failed open needs no special case.
struct CloseProfile {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using ProfileHandle = std::unique_ptr<void, CloseProfile>;

// Profiles written by different tools for sRGB differ in the last digits
// of their colorants and in how their curves are tabulated; within these
// tolerances, converting would change no pixel by more than rounding.
constexpr double ColorantTolerance = 0.001;
// Half of one 8-bit step on the curves' 0 to 1 scale, about 0.00196.
constexpr double CurveTolerance = 0.5 / 255;
constexpr int CurveSamples = 64;

// A tag missing from either profile counts as a difference, so an incomplete profile is never
// taken for sRGB. The tag data belongs to its profile and must not be freed here.
bool sameColorant(cmsHPROFILE a, cmsHPROFILE b, cmsTagSignature tag)
{
    const auto* first = static_cast<const cmsCIEXYZ*>(cmsReadTag(a, tag));
    const auto* second = static_cast<const cmsCIEXYZ*>(cmsReadTag(b, tag));
    return first != nullptr && second != nullptr && std::abs(first->X - second->X) <= ColorantTolerance &&
           std::abs(first->Y - second->Y) <= ColorantTolerance && std::abs(first->Z - second->Z) <= ColorantTolerance;
}

// Compares what the curves yield, not how they are stored, so a table and a formula can match.
bool sameCurve(cmsHPROFILE a, cmsHPROFILE b, cmsTagSignature tag)
{
    const auto* first = static_cast<const cmsToneCurve*>(cmsReadTag(a, tag));
    const auto* second = static_cast<const cmsToneCurve*>(cmsReadTag(b, tag));
    if (first == nullptr || second == nullptr)
        return false;
    // The bound is inclusive: 65 points, from 0/64 to 64/64, so both ends of the curve are
    // compared.
    for (int i = 0; i <= CurveSamples; ++i) {
        const auto at = static_cast<cmsFloat32Number>(i) / CurveSamples;
        if (std::abs(cmsEvalToneCurveFloat(first, at) - cmsEvalToneCurveFloat(second, at)) > CurveTolerance)
            return false;
    }
    return true;
}

// A matrix-and-curves RGB profile whose colorants and curves are sRGB's.
bool describesSrgb(cmsHPROFILE profile, cmsHPROFILE srgb)
{
    if (cmsGetColorSpace(profile) != cmsSigRgbData || !cmsIsMatrixShaper(profile))
        return false;
    for (const cmsTagSignature tag : {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag})
        if (!sameColorant(profile, srgb, tag))
            return false;
    for (const cmsTagSignature tag : {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag})
        if (!sameCurve(profile, srgb, tag))
            return false;
    return true;
}

// Both CMYK layouts fall to the default, since inverted ink changes only the input format, not the
// colour space.
cmsColorSpaceSignature colorSpaceOf(ProfiledPixels pixels)
{
    switch (pixels) {
    case ProfiledPixels::rgb:
        return cmsSigRgbData;
    case ProfiledPixels::grey:
        return cmsSigGrayData;
    default:
        return cmsSigCmykData;
    }
}

// Grey rows are RGB rows whose first sample of three is read.
cmsUInt32Number inputFormatOf(ProfiledPixels pixels)
{
    switch (pixels) {
    case ProfiledPixels::rgb:
        return TYPE_RGB_8;
    case ProfiledPixels::grey:
        // One grey byte is read and two extra bytes are skipped, so each pixel still advances
        // three bytes: 90, 90, 90 is read as a single 90.
        return COLORSPACE_SH(PT_GRAY) | EXTRA_SH(2) | CHANNELS_SH(1) | BYTES_SH(1);
    case ProfiledPixels::cmyk:
        return TYPE_CMYK_8;
    case ProfiledPixels::invertedCmyk:
        return TYPE_CMYK_8_REV;
    }
    return TYPE_RGB_8;
}

} // namespace

void ColorProfile::ReleaseTransform::operator()(void* transform) const { cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform)); }

// Every early return leaves `transform_` null, which is how `converts()` reports that the pixels
// stay as decoded.
ColorProfile::ColorProfile(std::span<const std::uint8_t> icc, ProfiledPixels pixels) : pixels_(pixels)
{
    if (icc.empty() || icc.size() > MaximumProfileBytes)
        return;
    const ProfileHandle source(cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size())));
    const ProfileHandle srgb(cmsCreate_sRGBProfile());
    // The null tests come first because the later calls use both handles. An sRGB source stops
    // here too, which avoids a needless conversion.
    if (source == nullptr || srgb == nullptr || cmsGetColorSpace(source.get()) != colorSpaceOf(pixels) ||
        describesSrgb(source.get(), srgb.get()))
        return;
    const cmsUInt32Number intent =
        cmsIsIntentSupported(source.get(), INTENT_PERCEPTUAL, LCMS_USED_AS_INPUT) ? INTENT_PERCEPTUAL : INTENT_RELATIVE_COLORIMETRIC;
    // The transform outlives both profiles, which close when the constructor ends. If creation
    // fails it is null, and again nothing converts.
    transform_.reset(cmsCreateTransform(source.get(), inputFormatOf(pixels), srgb.get(), TYPE_RGB_8, intent, 0));
}

// Call only when `converts()` is true, as the transform is not checked here. `width` counts
// pixels, not bytes, and must not be negative, because the cast would make it huge.
void ColorProfile::toSrgb(const std::uint8_t* from, std::uint8_t* rgb, std::int32_t width) const
{
    cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_.get()), from, rgb, static_cast<cmsUInt32Number>(width));
}
