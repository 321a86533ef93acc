/*
 * Takes the mask from the process's status text by parsing, and falls back on umask(2), which
 * reports the mask only by replacing it, when the text cannot be read or parsed.
 */
#include "platform/process_umask.h"

#include "platform/file_reading.h"

#include <sys/stat.h>

namespace {

// The status text is a few kilobytes; this is ample.
constexpr std::uint64_t maximumStatusBytes = std::uint64_t{64} << 10;

} // namespace

std::optional<mode_t> umaskFromStatus(std::string_view status)
{
    constexpr std::string_view key = "Umask:";
    // Drops whole lines until one starts with the key; a text without such a line ends up empty.
    while (!status.empty() && !status.starts_with(key)) {
        const std::size_t lineEnd = status.find('\n');
        status = lineEnd == std::string_view::npos ? std::string_view() : status.substr(lineEnd + 1);
    }
    if (status.empty())
        return std::nullopt;
    // On a last line without a newline, npos less the key length is still huge, and substr stops
    // at the end.
    std::string_view value = status.substr(key.size(), status.find('\n') - key.size());
    const std::size_t first = value.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    value = value.substr(first, value.find_last_not_of(" \t") - first + 1);
    mode_t mask = 0;
    for (const char digit : value) {
        if (digit < '0' || digit > '7')
            return std::nullopt;
        // "0022" gives 0, 0, 2, 18; checking the limit after each digit also prevents overflow.
        mask = mask * 8 + static_cast<mode_t>(digit - '0');
        if (mask > 0777)
            return std::nullopt;
    }
    return mask;
}

mode_t processUmask()
{
    const FileContents status = readRegularFile("/proc/self/status", maximumStatusBytes);
    if (status.failure == ReadFailure::none) {
        const std::string_view text(reinterpret_cast<const char*>(status.bytes.data()), status.bytes.size());
        if (const std::optional<mode_t> mask = umaskFromStatus(text))
            return *mask;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}
