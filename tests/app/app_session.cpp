/*
 * Runs the whole program inside the test process: it prepares the program, opens its window, waits
 * until that is exposed, and then turns user actions into clicks on real widgets or triggers of
 * real actions. What such an action queues takes effect only when pump runs the loop steps, so the
 * click and command helpers each end with a pump. Dialogs are answered from a script that has to
 * be set before the action that opens them.
 */
#include "app_session.h"

#include "app/event_loop.h"
#include "model/settings_file.h"
#include "app/startup.h"
#include "window/window_access.h"
#include "window/window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QTabBar>
#include <QTest>

void AppSession::SetUp()
{
    prepareProgram();
    // Settings.ini of the session folder, never the one beside the tests.
    programDirectory = folder.path().string() + "/";
    ASSERT_TRUE(openAndShowWindow());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    pump();
    afterEvent(WindowEvent{}); // as the loop does before its first wait
}

void AppSession::TearDown()
{
    requesters_testing::stopScripting();
    if (!ended_)
        endNow();
}

void AppSession::endNow()
{
    ended_ = true;
    endProgram(true);
}

std::string AppSession::writePicture(const std::string& name, std::int32_t width, std::int32_t height,
                                     const std::function<ColorRef(std::int32_t, std::int32_t)>& pattern)
{
    // RGB32 has no transparency and PNG loses nothing, so a pixel read back from the file has
    // exactly the colour the pattern gave.
    QImage picture(width, height, QImage::Format_RGB32);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const ColorRef color = pattern(x, y);
            picture.setPixel(x, y, qRgb(redOf(color), greenOf(color), blueOf(color)));
        }
    }
    const std::string path = folder.file(name);
    // The function returns a value, which rules out ASSERT_TRUE. A failed save is therefore
    // recorded and the path still returned.
    EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    return path;
}

void AppSession::loadIntoCurrentEntry(const std::string& path)
{
    // The script has to be in place first, because the file chooser opens while choose is still
    // running.
    answerRequesters({pathAnswer(path)});
    choose(LoadImageCommand);
    requesters_testing::stopScripting();
}

bool AppSession::choose(std::int32_t command)
{
    menuItemAction(command)->trigger();
    return pump();
}

void AppSession::clickControl(std::int32_t control)
{
    auto* button = qobject_cast<QAbstractButton*>(controlWidget(control));
    // The cast gives null for a widget of another kind. The failure is recorded and the rest of
    // the test still runs.
    if (button == nullptr) {
        ADD_FAILURE() << "control " << control << " is not a button";
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    pump();
}

void AppSession::clickTab(std::int32_t index)
{
    auto* tabs = qobject_cast<QTabBar*>(controlWidget(EntryTabs));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    pump();
}

bool AppSession::pump()
{
    // Qt delivers its own events first. The widgets queue the program's events while handling
    // them, and pumpEvents then works those off.
    QApplication::processEvents();
    return pumpEvents();
}

void AppSession::answerRequesters(std::deque<requesters_testing::Answer> answers)
{
    requesters_testing::script(std::move(answers));
}

std::vector<requesters_testing::Asked> AppSession::askedOf(requesters_testing::Kind kind)
{
    std::vector<requesters_testing::Asked> found;
    for (const requesters_testing::Asked& asked : requesters_testing::asked())
        if (asked.kind == kind)
            found.push_back(asked);
    return found;
}

std::vector<std::string> AppSession::messageTexts()
{
    std::vector<std::string> texts;
    for (const requesters_testing::Asked& asked : askedOf(requesters_testing::Kind::message))
        texts.push_back(asked.text);
    return texts;
}

bool AppSession::commandEnabledOnMenu(std::int32_t command) { return menuItemAction(command)->isEnabled(); }

bool AppSession::commandEnabledOnToolBar(std::int32_t command) { return toolButtonAction(command)->isEnabled(); }

bool AppSession::commandChecked(std::int32_t command) { return menuItemAction(command)->isChecked(); }

// Up to 32 x 32, red alone tells the columns apart and green alone the rows. Beyond that the bytes
// wrap: at x 32 red is 259 - 256 = 3 again, as at x 0, and only blue differs, 168 instead of 200
// in the top row.
ColorRef distinctColor(std::int32_t x, std::int32_t y)
{
    return makeColorRef(static_cast<std::uint8_t>(x * 8 + 3), static_cast<std::uint8_t>(y * 8 + 5),
                        static_cast<std::uint8_t>(200 - x - y));
}

// An empty path plays a file chooser the user cancelled.
requesters_testing::Answer pathAnswer(const std::string& path)
{
    requesters_testing::Answer answer;
    answer.path = path;
    return answer;
}

requesters_testing::Answer buttonAnswer(MessageAnswer button)
{
    requesters_testing::Answer answer;
    answer.button = button;
    return answer;
}

requesters_testing::Answer colorAnswer(std::int64_t color)
{
    requesters_testing::Answer answer;
    answer.color = color;
    return answer;
}
