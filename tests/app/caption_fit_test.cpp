/*
 * Checks that the listed captions fit their controls in both languages. Each pass sets the
 * language first and relabels the window after it, because the measured texts are the ones the
 * last relabelling put up. The tolerance is raised before the first pass so that its label is
 * measured at its widest.
 */
#include "app/entry_table.h"
#include "app/relabel_window.h"
#include "model/string_table.h"
#include "window/window.h"
#include "window_probe.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Every control that shows a text of its own: frames, options, the check box
// and the text labels.
constexpr Control captionedControls[] = {
    SizeFrame,         Size16Option,       Size24Option,      Size32Option, Size48Option, Size64Option,
    Size128Option,     TransparencyFrame,  TransparentCheck,  ColorLabel,   ToleranceLabel, ChooseColorLabel,
    PaletteButtonLabel, PickButtonLabel,   DepthFrame,        Depth1Option, Depth4Option, Depth8Option,
    Depth24Option,     PreviewFrame,
};

class CaptionFitTest : public testing::Test {
protected:
    void SetUp() override { startTestWindow(); }
    void TearDown() override
    {
        endTestWindow();
        // The language is a global that outlives the window, so it goes back to English for the
        // next test.
        currentLanguage = 0;
    }
};

TEST_F(CaptionFitTest, EveryCaptionShowsWholeInBothLanguages)
{
    // The longest tolerance label.
    currentEntry().tolerance = 100;
    for (const std::int32_t language : {0, 1}) {
        currentLanguage = language;
        relabelWindow();
        for (const Control control : captionedControls) {
            SCOPED_TRACE("language " + std::to_string(language) + ", control " + std::to_string(control) + " \""
                         + controlCaption(control) + "\"");
            // An empty caption could never overflow, so the check below would prove nothing for
            // it.
            ASSERT_FALSE(controlCaption(control).empty());
            EXPECT_LE(captionOverflow(control), 0);
        }
    }
}

} // namespace
