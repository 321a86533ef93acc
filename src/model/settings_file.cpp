#include "model/settings_file.h"

#include "model/string_table.h"
#include "platform/file_reading.h"
#include "platform/files.h"
#include "platform/os.h"
#include "platform/settings_folder.h"

#include <algorithm>
#include <limits>
#include <optional>

std::string programDirectory;

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view blanks = " \t";
constexpr std::string_view lineEnd = "\r\n";
constexpr std::string_view languageKey = "Language";

std::string settingsPath()
{
    return settingsFolder(programDirectory) + "Settings.ini";
}

std::string_view trimStart(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(blanks);
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::string_view trimEnd(std::string_view text)
{
    const std::size_t last = text.find_last_not_of(blanks);
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

SettingsLine parseLine(std::string_view line)
{
    if (line.front() == ';')
        return {SettingsLineKind::Comment, std::string(trimStart(line.substr(1))), {}};
    if (line.front() == '[') {
        const std::string_view name = line.substr(1);
        return {SettingsLineKind::Group, std::string(name.substr(0, name.find(']'))), {}};
    }
    // A line without "=" stays a key line with an empty value, so it survives
    // a rewrite instead of vanishing.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return {SettingsLineKind::Key, std::string(trimEnd(line)), {}};
    return {SettingsLineKind::Key, std::string(trimEnd(line.substr(0, equals))),
            std::string(trimStart(line.substr(equals + 1)))};
}

// The index of the first group line, or the line count; only the lines
// before it can hold the program's key.
std::size_t firstGroupIndex(const SettingsDocument& document)
{
    const auto group = std::find_if(document.lines.begin(), document.lines.end(),
                                    [](const SettingsLine& line) { return line.kind == SettingsLineKind::Group; });
    return static_cast<std::size_t>(group - document.lines.begin());
}

// The first "Language" key line before the first group line, if any.
std::optional<std::size_t> languageLineIndex(const SettingsDocument& document)
{
    const std::size_t end = firstGroupIndex(document);
    for (std::size_t i = 0; i < end; ++i) {
        const SettingsLine& line = document.lines[i];
        if (line.kind == SettingsLineKind::Key && equalIgnoringAsciiCase(line.text, languageKey))
            return i;
    }
    return std::nullopt;
}

// A settings file is a few lines; anything near this size is not ours.
constexpr std::uint64_t maximumSettingsBytes = 1 << 20;

std::optional<std::string> readWholeFile(const std::string& path)
{
    const FileContents file = readRegularFile(path, maximumSettingsBytes);
    if (file.failure != ReadFailure::none)
        return std::nullopt;
    return std::string(file.bytes.begin(), file.bytes.end());
}

} // namespace

SettingsDocument parseSettings(std::string_view bytes)
{
    SettingsDocument document;
    if (bytes.starts_with(byteOrderMark)) {
        document.startsWithByteOrderMark = true;
        bytes.remove_prefix(byteOrderMark.size());
    }
    while (!bytes.empty()) {
        const std::size_t end = std::min(bytes.find_first_of(lineEnd), bytes.size());
        // A line of blanks only counts as empty.
        const std::string_view line = trimStart(bytes.substr(0, end));
        if (!line.empty())
            document.lines.push_back(parseLine(line));
        bytes.remove_prefix(end);
        bytes.remove_prefix(std::min(bytes.find_first_not_of(lineEnd), bytes.size()));
    }
    return document;
}

std::string formatSettings(const SettingsDocument& document)
{
    std::string out;
    if (document.startsWithByteOrderMark) {
        out += byteOrderMark;
        out += lineEnd;
    }
    for (const SettingsLine& line : document.lines) {
        switch (line.kind) {
        case SettingsLineKind::Comment:
            out += "; " + line.text;
            break;
        case SettingsLineKind::Group:
            out += "[" + line.text + "]";
            break;
        case SettingsLineKind::Key:
            out += line.text + " = " + line.value;
            break;
        }
        out += lineEnd;
    }
    return out;
}

std::int32_t integerValue(std::string_view value)
{
    std::size_t at = 0;
    while (at < value.size() && (value[at] == ' ' || (value[at] >= '\t' && value[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < value.size() && (value[at] == '+' || value[at] == '-'))
        negative = value[at++] == '-';
    // Growing stops just past the 32-bit range, so long digit runs cannot overflow.
    constexpr std::int64_t beyondRange = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at)
        magnitude = std::min(beyondRange, magnitude * 10 + (value[at] - '0'));
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(negative ? -magnitude : magnitude,
                                                              std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A value that names no language would leave every text empty and the
// language menu unreachable, so it is read as English and stored so again.
std::int32_t storedLanguage(const SettingsDocument& document)
{
    const std::optional<std::size_t> index = languageLineIndex(document);
    const std::int32_t language = index ? integerValue(document.lines[*index].value) : 0;
    return language == 1 ? 1 : 0;
}

void storeLanguage(SettingsDocument& document, std::int32_t language)
{
    if (const std::optional<std::size_t> index = languageLineIndex(document)) {
        document.lines[*index].text = languageKey;
        document.lines[*index].value = std::to_string(language);
        return;
    }
    // Right before the first group line: after the last ungrouped line, or at
    // the very top when the file starts with a group, so the next start finds it.
    const auto position = document.lines.begin() + static_cast<std::ptrdiff_t>(firstGroupIndex(document));
    document.lines.insert(position, {SettingsLineKind::Key, std::string(languageKey), std::to_string(language)});
}

void readSettings()
{
    const std::optional<std::string> bytes = readWholeFile(settingsPath());
    if (bytes)
        currentLanguage = storedLanguage(parseSettings(*bytes));
    else
        currentLanguage = userLanguageIsGermanOfGermany() ? 1 : 0;
}

void writeSettings()
{
    const std::string path = settingsPath();
    const std::optional<std::string> oldBytes = readWholeFile(path);
    // A file that is there but cannot be read may hold lines of the user's
    // that a rewrite would lose, so it is left alone.
    if (!oldBytes && fileExists(path))
        return;
    SettingsDocument document = parseSettings(oldBytes.value_or(std::string{}));
    storeLanguage(document, currentLanguage);
    const std::string bytes = formatSettings(document);
    // The configuration folder may not exist yet; a missing program folder
    // is never made.
    if (const std::string folder = settingsFolder(programDirectory); folder != programDirectory)
        makeFolders(folder);
    // Failing to store the language is not worth a message at the very end.
    replaceFileAtomically(path, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}
