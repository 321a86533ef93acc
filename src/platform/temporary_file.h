#pragma once

#include "platform/file_descriptor.h"

#include <string>
#include <sys/types.h>

enum class TemporaryKind {
    unnamedWherePossible, // O_TMPFILE: the file gets its hidden name only just before the rename
    named,                // a hidden name from the start, for filesystems without O_TMPFILE
};

// A new file being written in one folder, which takes the place of a target
// file only when it is complete. While it lives, a named temporary file is
// removed when SIGTERM, SIGINT or SIGHUP ends the process, and exceeding the
// file-size limit makes a write fail instead of killing the process. What a
// kill -9 leaves in the moment between naming and renaming, the next
// replacement in the same folder removes.
// One at a time, since the signal handler knows a single pending name: both
// programs write their files one after another on their main thread
// (pixmint-cli's helper threads only decode and resample pictures).
class TemporaryFile {
public:
    TemporaryFile(const std::string& folder, mode_t permissions, TemporaryKind kind = TemporaryKind::unnamedWherePossible);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool isOpen() const { return file_.isOpen(); }
    int fd() const { return file_.get(); }

    // Flushes the written bytes to the disk, gives the file the `name` (one
    // path component) in the folder opened at construction, replacing what
    // was there, and syncs the folder. False, with the target untouched, when
    // any step before the rename fails.
    bool replace(const std::string& name);

    // The errno of the step that failed: opening the folder or the file at
    // construction, or a step of replace(); 0 while none has.
    int error() const { return error_; }

private:
    bool failed();

    FileDescriptor folder_;
    FileDescriptor file_;
    bool named_ = false;
    int error_ = 0;
};
