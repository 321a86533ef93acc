/*
 * Tests picking an entry's transparent colour by clicking in the enlarged preview.
 * startPickingAtZoom() loads a picture, sets the zoom and enters picking mode; simulated mouse and
 * key events then go to the preview or the main window, with pump() letting the program handle
 * them. The outcome is read from `pickingMode` and from the current entry's transparentColor.
 */
#include "app_session.h"
#include "app/entry_table.h"
#include "app/preview.h"
#include "window/window_access.h"
#include "window/window.h"

#include <QMainWindow>
#include <QTest>
#include <QWidget>

namespace {

class PickingTest : public AppSession {
protected:
    // A 16 x 16 entry with transparency on, shown at zoom list index `zoomIndex`,
    // and picking started from PickButton.
    void startPickingAtZoom(std::int32_t zoomIndex)
    {
        // The colour is computed from the pixel's coordinates, so the colour taken tells which
        // pixel was hit.
        loadIntoCurrentEntry(writePicture("source.png", 16, 16, distinctColor));
        ASSERT_EQ(currentEntry().size, 16);
        clickControl(TransparentCheck);
        for (std::int32_t step = 0; step < zoomIndex; ++step)
            choose(ZoomInCommand);
        ASSERT_EQ(selectedListIndex(ZoomCombo), zoomIndex);
        // Set after loading and before picking starts, so that a test can recognise an untouched
        // colour by comparing with oldColor.
        currentEntry().transparentColor = static_cast<std::int32_t>(oldColor);
        clickControl(PickButton);
        ASSERT_TRUE(pickingMode);
        EXPECT_FALSE(controlWidget(PickButton)->isEnabled()) << "disabled while picking";
    }

    // Static so that the capture-free lambdas in the cancel cases can call it; a lambda that
    // captured `this` would not convert to their plain function pointer.
    static QWidget* preview() { return controlWidget(PreviewImage); }

    const ColorRef oldColor = makeColorRef(1, 2, 3);
};

TEST_F(PickingTest, LeftClickAt400PercentTakesThePixelUnderThePointer)
{
    // List index 2 is a factor of 4, so 16 pixels become 64. The point (13, 7) divided by 4 and
    // rounded down is picture pixel (3, 1).
    startPickingAtZoom(2);
    ASSERT_EQ(preview()->width(), 64);

    QTest::mouseMove(preview(), QPoint(13, 7));
    pump();
    EXPECT_EQ(clientArea()->cursor().shape(), Qt::CrossCursor) << "crosshair over the preview";
    EXPECT_TRUE(pickingMode) << "moving alone takes nothing";

    QTest::mousePress(preview(), Qt::LeftButton, {}, QPoint(13, 7));
    pump();
    QTest::mouseRelease(preview(), Qt::LeftButton, {}, QPoint(13, 7));
    pump();
    EXPECT_EQ(static_cast<ColorRef>(currentEntry().transparentColor), distinctColor(3, 1));
    EXPECT_FALSE(pickingMode);
    EXPECT_TRUE(controlWidget(PickButton)->isEnabled());
    EXPECT_NE(clientArea()->cursor().shape(), Qt::CrossCursor);
}

TEST_F(PickingTest, BottomRightScreenPixelAt800PercentIsTheLastPicturePixel)
{
    // Index 4 is a factor of 8, so the preview is 128 wide and 127 / 8 rounds down to 15, the last
    // column and row. Rounding up would give 16, outside the picture.
    startPickingAtZoom(4);
    ASSERT_EQ(preview()->width(), 128);
    QTest::mousePress(preview(), Qt::LeftButton, {}, QPoint(127, 127));
    pump();
    QTest::mouseRelease(preview(), Qt::LeftButton, {}, QPoint(127, 127));
    pump();
    EXPECT_EQ(static_cast<ColorRef>(currentEntry().transparentColor), distinctColor(15, 15));
}

TEST_F(PickingTest, LeftClickBesideThePreviewTakesNothing)
{
    startPickingAtZoom(2);
    // The preview covers columns 0 to 63, so x = 64 is the first one beside it. Picking must stay
    // on, unlike after a click that hits a pixel.
    QTest::mousePress(preview(), Qt::LeftButton, {}, QPoint(64, 10));
    pump();
    QTest::mouseRelease(preview(), Qt::LeftButton, {}, QPoint(64, 10));
    pump();
    EXPECT_TRUE(pickingMode);
    EXPECT_EQ(static_cast<ColorRef>(currentEntry().transparentColor), oldColor);
}

TEST_F(PickingTest, RightClickAndEscapeEndPickingWithoutAChange)
{
    struct CancelCase {
        const char* name;
        void (*cancel)();
    };
    const CancelCase cases[] = {
        {"right click on the preview", [] { QTest::mouseClick(preview(), Qt::RightButton, {}, QPoint(5, 5)); }},
        {"Escape key", [] { QTest::keyClick(mainWindow(), Qt::Key_Escape); }},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs anew for each case, which also puts oldColor back before the next way of cancelling
        // is tried.
        startPickingAtZoom(0);
        c.cancel();
        pump();
        EXPECT_FALSE(pickingMode);
        EXPECT_EQ(static_cast<ColorRef>(currentEntry().transparentColor), oldColor);
        EXPECT_TRUE(controlWidget(PickButton)->isEnabled());
        clickControl(TransparentCheck); // back off, for the next case
    }
}

} // namespace
