#include "app/command_availability.h"
#include "app/command_line.h"
#include "app/event_loop.h"
#include "model/settings_file.h"
#include "app/startup.h"
#include "app_session.h"
#include "app/entry_table.h"
#include "app/preview.h"
#include "app/zoom_step.h"
#include "window/window_access.h"
#include "window/window.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <string>

namespace {

using FastInputTest = AppSession;

// Clicks tool bar button `command` `clicks` times before any of the events
// is handled, as a fast user's clicks arrive in one batch of window events.
void clickInOneBatch(std::int32_t command, std::int32_t clicks)
{
    QWidget* button = mainToolBar()->widgetForAction(toolButtonAction(command));
    ASSERT_NE(button, nullptr);
    for (std::int32_t click = 0; click < clicks; ++click)
        QTest::mouseClick(button, Qt::LeftButton);
}

// Brings the window to the boundary a row starts from.
void reachTabCount(std::int32_t tabs)
{
    while (tabCount() < tabs)
        addEntry();
}

struct BatchCase {
    std::string name;
    Command command;
    std::int32_t tabsBefore;
    std::int32_t entrySize; // decides the zoom list: 5 items at 16, 2 at 128
    std::int32_t zoomBefore;
    std::int32_t clicks;
    std::int32_t tabsAfter;
    std::int32_t zoomAfter;
};

TEST_F(FastInputTest, ClicksInOneBatchStopAtTheEndOfTheirRange)
{
    // Ordered by tab count, so that each row reaches its start in few steps.
    const BatchCase cases[] = {
        {"zoom in twice one below the top", ZoomInCommand, 1, 16, 3, 2, 1, 4},
        {"zoom in three times one below the top", ZoomInCommand, 1, 16, 3, 3, 1, 4},
        {"zoom in three times two below the top", ZoomInCommand, 1, 16, 2, 3, 1, 4},
        {"zoom in twice on a two-item list", ZoomInCommand, 1, 128, 0, 2, 1, 1},
        {"zoom out twice one above the bottom", ZoomOutCommand, 1, 16, 1, 2, 1, 0},
        {"zoom out three times one above the bottom", ZoomOutCommand, 1, 16, 1, 3, 1, 0},
        {"zoom out three times two above the bottom", ZoomOutCommand, 1, 16, 2, 3, 1, 0},
        {"zoom out twice on a two-item list", ZoomOutCommand, 1, 128, 1, 2, 1, 0},
        {"delete twice with two tabs", DeleteImageCommand, 2, 16, 0, 2, 1, 0},
        {"delete three times with two tabs", DeleteImageCommand, 2, 16, 0, 3, 1, 0},
        {"delete three times with three tabs", DeleteImageCommand, 3, 16, 0, 3, 1, 0},
        {"add three times at 253 tabs", AddImageCommand, 253, 16, 0, 3, 255, 0},
        {"add twice at 254 tabs", AddImageCommand, 254, 16, 0, 2, 255, 0},
        {"add three times at 254 tabs", AddImageCommand, 254, 16, 0, 3, 255, 0},
    };
    for (const BatchCase& row : cases) {
        SCOPED_TRACE(row.name);
        while (tabCount() > row.tabsBefore)
            deleteEntry();
        reachTabCount(row.tabsBefore);
        clickControl(row.entrySize == 16 ? Size16Option : Size128Option);
        selectListIndex(ZoomCombo, row.zoomBefore);
        refreshPreview();
        updateCommandStates();
        ASSERT_TRUE(commandEnabledOnToolBar(row.command)) << "the first click must be accepted";

        clickInOneBatch(row.command, row.clicks);
        pump();

        EXPECT_EQ(tabCount(), row.tabsAfter);
        EXPECT_EQ(selectedTab(), 0);
        EXPECT_EQ(selectedListIndex(ZoomCombo), row.zoomAfter);
        EXPECT_GT(zoomFactorOf(selectedListIndex(ZoomCombo)), 0);
        EXPECT_EQ(controlRect(PreviewImage).width, 0) << "no picture loaded, so the preview stays empty";
        EXPECT_FALSE(commandEnabledOnToolBar(row.command)) << "the boundary disables the command";
    }
}

// The operations keep their own range when called with no command around them.
TEST_F(FastInputTest, OperationsRefuseRequestsOutsideTheirRange)
{
    deleteEntry();
    EXPECT_EQ(tabCount(), 1) << "the only entry stays";

    reachTabCount(MaximumEntries);
    addEntry();
    EXPECT_EQ(tabCount(), MaximumEntries);
    EXPECT_EQ(entries.back().size, 0) << "the spare slot stays untouched";

    clickControl(Size128Option);
    stepZoom(-1);
    EXPECT_EQ(selectedListIndex(ZoomCombo), 0);
    stepZoom(+1);
    stepZoom(+1);
    EXPECT_EQ(selectedListIndex(ZoomCombo), 1);
}

// Both the enabled state and the handling follow one rule: every command
// shows enabled exactly when the rule allows it, at each boundary.
TEST_F(FastInputTest, EnabledStateIsTheAvailabilityRule)
{
    const auto expectStatesFollowTheRule = [](const char* where) {
        SCOPED_TRACE(where);
        for (std::int32_t command = 0; command < CommandCount; ++command) {
            EXPECT_EQ(commandEnabledOnMenu(command), isCommandAvailable(command)) << "command " << command;
        }
    };
    expectStatesFollowTheRule("one tab, 100 %");
    EXPECT_FALSE(isCommandAvailable(DeleteImageCommand));
    EXPECT_FALSE(isCommandAvailable(ZoomOutCommand));

    clickControl(Size128Option);
    choose(ZoomInCommand);
    expectStatesFollowTheRule("size 128 at 200 %");
    EXPECT_FALSE(isCommandAvailable(ZoomInCommand));

    reachTabCount(MaximumEntries - 1);
    choose(AddImageCommand);
    expectStatesFollowTheRule("255 tabs");
    EXPECT_FALSE(isCommandAvailable(AddImageCommand));
    EXPECT_TRUE(isCommandAvailable(DeleteImageCommand));
}

// A bad command-line argument shows its error box over a window whose
// commands are already right: one tab, so nothing can be deleted.
TEST_F(FastInputTest, CommandStatesAreRightBeforeTheStartUpErrorBox)
{
    endNow();
    prepareProgram();
    programDirectory = folder.path().string() + "/";
    ASSERT_TRUE(openAndShowWindow());

    bool boxSeen = false;
    bool deleteEnabled = true;
    bool zoomOutEnabled = true;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        boxSeen = true;
        deleteEnabled = commandEnabledOnMenu(DeleteImageCommand) || commandEnabledOnToolBar(DeleteImageCommand);
        zoomOutEnabled = commandEnabledOnMenu(ZoomOutCommand) || commandEnabledOnToolBar(ZoomOutCommand);
        box->accept();
    });
    handleCommandLine(folder.file("missing.png"));
    EXPECT_TRUE(boxSeen);
    EXPECT_FALSE(deleteEnabled);
    EXPECT_FALSE(zoomOutEnabled);
    endProgram(true);
}

} // namespace
