/*
 * Runs a test body in a forked child that has its own mount namespace, and reports back over a
 * pipe. The child first tries to enter the namespace; if that fails it sends the reason and exits,
 * otherwise it closes the pipe and exits with the body's result. The parent reads the pipe to its
 * end, then waits for the child. The two mount helpers are meant to be called from inside the
 * body.
 */
#include "support/private_mounts.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The /proc files of a user namespace take their whole text in one write.
bool writeProcFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && written;
}

std::string failure(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

// Root may make a mount namespace as it is; another user first takes a user
// namespace, in which it is root with its own uid and gid mapped. Either
// way the namespace's mounts are made private, so none reaches the system's.
std::string enterOwnMountNamespace()
{
    // Read before unshare: in a new user namespace without a mapping, these calls no longer return
    // the real ids.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (errno != EPERM)
            return failure("a mount namespace");
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return failure("neither the right to mount nor a user namespace");
        // The order counts: the kernel lets an unprivileged process write gid_map only after
        // setgroups has been denied.
        if (!writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return failure("mapping the user into its namespace");
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failure("making the mounts private");
    return {};
}

} // namespace

PrivateMountsRun runWithPrivateMounts(const std::function<int()>& body)
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return {failure("a pipe"), -1};
    const pid_t child = ::fork();
    if (child < 0)
        return {failure("a child process"), -1};
    if (child == 0) {
        ::close(report[0]);
        // The child leaves through _exit on both paths, so it neither runs the parent's exit
        // handlers nor flushes its copied output buffers.
        const std::string unavailable = enterOwnMountNamespace();
        if (!unavailable.empty()) {
            ::write(report[1], unavailable.data(), unavailable.size());
            ::_exit(255);
        }
        ::close(report[1]);
        ::_exit(body());
    }
    ::close(report[1]);
    PrivateMountsRun run;
    char buffer[256];
    // Ends when no write end is open any more, which is why the parent closed its own first. An
    // interrupted read is tried again.
    for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0)
            run.unavailable.append(buffer, static_cast<std::size_t>(got));
        else if (errno != EINTR)
            break;
    }
    ::close(report[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal keeps -1, and so does one that never ran the body, although it
    // exits with 255.
    if (run.unavailable.empty() && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}

bool mountTmpfs(const std::string& folder, unsigned long bytes)
{
    const std::string options = "size=" + std::to_string(bytes);
    return ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

bool remountReadOnly(const std::string& folder)
{
    // A remount sets the flags anew, so those given by mountTmpfs are repeated here.
    return ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}
