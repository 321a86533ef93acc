#include "model/string_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The libraries the window program names as needed, as the system's own
// tool reads them from the executable.
std::vector<std::string> neededLibraries(const std::string& program)
{
    const std::string command = "readelf --dynamic '" + program + "'";
    const std::unique_ptr<FILE, int (*)(FILE*)> output(::popen(command.c_str(), "r"), ::pclose);
    std::vector<std::string> libraries;
    if (!output)
        return libraries;
    char line[512];
    while (std::fgets(line, sizeof line, output.get()) != nullptr) {
        const std::string text = line;
        const std::size_t open = text.find("(NEEDED)") == std::string::npos ? std::string::npos : text.find('[');
        const std::size_t close = text.find(']', open);
        if (open != std::string::npos && close != std::string::npos)
            libraries.push_back(text.substr(open + 1, close - open - 1));
    }
    return libraries;
}

bool startsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// Every library the window program is linked with is named in the About
// box, in both languages; only the compiler's and the system's own
// libraries go without.
TEST(AboutCredits, NameEveryLibraryTheWindowProgramIsLinkedWith)
{
    struct Credit {
        const char* soname;
        const char* name;
    };
    const Credit credits[] = {{"libpng", "libpng"},   {"libz.", "zlib"},      {"libjpeg.", "libjpeg-turbo"},
                              {"libtiff.", "libtiff"}, {"libwebp", "libwebp"}, {"liblcms2.", "Little CMS"},
                              {"libQt6", "Qt"}};
    const char* const uncredited[] = {"libc.", "libm.", "libstdc++.", "libgcc_s.", "libasan.", "libubsan.", "libtsan."};

    const std::vector<std::string> needed = neededLibraries(PIXMINT_PATH);
    ASSERT_FALSE(needed.empty()) << "readelf read nothing from " << PIXMINT_PATH;
    for (const std::int32_t language : {0, 1}) {
        currentLanguage = language;
        const std::string about = localizedText(AboutBodyText);
        for (const std::string& library : needed) {
            SCOPED_TRACE(library + ", language " + std::to_string(language));
            if (std::any_of(std::begin(uncredited), std::end(uncredited), [&](const char* s) { return startsWith(library, s); }))
                continue;
            const Credit* credit = std::find_if(std::begin(credits), std::end(credits),
                                                [&](const Credit& c) { return startsWith(library, c.soname); });
            ASSERT_NE(credit, std::end(credits)) << "linked, but this test knows no name for it";
            EXPECT_NE(about.find(credit->name), std::string::npos);
        }
    }
    currentLanguage = 0;
}

} // namespace
