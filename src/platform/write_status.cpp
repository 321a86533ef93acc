/*
 * Maps errno values many-to-one onto write statuses, so a caller that needs the exact code must
 * keep it.
 */
#include "platform/write_status.h"

#include <cerrno>

WriteStatus writeStatusOfError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return WriteStatus::noSuchFolder;
    case EACCES:
    case EPERM:
        return WriteStatus::permissionDenied;
    case ENOSPC:
        return WriteStatus::noSpace;
    case EDQUOT:
        return WriteStatus::quotaExceeded;
    case EROFS:
        return WriteStatus::readOnlyFileSystem;
    case EISDIR:
        return WriteStatus::isFolder;
    // Opening a socket gives ENXIO, as does opening a named pipe for non-blocking writing while it
    // has no reader.
    case ENXIO:
    case ENODEV:
        return WriteStatus::notRegularFile;
    case ELOOP:
        return WriteStatus::brokenLink;
    case EFBIG:
        return WriteStatus::fileTooLarge;
    case ENAMETOOLONG:
        return WriteStatus::nameTooLong;
    case ETXTBSY:
    case EBUSY:
        return WriteStatus::inUse;
    case ENOMEM:
        return WriteStatus::outOfMemory;
    case EIO:
        return WriteStatus::ioError;
    // An error of 0 also ends here: written is never returned, so success must be settled before
    // calling.
    default:
        return WriteStatus::otherError;
    }
}
