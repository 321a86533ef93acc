/*
 * Holds a table of interface texts in English and German and picks one by its number and the
 * language set at the moment of the call. The settings code sets currentLanguage when it reads the
 * settings and stores it when it writes them, while localizedText reads it on each call. A row is
 * found by its position alone, so the rows here and the TextId numbers in the header have to
 * change together.
 */
#include "model/string_table.h"

#include <array>

// English until readSettings has chosen, so a text fetched before that comes out in English.
std::int32_t currentLanguage = 0;

namespace {

// Both pointers must be set: localizedText builds a std::string from one of them, which is
// undefined behavior for a null pointer.
struct TextPair {
    const char* english;
    const char* german;
};

// Windows-1252 bytes written as escapes to keep this file ASCII. An escape is
// closed with "" before a following letter that is a hex digit, which the
// escape would otherwise swallow ("\xDC" "ber").
constexpr std::array<TextPair, TextCount> texts{{
    /*  0 */ {"Image", "Bild"},
    /*  1 */ {"Load Image", "Bild laden"},
    /*  2 */ {"Create Icon", "Icon erstellen"},
    /*  3 */ {"Add Image", "Bild hinzuf\xFCgen"},
    /*  4 */ {"Delete Image", "Bild entfernen"},
    /*  5 */ {"Quit", "Beenden"},
    /*  6 */ {"Preview", "Vorschau"},
    /*  7 */ {"Zoom -", "Zoom -"},
    /*  8 */ {"Zoom +", "Zoom +"},
    /*  9 */ {"Language", "Sprache"},
    /* 10 */ {"English", "Englisch"},
    /* 11 */ {"German", "Deutsch"},
    /* 12 */ {"?", "?"},
    /* 13 */ {"About ...", "\xDC" "ber ..."},
    /* 14 */ {"Image ", "Bild "},
    /* 15 */ {"Size in Pixel", "Gr\xF6\xDF" "e in Pixel"},
    /* 16 */ {" 16 x 16", " 16 x 16"},
    /* 17 */ {" 24 x 24", " 24 x 24"},
    /* 18 */ {" 32 x 32", " 32 x 32"},
    /* 19 */ {" 48 x 48", " 48 x 48"},
    /* 20 */ {" 64 x 64", " 64 x 64"},
    /* 21 */ {" 128 x 128", " 128 x 128"},
    /* 22 */ {"Transparency", "Transparenz"},
    /* 23 */ {"Transparent Image", "Transparentes Bild"},
    /* 24 */ {"Transparent Color", "Transparente Farbe"},
    /* 25 */ {"% Tolerance", "% Toleranz"},
    /* 26 */ {"Choose transparent color:", "Transparente Farbe w\xE4hlen:"},
    /* 27 */ {"Palette", "Palette"},
    /* 28 */ {"Preview", "Vorschau"},
    /* 29 */ {"Depth", "Tiefe"},
    /* 30 */ {"1-Bit (2 Colors)", "1-Bit (2 Farben)"},
    /* 31 */ {"4-Bit (16 Colors)", "4-Bit (16 Farben)"},
    /* 32 */ {"8-Bit (256 Colors)", "8-Bit (256 Farben)"},
    /* 33 */ {"24-Bit (True Color)", "24-Bit (True Color)"},
    /* 34 */ {"Preview", "Vorschau"},
    /* 35 */ {"Load Image ...", "Bild laden ..."},
    /* 36 */
    {"Supported image files|*.bmp;*.jpg;*.jpeg;*.tiff;*.png;*.tga|Bitmap (*.bmp)|*.bmp|JPEG (*.jpg, *.jpeg)|"
     "*.jpg;*.jpeg|TIFF (*.tiff)|*.tiff|PNG (*.png)|*.png|TGA (*.tga)|*.tga",
     "Unterst\xFCtzte Bilddateien|*.bmp;*.jpg;*.jpeg;*.tiff;*.png;*.tga|Bitmap (*.bmp)|*.bmp|JPEG (*.jpg, *.jpeg)|"
     "*.jpg;*.jpeg|TIFF (*.tiff)|*.tiff|PNG (*.png)|*.png|TGA (*.tga)|*.tga"},
    /* 37 */ {"Icon save as ...", "Icon speichern als ..."},
    /* 38 */ {"Windows Icon (*.ico)|*.ico", "Windows Icon (*.ico)|*.ico"},
    /* 39 */ {"Error", "Fehler"},
    /* 40 */ {"Image could not be loaded.", "Bild konnte nicht geladen werden."},
    /* 41 */ {"Info", "Info"},
    /* 42 */ {" doesn't hold an image.", " enth\xE4lt kein Bild."},
    /* 43 */ {"Info", "Info"},
    /* 44 */
    {"The file you specified already exists.\nDo you want to overwrite it?",
     "Die von Ihnen angegebene Datei existiert bereits.\nM\xF6" "chten Sie diese Datei \xFC" "berschreiben?"},
    /* 45 */ {"Error", "Fehler"},
    /* 46 */ {"Icon could not be created.", "Icon konnte nicht erstellt werden."},
    /* 47 */ {"Error", "Fehler"},
    /* 48 */ {"Window could not be created.", "Fenster konnte nicht ge\xF6" "ffnet werden."},
    /* 49 */ {"About Pixmint 2.0", "\xDC" "ber Pixmint 2.0"},
    /* 50 */
    {"Pixmint 2.0\n\n"
     "Turns your pictures into Windows icon files: several sizes and color depths in one file, "
     "with an optional transparent color.\n\n"
     "Written by the Pixmint developers.\n\n"
     "Pictures are read with libpng, zlib, libjpeg-turbo, libtiff and libwebp, their color profiles converted with "
     "Little CMS; the window is drawn with Qt.",
     "Pixmint 2.0\n\n"
     "Macht aus Ihren Bildern Windows-Icondateien: mehrere Gr\xF6\xDF" "en und Farbtiefen in einer Datei, "
     "auf Wunsch mit transparenter Farbe.\n\n"
     "Geschrieben von den Pixmint-Entwicklern.\n\n"
     "Bilder werden mit libpng, zlib, libjpeg-turbo, libtiff und libwebp gelesen, ihre Farbprofile mit Little CMS "
     "umgerechnet; das Fenster zeichnet Qt."},
}};

} // namespace

// For id 1 with currentLanguage 1 this takes row 1 and returns a copy of "Bild laden".
std::string localizedText(std::int32_t id)
{
    // Refuses NoText (-1) as well as 51 and above. The test has to come before the casts below,
    // where -1 would turn into a huge index.
    if (id < 0 || id >= TextCount)
        return {};
    switch (currentLanguage) {
    case 0:
        return texts[static_cast<std::size_t>(id)].english;
    case 1:
        return texts[static_cast<std::size_t>(id)].german;
    // A language such as 2 gives an empty text here, whereas storedLanguage turns such a value
    // into 0 before it reaches currentLanguage.
    default:
        return {};
    }
}

// Here 50 + 1 == 51. A text added at the end needs its row, its TextId, a higher TextCount and its
// name in this check. A surplus row fails to compile, but a missing one goes unnoticed: the array
// fills its last row with null pointers.
static_assert(AboutBodyText + 1 == TextCount, "every text has a name");
