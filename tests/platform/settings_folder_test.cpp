/*
 * Checks where settings are kept: beside the program when its folder is writable and not a system
 * one, otherwise in a pixmint folder under the user's configuration folder. Temporary folders
 * stand for both places.
 */
#include "platform/settings_folder.h"
#include "support/environment_variable.h"
#include "support/temp_folder.h"
#include "support/write_failures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(SettingsFolder, BesideTheProgramOnlyWhenItsFolderIsTheUsers)
{
    const TempFolder program;
    const TempFolder config;
    const EnvironmentVariable configHome("XDG_CONFIG_HOME", config.path().c_str());
    const std::string programFolder = program.path().string() + "/";
    const std::string userFolder = config.path().string() + "/pixmint/";

    EXPECT_EQ(settingsFolder(programFolder), programFolder);
    // Root may write into these too; they still belong to the package system.
    for (const char* systemFolder : {"/usr/bin/", "/usr/local/bin/", "/bin/", "/sbin/"})
        EXPECT_EQ(settingsFolder(systemFolder), userFolder) << systemFolder;
    EXPECT_EQ(settingsFolder(program.file("gone") + "/"), userFolder) << "missing folder";
    {
        // Lives only for this block, so the folder is writable again when it is removed.
        const ReadOnlyFolder readOnly(program.path());
        EXPECT_EQ(settingsFolder(programFolder), userFolder) << "read-only folder";
    }
    // Must stay after all the calls above to cover each of them.
    EXPECT_TRUE(std::filesystem::is_empty(config.path())) << "choosing makes no folder";
}

TEST(SettingsFolder, WithoutAKnownHomeStaysWithTheProgram)
{
    // Neither variable names an absolute folder, so even a system folder is kept as the last
    // resort.
    const EnvironmentVariable configHome("XDG_CONFIG_HOME", nullptr);
    const EnvironmentVariable home("HOME", "relative-home");
    EXPECT_EQ(settingsFolder("/usr/bin/"), "/usr/bin/");
}

} // namespace
