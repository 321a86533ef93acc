/*
 * Encodes an icon in memory first and touches the disk only once there are bytes to write.
 */
#include "model/write_icon_file.h"

#include "icofile/ico_encoder.h"
#include "platform/files.h"

WriteStatus writeIconFile(std::span<const IconEntry> icon, const std::string& basePath)
{
    if (icon.empty() || icon.size() > static_cast<std::size_t>(MaximumEntries))
        return WriteStatus::notEncoded;
    const std::vector<std::uint8_t> bytes = encodeIcon(icon);
    // No bytes means failure: an empty file must not replace an existing icon.
    if (bytes.empty())
        return WriteStatus::notEncoded;
    return replaceFileAtomically(basePath + ".ico", bytes);
}
