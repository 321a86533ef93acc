#include "platform/os.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace {

struct LocaleLanguage {
    std::string_view locale;
    std::int32_t languageId;
};

// Windows language identifiers of common locales. The low ten bits of an
// identifier name the language, the bits above them the region.
constexpr LocaleLanguage localeLanguages[] = {
    {"de_DE", 1031}, {"de_CH", 2055}, {"de_AT", 3079}, {"de_LU", 4103}, {"de_LI", 5127},
    {"en_US", 1033}, {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"en_NZ", 5129},
    {"en_IE", 6153}, {"en_ZA", 7177}, {"fr_FR", 1036}, {"fr_BE", 2060}, {"fr_CA", 3084},
    {"fr_CH", 4108}, {"fr_LU", 5132}, {"it_IT", 1040}, {"it_CH", 2064}, {"es_ES", 3082},
    {"es_MX", 2058}, {"es_AR", 11274}, {"nl_NL", 1043}, {"nl_BE", 2067}, {"pt_BR", 1046},
    {"pt_PT", 2070}, {"da_DK", 1030}, {"sv_SE", 1053}, {"nb_NO", 1044}, {"fi_FI", 1035},
    {"pl_PL", 1045}, {"cs_CZ", 1029}, {"sk_SK", 1051}, {"hu_HU", 1038}, {"el_GR", 1032},
    {"tr_TR", 1055}, {"ru_RU", 1049}, {"uk_UA", 1058}, {"ja_JP", 1041}, {"ko_KR", 1042},
    {"zh_CN", 2052}, {"zh_TW", 1028}, {"ar_SA", 1025}, {"he_IL", 1037},
};

constexpr std::int32_t primaryLanguageMask = 0x3FF;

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
    const std::size_t lastSeparator = path.find_last_of("/\\");
    if (lastSeparator == std::string_view::npos)
        return {};
    return std::string(path.substr(0, lastSeparator + 1));
}

std::string executableDirectory()
{
    std::array<char, PATH_MAX> path{};
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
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

std::int32_t languageIdForLocale(std::string_view locale)
{
    // The code set and the modifier do not change the language.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.find('_') == std::string_view::npos) {
        if (locale.empty())
            return 0;
        for (const LocaleLanguage& entry : localeLanguages) {
            if (entry.locale.substr(0, entry.locale.find('_')) == locale)
                return entry.languageId & primaryLanguageMask;
        }
        return 0;
    }
    for (const LocaleLanguage& entry : localeLanguages) {
        if (entry.locale == locale)
            return entry.languageId;
    }
    return 0;
}

std::int32_t userDefaultLanguageId()
{
    return languageIdForLocale(firstSetVariable());
}
