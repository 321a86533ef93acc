#include "model/write_icon_file.h"

#include "icofile/ico_encoder.h"
#include "platform/files.h"

bool writeIconFile(std::span<const IconEntry> icon, const std::string& basePath)
{
    if (icon.empty() || icon.size() > static_cast<std::size_t>(MaximumEntries))
        return false;
    const std::vector<std::uint8_t> bytes = encodeIcon(icon);
    return !bytes.empty() && replaceFileAtomically(basePath + ".ico", bytes);
}
