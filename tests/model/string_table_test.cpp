/*
 * Compares the program's text table with a second copy kept here, in English (language 0) and
 * German (language 1). Expected texts are written in UTF-8 and converted to Windows-1252 before
 * comparison. The fixture's textIn sets the global currentLanguage and then looks the text up, so
 * the order of those two steps matters, and the language is put back to 0 after each test.
 * Separate tests cover raw umlaut bytes, the about text, and ids or languages that do not exist.
 */
#include "model/string_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// The expected texts below are written in UTF-8, independently of the escapes
// in the table, and turned into Windows-1252 here. The German texts only use
// characters below U+0100, where both code pages agree with Latin-1.
std::string windows1252FromUtf8(std::string_view utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Unsigned, because a plain char may be negative above 0x7F and the range tests below
        // would then go wrong.
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
        } else if ((byte & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[++i]);
            // Joins five bits of the first byte with six of the second. For "ü", bytes C3 BC, that
            // is (0x03 << 6) | 0x3C = 0xFC, which is also its Windows-1252 byte.
            const unsigned codePoint = ((byte & 0x1Fu) << 6) | (next & 0x3Fu);
            if (codePoint > 0xFF)
                throw std::invalid_argument("test text needs a character outside Latin-1");
            out += static_cast<char>(codePoint);
        } else {
            // Reached by sequences of three or more bytes, a stray continuation byte, or a first
            // byte cut off at the end. Throwing makes an unsuitable expected text fail loudly
            // instead of being compared in a damaged form.
            throw std::invalid_argument("test text needs a character outside Latin-1");
        }
    }
    return out;
}

// The views point at string literals, which live as long as the program.
struct ExpectedText {
    std::int32_t id;
    std::string_view english;
    std::string_view german;
};

// Pairs of description and pattern, separated by bars: six pairs, the first covering all the
// formats together.
constexpr std::string_view imageFilterEnglish =
    "Supported image files|*.bmp;*.jpg;*.jpeg;*.tiff;*.png;*.tga|Bitmap (*.bmp)|*.bmp|JPEG (*.jpg, *.jpeg)|"
    "*.jpg;*.jpeg|TIFF (*.tiff)|*.tiff|PNG (*.png)|*.png|TGA (*.tga)|*.tga";
// Only the first description differs from the English; the patterns must stay the same.
constexpr std::string_view imageFilterGerman =
    "Unterstützte Bilddateien|*.bmp;*.jpg;*.jpeg;*.tiff;*.png;*.tga|Bitmap (*.bmp)|*.bmp|JPEG (*.jpg, *.jpeg)|"
    "*.jpg;*.jpeg|TIFF (*.tiff)|*.tiff|PNG (*.png)|*.png|TGA (*.tga)|*.tga";

// Text 50 carries free credits and is checked separately.
constexpr ExpectedText expectedTexts[] = {
    {0, "Image", "Bild"},
    {1, "Load Image", "Bild laden"},
    {2, "Create Icon", "Icon erstellen"},
    {3, "Add Image", "Bild hinzufügen"},
    {4, "Delete Image", "Bild entfernen"},
    {5, "Quit", "Beenden"},
    {6, "Preview", "Vorschau"},
    {7, "Zoom -", "Zoom -"},
    {8, "Zoom +", "Zoom +"},
    {9, "Language", "Sprache"},
    {10, "English", "Englisch"},
    {11, "German", "Deutsch"},
    {12, "?", "?"},
    {13, "About ...", "Über ..."},
    {14, "Image ", "Bild "},
    {15, "Size in Pixel", "Größe in Pixel"},
    {16, " 16 x 16", " 16 x 16"},
    {17, " 24 x 24", " 24 x 24"},
    {18, " 32 x 32", " 32 x 32"},
    {19, " 48 x 48", " 48 x 48"},
    {20, " 64 x 64", " 64 x 64"},
    {21, " 128 x 128", " 128 x 128"},
    {22, "Transparency", "Transparenz"},
    {23, "Transparent Image", "Transparentes Bild"},
    {24, "Transparent Color", "Transparente Farbe"},
    {25, "% Tolerance", "% Toleranz"},
    {26, "Choose transparent color:", "Transparente Farbe wählen:"},
    {27, "Palette", "Palette"},
    {28, "Preview", "Vorschau"},
    {29, "Depth", "Tiefe"},
    {30, "1-Bit (2 Colors)", "1-Bit (2 Farben)"},
    {31, "4-Bit (16 Colors)", "4-Bit (16 Farben)"},
    {32, "8-Bit (256 Colors)", "8-Bit (256 Farben)"},
    {33, "24-Bit (True Color)", "24-Bit (True Color)"},
    {34, "Preview", "Vorschau"},
    {35, "Load Image ...", "Bild laden ..."},
    {36, imageFilterEnglish, imageFilterGerman},
    {37, "Icon save as ...", "Icon speichern als ..."},
    {38, "Windows Icon (*.ico)|*.ico", "Windows Icon (*.ico)|*.ico"},
    {39, "Error", "Fehler"},
    {40, "Image could not be loaded.", "Bild konnte nicht geladen werden."},
    {41, "Info", "Info"},
    {42, " doesn't hold an image.", " enthält kein Bild."},
    {43, "Info", "Info"},
    {44, "The file you specified already exists.\nDo you want to overwrite it?",
     "Die von Ihnen angegebene Datei existiert bereits.\nMöchten Sie diese Datei überschreiben?"},
    {45, "Error", "Fehler"},
    {46, "Icon could not be created.", "Icon konnte nicht erstellt werden."},
    {47, "Error", "Fehler"},
    {48, "Window could not be created.", "Fenster konnte nicht geöffnet werden."},
    {49, "About Pixmint 2.0", "Über Pixmint 2.0"},
};

class StringTable : public ::testing::Test {
protected:
    // currentLanguage is global and would otherwise carry the last language tried into the next
    // test.
    void TearDown() override { currentLanguage = 0; }

    // Returns its own string, so texts from two languages can be held side by side although each
    // call changes the global.
    static std::string textIn(std::int32_t language, std::int32_t id)
    {
        currentLanguage = language;
        return localizedText(id);
    }
};

TEST_F(StringTable, EveryIdHoldsItsTextInBothLanguages)
{
    // The table has ids 0 to 49 and leaves out 50. A text added to the program without a row here
    // stops the build instead of going untested.
    static_assert(std::size(expectedTexts) == TextCount - 1);
    for (const ExpectedText& expected : expectedTexts) {
        SCOPED_TRACE("text " + std::to_string(expected.id));
        EXPECT_EQ(textIn(0, expected.id), windows1252FromUtf8(expected.english));
        EXPECT_EQ(textIn(1, expected.id), windows1252FromUtf8(expected.german));
    }
}

TEST_F(StringTable, UmlautsAreSingleWindows1252Bytes)
{
    // Bytes are spelled out here, so a mistake in the UTF-8 conversion above cannot hide one in
    // the table. Two literals are split because a hex escape swallows every hex digit after it:
    // "\xDCber" would take the b and e too, while the g in "\xFCgen" ends the escape by itself.
    EXPECT_EQ(textIn(1, 3), "Bild hinzuf\xFCgen");
    EXPECT_EQ(textIn(1, 13), std::string("\xDC") + "ber ...");
    EXPECT_EQ(textIn(1, 15), std::string("Gr\xF6\xDF") + "e in Pixel");
    EXPECT_EQ(textIn(1, 26), "Transparente Farbe w\xE4hlen:");
}

TEST_F(StringTable, AboutTextStartsWithProductLineAndBlankLineInBothLanguages)
{
    for (const std::int32_t language : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(language));
        const std::string about = textIn(language, 50);
        // Fatal, and strictly greater: the opening is 11 characters and two line breaks, 13 in
        // all, and the searches below need text after it.
        ASSERT_GT(about.size(), std::string_view("Pixmint 2.0\n\n").size());
        EXPECT_EQ(about.substr(0, 13), "Pixmint 2.0\n\n");
        // Starts at 13 to pass over the blank line already checked.
        EXPECT_NE(about.find("\n\n", 13), std::string::npos) << "credits come in paragraphs";
        for (const char* library : {"libpng", "zlib", "libjpeg-turbo", "libtiff", "libwebp", "Little CMS", "Qt"})
            EXPECT_NE(about.find(library), std::string::npos) << library;
    }
    // Guards against one language's credits standing in for the other's.
    EXPECT_NE(textIn(0, 50), textIn(1, 50));
}

TEST_F(StringTable, UnknownIdOrLanguageGivesEmptyText)
{
    for (const std::int32_t language : {0, 1}) {
        // 51 is the first id past the last text, and -1 lies just below the first.
        EXPECT_EQ(textIn(language, 51), "");
        EXPECT_EQ(textIn(language, -1), "");
    }
    for (const std::int32_t language : {2, -1}) {
        // With an unknown language even valid ids give empty text; there is no falling back to
        // English.
        for (std::int32_t id = 0; id < TextCount; ++id)
            EXPECT_EQ(textIn(language, id), "") << "language " << language << ", text " << id;
    }
}

} // namespace
