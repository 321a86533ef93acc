/*
 * Builds colour profiles in memory with Little CMS and returns each as the bytes of a profile
 * file. The RGB builders pass primaries and a tone curve to rgbProfile, while pressCmyk fills a
 * table by running samplePress at its grid points. Each path ends in saved, which closes the
 * profile it is given and throws when no bytes come out.
 */
#include "icc_profiles.h"

#include <lcms2.h>

#include <cmath>
#include <stdexcept>

namespace {

// Takes over `profile`: it is closed whether the save works or not, so callers must not use it
// again. A null one ends in the same exception as a failed save.
std::vector<std::uint8_t> saved(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    std::vector<std::uint8_t> bytes;
    // Without a buffer the call only reports the size needed.
    if (profile != nullptr && cmsSaveProfileToMem(profile, nullptr, &size) != 0) {
        bytes.resize(size);
        if (cmsSaveProfileToMem(profile, bytes.data(), &size) == 0)
            bytes.clear();
    }
    cmsCloseProfile(profile);
    if (bytes.empty())
        throw std::runtime_error("cannot save the profile");
    return bytes;
}

// An RGB profile of the primaries, the white (D65 unless given) and `curve`.
std::vector<std::uint8_t> rgbProfile(const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve,
                                     const cmsCIExyY& white = {0.3127, 0.3290, 1.0})
{
    cmsToneCurve* curves[3] = {curve, curve, curve};
    std::vector<std::uint8_t> bytes = saved(cmsCreateRGBProfile(&white, &primaries, curves));
    // The profile keeps its own copy, and the three channels share this one curve, so it is freed
    // once.
    cmsFreeToneCurve(curve);
    return bytes;
}

// The press's CMYK to Lab, by way of sRGB.
int samplePress(const cmsUInt16Number in[], cmsUInt16Number out[], void* toLab)
{
    // Full black ink makes every channel 0 whatever the other inks are. Half cyan alone turns the
    // plain 0.5 into 0.5^1.3, about 0.41.
    const double black = 1 - in[3] / 65535.0;
    double rgb[3];
    for (int c = 0; c < 3; ++c)
        rgb[c] = std::pow((1 - in[c] / 65535.0) * black, 1.3);
    cmsCIELab lab;
    cmsDoTransform(static_cast<cmsHTRANSFORM>(toLab), rgb, &lab, 1);
    cmsFloat2LabEncoded(out, &lab);
    return TRUE;
}

} // namespace

std::vector<std::uint8_t> adobeRgb()
{
    return rgbProfile({{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}}, cmsBuildGamma(nullptr, 563.0 / 256));
}

std::vector<std::uint8_t> displayP3()
{
    // In order gamma, a, b, c, d: (a * v + b)^gamma from d upwards, c * v below it.
    const cmsFloat64Number srgbCurve[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return rgbProfile({{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}}, cmsBuildParametricToneCurve(nullptr, 4, srgbCurve));
}

std::vector<std::uint8_t> greyGamma18()
{
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.8);
    std::vector<std::uint8_t> bytes = saved(cmsCreateGrayProfile(cmsD50_xyY(), curve));
    cmsFreeToneCurve(curve);
    return bytes;
}

std::vector<std::uint8_t> srgb() { return saved(cmsCreate_sRGBProfile()); }

std::vector<std::uint8_t> tabulatedSrgb()
{
    std::vector<cmsUInt16Number> table(1024);
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Dividing by 1023 puts the last entry at exactly 1, stored as 65535. Entry 41 (v =
        // 0.0401) is the last on the straight part and stores 203.
        const double v = static_cast<double>(i) / static_cast<double>(table.size() - 1);
        const double linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        table[i] = static_cast<cmsUInt16Number>(std::lround(linear * 65535));
    }
    return rgbProfile({{0.6405, 0.3300, 1}, {0.3000, 0.6000, 1}, {0.1500, 0.0600, 1}},
                      cmsBuildTabulatedToneCurve16(nullptr, static_cast<cmsUInt32Number>(table.size()), table.data()),
                      {0.3127, 0.3291, 1.0});
}

std::vector<std::uint8_t> pressCmyk()
{
    cmsHPROFILE srgbProfile = cmsCreate_sRGBProfile();
    cmsHPROFILE labProfile = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab = cmsCreateTransform(srgbProfile, TYPE_RGB_DBL, labProfile, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    // Set before the tags, because cmsWriteTag chooses a tag's type by the profile's version.
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, cmsSigColorSpaceClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    // Nine grid points per ink make 9^4 = 6561 colours to sample.
    cmsStage* table = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
    cmsStageSampleCLut16bit(table, samplePress, toLab, 0);
    // The pipeline owns the table from here, so freeing the pipeline frees both.
    cmsPipelineInsertStage(pipeline, cmsAT_END, table);
    cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipelineFree(pipeline);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(labProfile);
    cmsCloseProfile(srgbProfile);
    return saved(profile);
}

