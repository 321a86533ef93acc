// Helper of the end-to-end test, kept apart from the program under test:
//   make <png>               writes the source picture
//   check <ico> [x y]        decodes an icon file with Qt's own reader and
//                            compares it with that picture pixel by pixel;
//                            pixel (x, y), when given, must be transparent
//   color <x> <y>            prints the colour of pixel (x, y) of that
//                            picture as RRGGBB
//   locate <factor>          finds the source picture on the screen, each
//                            pixel enlarged to factor x factor, and prints the
//                            screen position of its top-left corner
//   toolbar                  prints the centres of the six tool bar buttons,
//                            relative to the bar's top-left corner
// The last two need a display; they look at the program only from outside.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <QToolBar>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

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

// `keyX`, `keyY`: the pixel the icon must make transparent, -1 for none.
int checkIcon(const char* path, int keyX, int keyY)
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
            if (x == keyX && y == keyY) {
                // Qt reads a 24-bit icon without its mask, so a transparent
                // pixel shows as the black the mask goes with.
                if (qAlpha(got) != 0 && (got & 0xFFFFFF) != 0) {
                    std::fprintf(stderr, "pixel (%d, %d) is %08x, not transparent\n", x, y, got);
                    return 1;
                }
                continue;
            }
            if (qAlpha(got) != 255 || (got & 0xFFFFFF) != (expectedColor(x, y) & 0xFFFFFF)) {
                std::fprintf(stderr, "pixel (%d, %d) is %08x, expected %08x\n", x, y, got, expectedColor(x, y));
                return 1;
            }
        }
    }
    return 0;
}

bool showsPictureAt(const QImage& screen, int left, int top, int factor)
{
    const int size = Edge * factor;
    if (left + size > screen.width() || top + size > screen.height())
        return false;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if ((screen.pixel(left + x, top + y) & 0xFFFFFF) != (expectedColor(x / factor, y / factor) & 0xFFFFFF))
                return false;
    return true;
}

int locatePicture(int factor)
{
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    for (int top = 0; top < screen.height(); ++top) {
        for (int left = 0; left < screen.width(); ++left) {
            if (showsPictureAt(screen, left, top, factor)) {
                std::printf("%d %d\n", left, top);
                return 0;
            }
        }
    }
    std::fprintf(stderr, "the picture at %d00 %% is nowhere on the screen\n", factor);
    return 1;
}

// A bar made like the program's (24-pixel pictures, buttons 0 1 | 2 3 | 4 5)
// is laid out by the same toolkit and style, so its buttons sit where the
// program's do.
int printToolBarButtons()
{
    QToolBar bar;
    bar.setStyleSheet(QStringLiteral("* { font-size: 11px; }"));
    bar.setMovable(false);
    bar.setFloatable(false);
    bar.setIconSize(QSize(24, 24));
    bar.setToolButtonStyle(Qt::ToolButtonIconOnly);
    QPixmap picture(24, 24);
    picture.fill(Qt::gray);
    QAction* buttons[6];
    for (int button = 0; button < 6; ++button) {
        if (button == 2 || button == 4)
            bar.addSeparator();
        buttons[button] = bar.addAction(QIcon(picture), QString());
    }
    bar.setGeometry(0, 0, 490, bar.sizeHint().height());
    bar.show();
    QCoreApplication::processEvents();
    for (QAction* button : buttons) {
        const QPoint centre = bar.widgetForAction(button)->geometry().center();
        std::printf("%d %d ", centre.x(), centre.y());
    }
    std::printf("\n");
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool onScreen = argc >= 2 && (std::strcmp(argv[1], "locate") == 0 || std::strcmp(argv[1], "toolbar") == 0);
    // Only the commands that look at the screen need a display.
    std::unique_ptr<QCoreApplication> application;
    if (onScreen)
        application = std::make_unique<QApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv); // loads the image format plugins
    if (argc == 3 && std::strcmp(argv[1], "make") == 0)
        return makePicture(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "check") == 0)
        return checkIcon(argv[2], -1, -1);
    if (argc == 5 && std::strcmp(argv[1], "check") == 0)
        return checkIcon(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc == 4 && std::strcmp(argv[1], "color") == 0) {
        std::printf("%06x\n", expectedColor(std::atoi(argv[2]), std::atoi(argv[3])) & 0xFFFFFF);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "locate") == 0)
        return locatePicture(std::atoi(argv[2]));
    if (argc == 2 && std::strcmp(argv[1], "toolbar") == 0)
        return printToolBarButtons();
    std::fprintf(stderr, "usage: icon_probe make <png> | check <ico> [x y] | color <x> <y> | locate <factor> | toolbar\n");
    return 2;
}
