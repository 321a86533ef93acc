#pragma once

#include <cstdint>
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

// The user's language as a Windows language identifier (1031 German as used
// in Germany, 1033 English as used in the USA, ...), taken from the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty; 0 when unknown.
std::int32_t userDefaultLanguageId();

// The Windows language identifier of a POSIX locale name such as
// "de_AT.UTF-8@euro". A bare language ("de") gives the language's neutral
// identifier; "C", "POSIX" and unknown names give 0.
std::int32_t languageIdForLocale(std::string_view locale);
