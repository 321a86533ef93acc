#pragma once

#include <string>
#include <vector>

// What running this very program again, in a process of its own, cost.
struct ChildCost {
    int status = -1; // the exit status; -1 when it did not exit normally
    double cpuSeconds = 0;
    double peakMiB = 0;
};

// Runs this program with `arguments` and waits for it: a fresh process, so
// that its peak memory is its own.
ChildCost measureSelf(const std::vector<std::string>& arguments);
