#include "app/entry_table.h"

#include "model/string_table.h"
#include "imaging/picture_store.h"
#include "window/window.h"

std::string entryTabLabel(std::int32_t tabNumber)
{
    return localizedText(EntryTabLabelText) + std::to_string(tabNumber);
}

void relabelEntryTabs()
{
    // The count is read on every pass so the loop follows the strip as it is.
    for (std::int32_t number = 1; number <= tabCount(); ++number) {
        setTabLabel(number - 1, entryTabLabel(number));
    }
}

std::int32_t currentEntryIndex()
{
    return selectedTab();
}

IconEntry& currentEntry()
{
    return entries[static_cast<std::size_t>(currentEntryIndex())];
}

bool canAddEntry()
{
    return tabCount() < MaximumEntries;
}

bool canDeleteEntry()
{
    return tabCount() > 1;
}

void addEntry()
{
    if (!canAddEntry())
        return;
    const std::int32_t count = tabCount();
    appendTab(entryTabLabel(count + 1));
    entries[static_cast<std::size_t>(count)] = newIconEntry();
}

void deleteEntry()
{
    if (!canDeleteEntry())
        return;
    const std::int32_t deleted = currentEntryIndex();
    freePicture(entries[static_cast<std::size_t>(deleted)].sourceImage);
    freePicture(entries[static_cast<std::size_t>(deleted)].scaledImage);

    // Everything behind moves down one slot; the spare last slot (always zero)
    // follows and is cleared again, so unused slots stay all zero.
    for (std::size_t slot = static_cast<std::size_t>(deleted); slot + 1 < entries.size(); ++slot) {
        entries[slot] = entries[slot + 1];
    }
    entries.back() = IconEntry{};

    removeTab(deleted);
    relabelEntryTabs();
}
