#include "platform/temporary_file.h"

#include <array>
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
struct PendingName {
    volatile std::sig_atomic_t set = 0;
    int folder = -1;
    char name[nameCapacity] = {};
};
PendingName pending;
std::array<struct sigaction, endingSignals.size()> previousActions{};
std::array<bool, endingSignals.size()> handlerInstalled{};
struct sigaction previousFileSizeAction {};

void removePendingAndResignal(int signal)
{
    if (pending.set != 0)
        ::unlinkat(pending.folder, pending.name, 0);
    for (std::size_t i = 0; i < endingSignals.size(); ++i)
        if (endingSignals[i] == signal)
            ::sigaction(signal, &previousActions[i], nullptr);
    // Delivered once this handler returns, with the previous disposition.
    ::raise(signal);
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
        pending.set = 0;
        randomName(pending.name);
        pending.folder = folder;
        pending.set = 1;
        if (makeName(pending.name))
            return true;
        pending.set = 0;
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
    return ::linkat(file, "", folder, name, AT_EMPTY_PATH) == 0;
}

} // namespace

TemporaryFile::TemporaryFile(const std::string& folder, mode_t permissions, TemporaryKind kind)
    : folder_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (!folder_.isOpen())
        return;
    installSignalCleanup();
    if (kind == TemporaryKind::unnamedWherePossible)
        file_ = FileDescriptor(::openat(folder_.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (!file_.isOpen()) {
        named_ = takeFreeName(folder_.get(), [&](const char* name) {
            file_ = FileDescriptor(::openat(folder_.get(), name, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600));
            return file_.isOpen();
        });
    }
    if (isOpen() && ::fchmod(file_.get(), permissions) != 0)
        file_ = FileDescriptor();
}

TemporaryFile::~TemporaryFile()
{
    if (!folder_.isOpen())
        return;
    if (pending.set != 0)
        ::unlinkat(folder_.get(), pending.name, 0);
    pending.set = 0;
    removeSignalCleanup();
}

bool TemporaryFile::replace(const std::string& target)
{
    if (!isOpen() || ::fsync(file_.get()) != 0)
        return false;
    removeLeftoversOfEndedWriters(folder_.get());
    if (!named_ && !takeFreeName(folder_.get(), [&](const char* name) { return linkUnnamed(file_.get(), folder_.get(), name); }))
        return false;
    // The name lives only from the link to the rename: closing comes after
    // (the data is already synced), so a kill -9 has as short a moment as
    // possible to leave it behind.
    if (::renameat(folder_.get(), pending.name, AT_FDCWD, target.c_str()) != 0)
        return false;
    pending.set = 0;
    file_.close();
    // The new file is in place either way; some filesystems cannot sync a
    // folder, and that is no reason to report the write as failed.
    ::fsync(folder_.get());
    return true;
}
