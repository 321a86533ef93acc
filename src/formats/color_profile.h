#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// How a reader's decoded pixels are laid out before they reach the working
// original, which decides the profile's colour space they must match.
enum class ProfiledPixels {
    rgb,           // R, G, B
    grey,          // R, G, B all equal (grey files are expanded to RGB)
    cmyk,          // C, M, Y, K, 0 = no ink
    invertedCmyk,  // C, M, Y, K, 0 = full ink, as Adobe writes JPEG
};

// The conversion of a picture's colours from its embedded ICC profile to
// sRGB, through Little CMS. A picture without a profile, with an sRGB one,
// with one that cannot be parsed or that does not fit its pixels converts
// nothing, so its colours stay exactly as decoded.
class ColorProfile {
public:
    ColorProfile() = default;
    ColorProfile(std::span<const std::uint8_t> icc, ProfiledPixels pixels);

    bool converts() const { return transform_ != nullptr; }
    // Whether rows convert within the working original's RGB rows (RGB and
    // grey); CMYK rows are converted by their reader on the way in.
    bool convertsInPlace() const { return converts() && pixels_ != ProfiledPixels::cmyk && pixels_ != ProfiledPixels::invertedCmyk; }

    // `width` pixels in the layout the profile was made for into sRGB;
    // `from` may be `rgb` for RGB and grey rows.
    void toSrgb(const std::uint8_t* from, std::uint8_t* rgb, std::int32_t width) const;

private:
    struct ReleaseTransform {
        void operator()(void* transform) const;
    };
    ProfiledPixels pixels_ = ProfiledPixels::rgb;
    std::unique_ptr<void, ReleaseTransform> transform_;
};

// ICC profiles above this size are ignored: real ones, even detailed CMYK
// printer profiles, stay well under it.
inline constexpr std::size_t MaximumProfileBytes = std::size_t{16} << 20;
