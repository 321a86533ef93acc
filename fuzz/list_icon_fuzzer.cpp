// Feeds arbitrary bytes to the icon listing behind `pixmint-cli info`, and
// traps when what it reports could not be true of the file it was given.
#include "icofile/ico_listing.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const IcoInspection inspection = inspectIcon({data, size});
    if ((inspection.error == IcoInspectError::none) == inspection.images.empty())
        __builtin_trap();
    for (const IcoImageFacts& facts : inspection.images) {
        if (std::uint64_t{facts.offset} + facts.byteCount > size)
            __builtin_trap();
        if (facts.maskedPixels < 0 || facts.maskedPixels > std::int64_t{256} * 256)
            __builtin_trap();
    }
    return 0;
}
