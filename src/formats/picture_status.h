#pragma once

// How loading a picture file ended: loaded, or the reason it failed, so a
// caller that can say more than "could not be loaded" knows why.
enum class PictureStatus {
    loaded,
    unknownFormat,  // no reader recognises the content
    notTaken,       // a kind of file the caller does not take (an icon in the window)
    damaged,        // recognised, but its data cannot be decoded
    overBudget,     // larger than the pixel budget
    unreadable,     // the file cannot be opened or read
    notRegularFile, // a folder, a device, a pipe
};
