// Starts a window program and prints two figures: the seconds until its
// window is first painted, and the processor seconds the program had used by
// then (all its threads, from /proc). Both are taken from outside, through
// the X server, so the program under test needs no hook of its own.
//   first_paint_timer PROGRAM [ARGUMENT ...]   prints "WALL PROCESSOR"
// The clock starts just before the fork. The watcher listens on the root
// window for the first top-level window to be mapped, then reads that
// window's pixels back from the server every millisecond. A window that is
// mapped but not yet drawn shows one colour everywhere (the server's
// background; run the server with a plain one such as Xvfb's -br), so the
// first read-back with two different colours in it is the first paint.
// Afterwards the program is ended with SIGTERM. Exit status 1 when no paint
// is seen within 60 seconds or the program ends first.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto GiveUpAfter = std::chrono::seconds(60);

// A window can vanish between two reads; that is not an error here.
int ignoreError(Display*, XErrorEvent*) { return 0; }

// The top-level window mapped first, or None when none has been mapped yet.
Window takeMappedWindow(Display* display, Window root)
{
    Window mapped = None;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect && mapped == None)
            mapped = event.xmap.window;
    }
    return mapped;
}

// True once the window's pixels hold more than one colour.
bool isPainted(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool painted = false;
    for (int y = 0; y < image->height && !painted; ++y)
        for (int x = 0; x < image->width && !painted; ++x)
            painted = XGetPixel(image, x, y) != first;
    XDestroyImage(image);
    return painted;
}

// Seconds on a processor so far, summed over the process's threads; the
// scheduler's own count in nanoseconds, finer than the clock ticks of stat.
double processorSeconds(pid_t process)
{
    std::uint64_t nanoseconds = 0;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(process) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::uint64_t onProcessor = 0;
        if (std::ifstream(task.path() / "schedstat") >> onProcessor)
            nanoseconds += onProcessor;
    }
    return static_cast<double>(nanoseconds) / 1e9;
}

bool hasEnded(pid_t child)
{
    int status = 0;
    return waitpid(child, &status, WNOHANG) == child;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "Usage: %s PROGRAM [ARGUMENT ...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "No X display.\n");
        return 2;
    }
    XSetErrorHandler(ignoreError);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // The program's own output would mix with the figures.
        const int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, STDOUT_FILENO);
        dup2(nowhere, STDERR_FILENO);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    if (child < 0) {
        std::perror("fork");
        return 2;
    }

    Window window = None;
    bool painted = false;
    bool ended = false;
    while (!painted && !ended && Clock::now() - start < GiveUpAfter) {
        if (window == None) {
            // Sleeps on the connection until the server has news.
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, 10);
            window = takeMappedWindow(display, root);
        } else {
            painted = isPainted(display, window);
            if (!painted)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ended = !painted && hasEnded(child);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double processor = painted ? processorSeconds(child) : 0.0;

    if (!ended) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
    XCloseDisplay(display);
    if (!painted) {
        std::fprintf(stderr, "%s: no painted window seen\n", argv[1]);
        return 1;
    }
    std::printf("%.4f %.4f\n", seconds, processor);
    return 0;
}
