/*
 * Obtains source pictures and moves them into an icon entry. Choosing, loading or refusing a file
 * yields a WindowLoad, whose picture handle tells success, failure and cancelling apart.
 * takeLoadedPicture then runs the fixed order: accept the picture and its size, remake the scaled
 * picture, refresh the controls.
 */
#include "app/picture_loading.h"

#include "app/control_refresh.h"
#include "app/entry_table.h"
#include "model/load_failure_text.h"
#include "model/picture_scaling.h"
#include "model/string_table.h"
#include "window/file_name_text.h"
#include "window/requesters.h"

#include <algorithm>
#include <string>

namespace {

// The filter texts name ".tiff" only, but ".tif" files are the same pictures:
// every pattern list that takes "*.tiff" takes "*.tif" as well. The labels,
// the even-numbered parts of the list, stay exactly as they are.
std::string withShortTiffPatterns(const std::string& filterList)
{
    std::string result;
    std::size_t partStart = 0;
    // The "<=" gives an empty last part its own pass, so a list ending in "|" keeps that "|".
    for (std::size_t part = 0; partStart <= filterList.size(); ++part) {
        const std::size_t partEnd = std::min(filterList.find('|', partStart), filterList.size());
        std::string text = filterList.substr(partStart, partEnd - partStart);
        if (part % 2 == 1) {
            for (std::size_t at = text.find("*.tiff"); at != std::string::npos; at = text.find("*.tiff", at + 1)) {
                const std::size_t end = at + 6;
                // Matches whole patterns only. "*.tiff;*.bmp" has its match at 0 and end 6, and
                // becomes "*.tiff;*.tif;*.bmp"; the search goes on from 7, where the inserted
                // "*.tif" cannot match again.
                if (end == text.size() || text[end] == ';') {
                    text.insert(end, ";*.tif");
                    at = end;
                }
            }
        }
        result += (part == 0 ? "" : "|") + text;
        partStart = partEnd + 1;
    }
    return result;
}

} // namespace

WindowLoad requestSourcePicture()
{
    const std::string path = chooseOpenFile(localizedText(LoadImageTitleText),
                                             withShortTiffPatterns(localizedText(PictureFilterText)));
    // Cancelling is told by NoPicture alone; acceptLoadedPicture returns on it without looking at
    // the status.
    if (path.empty())
        return {path, PictureLoad{NoPicture, PictureStatus::loaded}};
    return loadWindowPicture(path);
}

WindowLoad loadWindowPicture(const std::string& path) { return {path, loadPictureFileWithStatus(path, AlphaUse::dropped)}; }

WindowLoad refusedIconFile(const std::string& path)
{
    return {path, PictureLoad{FailedPicture, PictureStatus::notTaken, {}, PictureKind::icon}};
}

// On success the entry takes over the picture handle, so the caller must not free it. The scaled
// picture still belongs to the old source until makeScaledPicture runs, which takeLoadedPicture
// does next.
void acceptLoadedPicture(IconEntry& entry, const WindowLoad& result)
{
    const PictureHandle picture = result.load.picture;
    if (picture == FailedPicture) {
        const std::string reason = loadFailureReason(result.load.status, result.load.kind, PictureKinds::rasters, currentLanguage);
        showMessageBox(localizedText(ErrorTitleText), localizedText(LoadFailedText), MessageIcon::error, MessageButtons::ok,
                       fileFailureDetails(result.path, reason));
        return;
    }
    if (picture == NoPicture)
        return;
    // Freed only once a new picture is certain, so a failed or cancelled load keeps the old
    // source.
    freePicture(entry.sourceImage);
    entry.sourceImage = picture;
    entry.size = sizeForPicture(pictureWidth(picture), pictureHeight(picture));
}

void takeLoadedPicture(const WindowLoad& result)
{
    IconEntry& entry = currentEntry();
    acceptLoadedPicture(entry, result);
    makeScaledPicture(entry);
    refreshEntryControls();
}
