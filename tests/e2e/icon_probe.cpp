// Helper of the end-to-end test, kept apart from the program under test:
// "make <png>" writes the source picture, "check <ico>" decodes an icon file
// with Qt's own reader and compares it with that picture pixel by pixel.
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>
#include <cstring>

namespace {

constexpr int Edge = 32;

// Every pixel differs from its neighbours, so a shifted, flipped or
// mirrored image cannot pass.
QRgb expectedColor(int x, int y) { return qRgb(x * 8, y * 8, 255 - x * 4 - y * 3); }

int makePicture(const char* path)
{
    QImage picture(Edge, Edge, QImage::Format_RGB32);
    for (int y = 0; y < Edge; ++y)
        for (int x = 0; x < Edge; ++x)
            picture.setPixel(x, y, expectedColor(x, y));
    return picture.save(QString::fromLocal8Bit(path), "PNG") ? 0 : 1;
}

int checkIcon(const char* path)
{
    QImageReader reader(QString::fromLocal8Bit(path), "ico");
    const QImage icon = reader.read();
    if (icon.isNull()) {
        std::fprintf(stderr, "icon not readable: %s\n", qPrintable(reader.errorString()));
        return 1;
    }
    if (reader.imageCount() != 1 || icon.width() != Edge || icon.height() != Edge) {
        std::fprintf(stderr, "expected one %dx%d image, got %d of %dx%d\n", Edge, Edge, reader.imageCount(),
                     icon.width(), icon.height());
        return 1;
    }
    for (int y = 0; y < Edge; ++y) {
        for (int x = 0; x < Edge; ++x) {
            const QRgb got = icon.pixel(x, y);
            if (qAlpha(got) != 255 || (got & 0xFFFFFF) != (expectedColor(x, y) & 0xFFFFFF)) {
                std::fprintf(stderr, "pixel (%d, %d) is %08x, expected %08x\n", x, y, got, expectedColor(x, y));
                return 1;
            }
        }
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv); // loads the image format plugins
    if (argc == 3 && std::strcmp(argv[1], "make") == 0)
        return makePicture(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "check") == 0)
        return checkIcon(argv[2]);
    std::fprintf(stderr, "usage: icon_probe make <png> | check <ico>\n");
    return 2;
}
