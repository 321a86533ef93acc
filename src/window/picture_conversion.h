#pragma once

#include "imaging/picture_store.h"

#include <QImage>
#include <QPixmap>

// A picture of the store as Qt draws it, with alpha when the picture has it;
// a null image for an invalid handle.
QImage toQImage(PictureHandle picture);
QPixmap toQPixmap(PictureHandle picture);
