#pragma once

#include <string>

// The folder, ending with "/", that holds the settings file of a program run
// from `programFolder` (ending with "/"). That folder itself when the user
// may write into it and it is no system folder (/usr/..., /bin/, /sbin/), as
// for a build or a portable copy; otherwise, as for an installed program,
// the "pixmint" folder of the user's configuration folder
// (userConfigDirectory), which may not exist yet. Without a known home
// folder the program folder stays, and writing there simply fails.
std::string settingsFolder(const std::string& programFolder);
