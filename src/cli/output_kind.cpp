/*
 * Picks the kind of file to write from the path's last extension alone, so "a.ani.CUR" gives a
 * cursor.
 */
#include "cli/output_kind.h"

#include <algorithm>
#include <filesystem>

OutputKind outputKindOf(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    // Folds only A to Z, whatever the locale.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    if (extension == ".cur")
        return OutputKind::cursor;
    if (extension == ".ani")
        return OutputKind::animatedCursor;
    return OutputKind::icon;
}
