/*
 * Brings a picture from the file chooser into the current entry. The handle that loading returns
 * goes to acceptLoadedPicture, which stores it and sets the entry's size; makeScaledPicture reads
 * both, so it has to run afterwards.
 */
#include "entries/picture_loading.h"

#include "entries/entry_table.h"
#include "l10n/string_table.h"
#include "platform/pictures/picture_files.h"
#include "platform/requesters.h"

namespace {

constexpr std::int32_t LoadImageTitleText = 35;
constexpr std::int32_t PictureFilterText = 36;
constexpr std::int32_t ErrorTitleText = 39;
constexpr std::int32_t LoadFailedText = 40;

} // namespace

PictureHandle requestSourcePicture()
{
    const std::string path = chooseOpenFile(localizedText(LoadImageTitleText), localizedText(PictureFilterText));
    if (path.empty())
        return NoPicture;
    return loadWindowPicture(path);
}

PictureHandle loadWindowPicture(const std::string& path)
{
    const PictureHandle picture = loadPictureFile(path);
    discardAlpha(picture);
    return picture;
}

void acceptLoadedPicture(PictureHandle result)
{
    // A failed load is told to the user, while a cancelled chooser arrives as NoPicture and ends
    // silently; either way the entry keeps its old picture and size.
    if (result == FailedPicture) {
        showMessageBox(localizedText(ErrorTitleText), localizedText(LoadFailedText), MessageIcon::error, MessageButtons::ok);
        return;
    }
    if (result == NoPicture)
        return;
    IconEntry& entry = currentEntry();
    // The entry owns its source picture, so the old one is released before its handle is
    // overwritten.
    freePicture(entry.sourceImage);
    entry.sourceImage = result;
    entry.size = sizeForPicture(pictureWidth(result), pictureHeight(result));
}

PictureHandle makeScaledPicture()
{
    IconEntry& entry = currentEntry();
    if (!isValidPicture(entry.sourceImage))
        return NoPicture;
    freePicture(entry.scaledImage);
    // A failed copy or resize leaves the entry without a scaled picture,
    // which the controls and the writer treat as an entry without a picture.
    entry.scaledImage = makeScaledCopy(entry.sourceImage, entry.size);
    return entry.scaledImage;
}
