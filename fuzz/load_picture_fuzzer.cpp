// Feeds arbitrary bytes to the picture loaders: the load-by-content entry
// point behind every picture file the user opens, and the icon reader.
#include "formats/picture_files.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (registerPictureDecoders(), true);
    (void)registered;
    const std::span<const std::uint8_t> bytes(data, size);
    const PictureHandle picture = loadPictureFromMemory(bytes);
    if (picture > 0)
        freePicture(picture);
    const PictureHandle icon = readIconPicture(bytes);
    if (icon > 0)
        freePicture(icon);
    return 0;
}
