/*
 * Checks how the platform layer reads the user's language, cuts paths, finds the program's own
 * folder and the user's configuration folder, and tells whether a folder can be written to. Most
 * tests walk a table of inputs. Where the result depends on environment variables, each row builds
 * guards that set them, calls the function, and lets the guards restore the old values before the
 * next row, so rows do not affect each other.
 */
#include "platform/os.h"
#include "support/environment_variable.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

TEST(IsGermanOfGermanyLocale, OnlyDeDeWithAnyCodeSetOrModifier)
{
    // The near misses matter most: "de_DEX" rules out a plain prefix match, and "de" and "_DE"
    // show that both the language and the country must be there.
    const struct {
        const char* locale;
        bool expected;
    } cases[] = {
        {"de_DE", true},        {"de_DE.UTF-8", true}, {"de_DE@euro", true}, {"de_DE.ISO-8859-15@euro", true},
        {"de_AT.UTF-8", false}, {"de_CH", false},      {"de", false},        {"en_US.UTF-8", false},
        {"de_DEX", false},      {"C", false},          {"POSIX", false},     {"", false},
        {"_DE", false},         {".UTF-8", false},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(isGermanOfGermanyLocale(testCase.locale), testCase.expected) << '"' << testCase.locale << '"';
}

// Sets or clears the three locale variables for one test and puts the old
// values back afterwards.
class LocaleEnvironment {
public:
    LocaleEnvironment(const char* all, const char* messages, const char* lang)
    {
        // All old values are saved before the first assign, and as copies, because setenv may
        // invalidate what getenv returned. An unset variable becomes nullopt, which keeps it apart
        // from one set to "".
        for (std::size_t i = 0; i < names.size(); ++i) {
            const char* old = std::getenv(names[i]);
            saved[i] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        assign(0, all);
        assign(1, messages);
        assign(2, lang);
    }
    ~LocaleEnvironment()
    {
        for (std::size_t i = 0; i < names.size(); ++i)
            assign(i, saved[i] ? saved[i]->c_str() : nullptr);
    }
    // A copy would restore the variables a second time, at the end of its own life.
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

private:
    void assign(std::size_t i, const char* value)
    {
        if (value)
            ::setenv(names[i], value, 1);
        else
            ::unsetenv(names[i]);
    }

    // The order must match the indexes the constructor passes to assign: 0 for all, 1 for
    // messages, 2 for lang.
    static constexpr std::array<const char*, 3> names{"LC_ALL", "LC_MESSAGES", "LANG"};
    std::array<std::optional<std::string>, 3> saved;
};

TEST(UserLanguageIsGermanOfGermany, TakesFirstLocaleVariableThatIsSetAndNotEmpty)
{
    // nullptr leaves a variable unset and "" sets it empty; both are passed over. In the second
    // row LC_MESSAGES holds de_AT, so the answer is false although LANG says de_DE. "C" counts as
    // set and ends the search too.
    const struct {
        const char* all;
        const char* messages;
        const char* lang;
        bool expected;
    } cases[] = {
        {"de_DE.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8", true},
        {nullptr, "de_AT.UTF-8", "de_DE.UTF-8", false},
        {"", "", "de_DE.UTF-8", true},
        {nullptr, nullptr, "en_GB.UTF-8", false},
        {"C", nullptr, "de_DE.UTF-8", false},
        {nullptr, nullptr, nullptr, false},
    };
    for (const auto& testCase : cases) {
        // The guard needs a name: an unnamed temporary would put the old values back before the
        // call below.
        LocaleEnvironment environment(testCase.all, testCase.messages, testCase.lang);
        EXPECT_EQ(userLanguageIsGermanOfGermany(), testCase.expected)
            << (testCase.all ? testCase.all : "-") << ' ' << (testCase.messages ? testCase.messages : "-") << ' '
            << (testCase.lang ? testCase.lang : "-");
    }
}

TEST(DirectoryPart, CutsAfterLastSeparator)
{
    // The separator stays in the result, so a file name can be appended directly. A bare name has
    // no directory part and gives "".
    EXPECT_EQ(directoryPart("/opt/pixmint/bin/pixmint"), "/opt/pixmint/bin/");
    EXPECT_EQ(directoryPart("C:\\Programs\\Pixmint\\pixmint.exe"), "C:\\Programs\\Pixmint\\");
    EXPECT_EQ(directoryPart("/pixmint"), "/");
    EXPECT_EQ(directoryPart("pixmint"), "");
}

TEST(ExecutableDirectory, IsTheFolderOfThisTestProgram)
{
    const std::string directory = executableDirectory();
    // Stops here on an empty string, for which back() would be undefined.
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.back(), '/');
    // Ties the test to the name of its executable: renaming os_test makes this fail.
    EXPECT_TRUE(std::filesystem::exists(directory + "os_test"));
}

TEST(UserConfigDirectory, PrefersAnAbsoluteXdgConfigHomeOverHome)
{
    // A relative or empty XDG_CONFIG_HOME is ignored in favour of HOME plus "/.config/". When HOME
    // is relative as well, the result is empty rather than a path that depends on the working
    // directory.
    const struct {
        const char* configHome;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/tmp/config", "/home/ann", "/tmp/config/"},
        {nullptr, "/home/ann", "/home/ann/.config/"},
        {"", "/home/ann", "/home/ann/.config/"},
        {"relative/config", "/home/ann", "/home/ann/.config/"},
        {nullptr, "relative-home", ""},
    };
    for (const auto& testCase : cases) {
        const EnvironmentVariable configHome("XDG_CONFIG_HOME", testCase.configHome);
        const EnvironmentVariable home("HOME", testCase.home);
        EXPECT_EQ(userConfigDirectory(), testCase.expected)
            << (testCase.configHome ? testCase.configHome : "-") << ' ' << testCase.home;
    }
}

TEST(UserConfigDirectory, WithoutHomeAsksTheUserDatabase)
{
    const EnvironmentVariable configHome("XDG_CONFIG_HOME", nullptr);
    const EnvironmentVariable home("HOME", nullptr);
    // The home folder differs between accounts, so only the shape of the path is checked:
    // absolute, and ending in "/.config/".
    const std::string directory = userConfigDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.front(), '/');
    EXPECT_TRUE(directory.ends_with("/.config/"));
}

TEST(FolderWritable, TellsFoldersTheUserMayWriteInto)
{
    const TempFolder folder;
    EXPECT_TRUE(folderWritable(folder.path().string() + "/"));
    EXPECT_FALSE(folderWritable(folder.file("missing") + "/"));
    EXPECT_FALSE(folderWritable(""));
    // The file exists and is passed without a trailing slash, so a check for mere existence or
    // write permission would wrongly accept it.
    writeFileBytes(folder.file("plain"), {1});
    EXPECT_FALSE(folderWritable(folder.file("plain"))) << "a file is no folder";
}

} // namespace
