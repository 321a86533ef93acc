#pragma once

#include <optional>
#include <string_view>
#include <sys/types.h>

// The process's file-creation mask. Read from /proc/self/status where the
// system tells it there, so no other thread ever sees a mask changed for a
// moment; only where that line is missing is it read by setting and
// restoring it.
mode_t processUmask();

// The mask on the "Umask:" line of a /proc/self/status text (octal); nothing
// when there is no such line or it holds no octal mask.
std::optional<mode_t> umaskFromStatus(std::string_view status);
