/*
 * Decodes an icon held in memory through Qt's ico reader, one image per index, and records a test
 * failure for an index the reader cannot jump to.
 */
#include "qt_icon_images.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <gtest/gtest.h>

std::vector<QImage> qtImagesOf(const std::vector<std::uint8_t>& icon)
{
    QByteArray bytes(reinterpret_cast<const char*>(icon.data()), static_cast<qsizetype>(icon.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    std::vector<QImage> images;
    for (int i = 0; i < reader.imageCount(); ++i) {
        EXPECT_TRUE(reader.jumpToImage(i));
        images.push_back(reader.read().convertToFormat(QImage::Format_ARGB32));
    }
    return images;
}
