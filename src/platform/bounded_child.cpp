#include "platform/bounded_child.h"

#include "platform/file_descriptor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>

namespace {

// The exit status of a child that could not be held to its limits or whose
// work threw.
constexpr int NotCompleted = 1;

// The memory the data limit counts now (data, heap and private writable
// mappings), found without /proc: the lowest soft limit under which one
// more page can still be mapped, less that page. Only for a process of one
// thread, which nothing else allocates in meanwhile.
rlim_t dataInUse(rlim_t hardLimit)
{
    const rlim_t page = static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    const auto onePageFits = [&](rlim_t pages) {
        const rlimit trial{pages * page, hardLimit};
        if (setrlimit(RLIMIT_DATA, &trial) != 0)
            return false;
        void* mapped = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return false;
        munmap(mapped, page);
        return true;
    };
    // Beyond any address space, even a sanitizer's shadow memory.
    constexpr rlim_t unbounded = rlim_t{1} << 60;
    rlim_t fails = 0;
    rlim_t fits = std::min(hardLimit, unbounded) / page;
    while (fits - fails > 1) {
        const rlim_t middle = fails + (fits - fails) / 2;
        (onePageFits(middle) ? fits : fails) = middle;
    }
    return fits == 0 ? 0 : (fits - 1) * page;
}

bool setLimit(int resource, rlim_t wanted)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0)
        return false;
    // A stricter limit of the caller's own stays.
    const rlim_t value = std::min(wanted, limit.rlim_max);
    limit = {value, value};
    return setrlimit(resource, &limit) == 0;
}

bool holdToLimits(const ChildLimits& limits)
{
    // The limits end the child by signals, which the caller may have
    // blocked or ignored.
    sigset_t none;
    sigemptyset(&none);
    if (sigprocmask(SIG_SETMASK, &none, nullptr) != 0 || signal(SIGPROF, SIG_DFL) == SIG_ERR || signal(SIGXCPU, SIG_DFL) == SIG_ERR)
        return false;
    rlimit data{};
    if (getrlimit(RLIMIT_DATA, &data) != 0 || !setLimit(RLIMIT_DATA, dataInUse(data.rlim_max) + limits.dataBytes))
        return false;
    // The profiling timer counts the processor time of every thread and
    // ends the process on expiry; the processor limit, in whole seconds,
    // stays as a backstop. A child stopped by a limit leaves no core file.
    const std::int64_t milliseconds = limits.processorMilliseconds;
    const itimerval timer{{0, 0}, {milliseconds / 1000, (milliseconds % 1000) * 1000}};
    return setLimit(RLIMIT_CPU, static_cast<rlim_t>(milliseconds / 1000 + 2)) && setLimit(RLIMIT_CORE, 0) &&
        setitimer(ITIMER_PROF, &timer, nullptr) == 0;
}

[[noreturn]] void runChild(const ChildLimits& limits, const std::function<void()>& work, pid_t parent)
{
    // Killed when the thread that forked it ends; gone at once if that
    // happened before the request took hold.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent || !holdToLimits(limits))
        _exit(NotCompleted);
    try {
        work();
    } catch (...) {
        _exit(NotCompleted);
    }
    _exit(0);
}

// A caller that ignores SIGCHLD, or asks not to be told of ended children,
// has the kernel reap them, and waitpid would find none: for as long as
// the child runs the default holds, then the caller's choice again.
class ChildrenKeptForWaiting {
public:
    ChildrenKeptForWaiting()
    {
        sigaction(SIGCHLD, nullptr, &saved_);
        changed_ = (saved_.sa_flags & SA_NOCLDWAIT) != 0 || ((saved_.sa_flags & SA_SIGINFO) == 0 && saved_.sa_handler == SIG_IGN);
        if (!changed_)
            return;
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        sigemptyset(&plain.sa_mask);
        sigaction(SIGCHLD, &plain, nullptr);
    }
    ~ChildrenKeptForWaiting()
    {
        if (changed_)
            sigaction(SIGCHLD, &saved_, nullptr);
    }
    ChildrenKeptForWaiting(const ChildrenKeptForWaiting&) = delete;
    ChildrenKeptForWaiting& operator=(const ChildrenKeptForWaiting&) = delete;

private:
    struct sigaction saved_ {};
    bool changed_ = false;
};

// Whether the child closed its end of the pipe, which it does only by
// ending, within `milliseconds`.
bool endsWithin(int readEnd, std::int64_t milliseconds)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const std::int64_t left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd watched{readEnd, POLLIN, 0};
        const int ready = poll(&watched, 1, static_cast<int>(std::min<std::int64_t>(left, INT_MAX)));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

} // namespace

ChildEnd runBoundedChild(const ChildLimits& limits, const std::function<void()>& work)
{
    // The child holds the only writing end of this pipe, so its end can be
    // awaited with a time-out.
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return ChildEnd::noProcess;
    const FileDescriptor readEnd(ends[0]);
    FileDescriptor writeEnd(ends[1]);
    const ChildrenKeptForWaiting keptForWaiting;
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0)
        return errno == ENOMEM ? ChildEnd::noMemory : ChildEnd::noProcess;
    if (child == 0)
        runChild(limits, work, parent);
    writeEnd.close();
    const bool ended = endsWithin(readEnd.get(), limits.wallMilliseconds);
    if (!ended)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return ChildEnd::stopped;
    if (!ended)
        return ChildEnd::deadlinePassed;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildEnd::finished : ChildEnd::stopped;
}
