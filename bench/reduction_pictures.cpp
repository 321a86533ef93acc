/*
 * Holds the table of bench pictures and turns an entry into scaled squares. The table is the
 * single source: the package list is derived from it, and callers walk it and hand an entry back
 * to be loaded, cropped and scaled. The loaded original is released before the squares are
 * returned, so only the squares pass to the caller.
 */
#include "reduction_pictures.h"

#include "formats/picture_files.h"
#include "model/picture_scaling.h"

#include <algorithm>

// Built on the first call and kept until the program ends, so the returned reference and its
// entries stay valid. Names must differ, because they become file names in the quality bench's
// folder.
const std::vector<BenchPicture>& benchPictures()
{
    // Twelve photographs: smooth skies and water, out-of-focus backgrounds,
    // foliage, flowers, rock and fur; then four drawings: a flat vector
    // drawing with a long shadow, a rendering of glass cubes, an isometric
    // pattern of flat colours and a scatter of small icons.
    static const std::vector<BenchPicture> all = {
        {"aqua", "mate-backgrounds", "/usr/share/backgrounds/mate/nature/Aqua.jpg"},
        {"dune", "mate-backgrounds", "/usr/share/backgrounds/mate/nature/Dune.jpg"},
        {"fresh-flower", "mate-backgrounds", "/usr/share/backgrounds/mate/nature/FreshFlower.jpg"},
        {"ladybird", "mate-backgrounds", "/usr/share/backgrounds/mate/nature/LadyBird.jpg"},
        {"storm", "mate-backgrounds", "/usr/share/backgrounds/mate/nature/Storm.jpg"},
        {"two-wings", "mate-backgrounds", "/usr/share/backgrounds/mate/nature/TwoWings.jpg"},
        {"yellow-flower", "mate-backgrounds", "/usr/share/backgrounds/mate/nature/YellowFlower.jpg"},
        {"bridge", "lomiri-wallpapers-16.04", "/usr/share/backgrounds/Bridge_by_Sander_Klootwijk.jpg"},
        {"aitzgorri", "lomiri-wallpapers-16.04", "/usr/share/backgrounds/aitzgorri_by_Aitzol_Berasategi.jpg"},
        {"sunset", "lomiri-wallpapers-16.04", "/usr/share/backgrounds/sunset_by_Aitzol_Berasategi.jpg"},
        {"friends", "lomiri-wallpapers-16.04", "/usr/share/backgrounds/friends_by_Aitzol_Berasategi.jpg"},
        {"fig", "lomiri-wallpapers-16.04", "/usr/share/backgrounds/Picture_0B_by_freespace.jpg"},
        {"sway", "sway-backgrounds", "/usr/share/backgrounds/sway/Sway_Wallpaper_Blue_1366x768.png", false},
        {"adwaita", "gnome-backgrounds", "/usr/share/backgrounds/gnome/adwaita-l.webp", false},
        {"licorice", "gnome-backgrounds", "/usr/share/backgrounds/gnome/licorice-l.webp", false},
        {"pixels", "gnome-backgrounds", "/usr/share/backgrounds/gnome/pixels-l.webp", false},
    };
    return all;
}

std::vector<std::string> benchPicturePackages()
{
    // The linear search keeps the packages in order of first appearance: the sixteen entries give
    // four packages.
    std::vector<std::string> packages;
    for (const BenchPicture& picture : benchPictures())
        if (std::find(packages.begin(), packages.end(), picture.package) == packages.end())
            packages.push_back(picture.package);
    return packages;
}

std::vector<PictureHandle> benchPictureSquares(const BenchPicture& picture, std::span<const std::int32_t> edges)
{
    // A failed load still gives one NoPicture for each edge, because callers pair squares with
    // edges by index or take the first one unasked.
    const PictureLoad load = loadPictureFileWithStatus(picture.path, AlphaUse::dropped);
    if (load.picture <= FailedPicture)
        return std::vector<PictureHandle>(edges.size(), NoPicture);
    std::vector<PictureHandle> squares = makeScaledCopies(load.picture, edges, FitRule::crop, load.shape);
    freePicture(load.picture);
    return squares;
}
