/*
 * Exercises the menu, the tool bar and the controls of a running session and checks that the entry
 * table, the widgets and the enabled commands agree afterwards. Most tests send an action through
 * the session's helpers, which also run the loop, and then read both the current entry and what
 * the window shows. The last two tests run the real event loop instead, until it returns, and read
 * the settings file that the end of the program writes.
 */
#include "app/event_loop.h"
#include "app_session.h"
#include "app/entry_table.h"
#include "app/preview.h"
#include "model/string_table.h"
#include "window/window_access.h"
#include "window/window.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using requesters_testing::Kind;

using CommandsTest = AppSession;

// QLabel and QAbstractButton share no base class with a text, so each is tried in turn. The
// control has to be one of the two.
std::string labelText(std::int32_t control)
{
    if (auto* label = qobject_cast<QLabel*>(controlWidget(control)))
        return label->text().toStdString();
    return qobject_cast<QAbstractButton*>(controlWidget(control))->text().toStdString();
}

bool controlEnabled(std::int32_t control) { return controlWidget(control)->isEnabled(); }

TEST_F(CommandsTest, AddAndDeleteAreEnabledByTheTabCountOnMenuAndToolBarAlike)
{
    EXPECT_FALSE(commandEnabledOnMenu(DeleteImageCommand)) << "one tab";
    EXPECT_FALSE(commandEnabledOnToolBar(DeleteImageCommand));
    EXPECT_TRUE(commandEnabledOnMenu(AddImageCommand));

    while (tabCount() < MaximumEntries)
        choose(AddImageCommand);
    EXPECT_FALSE(commandEnabledOnMenu(AddImageCommand));
    EXPECT_FALSE(commandEnabledOnToolBar(AddImageCommand));
    EXPECT_TRUE(commandEnabledOnMenu(DeleteImageCommand));
    EXPECT_TRUE(commandEnabledOnToolBar(DeleteImageCommand));

    // The tool bar button gives the same command as the menu item.
    toolButtonAction(DeleteImageCommand)->trigger();
    // The action was triggered directly and not through choose, so the queued command still needs
    // its pump.
    pump();
    EXPECT_EQ(tabCount(), MaximumEntries - 1);
    EXPECT_TRUE(commandEnabledOnMenu(AddImageCommand));
    EXPECT_TRUE(commandEnabledOnToolBar(AddImageCommand));
}

// The entry table changes only the table and the tabs; the command brings the
// controls up to the entry that is current afterwards.
TEST_F(CommandsTest, DeleteShowsTheEntryThatBecomesCurrent)
{
    clickControl(Size16Option);
    choose(AddImageCommand);
    clickTab(1);
    clickControl(Size128Option);
    // The length of the zoom list tells the entries apart: two steps at size 128, five at size 16.
    // After the deletion it must be five again, which shows that the controls were brought up to
    // date and not just the tabs.
    ASSERT_EQ(listItemCount(ZoomCombo), 2);

    choose(DeleteImageCommand);

    EXPECT_EQ(selectedTab(), 0);
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(controlWidget(Size16Option))->isChecked());
    EXPECT_EQ(listItemCount(ZoomCombo), 5);
}

TEST_F(CommandsTest, ZoomCommandsAreDisabledAtTheEndsOfTheZoomList)
{
    // At size 128 the list has only two steps, so index 0 and index 1 are its two ends and a
    // single zoom command leads from one to the other.
    clickControl(Size128Option);
    ASSERT_EQ(currentEntry().size, 128);
    ASSERT_EQ(listItemCount(ZoomCombo), 2);

    struct ZoomState {
        std::int32_t index;
        bool zoomIn;
        bool zoomOut;
    };
    const auto expectState = [](const ZoomState& state) {
        SCOPED_TRACE(state.index);
        EXPECT_EQ(selectedListIndex(ZoomCombo), state.index);
        for (const auto& [command, enabled] : {std::pair{ZoomInCommand, state.zoomIn}, {ZoomOutCommand, state.zoomOut}}) {
            EXPECT_EQ(commandEnabledOnMenu(command), enabled);
            EXPECT_EQ(commandEnabledOnToolBar(command), enabled);
        }
    };
    expectState({0, true, false});
    choose(ZoomInCommand);
    expectState({1, false, true});
    choose(ZoomOutCommand);
    expectState({0, true, false});
}

TEST_F(CommandsTest, ControlsChangeTheCurrentEntry)
{
    // The check box flips the field each time, whatever the box shows.
    clickControl(TransparentCheck);
    EXPECT_EQ(currentEntry().transparencyOn, 1);
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(controlWidget(TransparentCheck))->isChecked());
    // This puts the box out of step with the entry, whose field stays 1. The click then ticks the
    // box while the field flips from 1 to 0, so the box can only end up unticked if it is set
    // again from the entry.
    qobject_cast<QAbstractButton*>(controlWidget(TransparentCheck))->setChecked(false);
    clickControl(TransparentCheck);
    EXPECT_EQ(currentEntry().transparencyOn, 0);
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(controlWidget(TransparentCheck))->isChecked());

    clickControl(Depth4Option);
    EXPECT_EQ(currentEntry().depth, 4);
    clickControl(Size16Option);
    EXPECT_EQ(currentEntry().size, 16);
    EXPECT_EQ(listItemCount(ZoomCombo), 5);

    clickControl(TransparentCheck); // the slider works only with transparency on
    auto* slider = qobject_cast<QSlider*>(controlWidget(ToleranceSlider));
    slider->setFocus();
    // Each key press moves the slider by one from 0. All 37 are sent before the single pump, so
    // none of the queued changes may get lost or be counted twice.
    for (int step = 0; step < 37; ++step)
        QTest::keyClick(slider, Qt::Key_Right);
    pump();
    EXPECT_EQ(currentEntry().tolerance, 37);
    EXPECT_EQ(labelText(ToleranceLabel), "37% Tolerance");
}

TEST_F(CommandsTest, CancelledChoosersChangeNothing)
{
    clickControl(TransparentCheck); // the palette button works only with transparency on
    currentEntry().transparentColor = static_cast<std::int32_t>(makeColorRef(10, 20, 30));
    // The answer -1 plays a cancelled colour chooser.
    answerRequesters({colorAnswer(-1)});
    clickControl(PaletteButton);
    ASSERT_EQ(askedOf(Kind::color).size(), 1u);
    EXPECT_EQ(askedOf(Kind::color)[0].initialColor, makeColorRef(10, 20, 30)) << "opens at the entry's colour";
    EXPECT_EQ(currentEntry().transparentColor, static_cast<std::int32_t>(makeColorRef(10, 20, 30)));

    // The same click with a real colour does change the entry, so the unchanged colour above is
    // due to the cancelling and not to a dead button.
    answerRequesters({colorAnswer(makeColorRef(1, 2, 3))});
    clickControl(PaletteButton);
    EXPECT_EQ(currentEntry().transparentColor, static_cast<std::int32_t>(makeColorRef(1, 2, 3)));

    answerRequesters({pathAnswer("")});
    choose(LoadImageCommand);
    // The list of questions starts afresh with each script, so the colour choosers from above are
    // not counted here.
    ASSERT_EQ(askedOf(Kind::openFile).size(), 1u);
    EXPECT_EQ(askedOf(Kind::openFile)[0].title, "Load Image ...");
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_FALSE(isValidPicture(currentEntry().sourceImage));
}

// The button is enabled by transparency alone, whether or not there is a picture. The click itself
// therefore has to notice that there is nothing to pick from, and must leave the button usable.
TEST_F(CommandsTest, PickButtonWithoutAPictureDoesNothing)
{
    clickControl(TransparentCheck);
    ASSERT_TRUE(controlEnabled(PickButton));
    clickControl(PickButton);
    EXPECT_FALSE(pickingMode);
    EXPECT_TRUE(controlEnabled(PickButton));
}

TEST_F(CommandsTest, GermanRelabelsTheWindowAndMovesTheCheckMark)
{
    EXPECT_TRUE(commandChecked(EnglishCommand));
    EXPECT_FALSE(commandChecked(GermanCommand));
    // Triggering a checkable action can flip its mark. The second round makes sure that choosing
    // the language already in use does not clear it.
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time == 0 ? "first choice" : "chosen again");
        choose(GermanCommand);
        EXPECT_EQ(currentLanguage, 1);
        EXPECT_FALSE(commandChecked(EnglishCommand));
        EXPECT_TRUE(commandChecked(GermanCommand));
        EXPECT_EQ(menuItemAction(GermanCommand)->text().toStdString(), "Deutsch");
        EXPECT_EQ(mainMenu(0)->title().toStdString(), "Bild");
        EXPECT_EQ(tabLabel(0), "Bild 1");
        EXPECT_EQ(labelText(ToleranceLabel), "0% Toleranz");
        EXPECT_EQ(labelText(PickButtonLabel), "Vorschau");
    }
    choose(EnglishCommand);
    EXPECT_TRUE(commandChecked(EnglishCommand));
    EXPECT_FALSE(commandChecked(GermanCommand));
    EXPECT_EQ(tabLabel(0), "Image 1");
}

TEST_F(CommandsTest, AboutBoxShowsTheProgramAndItsCredits)
{
    choose(GermanCommand);
    answerRequesters({{}});
    choose(AboutCommand);
    const auto asked = askedOf(Kind::message);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, localizedText(AboutTitleText));
    // Cutting off one char leaves "ber", so the umlaut in front takes a single byte in this
    // string. The comparison leaves that byte out.
    EXPECT_EQ(asked[0].title.substr(1), "ber Pixmint 2.0") << "German title";
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the text begins with these words.
    EXPECT_EQ(asked[0].text.rfind("Pixmint 2.0\n\n", 0), 0u);
    EXPECT_EQ(asked[0].icon, MessageIcon::information);
    EXPECT_EQ(asked[0].buttons, MessageButtons::ok);
}

// The real loop: it returns after Quit or the close box, and the end of the
// program stores the language.
class LoopEndTest : public AppSession {
protected:
    // Runs the real loop and has it ended by the given action. The call to runEventLoop blocks, so
    // the action is put on a timer beforehand and fires once the loop is running. The settings are
    // written by endNow, so the file can be read only after it; TearDown then does not end the
    // program a second time.
    void quitGermanWith(const std::function<void()>& quit)
    {
        choose(GermanCommand);
        QTimer::singleShot(0, quit);
        runEventLoop();
        endNow();
        const std::vector<std::uint8_t> settings = readFileBytes(folder.file("Settings.ini"));
        EXPECT_EQ(std::string(settings.begin(), settings.end()), "Language = 1\r\n");
    }
};

TEST_F(LoopEndTest, QuitCommandEndsTheLoopAndWritesTheSettings)
{
    // There is no pump here: the running loop itself has to pick up the command and return.
    quitGermanWith([] { menuItemAction(QuitCommand)->trigger(); });
}

TEST_F(LoopEndTest, CloseBoxEndsTheLoopAndWritesTheSettings)
{
    quitGermanWith([] { mainWindow()->close(); });
}

} // namespace
