/*
 * Pins how an extension is read from a path, in lower case and from the file name alone, and that
 * the check for an icon name accepts any mix of letter cases.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

struct ExtensionCase {
    const char* name;
    const char* path;
    const char* extension;
};

TEST(LowerCaseExtension, TakesTheTextAfterTheLastDotOfTheFileName)
{
    // Both kinds of slash end a folder name, so the dot in my.pictures never counts as the start
    // of an extension.
    const ExtensionCase cases[] = {
        {"plain", "picture.png", "png"},
        {"upper case is lowered", "picture.ICO", "ico"},
        {"only the last dot counts", "archive.tar.Gz", "gz"},
        {"no dot", "picture", ""},
        {"dot in a folder name, none in the file", "my.pictures/picture", ""},
        {"dot in a folder name, backslash", "my.pictures\\picture", ""},
        {"dot at the very end", "picture.", ""},
        {"path with spaces", "/tmp/my folder/a picture.Ico", "ico"},
        {"empty", "", ""},
    };
    for (const ExtensionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lowerCaseExtension(c.path), c.extension);
    }
}

TEST(HasIconExtension, IgnoresLetterCaseButNotTheDot)
{
    EXPECT_TRUE(hasIconExtension("out.ico"));
    EXPECT_TRUE(hasIconExtension("out.iCo"));
    // The right letters without a dot are not enough, and neither is .ico further forward in the
    // name.
    EXPECT_FALSE(hasIconExtension("outico"));
    EXPECT_FALSE(hasIconExtension("out.ico.png"));
    EXPECT_FALSE(hasIconExtension("out.icon"));
}

} // namespace
