#pragma once

#include <string>
#include <string_view>

// The directory of the running executable, ending with "/" so that a file
// name can be appended directly; empty if the system does not tell.
std::string executableDirectory();

// Whether the user may create files in `folder`, as the system decides it
// (permissions, read-only mounts); false for an empty or missing folder.
bool folderWritable(const std::string& folder);

// The user's folder for configuration files, ending with "/":
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config/ (the home
// folder from $HOME or, without it, the user database); empty when no home
// folder is known.
std::string userConfigDirectory();

// `path` cut after its last "/" or "\"; empty when it has neither.
std::string directoryPart(std::string_view path);

// Whether the user's language is German as used in Germany: the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty names the locale
// de_DE, with any code set or modifier.
bool userLanguageIsGermanOfGermany();

// Whether a POSIX locale name such as "de_DE.UTF-8@euro" is de_DE; the code
// set and the modifier do not change the language.
bool isGermanOfGermanyLocale(std::string_view locale);
