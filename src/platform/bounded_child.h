#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Work that cannot be interrupted from inside (a library call that may run
// for minutes or wait for ever), run in a forked child process held to
// limits. Its results come back through memory shared with it (MAP_SHARED).

struct ChildLimits {
    std::int64_t processorMilliseconds = 0; // of all its threads together
    std::size_t dataBytes = 0;              // beyond what the process holds when the child starts
    std::int64_t wallMilliseconds = 0;      // waiting and sleeping included
};

enum class ChildEnd {
    finished,       // the work returned
    stopped,        // a limit stopped it, or it crashed or threw
    deadlinePassed, // it was still running at the deadline, and was killed
    noProcess,      // no process could be started: a limit on processes or open files
    noMemory,       // no memory to start one
};

// Runs `work` in a child forked from the calling thread, and waits for it.
// The child has that thread alone, so no other thread may hold a lock the
// work needs, nor fork while this waits. The child dies with the calling
// thread, and leaves with _exit: it never returns into the caller's code,
// not even when the work throws. The data limit is found without /proc.
ChildEnd runBoundedChild(const ChildLimits& limits, const std::function<void()>& work);
