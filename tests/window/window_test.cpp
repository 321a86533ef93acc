/*
 * Drives a real main window with simulated mouse and key input and checks the queued events, the
 * state of the controls and the colours drawn. Most tests create their controls first and then
 * call show(), which discards the events of start-up, so later checks see only what the test
 * caused. Taking events empties the queue, so each check covers the time since the previous one. A
 * rule tested for several controls is that user actions are reported while changes made by the
 * program are not.
 */
#include "window/picture_conversion.h"
#include "window/picture_display.h"
#include "window/window_access.h"
#include "window/window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Lets Qt deliver its waiting input first, since a simulated action may reach the queue only then.
// It then drains the queue in order, leaving it empty for the next check.
std::vector<WindowEvent> takeAllEvents()
{
    QApplication::processEvents();
    std::vector<WindowEvent> events;
    WindowEvent event;
    while (takePendingEvent(event))
        events.push_back(event);
    return events;
}

// Keeps the order of the events but drops other kinds silently, so a comparison of the result says
// nothing about those. Tests that expect no event at all check takeAllEvents() itself.
std::vector<std::int32_t> numbersOf(const std::vector<WindowEvent>& events, EventKind kind)
{
    std::vector<std::int32_t> numbers;
    for (const WindowEvent& event : events)
        if (event.kind == kind)
            numbers.push_back(event.number);
    return numbers;
}

class WindowTest : public testing::Test {
protected:
    // Controls are created in this window, so a failure to open it is fatal and GoogleTest then
    // skips the test body.
    void SetUp() override { ASSERT_TRUE(openMainWindow("Pixmint", 490, 480)); }
    // Frees the pictures as well, so tests create them without releasing them.
    void TearDown() override
    {
        closeMainWindow();
        freeAllPictures();
    }

    static void show()
    {
        showMainWindow();
        // Simulated clicks need a window that is really on screen. The assertion leaves only this
        // helper when the wait times out, so the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
        takeAllEvents();
    }

    static QTabBar* makeTabs()
    {
        // A non-fatal check, because GoogleTest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(createControl(EntryTabs, ControlKind::tabStrip, {0, 45, 490, 40}, ""));
        return qobject_cast<QTabBar*>(controlWidget(EntryTabs));
    }

    static void clickTab(QTabBar* tabs, int index)
    {
        // tabRect() is in the tab bar's own coordinates, as mouseClick() expects, and is asked for
        // at each click because tabs move when others are added or removed.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }

    // Moves the selection behind the window's back, so no event can follow.
    static void selectTabQuietly(QTabBar* tabs, int index)
    {
        const QSignalBlocker quiet(tabs);
        tabs->setCurrentIndex(index);
    }
};

TEST_F(WindowTest, TabStripKeepsItsSelectionRulesAndReportsOnlyUserSelections)
{
    QTabBar* tabs = makeTabs();
    show();

    appendTab("Image 1");
    EXPECT_EQ(selectedTab(), 0) << "the first tab of an empty strip is selected";
    appendTab("Image 2");
    appendTab("Image 3");
    EXPECT_EQ(selectedTab(), 0) << "appending does not move the selection";

    clickTab(tabs, 2);
    EXPECT_EQ(selectedTab(), 2);
    EXPECT_EQ(numbersOf(takeAllEvents(), EventKind::control), std::vector<std::int32_t>{EntryTabs});

    appendTab("Image 4");
    EXPECT_EQ(selectedTab(), 2);
    // Tab 2 of four is selected and tab 1 goes. Qt alone would keep the same tab selected, now at
    // index 1; the strip's rule puts the selection at 0 instead.
    removeTab(1);
    EXPECT_EQ(selectedTab(), 0) << "removing a tab always selects the first";
    EXPECT_EQ(tabCount(), 3);
    // Three tabs are left, so index 2 is the last one. The selection was at 0, which makes this
    // click a real change and the single event expected below.
    clickTab(tabs, 2);
    removeTab(2);
    EXPECT_EQ(selectedTab(), 0) << "removing the last, selected tab selects the first, not its neighbour";
    EXPECT_EQ(numbersOf(takeAllEvents(), EventKind::control), std::vector<std::int32_t>{EntryTabs})
        << "only the user's click is reported, not the program's changes";
    // No event announces this change, so selectedTab() gives 1 only if it asks the strip itself
    // rather than remembering the last reported selection.
    selectTabQuietly(tabs, 1);
    EXPECT_EQ(selectedTab(), 1);

    // The byte 0xE4 is a-umlaut in Windows-1252. The label has to survive the round trip
    // unchanged, although the widget holds it as Unicode with the ampersand doubled.
    setTabLabel(0, "Fish & Chips \xE4");
    EXPECT_EQ(tabLabel(0), "Fish & Chips \xE4");
    EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("Fish && Chips ä")) << "& is shown, not taken as a mnemonic";
}

TEST_F(WindowTest, OptionGroupsAreIndependentOfEachOther)
{
    // Creation order forms the groups: firstOption starts a new one and each following option
    // joins it. This gives the two sizes as one group and the two depths as another.
    const std::vector<std::pair<std::int32_t, ControlKind>> options = {
        {Size16Option, ControlKind::firstOption}, {Size24Option, ControlKind::option},
        {Depth1Option, ControlKind::firstOption}, {Depth4Option, ControlKind::option}};
    // The vertical position comes from the control's number. Different numbers lie at least 20
    // pixels apart, so options 15 pixels high do not overlap and each click reaches its own.
    for (const auto& [control, kind] : options)
        ASSERT_TRUE(createControl(control, kind, {10, 20 * control, 100, 15}, "option"));
    show();
    const auto checked = [](std::int32_t control) { return qobject_cast<QAbstractButton*>(controlWidget(control))->isChecked(); };
    const auto click = [](std::int32_t control) { QTest::mouseClick(controlWidget(control), Qt::LeftButton); };

    click(Size24Option);
    click(Depth4Option);
    EXPECT_TRUE(checked(Size24Option));
    EXPECT_TRUE(checked(Depth4Option));
    // Checking this option unchecks Size24Option as a side effect. The list below has three
    // numbers for three clicks, so that unchecking must not be reported.
    click(Size16Option);
    EXPECT_TRUE(checked(Size16Option));
    EXPECT_FALSE(checked(Size24Option));
    EXPECT_TRUE(checked(Depth4Option)) << "a click in group A leaves group B alone";
    EXPECT_EQ(numbersOf(takeAllEvents(), EventKind::control),
              (std::vector<std::int32_t>{Size24Option, Depth4Option, Size16Option}));

    setControlChecked(Depth1Option, true);
    EXPECT_FALSE(checked(Depth4Option));
    // An exclusive Qt button group does not normally let its checked button be unchecked. Here it
    // must work and leave the group with nothing checked.
    setControlChecked(Depth1Option, false);
    EXPECT_FALSE(checked(Depth1Option)) << "the program can clear an option of an exclusive group";
    EXPECT_TRUE(takeAllEvents().empty());
}

TEST_F(WindowTest, SliderAndListReportTheUserButNotTheProgram)
{
    ASSERT_TRUE(createControl(ToleranceSlider, ControlKind::slider, {20, 296, 160, 25}, ""));
    ASSERT_TRUE(createControl(ZoomCombo, ControlKind::dropDownList, {218, 5, 80, 100}, ""));
    setSliderRange(ToleranceSlider, 0, 100);
    show();

    // From here to the empty-queue check the program alone makes the changes, including filling
    // the list, which makes Qt select an item by itself.
    setSliderPosition(ToleranceSlider, 40);
    clearListItems(ZoomCombo);
    appendListItem(ZoomCombo, "100 %");
    appendListItem(ZoomCombo, "200 %");
    selectListIndex(ZoomCombo, 0);
    EXPECT_TRUE(takeAllEvents().empty());
    EXPECT_EQ(sliderPosition(ToleranceSlider), 40);
    EXPECT_EQ(listItemCount(ZoomCombo), 2);

    // Each Right key moves the slider one step, from 40 to 41 to 42, and must give its own event;
    // merging the two would lose one of the expected numbers. The Down key moves the closed list
    // from index 0 to 1.
    QTest::keyClick(controlWidget(ToleranceSlider), Qt::Key_Right);
    QTest::keyClick(controlWidget(ToleranceSlider), Qt::Key_Right);
    QTest::keyClick(controlWidget(ZoomCombo), Qt::Key_Down);
    EXPECT_EQ(sliderPosition(ToleranceSlider), 42);
    EXPECT_EQ(selectedListIndex(ZoomCombo), 1);
    EXPECT_EQ(numbersOf(takeAllEvents(), EventKind::control),
              (std::vector<std::int32_t>{ToleranceSlider, ToleranceSlider, ZoomCombo}))
        << "every slider step is reported";
}

TEST_F(WindowTest, MenuItemsAndToolButtonsGiveTheirCommandAndAreEnabledTogether)
{
    ASSERT_TRUE(createMenuBar());
    addMenu("Image");
    addMenuItem(LoadImageCommand, "Load & Go");
    addMenuSeparator();
    addMenuItem(QuitCommand, "Quit");
    addMenu("Language");
    addMenuItem(EnglishCommand, "English");
    ASSERT_TRUE(createToolBar(24));
    addToolButton(ZoomInCommand, createPicture(24, 24, makeColorRef(0, 128, 0)));
    // Set twice to check that the second text replaces the first.
    setToolTip(ZoomInCommand, "first");
    setToolTip(ZoomInCommand, "Zoom +");
    show();

    EXPECT_EQ(mainMenu(0)->title(), QStringLiteral("Image"));
    // The doubled ampersand makes Qt show a plain one instead of underlining the next character.
    EXPECT_EQ(menuItemAction(LoadImageCommand)->text(), QStringLiteral("Load && Go"));
    EXPECT_TRUE(menuItemAction(LoadImageCommand)->shortcut().isEmpty());
    EXPECT_EQ(mainMenu(0)->actions().size(), 3) << "two items and a separator";
    EXPECT_EQ(toolButtonAction(ZoomInCommand)->toolTip(), QStringLiteral("Zoom +"));

    menuItemAction(QuitCommand)->trigger();
    // An action has no place on screen, so the click goes to the button the tool bar made for it.
    // Menu and tool bar both report through command events.
    QTest::mouseClick(mainToolBar()->widgetForAction(toolButtonAction(ZoomInCommand)), Qt::LeftButton);
    EXPECT_EQ(numbersOf(takeAllEvents(), EventKind::command), (std::vector<std::int32_t>{QuitCommand, ZoomInCommand}));

    enableCommand(ZoomInCommand, false);
    EXPECT_FALSE(toolButtonAction(ZoomInCommand)->isEnabled());
    setCommandChecked(EnglishCommand, true);
    EXPECT_TRUE(menuItemAction(EnglishCommand)->isChecked());
    setCommandChecked(EnglishCommand, false);
    EXPECT_FALSE(menuItemAction(EnglishCommand)->isChecked());
}

TEST_F(WindowTest, CloseBoxOnlyQueuesTheCloseEvent)
{
    show();
    // QWidget::close() returns false when the close event was ignored, which is how the window
    // stays open while the request is queued.
    EXPECT_FALSE(mainWindow()->close());
    EXPECT_TRUE(mainWindow()->isVisible()) << "the event loop decides when the window goes";
    const std::vector<WindowEvent> events = takeAllEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::close);
}

TEST_F(WindowTest, PointerEventsAreQueuedOnlyWhileTracking)
{
    ASSERT_TRUE(createMenuBar());
    addMenu("Image");
    show();
    QWidget* client = clientArea();

    // Tracking has not been switched on yet, so this move must leave no trace in the queue.
    QTest::mouseMove(client, QPoint(30, 40));
    EXPECT_TRUE(takeAllEvents().empty());

    setPointerTracking(true);
    // Qt delivers a press at a new place after a move there, and pointer
    // moves only once events are processed; each step is taken on its own.
    const auto lastEventAfter = [](auto action) {
        // Only the last event counts, since a press may be preceded by a move to the same place.
        // The empty case returns a default event, because a lambda with a result cannot use
        // ASSERT.
        action();
        const std::vector<WindowEvent> events = takeAllEvents();
        EXPECT_FALSE(events.empty());
        return events.empty() ? WindowEvent{} : events.back();
    };
    // Each step uses a point one pixel further on, so the coordinates show which action an event
    // belongs to.
    const WindowEvent moved = lastEventAfter([&] { QTest::mouseMove(client, QPoint(31, 41)); });
    const WindowEvent leftPress = lastEventAfter([&] { QTest::mousePress(client, Qt::LeftButton, {}, QPoint(32, 42)); });
    // The left button is let go before the right one is pressed, so rightPress must show the right
    // button alone.
    QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(32, 42));
    const WindowEvent rightPress = lastEventAfter([&] { QTest::mousePress(client, Qt::RightButton, {}, QPoint(33, 43)); });
    QTest::mouseRelease(client, Qt::RightButton, {}, QPoint(33, 43));
    EXPECT_TRUE(takeAllEvents().empty()) << "releases are not queued";
    // Not released until after the move to the menu bar, so that the next event can show the key
    // as still held.
    const WindowEvent escape = lastEventAfter([&] { QTest::keyPress(client, Qt::Key_Escape); });
    const WindowEvent outside = lastEventAfter([&] { QTest::mouseMove(mainWindow()->menuBar(), QPoint(5, 5)); });
    QTest::keyRelease(client, Qt::Key_Escape);
    setPointerTracking(false);

    for (const WindowEvent& event : {moved, leftPress, rightPress, escape, outside})
        EXPECT_EQ(event.kind, EventKind::pointer);
    EXPECT_EQ(moved.pointerX, 31);
    EXPECT_EQ(moved.pointerY, 41);
    EXPECT_FALSE(moved.leftButtonDown);
    EXPECT_TRUE(leftPress.leftButtonDown);
    EXPECT_EQ(leftPress.pointerX, 32);
    EXPECT_EQ(leftPress.pointerY, 42);
    EXPECT_TRUE(rightPress.rightButtonDown);
    EXPECT_FALSE(rightPress.leftButtonDown);
    EXPECT_TRUE(escape.escapeDown);
    EXPECT_EQ(outside.pointerX, -1) << "the menu bar lies outside the client area";
    EXPECT_EQ(outside.pointerY, -1);
    EXPECT_TRUE(outside.escapeDown) << "Escape is still held";
}

TEST_F(WindowTest, WaitEventBlocksUntilTheUserActs)
{
    ASSERT_TRUE(createControl(TransparentCheck, ControlKind::checkBox, {25, 220, 120, 15}, "Transparent"));
    show();
    // The queue is empty after show(), so waitEvent() has to wait. The timer fires only while Qt
    // events are being processed, so the wait must keep doing that or the click would never come.
    QTimer::singleShot(20, [] { QTest::mouseClick(controlWidget(TransparentCheck), Qt::LeftButton); });
    const WindowEvent event = waitEvent();
    EXPECT_EQ(event.kind, EventKind::control);
    EXPECT_EQ(event.number, TransparentCheck);
}

TEST_F(WindowTest, PicturesReachDisplaysWithTheirColoursAndAlpha)
{
    ASSERT_TRUE(createControl(PreviewImage, ControlKind::pictureDisplay, {215, 195, 0, 0}, ""));
    const PictureHandle picture = createPicture(3, 2, makeColorRef(10, 20, 30));
    // (2, 1) is the last pixel of a picture 3 wide and 2 high. Its three channels differ, as do
    // those of the fill colour, so swapped channels or a wrong row would show up.
    setPixel(picture, 2, 1, makeColorRef(200, 100, 50));

    const QImage image = toQImage(picture);
    EXPECT_FALSE(image.hasAlphaChannel());
    EXPECT_EQ(image.pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(image.pixel(2, 1), qRgb(200, 100, 50));
    EXPECT_TRUE(toQImage(NoPicture).isNull());

    // The display was created with no size; this gives it exactly the picture's.
    placeControl(PreviewImage, {300, 250, 3, 2});
    showPicture(PreviewImage, picture);
    const ControlRect rect = controlRect(PreviewImage);
    // Compared as vectors so that a failure prints all four numbers together.
    EXPECT_EQ((std::vector<int>{rect.x, rect.y, rect.width, rect.height}), (std::vector<int>{300, 250, 3, 2}));
    const auto* display = qobject_cast<PictureDisplay*>(controlWidget(PreviewImage));
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->showsPicture());
    showPicture(PreviewImage, NoPicture);
    EXPECT_FALSE(display->showsPicture());
}

TEST_F(WindowTest, BackgroundIsTheButtonFace)
{
    const QColor face = QApplication::palette().color(QPalette::Button);
    EXPECT_EQ(mainWindow()->palette().color(QPalette::Window), face);
}

// Transparent preview pixels take this colour, so it must be what the frame
// shows all over its inside, shaded by the style or not.
TEST_F(WindowTest, FrameInteriorColorIsDrawnInsideTheFrame)
{
    ASSERT_TRUE(createControl(PreviewFrame, ControlKind::frame, {200, 170, 280, 280}, "Preview"));
    show();
    // geometry() is relative to the parent widget, and grab() below reads it in the client area's
    // coordinates.
    const QRect frame = controlWidget(PreviewFrame)->geometry();
    const ColorRef interior = frameInteriorColor(PreviewFrame);
    const QImage drawn = clientArea()->grab(frame).toImage();
    // Samples near the left, right, top and bottom. In a frame of 280 by 280 these are (10, 140),
    // (270, 140), (140, 40) and (140, 270); the top point lies further in to stay clear of the
    // title.
    for (const QPoint inside : {QPoint(10, frame.height() / 2), QPoint(frame.width() - 10, frame.height() / 2),
                                QPoint(frame.width() / 2, 40), QPoint(frame.width() / 2, frame.height() - 10)}) {
        const QColor color = drawn.pixelColor(inside);
        EXPECT_EQ(interior, makeColorRef(static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                                         static_cast<std::uint8_t>(color.blue())))
            << inside.x() << ", " << inside.y();
    }
}

} // namespace
