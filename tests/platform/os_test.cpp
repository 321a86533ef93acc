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

TEST(LanguageIdForLocale, MapsLocaleNamesToWindowsIdentifiers)
{
    const struct {
        const char* locale;
        std::int32_t expected;
    } cases[] = {
        {"de_DE", 1031},       {"de_DE.UTF-8", 1031}, {"de_DE@euro", 1031}, {"de_DE.ISO-8859-15@euro", 1031},
        {"de_AT.UTF-8", 3079}, {"de_CH", 2055},       {"de_LU", 4103},      {"de_LI", 5127},
        {"en_US.UTF-8", 1033}, {"en_GB", 2057},       {"fr_FR", 1036},      {"it_IT", 1040},
        {"es_ES", 3082},       {"nl_NL", 1043},       {"de", 7},            {"en", 9},
        {"C", 0},              {"C.UTF-8", 0},        {"POSIX", 0},         {"", 0},
        {"xx_YY", 0},          {"de_XX", 0},          {"_DE", 0},           {".UTF-8", 0},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(languageIdForLocale(testCase.locale), testCase.expected) << '"' << testCase.locale << '"';
}

// Sets or clears the three locale variables for one test and puts the old
// values back afterwards.
class LocaleEnvironment {
public:
    LocaleEnvironment(const char* all, const char* messages, const char* lang)
    {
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

    static constexpr std::array<const char*, 3> names{"LC_ALL", "LC_MESSAGES", "LANG"};
    std::array<std::optional<std::string>, 3> saved;
};

TEST(UserDefaultLanguageId, TakesFirstLocaleVariableThatIsSetAndNotEmpty)
{
    const struct {
        const char* all;
        const char* messages;
        const char* lang;
        std::int32_t expected;
    } cases[] = {
        {"de_DE.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8", 1031},
        {nullptr, "de_AT.UTF-8", "de_DE.UTF-8", 3079},
        {"", "", "de_DE.UTF-8", 1031},
        {nullptr, nullptr, "en_GB.UTF-8", 2057},
        {"C", nullptr, "de_DE.UTF-8", 0},
        {nullptr, nullptr, nullptr, 0},
    };
    for (const auto& testCase : cases) {
        LocaleEnvironment environment(testCase.all, testCase.messages, testCase.lang);
        EXPECT_EQ(userDefaultLanguageId(), testCase.expected)
            << (testCase.all ? testCase.all : "-") << ' ' << (testCase.messages ? testCase.messages : "-") << ' '
            << (testCase.lang ? testCase.lang : "-");
    }
}

TEST(DirectoryPart, CutsAfterLastSeparator)
{
    EXPECT_EQ(directoryPart("/opt/pixmint/bin/pixmint"), "/opt/pixmint/bin/");
    EXPECT_EQ(directoryPart("C:\\Programs\\Pixmint\\pixmint.exe"), "C:\\Programs\\Pixmint\\");
    EXPECT_EQ(directoryPart("/pixmint"), "/");
    EXPECT_EQ(directoryPart("pixmint"), "");
}

TEST(ExecutableDirectory, IsTheFolderOfThisTestProgram)
{
    const std::string directory = executableDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(directory + "os_test"));
}

TEST(UserConfigDirectory, PrefersAnAbsoluteXdgConfigHomeOverHome)
{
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
    writeFileBytes(folder.file("plain"), {1});
    EXPECT_FALSE(folderWritable(folder.file("plain"))) << "a file is no folder";
}

} // namespace
