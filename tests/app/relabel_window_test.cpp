/*
 * Relabels a running window in another language and reads the result back from its controls,
 * menus, tool tips and tabs. A test sets the global currentLanguage and then calls
 * relabelWindow(), which takes no argument and so needs that global set first. One test checks
 * fixed German texts and that the icon entries keep their contents; the other compares the window
 * with localizedText() in German and then in English. The fixture gives each test a new window and
 * puts the language back to 0.
 */
#include "app/relabel_window.h"

#include "app/entry_table.h"
#include "model/icon_entry.h"
#include "model/string_table.h"
#include "imaging/picture_store.h"
#include "window/window.h"
#include "window_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::int32_t> fieldsOf(const IconEntry& entry)
{
    return {entry.sourceImage, entry.scaledImage, entry.size, entry.depth,
            entry.transparencyOn, entry.transparentColor, entry.tolerance};
}

class RelabelWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        startTestWindow();
        currentLanguage = 0;
    }
    void TearDown() override
    {
        endTestWindow();
        currentLanguage = 0;
    }
};

TEST_F(RelabelWindowTest, GermanRelabelsEverythingAndKeepsEntries)
{
    addEntry();
    addEntry();
    for (std::size_t slot = 0; slot < 3; ++slot) {
        IconEntry& entry = entries[slot];
        entry.sourceImage = createPicture(24, 24, makeColorRef(1, 2, 3));
        entry.scaledImage = copyPicture(entry.sourceImage);
        entry.size = 24;
        entry.transparencyOn = 1;
        // Gives 0, 7 and 14, so the tolerance label checked later shows which entry it was filled
        // from: 14 can only come from slot 2.
        entry.tolerance = static_cast<std::int32_t>(slot) * 7;
    }
    clickEntryTab(2);
    // The snapshot is taken after the tab click, so a difference found later comes from
    // relabelling and not from switching entries.
    std::vector<std::vector<std::int32_t>> before;
    for (std::size_t slot = 0; slot < 3; ++slot) {
        before.push_back(fieldsOf(entries[slot]));
    }

    currentLanguage = 1;
    relabelWindow();

    EXPECT_EQ(tabLabel(0), "Bild 1");
    EXPECT_EQ(tabLabel(1), "Bild 2");
    EXPECT_EQ(tabLabel(2), "Bild 3");
    EXPECT_EQ(selectedTab(), 2);
    for (std::size_t slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(fieldsOf(entries[slot]), before[slot]) << "slot " << slot;
    }
    // Equal handles do not prove that the picture still exists, so the handle is checked as well.
    EXPECT_TRUE(isValidPicture(entries[2].scaledImage));
    EXPECT_EQ(controlCaption(ToleranceLabel), "14% Toleranz");

    EXPECT_EQ(menuTitleText(0), "Bild");
    EXPECT_EQ(menuTitleText(3), "?");
    EXPECT_EQ(menuItemText(ZoomInCommand), "Zoom +");
    // Captions come back as Windows-1252 bytes, where 0xDC is the capital U umlaut. The literal is
    // cut after the escape, since a hex escape would otherwise take the following b as one more
    // digit.
    EXPECT_EQ(menuItemText(AboutCommand), "\xDC" "ber ...");
    EXPECT_EQ(toolTipText(DeleteImageCommand), "Bild entfernen");
    EXPECT_EQ(toolTipText(ZoomOutCommand), "Zoom -");
    EXPECT_EQ(controlCaption(SizeFrame), "Gr\xF6\xDF" "e in Pixel");
    EXPECT_EQ(controlCaption(ChooseColorLabel), "Transparente Farbe w\xE4hlen:");
    EXPECT_EQ(controlCaption(Depth24Option), "24-Bit (True Color)");
    EXPECT_EQ(controlCaption(PreviewFrame), "Vorschau");
}

TEST_F(RelabelWindowTest, EveryTextFollowsTheLanguageBothWays)
{
    // Each labelled control, menu item and tip is compared with the table in
    // both directions, so a row pointing at the wrong text shows up.
    struct Row {
        std::int32_t target;
        std::int32_t text;
    };
    const std::vector<Row> controls{
        {SizeFrame, 15},          {Size16Option, 16},     {Size24Option, 17},     {Size32Option, 18},
        {Size48Option, 19},       {Size64Option, 20},     {Size128Option, 21},    {TransparencyFrame, 22},
        {TransparentCheck, 23},   {ColorLabel, 24},       {ChooseColorLabel, 26}, {PaletteButtonLabel, 27},
        {PickButtonLabel, 28},    {DepthFrame, 29},       {Depth1Option, 30},     {Depth4Option, 31},
        {Depth8Option, 32},       {Depth24Option, 33},    {PreviewFrame, 34},
    };
    const std::vector<Row> items{
        {LoadImageCommand, 1}, {CreateIconCommand, 2}, {AddImageCommand, 3}, {DeleteImageCommand, 4},
        {QuitCommand, 5},      {ZoomInCommand, 8},     {ZoomOutCommand, 7},  {EnglishCommand, 10},
        {GermanCommand, 11},   {AboutCommand, 13},
    };
    // German comes first because the window starts in English; the second pass is then a real
    // change back.
    for (const std::int32_t language : {1, 0}) {
        SCOPED_TRACE(language);
        currentLanguage = language;
        relabelWindow();
        for (const Row& row : controls) {
            EXPECT_EQ(controlCaption(row.target), localizedText(row.text)) << "control " << row.target;
        }
        for (const Row& row : items) {
            EXPECT_EQ(menuItemText(row.target), localizedText(row.text)) << "command " << row.target;
            // Tool buttons share the numbers of their commands up to ZoomOutCommand; for later
            // commands no tip is looked up.
            if (row.target <= ZoomOutCommand) {
                EXPECT_EQ(toolTipText(row.target), localizedText(row.text)) << "button " << row.target;
            }
        }
        for (const auto& [position, text] : std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}, {1, 6}, {2, 9}, {3, 12}}) {
            EXPECT_EQ(menuTitleText(position), localizedText(text)) << "menu " << position;
        }
        EXPECT_EQ(tabLabel(0), localizedText(EntryTabLabelText) + "1");
    }
}

} // namespace
