/*
 * Writes a file by building its successor beside it and then putting that under the old name, and
 * offers two small path helpers. A write first turns its path into a target, the regular file to
 * replace and the permissions to give, or into a refusal, before it creates anything. Only then
 * does a temporary file in the target's folder take the bytes and, last, the name. Each failing
 * step ends the write and hands its error code on as a WriteStatus.
 */
#include "platform/files.h"

#include "platform/file_descriptor.h"
#include "platform/process_umask.h"
#include "platform/temporary_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>

namespace {

// The regular file a write to `path` replaces, and the permissions its
// successor gets; or why there is none.
struct OutputTarget {
    std::string file;
    mode_t permissions = 0;
    // Here written means only that nothing speaks against the write; no byte has been written yet.
    WriteStatus refusal = WriteStatus::written;
};

// The bits a plain open with mode 0666 would give: a umask of 022 leaves 0644.
mode_t newFilePermissions() { return 0666 & ~processUmask(); }

OutputTarget refused(WriteStatus why) { return {{}, 0, why}; }

OutputTarget outputTarget(const std::string& path)
{
    // Asking about the name itself first separates a missing file from a dangling link: the first
    // fails here with ENOENT and may be created, the second passes and fails in stat below.
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0)
        return errno == ENOENT ? OutputTarget{path, newFilePermissions()} : refused(writeStatusOfError(errno));
    // Device nodes are judged before anything opens them: opening some has
    // effects of its own.
    struct stat pointedTo {};
    if (::stat(path.c_str(), &pointedTo) != 0)
        return refused(errno == ENOENT ? WriteStatus::brokenLink : writeStatusOfError(errno));
    if (S_ISDIR(pointedTo.st_mode))
        return refused(WriteStatus::isFolder);
    if (!S_ISREG(pointedTo.st_mode))
        return refused(WriteStatus::notRegularFile);
    // Opening for writing is the one true test of whether the user may write
    // the file; it neither truncates nor changes it.
    const FileDescriptor writable(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!writable.isOpen())
        return refused(writeStatusOfError(errno));
    // The name may have come to mean another file since stat, so the kind is judged again on the
    // descriptor, which also supplies the permissions.
    struct stat opened {};
    if (::fstat(writable.get(), &opened) != 0)
        return refused(writeStatusOfError(errno));
    if (!S_ISREG(opened.st_mode))
        return refused(WriteStatus::notRegularFile);
    // The mask drops the file type and keeps the set-id and sticky bits: 0100644 becomes 0644.
    if (!S_ISLNK(link.st_mode))
        return OutputTarget{path, opened.st_mode & 07777};
    // A link is resolved to its final file, since replacing the name as given would put a regular
    // file where the link was.
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return refused(writeStatusOfError(errno));
    return OutputTarget{resolved, opened.st_mode & 07777};
}

// One write may take only part of the bytes, so the loop goes on from where it stopped. On false,
// errno still holds the reason; an empty span succeeds without a call.
bool writeAll(int fd, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

WriteStatus replaceFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const OutputTarget target = outputTarget(path);
    if (target.refusal != WriteStatus::written)
        return target.refusal;
    // "out/a.png" splits into "out/" and "a.png", "/a.png" into "/" and "a.png"; a bare "a.png"
    // belongs to the folder ".".
    const std::size_t slash = target.file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.file.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target.file : target.file.substr(slash + 1);
    TemporaryFile temporary(folder, target.permissions);
    if (!temporary.isOpen())
        return writeStatusOfError(temporary.error());
    if (!writeAll(temporary.fd(), bytes))
        return writeStatusOfError(errno);
    if (!temporary.replace(name))
        return writeStatusOfError(temporary.error());
    return WriteStatus::written;
}

// The name itself is examined, not what it points to, so a dangling link counts as existing.
bool fileExists(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

bool makeFolders(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The answer comes from this check and not from the creation, so a folder that was already
    // there counts as success and a file of that name does not.
    return std::filesystem::is_directory(folder, error);
}
