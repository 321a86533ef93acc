/*
 * Runs the toggle over a small table: 0 and 1 swap, 2 and -1 stay as they are, and the entry's
 * tolerance must come through unchanged.
 */
#include "model/icon_entry.h"

#include <gtest/gtest.h>

namespace {

TEST(ToggleTransparency, FlipsOffAndOnAndLeavesOtherValuesAlone)
{
    struct Case {
        std::int32_t before;
        std::int32_t after;
    };
    const Case cases[] = {{0, 1}, {1, 0}, {2, 2}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        IconEntry entry = newIconEntry();
        entry.transparencyOn = c.before;
        entry.tolerance = 40;
        toggleTransparency(entry);
        EXPECT_EQ(entry.transparencyOn, c.after);
        EXPECT_EQ(entry.tolerance, 40) << "nothing else changes";
    }
}

} // namespace
