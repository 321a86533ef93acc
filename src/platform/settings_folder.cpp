#include "platform/settings_folder.h"

#include "platform/os.h"

#include <string_view>

namespace {

// Folders of an installed program belong to the package system, even when
// root could write there.
bool isSystemFolder(std::string_view folder)
{
    return folder.starts_with("/usr/") || folder.starts_with("/bin/") || folder.starts_with("/sbin/");
}

} // namespace

std::string settingsFolder(const std::string& programFolder)
{
    if (folderWritable(programFolder) && !isSystemFolder(programFolder))
        return programFolder;
    const std::string configFolder = userConfigDirectory();
    return configFolder.empty() ? programFolder : configFolder + "pixmint/";
}
