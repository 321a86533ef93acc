#pragma once

#include "formats/picture_status.h"

// A status as its name, so a failed expectation says which one it got.
inline const char* pictureStatusName(PictureStatus status)
{
    switch (status) {
    case PictureStatus::loaded: return "loaded";
    case PictureStatus::unknownFormat: return "unknownFormat";
    case PictureStatus::notTaken: return "notTaken";
    case PictureStatus::damaged: return "damaged";
    case PictureStatus::overBudget: return "overBudget";
    case PictureStatus::unreadable: return "unreadable";
    case PictureStatus::notRegularFile: return "notRegularFile";
    }
    return "?";
}
