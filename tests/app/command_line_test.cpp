/*
 * Hands the program one command-line argument per table row, in a full session, and checks the
 * outcome as a whole: message, pictures, size, size option and tab count. A row either has its
 * picture written first or names a file that is not there. Loading goes into the first entry and
 * adds no tab.
 */
#include "app/command_line.h"
#include "app_session.h"
#include "app/entry_table.h"
#include "imaging/picture_store.h"
#include "window/window_access.h"
#include "window/window.h"

#include <QAbstractButton>

namespace {

struct ArgumentCase {
    const char* name;
    const char* fileName;  // "" for no argument
    std::int32_t width;    // 0: the file is not made
    std::int32_t height;
    bool expectLoaded;
    std::int32_t expectedSize;
    Control expectedSizeOption;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// ArgumentCase. A failing case is then printed by its name.
void PrintTo(const ArgumentCase& c, std::ostream* out) { *out << c.name; }

class CommandLineTest : public AppSession, public testing::WithParamInterface<ArgumentCase> {};

TEST_P(CommandLineTest, LoadsTheArgumentIntoTheFirstEntryOrRefusesIt)
{
    const ArgumentCase& c = GetParam();
    std::string argument;
    if (*c.fileName != '\0')
        argument = c.width > 0 ? writePicture(c.fileName, c.width, c.height, distinctColor) : folder.file(c.fileName);
    // One default answer closes the message box of a refused argument; the other cases leave it
    // unused.
    answerRequesters({{}});

    handleCommandLine(argument);
    pump();

    // Having no argument loads nothing either, but it is no error and must bring up no message.
    const bool refused = !argument.empty() && !c.expectLoaded;
    EXPECT_EQ(messageTexts(), refused ? std::vector<std::string>{"Image could not be loaded."} : std::vector<std::string>{});
    EXPECT_EQ(isValidPicture(currentEntry().sourceImage), c.expectLoaded);
    EXPECT_EQ(isValidPicture(currentEntry().scaledImage), c.expectLoaded);
    EXPECT_EQ(currentEntry().size, c.expectedSize);
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(controlWidget(c.expectedSizeOption))->isChecked());
    EXPECT_EQ(tabCount(), 1);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    testing::Values(ArgumentCase{"NoArgument", "", 0, 0, false, 32, Size32Option},
                    ArgumentCase{"Square48KeepsItsSize", "square picture.png", 48, 48, true, 48, Size48Option},
                    ArgumentCase{"Wide100x60GetsSize32", "wide picture.png", 100, 60, true, 32, Size32Option},
                    // A real picture: only its name makes it refused.
                    ArgumentCase{"IcoNameInUpperCaseIsRefused", "picture.ICO", 16, 16, false, 32, Size32Option},
                    ArgumentCase{"MissingFile", "no such picture.png", 0, 0, false, 32, Size32Option}),
    [](const testing::TestParamInfo<ArgumentCase>& param) { return std::string(param.param.name); });

} // namespace
