/*
 * Follows the creation of an icon from the command to the file on disk: the check that each tab
 * has a picture, the file chooser, the question before an old file is replaced, and the message
 * when writing fails. A script answers these dialogs in the order in which they open. The tests
 * then compare the questions asked and the exact contents of the session folder, so a stray or
 * missing file is noticed too.
 */
#include "app_session.h"
#include "app/entry_table.h"
#include "window/window_access.h"
#include "window/window.h"
#include "support/write_failures.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <tuple>

namespace {

using requesters_testing::Answer;
using requesters_testing::Kind;

class CreateIconTest : public AppSession {
protected:
    // The picture has the same name every time, so the folder holds a single source.png however
    // many entries are loaded. The file lists expected below rely on that.
    void loadPictureIntoCurrentEntry() { loadIntoCurrentEntry(writePicture("source.png", 16, 16, distinctColor)); }

    std::vector<std::string> filesInFolder() const
    {
        std::vector<std::string> names;
        for (const auto& file : std::filesystem::directory_iterator(folder.path()))
            names.push_back(file.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    static bool isIconFile(const std::vector<std::uint8_t>& bytes)
    {
        // An icon file starts with a 6-byte header, here two zero bytes and then type 1 in
        // little-endian order, followed by 16 bytes for each image. With one image that makes 22,
        // so a longer file also has image data. The size is tested first so that no byte is read
        // past the end.
        return bytes.size() > 22 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && bytes[3] == 0;
    }

    // An earlier icon at the target, to be kept or replaced.
    std::string placeOldIcon(const std::string& name)
    {
        const std::string path = folder.file(name);
        writeFileBytes(path, oldIcon);
        return path;
    }

    // Three bytes that isIconFile rejects, so a kept file and a replaced one cannot be mistaken
    // for each other.
    const std::vector<std::uint8_t> oldIcon = {'o', 'l', 'd'};
};

TEST_F(CreateIconTest, ReportsEveryEntryWithoutAPictureInTabOrderAndAsksForNoFile)
{
    choose(AddImageCommand);
    choose(AddImageCommand);
    // Only the middle one of three tabs gets a picture, so the report has to go on past a filled
    // entry to reach the third.
    clickTab(1);
    ASSERT_EQ(selectedTab(), 1);
    loadPictureIntoCurrentEntry();

    // Two answers are for the messages. The path is there in case a chooser opens after all: it
    // would then go on to write out.ico, and the folder check would show it.
    answerRequesters({{}, {}, pathAnswer(folder.file("out"))});
    choose(CreateIconCommand);

    const auto messages = askedOf(Kind::message);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "Image 1 doesn't hold an image.");
    EXPECT_EQ(messages[1].text, "Image 3 doesn't hold an image.");
    EXPECT_EQ(messages[0].title, "Info");
    EXPECT_EQ(messages[0].icon, MessageIcon::information);
    EXPECT_TRUE(askedOf(Kind::saveFile).empty());
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"source.png"});
}

TEST_F(CreateIconTest, AsksWithTheIconChooserAndAlwaysWritesALowerCaseIcoName)
{
    loadPictureIntoCurrentEntry();
    struct NameCase {
        const char* typed;
        const char* written;
    };
    // An ending of .ICO is lowered, while a foreign ending such as .png is kept and .ico is added
    // behind it.
    const NameCase cases[] = {{"out", "out.ico"}, {"out.ICO", "out.ico"}, {"out.png", "out.png.ico"}};
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.typed);
        answerRequesters({pathAnswer(folder.file(c.typed))});
        choose(CreateIconCommand);

        const auto asked = askedOf(Kind::saveFile);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].title, "Icon save as ...");
        EXPECT_EQ(asked[0].text, "Windows Icon (*.ico)|*.ico");
        EXPECT_TRUE(messageTexts().empty());
        EXPECT_EQ(filesInFolder(), (std::vector<std::string>{c.written, "source.png"}));
        EXPECT_TRUE(isIconFile(readFileBytes(folder.file(c.written))));
        // The first two cases both write out.ico. Without the removal the second would be asked
        // about overwriting, and its script has no answer for that.
        std::filesystem::remove(folder.file(c.written));
    }
}

TEST_F(CreateIconTest, CancellingTheChooserWritesNothing)
{
    loadPictureIntoCurrentEntry();
    answerRequesters({pathAnswer("")});
    choose(CreateIconCommand);
    EXPECT_EQ(askedOf(Kind::saveFile).size(), 1u);
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"source.png"});
}

// The tab strip says how many entries the icon has: a filled slot behind the
// last tab is not written.
TEST_F(CreateIconTest, WritesOneImagePerTabAndNothingBehindTheLast)
{
    choose(AddImageCommand);
    for (std::int32_t tab = 0; tab < 2; ++tab) {
        clickTab(tab);
        ASSERT_EQ(selectedTab(), tab);
        loadPictureIntoCurrentEntry();
    }
    // Slot 2 has no tab. The copy holds the same picture handles as entry 0, so the slot looks
    // filled without a further picture being loaded.
    entries[2] = entries[0];

    answerRequesters({pathAnswer(folder.file("out"))});
    choose(CreateIconCommand);
    entries[2] = newIconEntry(); // its pictures are entry 0's
    const std::vector<std::uint8_t> icon = readFileBytes(folder.file("out.ico"));
    ASSERT_TRUE(isIconFile(icon));
    // The number of images is stored in two bytes at offset 4, low byte first, so a small count
    // can be read from this byte alone.
    EXPECT_EQ(icon[4], 2u) << "images in the directory";
}

TEST_F(CreateIconTest, AnExistingIconIsReplacedOnlyAfterYes)
{
    loadPictureIntoCurrentEntry();
    const std::string target = placeOldIcon("out.ico");

    // The typed name has no ending, yet out.ico exists. The question can only come up if the
    // ending is added before the program looks for an old file.
    answerRequesters({pathAnswer(folder.file("out")), buttonAnswer(MessageAnswer::no)});
    choose(CreateIconCommand);
    const auto question = askedOf(Kind::message);
    ASSERT_EQ(question.size(), 1u);
    EXPECT_EQ(question[0].text, "The file you specified already exists.\nDo you want to overwrite it?");
    EXPECT_EQ(question[0].icon, MessageIcon::warning);
    EXPECT_EQ(question[0].buttons, MessageButtons::yesNo);
    EXPECT_EQ(readFileBytes(target), oldIcon) << "No keeps the old file";

    answerRequesters({pathAnswer(folder.file("out.ico")), buttonAnswer(MessageAnswer::yes)});
    choose(CreateIconCommand);
    EXPECT_EQ(messageTexts().size(), 1u) << "only the question, no failure";
    EXPECT_TRUE(isIconFile(readFileBytes(target))) << "Yes replaces it";
}

// The message stays the same; the file and why it failed go beneath it, in
// the window's language.
TEST_F(CreateIconTest, AFailedWriteReportsWhyAndKeepsTheOldIcon)
{
    loadPictureIntoCurrentEntry();
    const std::string target = placeOldIcon("out.ico");
    for (const auto& [language, title, text, details] :
         {std::tuple{EnglishCommand, "Error", "Icon could not be created.", "out.ico: permission denied"},
          std::tuple{GermanCommand, "Fehler", "Icon konnte nicht erstellt werden.", "out.ico: keine Berechtigung"}}) {
        SCOPED_TRACE(title);
        choose(language);
        {
            // The block ends the life of readOnly right after the command, before the results are
            // checked and the next language is chosen.
            ReadOnlyFolder readOnly(folder.path());
            // The three answers are for the file chooser, the question about overwriting and the
            // error message.
            answerRequesters({pathAnswer(folder.file("out")), buttonAnswer(MessageAnswer::yes), {}});
            choose(CreateIconCommand);
        }
        const auto messages = askedOf(Kind::message);
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1].title, title);
        EXPECT_EQ(messages[1].text, text);
        EXPECT_EQ(messages[1].details, details);
        EXPECT_EQ(messages[1].icon, MessageIcon::error);
        EXPECT_EQ(readFileBytes(target), oldIcon);
        // The exact list also shows that the failed attempt leaves no half-written file behind.
        EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"out.ico", "source.png"}));
    }
}

// A named pipe must neither block the window nor be replaced by a file.
TEST_F(CreateIconTest, ATargetThatIsNoRegularFileIsReportedAndKept)
{
    loadPictureIntoCurrentEntry();
    // The owner may read and write the pipe, so a refusal cannot come from missing permissions.
    ASSERT_EQ(::mkfifo(folder.file("out.ico").c_str(), 0600), 0);
    answerRequesters({pathAnswer(folder.file("out")), buttonAnswer(MessageAnswer::yes), {}});
    choose(CreateIconCommand);
    const auto messages = askedOf(Kind::message);
    ASSERT_EQ(messages.size(), 2u) << "asked to replace it, then told it failed";
    EXPECT_EQ(messages[1].text, "Icon could not be created.");
    EXPECT_EQ(messages[1].details, "out.ico: not a regular file");
    // Only the type is looked up. Reading the pipe like the files in the other tests would wait
    // for a writer that never comes.
    EXPECT_EQ(std::filesystem::status(folder.file("out.ico")).type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"out.ico", "source.png"}));
}

} // namespace
