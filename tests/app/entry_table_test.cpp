/*
 * Tests adding, deleting and labelling image tabs through a test window, and checks the tab labels
 * against the shared `entries` array. The slot index ties the two together: tab n belongs to
 * entries[n], so a delete has to shift both in step. The window starts with one tab, and
 * addEntry() takes the next slot. giveDistinctEntry() marks slots before a delete, and the copies
 * it returns are what the table and the picture handles are compared with afterwards.
 */
#include "app/entry_table.h"

#include "model/icon_entry.h"
#include "model/string_table.h"
#include "imaging/picture_store.h"
#include "window/window.h"
#include "test_pictures.h"
#include "window_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The two images compare as handles, not by pixels: an entry holding a copy of the same picture
// counts as different. That lets the tests tell a moved entry from a rebuilt one.
bool operator==(const IconEntry& a, const IconEntry& b)
{
    return a.sourceImage == b.sourceImage && a.scaledImage == b.scaledImage && a.size == b.size &&
           a.depth == b.depth && a.transparencyOn == b.transparencyOn &&
           a.transparentColor == b.transparentColor && a.tolerance == b.tolerance;
}

// Not the state of a newly added entry: newIconEntry() comes up with size 32 and depth 24, while a
// slot given up by a delete must equal IconEntry{}.
bool isAllZero(const IconEntry& entry)
{
    return entry == IconEntry{};
}

class EntryTableTest : public testing::Test {
protected:
    void SetUp() override { startTestWindow(); }
    void TearDown() override { endTestWindow(); }

    // Gives the entry in `slot` its own pictures and settings, so that a move
    // between slots can be told apart.
    static IconEntry giveDistinctEntry(std::int32_t slot)
    {
        IconEntry& entry = entries[static_cast<std::size_t>(slot)];
        entry.sourceImage = pictureOfColors(16, {makeColorRef(10, 20, 30)});
        entry.scaledImage = copyPicture(entry.sourceImage);
        entry.size = 16;
        entry.tolerance = 10 + slot;
        entry.transparentColor = static_cast<std::int32_t>(makeColorRef(0, 0, static_cast<std::uint8_t>(slot)));
        // Returned by value, so the copy keeps the old picture handles after the table has shifted
        // or cleared the slot, and a test can still ask whether they are valid.
        return entry;
    }

    static std::vector<std::string> tabLabels()
    {
        std::vector<std::string> labels;
        for (std::int32_t index = 0; index < tabCount(); ++index) {
            labels.push_back(tabLabel(index));
        }
        return labels;
    }
};

TEST_F(EntryTableTest, AddAppendsDefaultEntryAndKeepsSelection)
{
    addEntry();
    addEntry();
    clickEntryTab(1);
    entries[3] = IconEntry{5, 6, 7, 8, 9, 10, 11}; // whatever was left must be overwritten

    // One starting tab and two added ones fill slots 0 to 2, so this call takes slot 3, the one
    // just filled with leftovers.
    addEntry();

    EXPECT_EQ(tabLabels(), (std::vector<std::string>{"Image 1", "Image 2", "Image 3", "Image 4"}));
    EXPECT_EQ(selectedTab(), 1);
    EXPECT_TRUE(entries[3] == newIconEntry());

    // Selecting the tab loads its entry into the option controls, so the defaults are checked as
    // shown and not only as stored.
    clickEntryTab(3);
    EXPECT_TRUE(isControlChecked(Size32Option));
    EXPECT_TRUE(isControlChecked(Depth24Option));
    EXPECT_FALSE(isControlChecked(TransparentCheck));
}

TEST_F(EntryTableTest, DeleteMovesLaterEntriesDownAndSelectsFirstTab)
{
    struct Case {
        const char* name;
        std::int32_t deleted;
        std::vector<std::int32_t> survivors; // old slots, in their new order
    };
    const std::vector<Case> cases{
        {"delete the middle entry", 1, {0, 2}},
        {"delete the first entry", 0, {1, 2}},
        {"delete the last entry", 2, {0, 1}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // SetUp() has already opened a window. Restarting it takes each row back to one tab, and
        // TearDown() closes the window of the last row.
        endTestWindow();
        startTestWindow();
        addEntry();
        addEntry();
        std::vector<IconEntry> before;
        for (std::int32_t slot = 0; slot < 3; ++slot) {
            before.push_back(giveDistinctEntry(slot));
        }
        clickEntryTab(testCase.deleted);

        // Takes no index: it removes the entry of the selected tab, hence the click before it.
        deleteEntry();

        EXPECT_EQ(tabLabels(), (std::vector<std::string>{"Image 1", "Image 2"}));
        EXPECT_EQ(selectedTab(), 0);
        for (std::size_t slot = 0; slot < testCase.survivors.size(); ++slot) {
            // With slot 0 deleted the survivors are {1, 2}: entries[0] must equal the old slot 1
            // (tolerance 11) and entries[1] the old slot 2 (tolerance 12).
            const IconEntry& expected = before[static_cast<std::size_t>(testCase.survivors[slot])];
            EXPECT_TRUE(entries[slot] == expected) << "slot " << slot;
            // Equal handles alone would not show that a moved picture was wrongly released, so
            // validity is checked as well.
            EXPECT_TRUE(isValidPicture(entries[slot].sourceImage));
            EXPECT_TRUE(isValidPicture(entries[slot].scaledImage));
        }
        const IconEntry& deleted = before[static_cast<std::size_t>(testCase.deleted)];
        EXPECT_FALSE(isValidPicture(deleted.sourceImage));
        EXPECT_FALSE(isValidPicture(deleted.scaledImage));
        // Covers the slot vacated by the shift and the unused ones up to the end of the array.
        for (std::size_t slot = 2; slot < entries.size(); ++slot) {
            EXPECT_TRUE(isAllZero(entries[slot])) << "slot " << slot;
        }
    }
}

TEST_F(EntryTableTest, DeletingEntryWithoutPicturesReleasesNothing)
{
    addEntry();
    // Only slot 0 gets pictures; slot 1 stays as addEntry() made it, and it is the one deleted.
    const IconEntry first = giveDistinctEntry(0);
    clickEntryTab(1);

    deleteEntry();

    EXPECT_EQ(tabCount(), 1);
    EXPECT_TRUE(entries[0] == first);
    EXPECT_TRUE(isValidPicture(first.sourceImage));
    EXPECT_TRUE(isValidPicture(first.scaledImage));
}

TEST_F(EntryTableTest, FullTableKeepsSpareSlotZeroAcrossDelete)
{
    while (tabCount() < MaximumEntries) {
        addEntry();
    }
    EXPECT_TRUE(isAllZero(entries[255]));
    // Marks the last used slot. With 255 tabs the slots run from 0 to 254 and 255 is the spare;
    // deleting a lower entry must bring the 42 down to slot 253 and leave 254 cleared.
    entries[254].tolerance = 42;

    deleteEntry();

    EXPECT_EQ(tabCount(), MaximumEntries - 1);
    EXPECT_EQ(tabLabel(MaximumEntries - 2), "Image 254");
    EXPECT_EQ(entries[253].tolerance, 42);
    EXPECT_TRUE(isAllZero(entries[254]));
    EXPECT_TRUE(isAllZero(entries[255]));
}

TEST_F(EntryTableTest, LabelsUseTheLanguageOfTheMoment)
{
    currentLanguage = 1;
    addEntry();
    currentLanguage = 0;
    // The tab was added while the language was 1, and its label keeps that wording after the
    // switch. entryTabLabel() reads the language when called. It takes the number shown, whereas
    // tabLabel() takes an index from 0, so index 1 reads 2.
    EXPECT_EQ(tabLabel(1), "Bild 2");
    EXPECT_EQ(entryTabLabel(12), "Image 12");
}

} // namespace
