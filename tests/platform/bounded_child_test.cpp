// Work run in a child process under limits: what it gives back, and what
// becomes of it when it works too long, waits too long, takes too much
// memory, throws, or outlives the process that started it.
#include "platform/bounded_child.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

using std::chrono::steady_clock;

// One value in memory shared with the children forked after it.
template <class T>
class Shared {
public:
    Shared() : memory_(mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0))
    {
        if (memory_ == MAP_FAILED)
            std::abort();
        value_ = new (memory_) T{};
    }
    ~Shared() { munmap(memory_, sizeof(T)); }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;
    T& operator*() { return *value_; }

private:
    void* memory_;
    T* value_;
};

constexpr std::size_t DataBytes = std::size_t{64} << 20;
constexpr ChildLimits Generous{2000, DataBytes, 20000};

TEST(BoundedChild, RunsTheWorkInAProcessOfItsOwnAndWaitsForIt)
{
    Shared<std::atomic<pid_t>> worker;
    EXPECT_EQ(runBoundedChild(Generous, [&] { *worker = getpid(); }), ChildEnd::finished);
    EXPECT_NE(*worker, 0);
    EXPECT_NE(*worker, getpid());
    EXPECT_EQ(kill(*worker, 0), -1) << "the child is gone, not left a zombie";
}

TEST(BoundedChild, WorkBeyondItsProcessorTimeIsStopped)
{
    const ChildLimits limits{200, DataBytes, 20000};
    EXPECT_EQ(runBoundedChild(limits,
                              [] {
                                  volatile unsigned counter = 0;
                                  for (;;)
                                      counter = counter + 1;
                              }),
              ChildEnd::stopped);
}

TEST(BoundedChild, MemoryWithinTheLimitIsGivenAndBeyondItRefused)
{
    // The limit is measured from what the process holds when the child
    // starts, found without reading /proc.
    const auto taking = [](std::size_t bytes) {
        return [bytes] {
            std::vector<char> block(bytes, 1);
            if (static_cast<volatile char*>(block.data())[bytes - 1] != 1)
                std::abort();
        };
    };
    constexpr std::size_t margin = std::size_t{8} << 20;
    EXPECT_EQ(runBoundedChild(Generous, taking(DataBytes - margin)), ChildEnd::finished);
    EXPECT_EQ(runBoundedChild(Generous, taking(DataBytes + margin)), ChildEnd::stopped);
}

TEST(BoundedChild, WorkStillWaitingAtTheDeadlineIsKilled)
{
    Shared<std::atomic<pid_t>> worker;
    const ChildLimits limits{2000, DataBytes, 300};
    const steady_clock::time_point start = steady_clock::now();
    EXPECT_EQ(runBoundedChild(limits,
                              [&] {
                                  *worker = getpid();
                                  pause();
                              }),
              ChildEnd::deadlinePassed);
    EXPECT_GE(steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(kill(*worker, 0), -1) << "the child is killed and reaped";
    EXPECT_EQ(errno, ESRCH);
}

TEST(BoundedChild, ACallerIgnoringEndedChildrenStillLearnsHowTheWorkEnded)
{
    struct Case {
        const char* name;
        void (*handler)(int);
        int flags;
    };
    const Case cases[] = {{"SIGCHLD ignored", SIG_IGN, 0}, {"ended children not kept for waiting", SIG_DFL, SA_NOCLDWAIT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct sigaction ignoring {};
        ignoring.sa_handler = c.handler;
        ignoring.sa_flags = c.flags;
        struct sigaction before {};
        ASSERT_EQ(sigaction(SIGCHLD, &ignoring, &before), 0);
        EXPECT_EQ(runBoundedChild(Generous, [] {}), ChildEnd::finished);
        EXPECT_EQ(runBoundedChild(Generous, [] { _exit(3); }), ChildEnd::stopped);
        struct sigaction after {};
        sigaction(SIGCHLD, &before, &after);
        EXPECT_EQ(after.sa_handler, c.handler) << "the caller's choice is put back";
        EXPECT_EQ(after.sa_flags & SA_NOCLDWAIT, c.flags);
    }
}

TEST(BoundedChild, WorkThatThrowsEndsTheChildWithoutReturningIntoTheCaller)
{
    Shared<std::atomic<int>> returned;
    for (const bool allocationFails : {false, true}) {
        SCOPED_TRACE(allocationFails ? "std::bad_alloc" : "std::runtime_error");
        *returned = 0;
        const ChildEnd end = runBoundedChild(Generous, [&] {
            if (allocationFails)
                throw std::bad_alloc();
            throw std::runtime_error("thrown in the child");
        });
        // Counted by every process that comes back from the call.
        ++*returned;
        EXPECT_EQ(end, ChildEnd::stopped);
        EXPECT_EQ(*returned, 1);
    }
}

TEST(BoundedChild, TheChildDiesWithTheProcessThatStartedIt)
{
    // A middle process starts work that never ends and is killed; a tester
    // process adopts what the middle leaves behind and waits for the
    // worker, which must be killed in turn.
    Shared<std::atomic<pid_t>> worker;
    const pid_t tester = fork();
    ASSERT_GE(tester, 0);
    if (tester == 0) {
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        const pid_t middle = fork();
        if (middle == 0) {
            runBoundedChild({2000, DataBytes, 60000}, [&] {
                *worker = getpid();
                pause();
            });
            _exit(0);
        }
        while (*worker == 0)
            usleep(1000);
        kill(middle, SIGKILL);
        waitpid(middle, nullptr, 0);
        // A worker that lived on would keep this waiting.
        alarm(10);
        int status = 0;
        const bool killed = waitpid(*worker, &status, 0) == *worker && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        _exit(killed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(tester, &status, 0), tester);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the worker outlived the process that started it";
}

} // namespace
