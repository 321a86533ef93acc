#include "model/string_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The lines a command prints.
std::vector<std::string> outputLines(const std::string& command)
{
    const std::unique_ptr<FILE, int (*)(FILE*)> output(::popen(command.c_str(), "r"), ::pclose);
    std::vector<std::string> lines;
    char line[512];
    while (output && std::fgets(line, sizeof line, output.get()) != nullptr)
        lines.emplace_back(line);
    return lines;
}

// The libraries the window program is linked with and takes anything from,
// as the system's own tools read them: those its executable names as
// needed, less those the loader finds it never calls (a build that links
// without --as-needed names more than it uses).
std::vector<std::string> usedLibraries(const std::string& program)
{
    std::vector<std::string> unused;
    for (const std::string& line : outputLines("ldd --unused '" + program + "'"))
        if (const std::size_t slash = line.rfind('/'); line.starts_with("\t/") && slash != std::string::npos)
            unused.push_back(line.substr(slash + 1, line.find_last_not_of("\n") - slash));
    std::vector<std::string> used;
    for (const std::string& line : outputLines("readelf --dynamic '" + program + "'")) {
        const std::size_t open = line.find("(NEEDED)") == std::string::npos ? std::string::npos : line.find('[');
        const std::size_t close = line.find(']', open);
        if (open == std::string::npos || close == std::string::npos)
            continue;
        const std::string library = line.substr(open + 1, close - open - 1);
        if (std::find(unused.begin(), unused.end(), library) == unused.end())
            used.push_back(library);
    }
    return used;
}

// Every library the window program uses is named in the About box, in both
// languages; only the compiler's and the system's own libraries go without.
TEST(AboutCredits, NameEveryLibraryTheWindowProgramUses)
{
    struct Credit {
        const char* soname;
        const char* name;
    };
    const Credit credits[] = {{"libpng", "libpng"},   {"libz.", "zlib"},      {"libjpeg.", "libjpeg-turbo"},
                              {"libtiff.", "libtiff"}, {"libwebp", "libwebp"}, {"liblcms2.", "Little CMS"},
                              {"libQt6", "Qt"}};
    const char* const uncredited[] = {"libc.", "libm.", "libstdc++.", "libgcc_s.", "libasan.", "libubsan.", "libtsan."};

    const std::vector<std::string> used = usedLibraries(PIXMINT_PATH);
    ASSERT_FALSE(used.empty()) << "readelf read nothing from " << PIXMINT_PATH;
    for (const std::int32_t language : {0, 1}) {
        currentLanguage = language;
        const std::string about = localizedText(AboutBodyText);
        for (const std::string& library : used) {
            SCOPED_TRACE(library + ", language " + std::to_string(language));
            if (std::any_of(std::begin(uncredited), std::end(uncredited), [&](const char* prefix) { return library.starts_with(prefix); }))
                continue;
            const Credit* credit = std::find_if(std::begin(credits), std::end(credits),
                                                [&](const Credit& c) { return library.starts_with(c.soname); });
            ASSERT_NE(credit, std::end(credits)) << "linked, but this test knows no name for it";
            EXPECT_NE(about.find(credit->name), std::string::npos);
        }
    }
    currentLanguage = 0;
}

} // namespace
