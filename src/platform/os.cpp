/*
 * Tells where the program lies, where the user's configuration goes, whether a folder can be
 * written to and whether the language is German as used in Germany. Folders are returned as
 * strings ending in a separator, and an empty string stands for an unknown one. The environment is
 * read anew on each call.
 */
#include "platform/os.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// An empty variable counts as unset, so LC_ALL="" with LANG="de_DE.UTF-8" yields the latter. The
// view points into the environment and holds only until that variable changes.
std::string_view firstSetVariable()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

} // namespace

std::string directoryPart(std::string_view path)
{
    // The separator itself is kept: "a/b.txt" gives "a/".
    const std::size_t lastSeparator = path.find_last_of("/\\");
    if (lastSeparator == std::string_view::npos)
        return {};
    return std::string(path.substr(0, lastSeparator + 1));
}

std::string executableDirectory()
{
    std::array<char, PATH_MAX> path{};
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink cuts a long path without an error, so a result that fills the buffer may be
    // incomplete and is refused.
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return {};
    return directoryPart(std::string_view(path.data(), static_cast<std::size_t>(length)));
}

bool folderWritable(const std::string& folder)
{
    // The effective user decides, with the rights it holds right now.
    return !folder.empty() && ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string userConfigDirectory()
{
    // A relative value is to be ignored, so the folder never depends on
    // the working directory.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/')
        return std::string(configHome) + "/";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* user = ::getpwuid(::geteuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] != '/')
        return {};
    return std::string(home) + "/.config/";
}

bool isGermanOfGermanyLocale(std::string_view locale)
{
    // With neither sign present the whole name is compared; "de_AT.UTF-8" is compared as "de_AT"
    // and fails.
    return locale.substr(0, locale.find_first_of(".@")) == "de_DE";
}

bool userLanguageIsGermanOfGermany()
{
    return isGermanOfGermanyLocale(firstSetVariable());
}
