#include "platform/temporary_file.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A temporary name is ".pixmint-PID-RANDOM": the writer's process id tells a
// later writer whether the name was left by a process that no longer runs.
constexpr char namePrefix[] = ".pixmint-";
constexpr std::size_t nameCapacity = 40;
constexpr int nameAttempts = 100;

constexpr std::array<int, 3> endingSignals = {SIGTERM, SIGINT, SIGHUP};

// What the signal handler needs, kept where it can reach it without
// allocating: the folder and the name of the temporary file while it has one.
// The handler may run on any thread (the window has Qt's threads beside its
// own), so the name is published with a release store and read after an
// acquire load; lock-free atomics are safe to touch in a handler.
struct PendingName {
    std::atomic<bool> published{false};
    std::atomic<int> folder{-1};
    char name[nameCapacity] = {};
};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
PendingName pending;

void publishPending(int folder)
{
    pending.folder.store(folder, std::memory_order_relaxed);
    pending.published.store(true, std::memory_order_release);
}

void retractPending() { pending.published.store(false, std::memory_order_release); }
std::array<struct sigaction, endingSignals.size()> previousActions{};
std::array<bool, endingSignals.size()> handlerInstalled{};
struct sigaction previousFileSizeAction {};

void removePendingAndResignal(int signal)
{
    // The interrupted code may be about to read errno; a previous handler
    // that lets the process go on would otherwise hand it ours.
    const int interruptedErrno = errno;
    if (pending.published.load(std::memory_order_acquire))
        ::unlinkat(pending.folder.load(std::memory_order_relaxed), pending.name, 0);
    for (std::size_t i = 0; i < endingSignals.size(); ++i)
        if (endingSignals[i] == signal)
            ::sigaction(signal, &previousActions[i], nullptr);
    // Delivered once this handler returns, with the previous disposition.
    ::raise(signal);
    errno = interruptedErrno;
}

void installSignalCleanup()
{
    for (std::size_t i = 0; i < endingSignals.size(); ++i) {
        struct sigaction current {};
        ::sigaction(endingSignals[i], nullptr, &current);
        // A signal the process ignores stays ignored.
        handlerInstalled[i] = current.sa_handler != SIG_IGN;
        if (!handlerInstalled[i])
            continue;
        struct sigaction cleanup {};
        cleanup.sa_handler = removePendingAndResignal;
        sigemptyset(&cleanup.sa_mask);
        ::sigaction(endingSignals[i], &cleanup, &previousActions[i]);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &previousFileSizeAction);
}

void removeSignalCleanup()
{
    for (std::size_t i = 0; i < endingSignals.size(); ++i)
        if (handlerInstalled[i])
            ::sigaction(endingSignals[i], &previousActions[i], nullptr);
    ::sigaction(SIGXFSZ, &previousFileSizeAction, nullptr);
}

void randomName(char (&name)[nameCapacity])
{
    static std::mt19937 generator{std::random_device{}()};
    std::snprintf(name, nameCapacity, "%s%ld-%08x", namePrefix, static_cast<long>(::getpid()),
                  static_cast<unsigned>(generator()));
}

// The writer whose temporary name this is, or 0 for a name of another kind.
pid_t writerOf(const char* name)
{
    if (std::strncmp(name, namePrefix, sizeof namePrefix - 1) != 0)
        return 0;
    char* end = nullptr;
    const long pid = std::strtol(name + sizeof namePrefix - 1, &end, 10);
    return pid > 0 && *end == '-' ? static_cast<pid_t>(pid) : 0;
}

// A kill -9 between naming the new file and renaming it over the target
// cannot be caught; the complete file it leaves is removed here by the next
// writer in the same folder, once its writer is gone.
void removeLeftoversOfEndedWriters(int folder)
{
    const int scan = ::dup(folder);
    if (scan < 0)
        return;
    DIR* entries = ::fdopendir(scan);
    if (entries == nullptr) {
        ::close(scan);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const pid_t writer = writerOf(entry->d_name);
        if (writer != 0 && writer != ::getpid() && ::kill(writer, 0) != 0 && errno == ESRCH)
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(entries);
}

// Gives a name in the folder by `makeName`, retried while the name is taken.
// The name is announced to the signal handler before it exists on disk.
template <class MakeName>
bool takeFreeName(int folder, MakeName makeName)
{
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        randomName(pending.name);
        publishPending(folder);
        if (makeName(pending.name))
            return true;
        retractPending();
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// O_TMPFILE files get their name through /proc, which needs no privilege;
// AT_EMPTY_PATH is the way where /proc is missing but the capability is held.
bool linkUnnamed(int file, int folder, const char* name)
{
    const std::string procPath = "/proc/self/fd/" + std::to_string(file);
    if (::linkat(AT_FDCWD, procPath.c_str(), folder, name, AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    const int procFailure = errno;
    if (::linkat(file, "", folder, name, AT_EMPTY_PATH) == 0)
        return true;
    // Without the capability this way fails with ENOENT whatever stands in
    // its way; then the reason the first way gave is the one to tell.
    if (errno == ENOENT)
        errno = procFailure;
    return false;
}

} // namespace

TemporaryFile::TemporaryFile(const std::string& folder, mode_t permissions, TemporaryKind kind)
    : folder_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (!folder_.isOpen()) {
        failed();
        return;
    }
    installSignalCleanup();
    if (kind == TemporaryKind::unnamedWherePossible)
        file_ = FileDescriptor(::openat(folder_.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (!file_.isOpen()) {
        named_ = takeFreeName(folder_.get(), [&](const char* name) {
            file_ = FileDescriptor(::openat(folder_.get(), name, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600));
            return file_.isOpen();
        });
        if (!named_)
            failed();
    }
    if (isOpen() && ::fchmod(file_.get(), permissions) != 0) {
        failed();
        file_ = FileDescriptor();
    }
}

// Keeps the errno of the step that just failed; false, for returning.
bool TemporaryFile::failed()
{
    error_ = errno;
    return false;
}

TemporaryFile::~TemporaryFile()
{
    if (!folder_.isOpen())
        return;
    if (pending.published.load(std::memory_order_relaxed))
        ::unlinkat(folder_.get(), pending.name, 0);
    retractPending();
    removeSignalCleanup();
}

bool TemporaryFile::replace(const std::string& name)
{
    if (!isOpen())
        return false;
    if (::fsync(file_.get()) != 0)
        return failed();
    removeLeftoversOfEndedWriters(folder_.get());
    if (!named_ && !takeFreeName(folder_.get(), [&](const char* hidden) { return linkUnnamed(file_.get(), folder_.get(), hidden); }))
        return failed();
    // The name lives only from the link to the rename: closing comes after
    // (the data is already synced), so a kill -9 has as short a moment as
    // possible to leave it behind. Both names are taken in the folder that
    // was opened: one moved away and replaced meanwhile cannot redirect the
    // file.
    if (::renameat(folder_.get(), pending.name, folder_.get(), name.c_str()) != 0)
        return failed();
    retractPending();
    file_.close();
    // The new file is in place either way; some filesystems cannot sync a
    // folder, and that is no reason to report the write as failed.
    ::fsync(folder_.get());
    return true;
}
