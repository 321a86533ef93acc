#pragma once

#include <functional>
#include <string>

// File systems a test mounts for itself (a small tmpfs that fills up, one
// that is read-only), also when the tests do not run as root: `body` runs
// in a child process with a mount namespace of its own, where what it
// mounts is seen by no other process and goes when the child ends.
struct PrivateMountsRun {
    // Why no such child could be made here (for GTEST_SKIP); empty when it ran.
    std::string unavailable;
    // What body returned (0 to 255); -1 when the child did not end normally.
    int exitCode = -1;
};
PrivateMountsRun runWithPrivateMounts(const std::function<int()>& body);

// Within body: mounts a tmpfs of `bytes` on the existing folder `folder`.
bool mountTmpfs(const std::string& folder, unsigned long bytes);
// Within body: makes the file system mounted on `folder` read-only.
bool remountReadOnly(const std::string& folder);
