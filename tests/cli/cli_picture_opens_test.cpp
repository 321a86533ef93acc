#include "cli_test_support.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

// How often pixmint-cli opens a picture to decide what it is and to read it:
// once, whatever its kind, so a file replaced meanwhile is never read as two
// different things. The kernel counts the opens (inotify), for any process.

namespace {

// The opens of the file at `path` the kernel reported while `run` ran.
// Reads and closes are watched as well: identical events in a row merge into
// one, and these keep the opens apart.
template <class Run>
int opensOf(const std::string& path, Run run)
{
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watcher, 0);
    EXPECT_GE(::inotify_add_watch(watcher, path.c_str(), IN_OPEN | IN_ACCESS | IN_CLOSE), 0);
    run();
    int opens = 0;
    alignas(inotify_event) std::array<char, 64 * 1024> events{};
    for (ssize_t count; (count = ::read(watcher, events.data(), events.size())) > 0;) {
        for (ssize_t at = 0; at < count;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events.data() + at);
            opens += (event->mask & IN_OPEN) != 0 ? 1 : 0;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watcher);
    return opens;
}

TEST(CliPictureOpens, EveryKindOfPictureIsOpenedOnce)
{
    TempFolder folder;
    writeRgbPng(folder.file("logo.png"), 40, 40, [](std::int32_t x, std::int32_t y) {
        return makeColorRef(static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 6), 90);
    });
    // Reduced while loading and translucent: read with alpha to tell that it
    // is dropped, then decoded again without it for the window's colours.
    writeRgbaPngFile(
        folder.file("large-translucent.png"), 1000, 800, [](std::int32_t x, std::int32_t) { return makeColorRef(200, 0, static_cast<std::uint8_t>(x)); },
        [](std::int32_t x, std::int32_t) { return static_cast<std::uint8_t>(x < 500 ? 255 : 128); });
    ASSERT_EQ(runCli(folder.path(), {"create", "old.ico", "--size", "16,32", "logo.png"}).status, 0);
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'><rect width='16' height='8' fill='red'/></svg>";
    writeFileBytes(folder.file("logo.svg"), {svg.begin(), svg.end()});
    const std::string text = "neither a picture nor an icon";
    writeFileBytes(folder.file("notes.txt"), {text.begin(), text.end()});

    struct Case {
        const char* picture;
        std::vector<std::string> options;
        int status;
        const char* told;
    };
    const Case cases[] = {
        {"logo.png", {}, 0, ""},
        {"large-translucent.png", {"--depth", "24"}, 0, "Transparency dropped: large-translucent.png"},
        {"old.ico", {}, 0, ""},
        {"logo.svg", {"--size", "16"}, 0, ""},
        {"notes.txt", {}, 1, "Image could not be loaded: notes.txt: unknown format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        std::vector<std::string> arguments = {"create", "out.ico"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(c.picture);
        CliRun run;
        EXPECT_EQ(opensOf(folder.file(c.picture), [&] { run = runCli(folder.path(), arguments); }), 1);
        EXPECT_EQ(run.status, c.status) << run.errors;
        if (std::string(c.told).empty()) {
            EXPECT_EQ(run.errors, "");
        } else {
            EXPECT_EQ(run.errors.rfind(c.told, 0), 0u) << run.errors;
        }
    }
}

} // namespace
