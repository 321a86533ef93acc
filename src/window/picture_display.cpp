#include "window/picture_display.h"

#include "window/device_pixels.h"

#include <QPainter>

#include <cstring>
#include <vector>

namespace {

// For each device pixel of the span from logical `start` to `start + length`,
// the picture pixel it shows.
std::vector<int> picturePixelsOfSpan(int start, int length, qreal ratio)
{
    const int first = deviceEdge(start, ratio);
    const int end = deviceEdge(start + length, ratio);
    std::vector<int> pixels;
    pixels.reserve(static_cast<std::size_t>(end - first));
    for (int device = first; device < end; ++device)
        pixels.push_back(logicalPixelAt(device, ratio) - start);
    return pixels;
}

} // namespace

PictureDisplay::PictureDisplay(QWidget* parent) : QFrame(parent) {}

void PictureDisplay::setPicture(const QImage& picture)
{
    picture_ = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    update();
}

void PictureDisplay::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (picture_.isNull())
        return;
    QRect area(QPoint(0, 0), picture_.size());
    area.moveCenter(contentsRect().center());

    QPainter painter(this);
    // The painter maps this widget's logical pixels onto the device pixels of
    // what is painted on (the window, or a grab of it): a scale by the ratio
    // after a shift by the widget's whole-pixel offset within it.
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratioX = toDevice.m11();
    const qreal ratioY = toDevice.m22();
    const QPoint offset(qRound(toDevice.dx() / ratioX), qRound(toDevice.dy() / ratioY));
    const QPoint start = area.topLeft() + offset;
    const std::vector<int> columns = picturePixelsOfSpan(start.x(), area.width(), ratioX);
    const std::vector<int> rows = picturePixelsOfSpan(start.y(), area.height(), ratioY);
    if (columns.empty() || rows.empty())
        return;

    // The picture enlarged to device pixels by repeating whole pixels only.
    QImage onDevice(static_cast<int>(columns.size()), static_cast<int>(rows.size()), picture_.format());
    const auto* previousSource = static_cast<const QRgb*>(nullptr);
    for (int y = 0; y < onDevice.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(picture_.constScanLine(rows[static_cast<std::size_t>(y)]));
        auto* target = reinterpret_cast<QRgb*>(onDevice.scanLine(y));
        if (source == previousSource) {
            std::memcpy(target, onDevice.constScanLine(y - 1), static_cast<std::size_t>(onDevice.bytesPerLine()));
            continue;
        }
        for (std::size_t x = 0; x < columns.size(); ++x)
            target[x] = source[columns[x]];
        previousSource = source;
    }

    // Painting in device pixels: the image lands on whole pixels, unscaled.
    painter.setWorldTransform(toDevice.inverted());
    painter.drawImage(QPoint(deviceEdge(start.x(), ratioX), deviceEdge(start.y(), ratioY)), onDevice);
}
