#include "app/create_icon.h"

#include "app/command_line.h"
#include "app/control_refresh.h"
#include "model/icon_entry.h"
#include "model/write_failure_text.h"
#include "model/write_icon_file.h"
#include "model/string_table.h"
#include "platform/files.h"
#include "window/file_name_text.h"
#include "window/requesters.h"
#include "window/window.h"

#include <algorithm>
#include <span>
#include <string>

namespace {

// Tells the user about every entry without a picture, in tab order, so one
// attempt lists all of them; true when there was none.
bool everyEntryHoldsAPicture()
{
    bool complete = true;
    for (std::int32_t tab = 0; tab < tabCount(); ++tab) {
        const IconEntry& entry = entries[static_cast<std::size_t>(tab)];
        if (isValidPicture(entry.sourceImage) && isValidPicture(entry.scaledImage))
            continue;
        showMessageBox(localizedText(EmptyEntryTitleText), tabLabel(tab) + localizedText(EmptyEntryText), MessageIcon::information,
                       MessageButtons::ok);
        complete = false;
    }
    return complete;
}

// The chosen path without an ".ico" the user typed, in whatever case, since
// the writer appends ".ico" itself; "" when the user cancelled.
std::string askForBasePath()
{
    std::string path = chooseSaveFile(localizedText(SaveIconTitleText), "", localizedText(IconFilterText), 0);
    if (hasIconExtension(path))
        path.resize(path.size() - 4);
    return path;
}

bool mayWriteTo(const std::string& iconPath)
{
    if (!fileExists(iconPath))
        return true;
    return showMessageBox(localizedText(OverwriteTitleText), localizedText(OverwriteQuestionText), MessageIcon::warning, MessageButtons::yesNo) ==
           MessageAnswer::yes;
}

void writeIconTo(const std::string& basePath)
{
    // The old file is not deleted first: the writer replaces it atomically,
    // so a failed write leaves the user's old icon as it was.
    const std::string iconPath = basePath + ".ico";
    if (!mayWriteTo(iconPath))
        return;
    // The tab strip says how many entries the icon has: slots behind the
    // last tab are not part of it.
    const auto entryCount = static_cast<std::size_t>(tabCount());
    const WriteStatus written =
        writeIconFile(std::span<const IconEntry>(entries).first(std::min(entryCount, entries.size())), basePath);
    if (written != WriteStatus::written)
        showMessageBox(localizedText(WriteFailedTitleText), localizedText(WriteFailedText), MessageIcon::error, MessageButtons::ok,
                       fileFailureDetails(iconPath, writeFailureReason(written, currentLanguage)));
}

} // namespace

void createIcon()
{
    if (everyEntryHoldsAPicture()) {
        const std::string basePath = askForBasePath();
        if (!basePath.empty())
            writeIconTo(basePath);
    }
    refreshEntryControls();
}
