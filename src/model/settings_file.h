#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The directory of the running executable, ending with a separator; set at
// start-up.
extern std::string programDirectory;

// Settings.ini lies in the folder that platform/settings_folder.h picks for
// `programDirectory`.

// Sets `currentLanguage` from Settings.ini, or from the user's language when
// the file is missing or unreadable. Never writes.
void readSettings();

// Stores `currentLanguage` in Settings.ini, keeping every other line. A file
// that cannot be written is left as it was, without a message, and so is one
// that is there but cannot be read (no permission, too large, a read error,
// not a regular file).
void writeSettings();

// The settings file as lines, separate from the file access so that reading
// and writing can be checked on plain strings.
enum class SettingsLineKind { Comment, Group, Key };

struct SettingsLine {
    SettingsLineKind kind = SettingsLineKind::Key;
    std::string text;  // the comment's text, the group's name or the key
    std::string value; // key lines only
};

struct SettingsDocument {
    bool startsWithByteOrderMark = false;
    std::vector<SettingsLine> lines;
};

SettingsDocument parseSettings(std::string_view bytes);
std::string formatSettings(const SettingsDocument& document);

// The language of the "Language" value before the first group line: 1 for
// German, 0 (English) for any other value and when there is none.
std::int32_t storedLanguage(const SettingsDocument& document);
void storeLanguage(SettingsDocument& document, std::int32_t language);

// A value read like a C integer: leading white space, a sign, digits up to
// the first other character; 0 without digits, held to the 32-bit range.
std::int32_t integerValue(std::string_view value);
