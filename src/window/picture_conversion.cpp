/*
 * Copies pictures from the store into Qt images, as RGB rows when there is no alpha data and
 * otherwise pixel by pixel into RGBA. The pixmap form goes through the image form.
 */
#include "window/picture_conversion.h"

#include <cstring>

QImage toQImage(PictureHandle picture)
{
    if (!isValidPicture(picture))
        return {};
    const int width = pictureWidth(picture);
    const int height = pictureHeight(picture);
    const std::uint8_t* rgb = pictureRgbData(picture);
    const std::uint8_t* alpha = pictureAlphaData(picture);
    if (alpha == nullptr) {
        QImage image(width, height, QImage::Format_RGB888);
        const auto rowBytes = static_cast<std::size_t>(width) * 3;
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), rgb + rowBytes * static_cast<std::size_t>(y), rowBytes);
        return image;
    }
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const auto index = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            out[x * 4 + 0] = rgb[index * 3 + 0];
            out[x * 4 + 1] = rgb[index * 3 + 1];
            out[x * 4 + 2] = rgb[index * 3 + 2];
            out[x * 4 + 3] = alpha[index];
        }
    }
    return image;
}

QPixmap toQPixmap(PictureHandle picture)
{
    const QImage image = toQImage(picture);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}
