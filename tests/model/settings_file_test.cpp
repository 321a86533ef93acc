/*
 * Tests how the chosen language is read from and written to Settings.ini, working on real files in
 * temporary folders. The fixture points the program directory, the configuration folder and the
 * user's locale at values of its own; readSettings and writeSettings take no arguments and pass
 * the language through the global currentLanguage. Most cases therefore set the surroundings,
 * read, maybe switch language, write, and compare the file's exact text. The last two tests need
 * no fixture and check number parsing and line parsing directly.
 */
#include "model/settings_file.h"
#include "model/string_table.h"
#include "support/environment_variable.h"
#include "support/temp_folder.h"
#include "support/write_failures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <utility>
#include <vector>
#include <optional>
#include <string>

namespace {

// Keeps the bytes as they are, so line endings and a byte-order mark take part in comparisons.
std::string fileText(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

void writeFileText(const std::string& path, const std::string& text)
{
    writeFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// A temporary program directory and user locale for one test; LC_ALL wins
// over the other locale variables, so setting it alone is enough.
class SettingsFile : public ::testing::Test {
protected:
    // The old value is copied into a string because the pointer from getenv may no longer be valid
    // once setenv has changed the variable.
    void SetUp() override
    {
        if (const char* old = std::getenv("LC_ALL"))
            savedLocale = old;
        // The directory carries a trailing slash, as it does wherever these tests set it.
        programDirectory = folder.path().string() + "/";
        currentLanguage = 0;
    }

    // An LC_ALL that was absent is removed again rather than set to empty. The two globals are
    // reset because they outlive the fixture and would leak into the next test.
    void TearDown() override
    {
        if (savedLocale)
            ::setenv("LC_ALL", savedLocale->c_str(), 1);
        else
            ::unsetenv("LC_ALL");
        programDirectory.clear();
        currentLanguage = 0;
    }

    static void setUserLocale(const char* locale) { ::setenv("LC_ALL", locale, 1); }
    std::string settingsPath() const { return folder.file("Settings.ini"); }
    std::string configSettingsPath() const { return configFolder.file("pixmint/Settings.ini"); }

    TempFolder folder;
    // The user's configuration folder, so no test touches the real one.
    TempFolder configFolder;
    // Must stay below configFolder: members are initialised in order of declaration, and this one
    // uses that folder's path. On destruction it goes first, while the folder still exists.
    EnvironmentVariable configHome{"XDG_CONFIG_HOME", configFolder.path().c_str()};
    // Empty when LC_ALL was not set before the test.
    std::optional<std::string> savedLocale;
};

TEST_F(SettingsFile, OneRunReadsThenWritesTheLanguage)
{
    // The locale decides only when there is no file: de_DE then gives 1, while a file without a
    // usable key gives 0 even for a German user. A missing key is added after the top-level lines
    // but before the first group, because a Language inside a group does not count. Rewriting also
    // tidies: lines end in CR LF, empty lines go, and "KeyOnly" becomes "KeyOnly = ".
    const struct {
        const char* name;
        std::optional<std::string> fileBefore; // none: no file
        const char* userLocale;
        std::int32_t languageRead;
        // Empty when the run does not switch language; the value just read is then written back.
        std::optional<std::int32_t> languageChosen;
        std::string fileAfter;
    } cases[] = {
        {"no file, German user", std::nullopt, "de_DE.UTF-8", 1, std::nullopt, "Language = 1\r\n"},
        {"no file, Austrian user", std::nullopt, "de_AT.UTF-8", 0, std::nullopt, "Language = 0\r\n"},
        {"no file, switched to German", std::nullopt, "en_US.UTF-8", 0, 1, "Language = 1\r\n"},
        {"lower case, no spaces", "language=1", "en_US.UTF-8", 1, std::nullopt, "Language = 1\r\n"},
        {"other case", "LANGUAGE = 1\n", "en_US.UTF-8", 1, std::nullopt, "Language = 1\r\n"},
        {"comment and other key kept in place", "; mine\r\nOther = x\r\nLanguage = 0\r\n", "en_US.UTF-8", 0, 1,
         "; mine\r\nOther = x\r\nLanguage = 1\r\n"},
        {"key inside a group is not ours", "; settings\r\n[Main]\r\nLanguage = 1\r\n", "de_DE.UTF-8", 0,
         std::nullopt, "; settings\r\nLanguage = 0\r\n[Main]\r\nLanguage = 1\r\n"},
        {"file begins with a group", "[Main]\r\nLanguage = 0\r\n", "en_US.UTF-8", 0, 1,
         "Language = 1\r\n[Main]\r\nLanguage = 0\r\n"},
        {"2 names no language: English", "Language = 2\r\n", "de_DE.UTF-8", 0, std::nullopt, "Language = 0\r\n"},
        {"negative value: English", "Language = -1\r\n", "de_DE.UTF-8", 0, std::nullopt, "Language = 0\r\n"},
        {"huge value: English", "Language = 99999999999\r\n", "de_DE.UTF-8", 0, std::nullopt, "Language = 0\r\n"},
        {"no key, German user", "Other = x\n", "de_DE.UTF-8", 0, std::nullopt, "Other = x\r\nLanguage = 0\r\n"},
        {"empty file", "", "de_DE.UTF-8", 0, std::nullopt, "Language = 0\r\n"},
        {"byte-order mark kept", "\xEF\xBB\xBFLanguage = 1\n", "en_US.UTF-8", 1, std::nullopt,
         "\xEF\xBB\xBF\r\nLanguage = 1\r\n"},
        {"plus sign", "Language = +1", "en_US.UTF-8", 1, std::nullopt, "Language = 1\r\n"},
        {"digits then letters", "Language =  1abc", "en_US.UTF-8", 1, std::nullopt, "Language = 1\r\n"},
        {"no digits", "Language = abc", "de_DE.UTF-8", 0, std::nullopt, "Language = 0\r\n"},
        {"first of two keys counts", "Language = 1\nlanguage = 0\n", "en_US.UTF-8", 1, 0,
         "Language = 0\r\nlanguage = 0\r\n"},
        {"blanks, empty lines and a line without '='",
         "  \t; note\n\n\r\n  Other\t=\t x \r\r\nKeyOnly\n   \n[Group] tail\nLanguage=1\n", "en_US.UTF-8", 0,
         std::nullopt, "; note\r\nOther = x \r\nKeyOnly = \r\nLanguage = 0\r\n[Group]\r\nLanguage = 1\r\n"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Clears the file of the case before; removing one that does not exist is no error.
        std::filesystem::remove(settingsPath());
        if (testCase.fileBefore)
            writeFileText(settingsPath(), *testCase.fileBefore);
        setUserLocale(testCase.userLocale);

        // -7 stands for no language, so a read that fails to set the variable cannot pass by luck.
        currentLanguage = -7;
        readSettings();
        EXPECT_EQ(currentLanguage, testCase.languageRead);
        EXPECT_EQ(std::filesystem::exists(settingsPath()), testCase.fileBefore.has_value()) << "reading never writes";

        if (testCase.languageChosen)
            currentLanguage = *testCase.languageChosen;
        // Kept because currentLanguage is overwritten before the second read, which must bring
        // this value back.
        const std::int32_t languageStored = currentLanguage;
        writeSettings();
        EXPECT_EQ(fileText(settingsPath()), testCase.fileAfter);

        // The next start must find what this one stored.
        currentLanguage = -7;
        readSettings();
        EXPECT_EQ(currentLanguage, languageStored);
    }
}

// Which folder that is, platform/settings_folder.h decides; writing makes
// the configuration folder when it is the one.
TEST_F(SettingsFile, ProgramFolderNotTheUsersUsesTheConfigurationFolder)
{
    programDirectory = "/usr/bin/";
    setUserLocale("en_US.UTF-8");
    // German under an English locale: the locale alone would give 0, so reading 1 back shows that
    // it came from the stored file.
    currentLanguage = 1;
    writeSettings();
    currentLanguage = -7;
    readSettings();
    EXPECT_EQ(currentLanguage, 1) << "the next start finds the stored language";
    EXPECT_EQ(fileText(configSettingsPath()), "Language = 1\r\n");
}

TEST_F(SettingsFile, UnwritableFolderLeavesOldFileAsItWas)
{
    // With the program folder read-only, the configuration folder holds the
    // file; making that one read-only too leaves nowhere to write.
    std::filesystem::create_directory(configFolder.file("pixmint"));
    writeFileText(configSettingsPath(), "; keep me\nLanguage=0\n");
    // Differs from the 0 in the file, so a write that got through would show in the text.
    currentLanguage = 1;
    {
        // The block limits both read-only guards to the write itself; they end before the folders
        // are examined and later deleted.
        ReadOnlyFolder readOnlyProgramFolder(folder.path());
        ReadOnlyFolder readOnlyConfigFolder(configFolder.file("pixmint"));
        writeSettings();
    }
    EXPECT_EQ(fileText(configSettingsPath()), "; keep me\nLanguage=0\n");
    // The one entry is the settings file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(configFolder.file("pixmint")), {}), 1)
        << "no temporary file left";
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// No value can be read, so the language comes from the user's locale; the
// file may hold lines a rewrite would lose, so a run that switched language
// leaves it exactly as it was.
TEST_F(SettingsFile, FileThatCannotBeReadIsLeftAlone)
{
    // The file says 0 while the German locale gives 1, which tells the two sources apart: a read
    // that used the file after all would yield 0.
    const std::string keptText = "Other = x\r\nLanguage = 0\r\n";
    // Beyond the 1 MiB cap, with a readable key at its start.
    const std::string overCapText = keptText + std::string(1 << 20, ';');
    const struct {
        const char* name;
        std::function<void()> make;
        std::string text; // empty for a file that is no regular file
        std::filesystem::perms permissions = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    } cases[] = {
        {"no read permission", [&] { writeFileText(settingsPath(), keptText); }, keptText,
         std::filesystem::perms::owner_write},
        {"over the size cap", [&] { writeFileText(settingsPath(), overCapText); }, overCapText},
        {"folder", [&] { std::filesystem::create_directory(settingsPath()); }, ""},
        // Would block an ordinary open for want of a writer.
        {"named pipe", [&] { ASSERT_EQ(::mkfifo(settingsPath().c_str(), 0600), 0); }, ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testCase.make();
        // Noted before the program touches the path. A write that put a new file in its place
        // would turn the folder or the pipe into a regular file.
        const auto kind = std::filesystem::status(settingsPath()).type();
        // Permissions are set after the file is written, and only for regular files, which are the
        // cases with a text.
        if (!testCase.text.empty())
            std::filesystem::permissions(settingsPath(), testCase.permissions);
        setUserLocale("de_DE.UTF-8");
        {
            // Root passes over permission bits, which would make the unreadable file readable;
            // this has to cover both the read and the write.
            const PermissionsBindRoot bindRoot;
            readSettings();
            EXPECT_EQ(currentLanguage, 1);
            // A rewrite that took the unreadable file for an empty one would leave just "Language
            // = 0". The language would match, but the lost "Other = x" line would give it away.
            currentLanguage = 0;
            writeSettings();
        }
        EXPECT_EQ(std::filesystem::status(settingsPath()).type(), kind);
        if (!testCase.text.empty()) {
            EXPECT_EQ(std::filesystem::status(settingsPath()).permissions(), testCase.permissions);
            // Read permission is added back only after the permissions have been compared, since
            // the test itself must now read the file.
            std::filesystem::permissions(settingsPath(), std::filesystem::perms::owner_read,
                                         std::filesystem::perm_options::add);
            EXPECT_TRUE(fileText(settingsPath()) == testCase.text) << "the file changed";
        }
        // Removes an empty folder or a pipe as well as a file, leaving the path free for the next
        // case.
        std::filesystem::remove(settingsPath());
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 0)
            << "no temporary file left";
    }
}

TEST_F(SettingsFile, MissingProgramDirectoryIsHarmless)
{
    // The folder is named but not created. Swiss German gives 0 here, as Austrian does above, and
    // writing must not bring the folder into being.
    programDirectory = folder.file("gone") + "/";
    setUserLocale("de_CH.UTF-8");
    readSettings();
    EXPECT_EQ(currentLanguage, 0);
    writeSettings();
    EXPECT_FALSE(std::filesystem::exists(folder.file("gone")));
}

TEST(SettingsIntegerValue, ReadsLikeACInteger)
{
    // Leading blanks and one sign are accepted, digits are read up to the first other character,
    // and no digits give 0. The sign must touch the digits, so "+ 1" is 0. Values out of range
    // stop at the nearest limit: 2147483648 becomes 2147483647. The lowest value is written as a
    // subtraction because 2147483648 does not fit a 32-bit int.
    const struct {
        const char* value;
        std::int32_t expected;
    } cases[] = {
        {"1", 1},           {"+1", 1},          {"-3", -3},         {" \t 1abc", 1},
        {"abc", 0},         {"", 0},            {"-", 0},           {"+ 1", 0},
        {"007", 7},         {"2147483647", 2147483647},             {"2147483648", 2147483647},
        {"-2147483648", -2147483647 - 1},       {"-99999999999999999999", -2147483647 - 1},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(integerValue(testCase.value), testCase.expected) << '"' << testCase.value << '"';
}

TEST(SettingsDocumentLines, RecognisesEachKindOfLine)
{
    // One line of each shape, with mixed line endings and none at the end. Blanks before a line's
    // content are dropped, but the one that ends the comment stays.
    const SettingsDocument document = parseSettings("\xEF\xBB\xBF ;  a comment \r\n\t[Name] x\n[Open\nk = v = w\n=bare");
    EXPECT_TRUE(document.startsWithByteOrderMark);
    // Fatal, because the checks below index all five lines.
    ASSERT_EQ(document.lines.size(), 5u);
    EXPECT_EQ(document.lines[0].kind, SettingsLineKind::Comment);
    EXPECT_EQ(document.lines[0].text, "a comment ");
    EXPECT_EQ(document.lines[1].kind, SettingsLineKind::Group);
    EXPECT_EQ(document.lines[1].text, "Name");
    EXPECT_EQ(document.lines[2].text, "Open") << "a group without ']' runs to the end of the line";
    EXPECT_EQ(document.lines[3].kind, SettingsLineKind::Key);
    EXPECT_EQ(document.lines[3].text, "k");
    EXPECT_EQ(document.lines[3].value, "v = w") << "split at the first '='";
    EXPECT_EQ(document.lines[4].text, "");
    EXPECT_EQ(document.lines[4].value, "bare");
    // Formatting is not a plain copy: the mark gets a line of its own, " x" after [Name] is gone,
    // [Open gains its bracket, and the empty key is written as " = bare".
    EXPECT_EQ(formatSettings(document), "\xEF\xBB\xBF\r\n; a comment \r\n[Name]\r\n[Open]\r\nk = v = w\r\n = bare\r\n");
}

} // namespace
