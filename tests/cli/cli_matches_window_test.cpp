#include "app/app_session.h"
#include "cli_test_support.h"
#include "support/header_only_bitmap.h"
#include "app/entry_table.h"
#include "window/window_access.h"
#include "window/window.h"

#include <QSlider>
#include <QTabBar>
#include <QTest>

#include <string>
#include <vector>

namespace {

class CliMatchesWindow : public AppSession {
protected:
    // Adds an image and selects its tab, as a user clicks it.
    void addAndSelectImage()
    {
        choose(AddImageCommand);
        auto* tabs = qobject_cast<QTabBar*>(controlWidget(EntryTabs));
        const int last = tabs->count() - 1;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(last).center());
        pump();
        ASSERT_EQ(selectedTab(), last);
    }
};

// The real window, driven through its controls, and pixmint-cli with the
// same choices must write the very same icon file, byte for byte.
TEST_F(CliMatchesWindow, SameChoicesGiveByteIdenticalIcons)
{
    // Smooth gradients with hundreds of colours, so that scaling averages
    // pixels and the colour count decides the depth.
    writePicture("wide.png", 100, 60, [](std::int32_t x, std::int32_t y) {
        return makeColorRef(static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 4), 40);
    });
    // Its reds lie 0 to 9 away from the transparent colour, so after scaling
    // some match at 3 % tolerance and not at 2 %.
    writePicture("stripes-48.png", 48, 48, [](std::int32_t x, std::int32_t y) {
        const auto shade = static_cast<std::uint8_t>(x);
        return (x / 5 + y / 7) % 3 == 0 ? makeColorRef(250 - shade % 10, 10, 10) : makeColorRef(shade, 200, 30);
    });

    // Image 1: 1 bit chosen first, then a picture whose colours raise it.
    clickControl(Depth1Option);
    loadIntoCurrentEntry(folder.file("wide.png"));
    EXPECT_EQ(currentEntry().depth, 24);

    // Image 2: resized to 16 at 8 bits, its red made transparent with 3 %.
    ASSERT_NO_FATAL_FAILURE(addAndSelectImage());
    loadIntoCurrentEntry(folder.file("stripes-48.png"));
    clickControl(Size16Option);
    clickControl(Depth8Option);
    clickControl(TransparentCheck);
    answerRequesters({colorAnswer(makeColorRef(250, 10, 10))});
    clickControl(PaletteButton);
    auto* slider = qobject_cast<QSlider*>(controlWidget(ToleranceSlider));
    slider->setFocus();
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(slider, Qt::Key_Right);
    pump();
    EXPECT_EQ(currentEntry().size, 16);
    EXPECT_EQ(currentEntry().depth, 8);
    EXPECT_EQ(currentEntry().tolerance, 3);

    // Image 3: the same picture at the size it brings, opaque, 24 bits.
    ASSERT_NO_FATAL_FAILURE(addAndSelectImage());
    loadIntoCurrentEntry(folder.file("stripes-48.png"));

    // Image 4: a picture with alpha, which the window ignores; so does the
    // command line for a classic image, colours scaled exactly alike.
    writeRgbaPngFile(folder.file("alpha.png"), 40, 40,
                     [](std::int32_t x, std::int32_t y) {
                         return makeColorRef(static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 6), 90);
                     },
                     [](std::int32_t x, std::int32_t y) { return static_cast<std::uint8_t>((x * 13 + y * 5) % 256); });
    ASSERT_NO_FATAL_FAILURE(addAndSelectImage());
    loadIntoCurrentEntry(folder.file("alpha.png"));

    // Image 5: a picture above the working edge with alpha, which both keep
    // reduced, averaging its colours as opaque ones.
    writeRgbaPngFile(folder.file("large.png"), 1600, 900,
                     [](std::int32_t x, std::int32_t y) {
                         return makeColorRef(static_cast<std::uint8_t>(x / 7), static_cast<std::uint8_t>(x ^ y), 200);
                     },
                     [](std::int32_t x, std::int32_t y) { return static_cast<std::uint8_t>((x + y) % 256); });
    ASSERT_NO_FATAL_FAILURE(addAndSelectImage());
    loadIntoCurrentEntry(folder.file("large.png"));

    answerRequesters({pathAnswer(folder.file("window"))});
    choose(CreateIconCommand);
    const std::vector<std::uint8_t> windowIcon = readFileBytes(folder.file("window.ico"));
    ASSERT_FALSE(windowIcon.empty());

    // The window raises a depth too small for the colours; --no-reduce asks
    // the command line for the same.
    const CliRun run = runCli(folder.path(), {"create", "cli.ico", "--size", "auto", "--no-reduce", "--depth", "1", "wide.png", "--size", "16",
                                              "--depth", "8", "--transparent", "fa0a0a", "--tolerance", "3",
                                              "stripes-48.png", "--size", "auto", "--depth", "24", "--opaque",
                                              "stripes-48.png", "alpha.png", "large.png"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "Depth raised from 1 to 24 bits: the 32x32 image of wide.png has too many colours.\n");
    EXPECT_EQ(readFileBytes(folder.file("cli.ico")), windowIcon);
}

// Where both take a file, a failed load gives the same reason: the window's
// English beneath its message is what pixmint-cli writes after the name.
TEST_F(CliMatchesWindow, AFailedLoadGivesPixmintClisReason)
{
    const std::vector<std::uint8_t> png = readFileBytes(writePicture("whole.png", 40, 30, [](std::int32_t x, std::int32_t) {
        return makeColorRef(static_cast<std::uint8_t>(x), 0, 0);
    }));
    writeFileBytes(folder.file("cut.png"), {png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)});
    writeFileBytes(folder.file("huge.bmp"), bitmapHeaderOnly(20000, 20000));
    for (const char* name : {"cut.png", "huge.bmp", "missing.png"}) {
        SCOPED_TRACE(name);
        const CliRun run = runCli(folder.path(), {"create", "out.ico", name});
        const std::string prefix = "Image could not be loaded: ";
        ASSERT_EQ(run.errors.rfind(prefix, 0), 0U) << run.errors;
        answerRequesters({pathAnswer(folder.file(name)), buttonAnswer(MessageAnswer::ok)});
        choose(LoadImageCommand);
        const std::vector<requesters_testing::Asked> shown = askedOf(requesters_testing::Kind::message);
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(shown[0].details + "\n", run.errors.substr(prefix.size()));
    }
}

} // namespace
