#include "model/write_icon_file.h"

#include "model/icon_entry.h"
#include "icofile/ico_encoder.h"
#include "platform/files.h"
#include "platform/qt/window.h"

#include <span>

bool writeIconFile(const std::string& basePath)
{
    const std::int32_t entryCount = tabCount();
    if (entryCount < 1 || entryCount > MaximumEntries)
        return false;
    const std::vector<std::uint8_t> bytes =
        encodeIcon(std::span<const IconEntry>(entries).first(static_cast<std::size_t>(entryCount)));
    return !bytes.empty() && replaceFileAtomically(basePath + ".ico", bytes);
}
