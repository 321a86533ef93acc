/*
 * Provokes write failures in two ways: by taking away a folder's write permission and by capping
 * file size. The permission way also drops capabilities, since root would otherwise ignore the
 * mode bits. Each guard undoes its change in its destructor, so nested size limits must end in
 * reverse order.
 */
#include "support/write_failures.h"

#include <csignal>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr unsigned bypassingCapabilities = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool changeEffectiveCapabilities(bool raise)
{
    // Version 3 spreads the capability bits over two 32-bit elements; the three used here lie in
    // the first. Pid 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    // The kernel refuses effective bits that are not permitted, so without permitted ones nothing
    // is raised.
    if (raise)
        data[0].effective |= (data[0].permitted & bypassingCapabilities);
    else
        data[0].effective &= ~bypassingCapabilities;
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

PermissionsBindRoot::PermissionsBindRoot() : capabilitiesLowered_(changeEffectiveCapabilities(false)) {}

PermissionsBindRoot::~PermissionsBindRoot()
{
    if (capabilitiesLowered_)
        changeEffectiveCapabilities(true);
}

ReadOnlyFolder::ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder))
{
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                              std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                              std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    // Comes after the mode change, which may itself need CAP_FOWNER.
    bindRoot_.emplace();
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    bindRoot_.reset();
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
}

FileSizeLimit::FileSizeLimit(unsigned long bytes)
{
    // Without this, exceeding the limit would kill the test with SIGXFSZ.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    previousSoft_ = limit.rlim_cur;
    // Only the soft limit moves; an unprivileged process could not raise a lowered hard limit
    // again.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = previousSoft_;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler_);
}
