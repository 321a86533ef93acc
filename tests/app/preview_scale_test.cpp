#include "app_session.h"
#include "app/control_refresh.h"
#include "app/entry_table.h"
#include "app/preview.h"
#include "window/window_access.h"
#include "window/window.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The zoomed preview and picking at the display scale this process runs at.
// Qt takes the scale (QT_SCALE_FACTOR) when it starts, so CTest runs these
// tests once per scale: 1, 1.25, 1.5, 2 and 3.

namespace {

constexpr std::int32_t Edge = 16;
// Taken as the transparent colour, so its block must show the frame's inside.
constexpr std::int32_t KeyX = 5;
constexpr std::int32_t KeyY = 9;
constexpr std::int32_t ZoomSteps = 5;

QRgb rgbOf(ColorRef color) { return qRgb(redOf(color), greenOf(color), blueOf(color)); }

// The device pixels, first to last, that show one icon column or row.
struct Block {
    std::int32_t first = -1;
    std::int32_t last = -1;
};

// The preview as the window draws it at device resolution: the device
// columns of each icon column and the device rows of each icon row. Empty
// when what is drawn is not the icon as solid blocks.
struct DrawnPreview {
    std::vector<Block> columns;
    std::vector<Block> rows;
};

class PreviewAtScaleTest : public AppSession {
protected:
    void SetUp() override
    {
        AppSession::SetUp();
        loadIntoCurrentEntry(writePicture("distinct.png", Edge, Edge, distinctColor));
        ASSERT_EQ(currentEntry().size, Edge);
        clickControlInWindow(TransparentCheck);
        ASSERT_EQ(currentEntry().transparencyOn, 1);
        useKeyColor();
        ASSERT_EQ(selectedListIndex(ZoomCombo), 0);
    }

    static void useKeyColor()
    {
        currentEntry().transparentColor = static_cast<std::int32_t>(distinctColor(KeyX, KeyY));
        refreshEntryControls();
    }

    static qreal ratio() { return mainWindow()->devicePixelRatio(); }

    // Reads the preview off the window, grabbed at device resolution as it
    // shows on the screen, and fails the test for every device pixel around
    // or inside it that is not exactly the colour its place calls for.
    static DrawnPreview readDrawnPreview(std::int32_t factor)
    {
        const QImage drawn = mainWindow()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal scale = drawn.devicePixelRatio();
        const QWidget* frame = controlWidget(PreviewFrame);
        const QPoint frameAt = frame->mapTo(mainWindow(), QPoint(0, 0));
        // The frame's inside, left of the preview where no preview reaches.
        const QRgb inside = drawn.pixel(static_cast<int>((frameAt.x() + 8) * scale),
                                        static_cast<int>((frameAt.y() + frame->height() / 2) * scale));

        std::map<QRgb, QPoint> iconPixelOf;
        for (std::int32_t y = 0; y < Edge; ++y)
            for (std::int32_t x = 0; x < Edge; ++x)
                iconPixelOf[rgbOf(distinctColor(x, y))] = QPoint(x, y);
        const auto expected = [&](QPoint pixel) {
            return pixel == QPoint(KeyX, KeyY) ? inside : rgbOf(distinctColor(pixel.x(), pixel.y()));
        };

        // A few device pixels more than the preview's logical place on all
        // sides: the frame's inside there must be as plain as elsewhere.
        const QWidget* preview = controlWidget(PreviewImage);
        const QRect logical(preview->mapTo(mainWindow(), QPoint(0, 0)), preview->size());
        const QRect around(QPoint(static_cast<int>(std::floor(logical.left() * scale)) - 3,
                                  static_cast<int>(std::floor(logical.top() * scale)) - 3),
                           QPoint(static_cast<int>(std::ceil((logical.right() + 1) * scale)) + 2,
                                  static_cast<int>(std::ceil((logical.bottom() + 1) * scale)) + 2));
        QRect shown;
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x)
                if (drawn.pixel(x, y) != inside)
                    shown |= QRect(x, y, 1, 1);
        if (shown.isEmpty()) {
            ADD_FAILURE() << "no preview drawn";
            return {};
        }

        // Icon row 0 and column 0 hold no key colour, so they tell which icon
        // column and row each device column and row shows.
        const auto iconColumnAt = [&](int x) {
            const auto found = iconPixelOf.find(drawn.pixel(x, shown.top()));
            return found == iconPixelOf.end() ? -1 : found->second.x();
        };
        const auto iconRowAt = [&](int y) {
            const auto found = iconPixelOf.find(drawn.pixel(shown.left(), y));
            return found == iconPixelOf.end() ? -1 : found->second.y();
        };
        DrawnPreview blocks{std::vector<Block>(Edge), std::vector<Block>(Edge)};
        const auto collect = [](std::vector<Block>& found, int from, int to, auto iconAt) {
            int previous = -1;
            for (int device = from; device <= to; ++device) {
                const int icon = iconAt(device);
                if (icon != previous && icon != previous + 1) {
                    ADD_FAILURE() << "device pixel " << device << " shows icon pixel " << icon << " after " << previous;
                    return false;
                }
                if (icon != previous)
                    found[static_cast<std::size_t>(icon)].first = device;
                found[static_cast<std::size_t>(icon)].last = device;
                previous = icon;
            }
            if (previous != Edge - 1)
                ADD_FAILURE() << "the preview ends at icon pixel " << previous;
            return previous == Edge - 1;
        };
        if (!collect(blocks.columns, shown.left(), shown.right(), iconColumnAt) ||
            !collect(blocks.rows, shown.top(), shown.bottom(), iconRowAt))
            return {};

        std::int32_t mismatches = 0;
        for (int y = around.top(); y <= around.bottom(); ++y) {
            for (int x = around.left(); x <= around.right(); ++x) {
                const QRgb want = shown.contains(x, y) ? expected(QPoint(iconColumnAt(x), iconRowAt(y))) : inside;
                if (drawn.pixel(x, y) != want && mismatches++ < 3)
                    ADD_FAILURE() << "device pixel " << x << ", " << y << " is " << std::hex << drawn.pixel(x, y)
                                  << ", not " << want;
            }
        }
        EXPECT_EQ(mismatches, 0);

        // Where the scale cannot give every block the same width, the widths
        // differ by one device pixel at most.
        const auto narrowest = static_cast<int>(std::floor(factor * scale));
        const auto widest = static_cast<int>(std::ceil(factor * scale));
        for (const std::vector<Block>* axis : {&blocks.columns, &blocks.rows}) {
            for (const Block& block : *axis) {
                const int width = block.last - block.first + 1;
                EXPECT_TRUE(width == narrowest || width == widest) << "a block " << width << " device pixels wide";
            }
        }
        return blocks;
    }

    // A press and release of the left button at `inWindow`, a position in the
    // window's logical coordinates, handed to Qt the way the display system's
    // input comes in; Qt then finds the widget under it as for real input.
    // All clicks of these tests take this way, since Qt's idea of the button
    // state goes astray when it is mixed with events sent to widgets.
    static void clickInWindow(QPointF inWindow)
    {
        QWindow* window = mainWindow()->windowHandle();
        const QPointF global = window->mapToGlobal(inWindow);
        static int timestamp = 0;
        qt_handleMouseEvent(window, inWindow, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                            Qt::NoModifier, timestamp += 10);
        pump();
        // Far enough apart in time that no two clicks make a double click.
        qt_handleMouseEvent(window, inWindow, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                            Qt::NoModifier, timestamp += 1000);
        pump();
    }

    // A click on device pixel `device` of the window: its logical position
    // is exact to the device pixel, as the display system reports it.
    static void clickDevicePixel(QPoint device) { clickInWindow(QPointF(device.x() / ratio(), device.y() / ratio())); }

    static void clickControlInWindow(std::int32_t control)
    {
        const QWidget* widget = controlWidget(control);
        clickInWindow(widget->mapTo(mainWindow(), QPointF(widget->rect().center())));
    }
};

TEST_F(PreviewAtScaleTest, RunsAtTheScaleAskedFor)
{
    const QByteArray asked = qgetenv("QT_SCALE_FACTOR");
    EXPECT_DOUBLE_EQ(ratio(), asked.isEmpty() ? 1.0 : asked.toDouble());
}

TEST_F(PreviewAtScaleTest, EveryIconPixelIsASolidBlockAndPicksAsItself)
{
    const std::vector<QPoint> sampled{{0, 0}, {Edge - 1, Edge - 1}, {7, 8}, {KeyX, KeyY}, {1, Edge - 2}};
    for (std::int32_t zoom = 0; zoom < ZoomSteps; ++zoom) {
        SCOPED_TRACE("zoom step " + std::to_string(zoom) + " at scale " + std::to_string(ratio()));
        if (zoom > 0)
            choose(ZoomInCommand);
        ASSERT_EQ(selectedListIndex(ZoomCombo), zoom);
        const DrawnPreview drawn = readDrawnPreview(zoomFactorOf(zoom));
        if (drawn.columns.empty())
            continue;

        for (const QPoint& pixel : sampled) {
            const Block& column = drawn.columns[static_cast<std::size_t>(pixel.x())];
            const Block& row = drawn.rows[static_cast<std::size_t>(pixel.y())];
            const int middleX = (column.first + column.last) / 2;
            const int middleY = (row.first + row.last) / 2;
            for (const QPoint device : {QPoint(column.first, row.first), QPoint(middleX, middleY),
                                        QPoint(column.last, row.last), QPoint(column.first, row.last),
                                        QPoint(column.last, row.first)}) {
                clickControlInWindow(PickButton);
                ASSERT_TRUE(pickingMode);
                clickDevicePixel(device);
                if (pickingMode) {
                    ADD_FAILURE() << "device pixel " << device.x() << ", " << device.y() << " is off the preview";
                    refreshEntryControls();
                }
                EXPECT_EQ(static_cast<ColorRef>(currentEntry().transparentColor), distinctColor(pixel.x(), pixel.y()))
                    << "icon pixel " << pixel.x() << ", " << pixel.y() << " picked at device pixel " << device.x()
                    << ", " << device.y();
            }
        }
        useKeyColor();
    }
}

} // namespace
