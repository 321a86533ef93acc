/*
 * Checks on real folders that replacing a file ends either with the complete new content or with
 * the old file untouched and a status that tells the cause. Most tests follow one path: put old
 * content at the target, provoke a condition such as a limit, a full disk, a link or a kill, then
 * compare the bytes and count the folder's entries to catch leftovers. Conditions that would
 * disturb the test process itself are set up in forked children, which report through their exit
 * status or a pipe. The last tests drive TemporaryFile directly: its cleanup on destruction and on
 * signals, and the folder it stays bound to.
 */
#include "platform/files.h"
#include "platform/temporary_file.h"
#include "support/private_mounts.h"
#include "support/temp_folder.h"
#include "support/write_failures.h"
#include "support/write_status_name.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const std::vector<std::uint8_t> oldContent = {'o', 'l', 'd'};
// Longer than the 1000-byte limits used below, so a write of it is cut short under them, while the
// three old bytes would fit.
const std::vector<std::uint8_t> newContent(4096, 0xAB);

std::size_t filesIn(const std::filesystem::path& folder)
{
    // The empty braces become the end iterator. Hidden names, links and subfolders each count as
    // one entry and nothing below them is counted, so a leftover with a leading dot is noticed
    // too.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(ReplaceFileAtomically, CreatesAndReplacesFiles)
{
    TempFolder folder;
    const std::string target = folder.file("out.ico");
    ASSERT_EQ(replaceFileAtomically(target, oldContent), WriteStatus::written);
    EXPECT_EQ(readFileBytes(target), oldContent);
    ASSERT_EQ(replaceFileAtomically(target, newContent), WriteStatus::written);
    EXPECT_EQ(readFileBytes(target), newContent);
    EXPECT_EQ(filesIn(folder.path()), 1u) << "no temporary file may stay behind";
}

TEST(ReplaceFileAtomically, ReadOnlyFolderLeavesOldFileAlone)
{
    TempFolder folder;
    const std::string target = folder.file("out.ico");
    writeFileBytes(target, oldContent);
    {
        // The block ends before the checks below, so the folder has its permissions back when it
        // is read and later removed.
        ReadOnlyFolder readOnly(folder.path());
        EXPECT_EQ(replaceFileAtomically(target, newContent), WriteStatus::permissionDenied);
    }
    EXPECT_EQ(readFileBytes(target), oldContent);
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

TEST(ReplaceFileAtomically, FileSizeLimitLeavesOldFileAlone)
{
    TempFolder folder;
    const std::string target = folder.file("out.ico");
    writeFileBytes(target, oldContent);
    {
        FileSizeLimit cutAfter(1000);
        EXPECT_EQ(replaceFileAtomically(target, newContent), WriteStatus::fileTooLarge);
    }
    EXPECT_EQ(readFileBytes(target), oldContent);
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

TEST(ReplaceFileAtomically, PathsThatLeadNowhereSayWhy)
{
    TempFolder folder;
    writeFileBytes(folder.file("plain-file"), oldContent);
    // The two links point at each other, so resolving either one never reaches a folder. The path
    // case below goes through loop-a.
    std::filesystem::create_symlink("loop-b", folder.file("loop-a"));
    std::filesystem::create_symlink("loop-a", folder.file("loop-b"));
    const struct {
        std::string path;
        WriteStatus expected;
    } cases[] = {
        {folder.file("no/such/folder/out.ico"), WriteStatus::noSuchFolder},
        {folder.file("plain-file/out.ico"), WriteStatus::noSuchFolder},
        {folder.file(std::string(NAME_MAX + 1, 'n')), WriteStatus::nameTooLong},
        {folder.file("loop-a/out.ico"), WriteStatus::brokenLink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.substr(folder.path().string().size()));
        EXPECT_EQ(replaceFileAtomically(c.path, newContent), c.expected);
    }
    // The three are the plain file and the two looping links, which are counted without being
    // followed.
    EXPECT_EQ(filesIn(folder.path()), 3u) << "nothing left behind";
}

// Creates `target` with oldContent on a tmpfs of `bytes` mounted on
// `folder` in a namespace of its own, read-only afterwards when asked, and
// replaces `target` (or, with `fresh`, a new file beside it) with `content`.
// Gives the status, or -1 when the old file did not stay as it was.
PrivateMountsRun replaceOnOwnFileSystem(const TempFolder& folder, unsigned long bytes, bool readOnly, bool fresh,
                                        const std::vector<std::uint8_t>& content)
{
    // The checks run inside the callback because the tmpfs is visible only in that namespace. The
    // result travels back as an exit code: 254 means the mount failed, 253 that the old bytes
    // changed or the folder holds anything but one entry, and other values are a WriteStatus,
    // whose values must therefore stay clear of these two.
    return runWithPrivateMounts([&] {
        const std::string target = folder.file("out.ico");
        if (!mountTmpfs(folder.path().string(), bytes))
            return 254;
        writeFileBytes(target, oldContent);
        if (readOnly && !remountReadOnly(folder.path().string()))
            return 254;
        const WriteStatus status = replaceFileAtomically(fresh ? folder.file("new.ico") : target, content);
        // One entry is right for a new target as well: the write is expected to fail, so only the
        // old file may be there.
        if (readFileBytes(target) != oldContent || filesIn(folder.path()) != 1)
            return 253;
        return static_cast<int>(status);
    });
}

// A disk that is really full and a file system that is really read-only,
// each a tmpfs mounted for the test alone.
TEST(ReplaceFileAtomically, FullAndReadOnlyFileSystemsLeaveOldFileAlone)
{
    TempFolder folder;
    // 256 KiB against a tmpfs of 64 KiB: the three old bytes fit, the replacement cannot.
    const std::vector<std::uint8_t> larger(256 << 10, 0xCD);
    const struct {
        const char* name;
        bool readOnly;
        bool fresh;
        WriteStatus expected;
    } cases[] = {
        {"a file too large for the disk", false, false, WriteStatus::noSpace},
        {"a new file too large for the disk", false, true, WriteStatus::noSpace},
        {"replacing on a read-only file system", true, false, WriteStatus::readOnlyFileSystem},
        {"a new file on a read-only file system", true, true, WriteStatus::readOnlyFileSystem},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PrivateMountsRun run = replaceOnOwnFileSystem(folder, 64 << 10, c.readOnly, c.fresh, larger);
        // Mounting needs rights that some machines withhold. The test is then skipped as a whole,
        // since no later case could run either.
        if (!run.unavailable.empty())
            GTEST_SKIP() << "no file system of the test's own can be mounted here: " << run.unavailable;
        ASSERT_NE(run.exitCode, 254) << "the tmpfs could not be mounted";
        ASSERT_NE(run.exitCode, 253) << "the old file did not stay as it was, or something was left behind";
        EXPECT_EQ(static_cast<WriteStatus>(run.exitCode), c.expected);
    }
    // The old file was created on the tmpfs, so seen from here the folder underneath has stayed
    // empty.
    EXPECT_EQ(filesIn(folder.path()), 0u) << "the mounts stayed in the child's namespace";
}

TEST(ReplaceFileAtomically, RefusesTargetsThatAreNoWritableRegularFile)
{
    TempFolder folder;
    const std::string pipe = folder.file("pipe.ico");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(folder.file("folder.ico"));
    std::filesystem::create_symlink("/dev/null", folder.file("device-link.ico"));
    std::filesystem::create_symlink(pipe, folder.file("pipe-link.ico"));
    std::filesystem::create_symlink(folder.file("nowhere"), folder.file("dangling-link.ico"));
    const std::string readOnly = folder.file("read-only.ico");
    writeFileBytes(readOnly, oldContent);
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
    // Counted after the setup and compared at the end: the pipe, the folder, three links and the
    // read-only file make six.
    const std::size_t before = filesIn(folder.path());

    // The folder stays writable; only the target itself is refused.
    const PermissionsBindRoot asAUser;
    const struct {
        const char* name;
        WriteStatus expected;
    } cases[] = {
        {"pipe.ico", WriteStatus::notRegularFile},         {"folder.ico", WriteStatus::isFolder},
        {"device-link.ico", WriteStatus::notRegularFile},  {"pipe-link.ico", WriteStatus::notRegularFile},
        {"dangling-link.ico", WriteStatus::brokenLink},    {"read-only.ico", WriteStatus::permissionDenied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This holds for the dangling link too: the name is taken although nothing stands behind
        // it.
        EXPECT_TRUE(fileExists(folder.file(c.name))) << "asking whether it exists must not block either";
        EXPECT_EQ(replaceFileAtomically(folder.file(c.name), newContent), c.expected);
    }
    EXPECT_EQ(filesIn(folder.path()), before) << "nothing replaced, nothing left behind";
    EXPECT_EQ(std::filesystem::status(pipe).type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(std::filesystem::read_symlink(folder.file("device-link.ico")), "/dev/null");
    // A rename onto the link's destination would have put a regular file in place of the device.
    EXPECT_EQ(std::filesystem::status("/dev/null").type(), std::filesystem::file_type::character);
    EXPECT_EQ(readFileBytes(readOnly), oldContent);
}

TEST(ReplaceFileAtomically, ALinkKeepsPointingAtTheReplacedFile)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.file("real"));
    const std::string real = folder.file("real/icon.ico");
    writeFileBytes(real, oldContent);
    // The link is relative, so it resolves from the folder that holds it and not from the working
    // directory of the test.
    std::filesystem::create_symlink("real/icon.ico", folder.file("link.ico"));

    ASSERT_EQ(replaceFileAtomically(folder.file("link.ico"), newContent), WriteStatus::written);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.ico")));
    EXPECT_EQ(std::filesystem::read_symlink(folder.file("link.ico")), "real/icon.ico");
    EXPECT_EQ(readFileBytes(real), newContent);
    // One entry here and two above, the subfolder and the link: the temporary file is gone from
    // both places where it could have been made.
    EXPECT_EQ(filesIn(folder.file("real")), 1u);
    EXPECT_EQ(filesIn(folder.path()), 2u);
}

TEST(ReplaceFileAtomically, KeepsTheOldPermissionsAndGivesNewFilesTheUsualOnes)
{
    TempFolder folder;
    const std::string old = folder.file("old.ico");
    writeFileBytes(old, oldContent);
    ::chmod(old.c_str(), 0640);
    ASSERT_EQ(replaceFileAtomically(old, newContent), WriteStatus::written);

    // The umask belongs to the whole process, so it is put back before the assertion, which could
    // leave the test early. With 022 a new file asked for as 0666 becomes 0644, the mode expected
    // below.
    const mode_t mask = ::umask(022);
    const WriteStatus created = replaceFileAtomically(folder.file("new.ico"), newContent);
    ::umask(mask);
    ASSERT_EQ(created, WriteStatus::written);

    struct stat status {};
    ASSERT_EQ(::stat(old.c_str(), &status), 0);
    // The mask drops the file type bits and keeps the permissions together with the set-id and
    // sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat(folder.file("new.ico").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}

TEST(ReplaceFileAtomically, WritesTheLongestLegalName)
{
    TempFolder folder;
    // With the four characters of the extension the name is exactly NAME_MAX long. A temporary
    // name made by adding anything to it would be too long to create.
    const std::string longest = folder.file(std::string(NAME_MAX - 4, 'n').append(".ico"));
    ASSERT_EQ(replaceFileAtomically(longest, oldContent), WriteStatus::written);
    // The second write takes the path for a target that exists, the first the one for a new name.
    ASSERT_EQ(replaceFileAtomically(longest, newContent), WriteStatus::written);
    EXPECT_EQ(readFileBytes(longest), newContent);
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

// Waits for a forked child and tells how it ended.
int waitForChild(pid_t child)
{
    int status = 0;
    // A signal handled in this process can interrupt the wait, which is then simply repeated. The
    // raw status is returned for the WIFEXITED family of macros to take apart.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// A write the file-size limit cuts short is an ordinary failure, not a
// process killed by SIGXFSZ.
TEST(ReplaceFileAtomically, FileSizeLimitIsAFailureNotADeath)
{
    TempFolder folder;
    const std::string target = folder.file("out.ico");
    writeFileBytes(target, oldContent);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // An ignored signal stays ignored across fork, which would hide the death this test looks
        // for. With the default action restored, an unprotected write beyond the limit would kill
        // the child.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered, and only in the child, so the parent's own files are not
        // affected.
        limit.rlim_cur = 1000;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(static_cast<int>(replaceFileAtomically(target, newContent)));
    }
    const int status = waitForChild(child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(static_cast<WriteStatus>(WEXITSTATUS(status)), WriteStatus::fileTooLarge);
    EXPECT_EQ(readFileBytes(target), oldContent);
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

// kill -9 cannot be caught: whenever it strikes, the target must hold one
// complete version and the folder nothing else.
TEST(ReplaceFileAtomically, KillingTheWriterLeavesAWholeFileAndNoLeftover)
{
    TempFolder folder;
    const std::string target = folder.file("out.ico");
    // Large, so that many kills strike in the middle of a write, and each of a single byte value,
    // so that a mixture of two versions equals neither.
    const std::vector<std::uint8_t> first(4 << 20, 0x11);
    const std::vector<std::uint8_t> second(4 << 20, 0x22);
    writeFileBytes(target, oldContent);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (bool odd = false;; odd = !odd)
                replaceFileAtomically(target, odd ? first : second);
        }
        // The delay grows from 5 ms in round 0 to 92 ms in round 29, which spreads the kills over
        // different moments of the writer's loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + round * 3));
        ::kill(child, SIGKILL);
        // The kill only sends the signal; after the wait the writer is certainly gone and can no
        // longer change the folder while it is examined.
        waitForChild(child);
        const std::vector<std::uint8_t> left = readFileBytes(target);
        // The old content is a valid result too, when the kill comes before the first replacement
        // is complete.
        EXPECT_TRUE(left == oldContent || left == first || left == second) << left.size() << " bytes";
        // A kill between naming the new file and the rename can leave that
        // one complete file; the next write removes it.
        EXPECT_LE(filesIn(folder.path()), 2u);
        // This clears what the killed writer left and also puts the old content back, so that each
        // round starts from the same state.
        ASSERT_EQ(replaceFileAtomically(target, oldContent), WriteStatus::written);
        EXPECT_EQ(filesIn(folder.path()), 1u);
    }
}

// Only names of writers that no longer run are taken away; a running
// writer's name and the user's own files stay.
TEST(ReplaceFileAtomically, RemovesTheLeftoverOfAnEndedWriterOnly)
{
    TempFolder folder;
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        ::_exit(0);
    // Until it is waited for, an ended child remains as a zombie and its process number still
    // exists.
    waitForChild(ended);
    const std::string endedName = ".pixmint-" + std::to_string(ended) + "-0000abcd";
    // Three names with the same beginning: one carries the number of the ended child, one carries
    // 1, the init process that runs as long as the system does, and one has no process number at
    // all.
    for (const std::string& name : {endedName, std::string(".pixmint-1-0000abcd"), std::string(".pixmint-notes")})
        writeFileBytes(folder.file(name), oldContent);

    ASSERT_EQ(replaceFileAtomically(folder.file("out.ico"), oldContent), WriteStatus::written);
    EXPECT_FALSE(std::filesystem::exists(folder.file(endedName)));
    EXPECT_TRUE(std::filesystem::exists(folder.file(".pixmint-1-0000abcd")));
    EXPECT_TRUE(std::filesystem::exists(folder.file(".pixmint-notes")));
}

// Where the filesystem has no unnamed files, the named one must not outlive
// a process ended by the usual signals.
TEST(TemporaryFile, NamedFileIsRemovedWhenASignalEndsTheProcess)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        TempFolder folder;
        // The child reports through this pipe once its file is open and written; a signal sent
        // earlier could strike before there is anything to remove.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set before the temporary file is begun, so that the default action is what the
            // process falls back on, even if the signal was ignored when the test was started.
            std::signal(signal, SIG_DFL);
            TemporaryFile temporary(folder.path().string(), 0644, TemporaryKind::named);
            const bool written = temporary.isOpen() && ::write(temporary.fd(), "icon", 4) == 4;
            ::write(ready[1], written ? "y" : "n", 1);
            // The child never leaves this block, so no destructor runs and only the signal
            // handling can remove the file.
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char answer = 0;
        // The parent has closed its own writing end, so if the child dies without an answer this
        // read returns 0 instead of waiting forever.
        ASSERT_EQ(::read(ready[0], &answer, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(answer, 'y');
        EXPECT_EQ(filesIn(folder.path()), 1u) << "the named file exists while it is written";
        ::kill(child, signal);
        const int status = waitForChild(child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "the signal still ends the process";
        EXPECT_EQ(filesIn(folder.path()), 0u);
    }
}

TEST(TemporaryFile, NamedFileReplacesTheTargetOrIsRemoved)
{
    TempFolder folder;
    const std::string target = folder.file("out.ico");
    writeFileBytes(target, oldContent);
    {
        // Never given a target name, so the end of the block must remove it; the two entries
        // counted inside are this file and the old target.
        TemporaryFile abandoned(folder.path().string(), 0644, TemporaryKind::named);
        ASSERT_TRUE(abandoned.isOpen());
        EXPECT_EQ(filesIn(folder.path()), 2u);
    }
    EXPECT_EQ(filesIn(folder.path()), 1u);
    {
        TemporaryFile completed(folder.path().string(), 0644, TemporaryKind::named);
        ASSERT_EQ(::write(completed.fd(), newContent.data(), newContent.size()), static_cast<ssize_t>(newContent.size()));
        // Takes a bare name, not a path: the file goes into the folder given to the constructor.
        EXPECT_TRUE(completed.replace("out.ico"));
    }
    EXPECT_EQ(readFileBytes(target), newContent);
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

// The folder is looked up once, when the file is begun: a folder moved away
// and replaced by another of the same name meanwhile cannot redirect the
// finished file.
TEST(TemporaryFile, FinishedFileLandsInTheFolderOpenedAtTheStart)
{
    // Both kinds are tried, since a file without a name and one with a name have to be put in
    // place by different means.
    for (const TemporaryKind kind : {TemporaryKind::unnamedWherePossible, TemporaryKind::named}) {
        SCOPED_TRACE(kind == TemporaryKind::named ? "named" : "unnamed");
        TempFolder root;
        const std::filesystem::path opened = root.path() / "icons";
        std::filesystem::create_directory(opened);
        TemporaryFile temporary(opened.string(), 0644, kind);
        ASSERT_TRUE(temporary.isOpen());
        ASSERT_EQ(::write(temporary.fd(), newContent.data(), newContent.size()), static_cast<ssize_t>(newContent.size()));

        // The path used at the start now leads to a new, empty folder. A replacement that looked
        // the path up again would land there and fail the counts below.
        std::filesystem::rename(opened, root.path() / "moved");
        std::filesystem::create_directory(opened);
        ASSERT_TRUE(temporary.replace("out.ico"));
        EXPECT_EQ(readFileBytes((root.path() / "moved" / "out.ico").string()), newContent);
        EXPECT_EQ(filesIn(root.path() / "moved"), 1u);
        EXPECT_EQ(filesIn(opened), 0u);
    }
}

// A global because a signal handler is a plain function pointer and its lambda can capture
// nothing.
int terminationsSeen = 0;

// The cleanup handler runs between two statements of whatever code the
// signal interrupts; when the process goes on afterwards (here a handler of
// the program's own was in place before), that code must find errno as it
// left it.
TEST(TemporaryFile, SignalCleanupKeepsTheInterruptedErrno)
{
    TempFolder folder;
    struct sigaction counting {};
    counting.sa_handler = [](int) { ++terminationsSeen; };
    sigemptyset(&counting.sa_mask);
    struct sigaction original {};
    // Installed before the temporary file is made, so this is the handler that must still be
    // called after the cleanup.
    ASSERT_EQ(::sigaction(SIGTERM, &counting, &original), 0);
    {
        // The inner block destroys the temporary file before the original handler is put back, so
        // the two changes to SIGTERM are undone in reverse order.
        TemporaryFile temporary(folder.path().string(), 0644, TemporaryKind::named);
        ASSERT_TRUE(temporary.isOpen());
        // With the hidden file gone already, the cleanup's unlink fails and
        // sets an errno of its own.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove(entry.path());
        // Set directly before the signal, since library calls in between could change errno.
        // Removing a missing file reports ENOENT, so an overwritten EDOM would be noticed.
        errno = EDOM;
        ::raise(SIGTERM);
        EXPECT_EQ(errno, EDOM);
        EXPECT_EQ(terminationsSeen, 1) << "the handler that was in place still gets the signal";
    }
    ::sigaction(SIGTERM, &original, nullptr);
}

} // namespace
