#pragma once

#include <filesystem>
#include <optional>

// Ways to make a write fail in a test, also when the tests run as root.

// Makes file permissions bind root too, for the life of the guard: lowers the
// process's effective capabilities that bypass them (they stay permitted and
// are raised again afterwards).
class PermissionsBindRoot {
public:
    PermissionsBindRoot();
    ~PermissionsBindRoot();
    PermissionsBindRoot(const PermissionsBindRoot&) = delete;
    PermissionsBindRoot& operator=(const PermissionsBindRoot&) = delete;

private:
    bool capabilitiesLowered_ = false;
};

// Makes a folder read-only for the life of the guard, also for root.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    std::filesystem::path folder_;
    std::optional<PermissionsBindRoot> bindRoot_;
};

// Lets the process write at most `bytes` bytes into any one file for the life
// of the guard, as a full disk would: writes beyond fail with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long previousSoft_ = 0;
    void (*previousHandler_)(int) = nullptr;
};
