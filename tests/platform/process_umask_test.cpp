/*
 * Checks reading the umask in two steps: the parser gets made-up status texts, then processUmask
 * is compared with masks really set on this process.
 */
#include "platform/process_umask.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(UmaskFromStatus, ReadsTheOctalMaskOfTheUmaskLine)
{
    struct Case {
        const char* name;
        std::string status;
        std::optional<mode_t> mask;
    };
    // The value is octal, so "0022" is 022 and the 9 in "0029" is refused, as is 01777, which goes
    // beyond 0777. A mask of 0 is a valid answer and differs from nullopt.
    const std::vector<Case> cases = {
        {"usual", "Name:\tpixmint\nUmask:\t0022\nState:\tR (running)\n", 022},
        {"first line", "Umask:\t0077\nState:\tR\n", 077},
        {"last line without line break", "Name:\tx\nUmask:\t0002", 02},
        {"all bits", "Umask:\t0777\n", 0777},
        {"nothing masked", "Umask:\t0000\n", 0},
        {"spaces and a trailing tab", "Umask:   027\t\n", 027},
        {"no umask line (older kernels)", "Name:\tx\nState:\tR\nPid:\t1\n", std::nullopt},
        {"empty text", "", std::nullopt},
        {"a key that only contains the word", "NotUmask:\t0022\n", std::nullopt},
        {"no value", "Umask:\nState:\tR\n", std::nullopt},
        {"decimal digit", "Umask:\t0029\n", std::nullopt},
        {"text after the value", "Umask:\t0022 x\n", std::nullopt},
        {"more than the permission bits", "Umask:\t01777\n", std::nullopt},
        {"a later line is not read as this one", "Umask:\tx\nUid:\t0022\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(umaskFromStatus(c.status), c.mask);
    }
}

TEST(ProcessUmask, IsTheMaskInForceAndLeavesItSo)
{
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
        // umask can only be read by setting it. Restoring the old mask therefore also returns the
        // one processUmask left behind, and it happens before the checks.
        const mode_t before = ::umask(mask);
        const mode_t read = processUmask();
        const mode_t after = ::umask(before);
        EXPECT_EQ(read, mask);
        EXPECT_EQ(after, mask);
    }
}

} // namespace
