#include "app/command_line.h"
#include "app/entry_table.h"
#include "app_session.h"
#include "support/header_only_bitmap.h"
#include "window/window_numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A failed load shows "Image could not be loaded." and, beneath it, the
// file's name and why it failed, in the window's language; the texts are
// Windows-1252, as every text of the window.

namespace {

class LoadFailureTest : public AppSession {
protected:
    // The message boxes a load of `path` through Load Image showed.
    std::vector<requesters_testing::Asked> messagesOfLoading(const std::string& path)
    {
        answerRequesters({pathAnswer(path), buttonAnswer(MessageAnswer::ok)});
        choose(LoadImageCommand);
        return askedOf(requesters_testing::Kind::message);
    }
};

TEST_F(LoadFailureTest, TheMessageNamesTheFileAndWhyBeneathItInEitherLanguage)
{
    const std::vector<std::uint8_t> png = readFileBytes(writePicture("whole.png", 40, 30, distinctColor));
    writeFileBytes(folder.file("Bild f\xC3\xBCr dich.png"), {png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)});
    const std::string text = "Remember to buy milk.\n";
    writeFileBytes(folder.file("notes.txt"), {text.begin(), text.end()});
    writeFileBytes(folder.file("huge.bmp"), bitmapHeaderOnly(20000, 20000));
    // A cursor, which the window does not take, though byte 2 makes it look
    // like a TGA.
    writeFileBytes(folder.file("arrow.cur"), {0, 0, 2, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0, 1, 0, 0, 22, 0, 0, 0});
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'/>";
    writeFileBytes(folder.file("logo.svg"), {svg.begin(), svg.end()});

    struct Case {
        const char* file;
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {"Bild f\xC3\xBCr dich.png", "Bild f\xFCr dich.png: damaged", "Bild f\xFCr dich.png: besch\xE4" "digt"},
        // The window names the kinds it takes, fewer than pixmint-cli's.
        {"notes.txt", "notes.txt: unknown format (not a Windows bitmap, JPEG, PNG, TGA, TIFF or WebP file)",
         "notes.txt: unbekanntes Format (keine Windows-Bitmap-, JPEG-, PNG-, TGA-, TIFF- oder WebP-Datei)"},
        {"whole.png.missing", "whole.png.missing: unreadable", "whole.png.missing: nicht lesbar"},
        {"huge.bmp", "huge.bmp: larger than the pixel budget of 134217728 pixels or 1048576 pixels a row",
         "huge.bmp: gr\xF6\xDF" "er als das Pixelbudget von 134217728 Pixeln oder 1048576 Pixeln je Zeile"},
        {"arrow.cur", "arrow.cur: an icon or cursor file, which only pixmint-cli takes as a picture",
         "arrow.cur: eine Icon- oder Cursordatei, die nur pixmint-cli als Bild nimmt"},
        {"logo.svg", "logo.svg: an SVG file, which only pixmint-cli takes as a picture",
         "logo.svg: eine SVG-Datei, die nur pixmint-cli als Bild nimmt"},
    };
    for (const bool german : {false, true}) {
        choose(german ? GermanCommand : EnglishCommand);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.file) + (german ? " in German" : " in English"));
            const std::vector<requesters_testing::Asked> shown = messagesOfLoading(folder.file(c.file));
            ASSERT_EQ(shown.size(), 1U);
            EXPECT_EQ(shown[0].title, german ? "Fehler" : "Error");
            EXPECT_EQ(shown[0].text, german ? "Bild konnte nicht geladen werden." : "Image could not be loaded.");
            EXPECT_EQ(shown[0].details, german ? c.german : c.english);
            EXPECT_FALSE(isValidPicture(currentEntry().sourceImage));
        }
    }
}

// Refused by its name before it is opened, as the command line does.
TEST_F(LoadFailureTest, AnIconNamedOnTheCommandLineIsToldAsAnIconFile)
{
    answerRequesters({buttonAnswer(MessageAnswer::ok)});
    handleCommandLine(folder.file("app.ico"));
    pump();
    const std::vector<requesters_testing::Asked> shown = askedOf(requesters_testing::Kind::message);
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].text, "Image could not be loaded.");
    EXPECT_EQ(shown[0].details, "app.ico: an icon or cursor file, which only pixmint-cli takes as a picture");
}

} // namespace
