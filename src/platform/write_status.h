#pragma once

// How writing a file ended: written, or the reason it was not, so that the
// message can say more than "could not be written".
enum class WriteStatus {
    written,
    noSuchFolder,       // the folder, or one on the way to it, does not exist
    permissionDenied,   // the folder or the file may not be written
    noSpace,            // the file system is full
    quotaExceeded,      // the user's share of the file system is used up
    readOnlyFileSystem,
    isFolder,           // a folder has the file's name
    notRegularFile,     // a device, a named pipe or a socket has the file's name
    brokenLink,         // a symbolic link on the way leads nowhere, or round in a circle
    fileTooLarge,       // beyond the process's file-size limit or the file system's
    nameTooLong,
    inUse,              // the file or its folder is busy (a running program, a mount point)
    outOfMemory,
    ioError,            // the device failed
    notEncoded,         // there were no bytes to write: the content could not be made
    otherError,         // a failure the system names in none of the ways above
};

// The status that the errno of a failed file operation stands for.
WriteStatus writeStatusOfError(int error);
