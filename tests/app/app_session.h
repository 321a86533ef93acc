#pragma once

#include "imaging/color_ref.h"
#include "window/requesters.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// The whole program on real widgets: start-up as in main() with
// Settings.ini in a fresh folder, the window shown, and the end of the
// program afterwards. User actions go in through the real widgets and
// actions and come out of the event queue through the program's own loop
// steps.
class AppSession : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Ends the program as main() does after its loop; TearDown then skips it.
    void endNow();

    // A PNG of the given size in the session folder; its path.
    std::string writePicture(const std::string& name, std::int32_t width, std::int32_t height,
                             const std::function<ColorRef(std::int32_t, std::int32_t)>& pattern);
    // Loads a picture file into the current entry through the load command.
    void loadIntoCurrentEntry(const std::string& path);

    // Choosing menu item n (the way both the menu and the tool bar report it).
    bool choose(std::int32_t command);
    void clickControl(std::int32_t control);
    // Selects entry tab `index` as the user does, by clicking it.
    void clickTab(std::int32_t index);
    // Runs the queued events through the loop steps; true on a quit request.
    static bool pump();

    static void answerRequesters(std::deque<requesters_testing::Answer> answers);
    // What the requesters were asked, in order, since the last answers.
    static std::vector<requesters_testing::Asked> askedOf(requesters_testing::Kind kind);
    static std::vector<std::string> messageTexts();

    static bool commandEnabledOnMenu(std::int32_t command);
    static bool commandEnabledOnToolBar(std::int32_t command);
    static bool commandChecked(std::int32_t command);

    TempFolder folder;

private:
    bool ended_ = false;
};

// Scripted answers: a chosen path, a pressed button, a chosen colour.
requesters_testing::Answer pathAnswer(const std::string& path);
requesters_testing::Answer buttonAnswer(MessageAnswer button);
requesters_testing::Answer colorAnswer(std::int64_t color);

// A colour that differs from pixel to pixel, so a read of the wrong pixel shows.
ColorRef distinctColor(std::int32_t x, std::int32_t y);
