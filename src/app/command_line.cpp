#include "app/command_line.h"

#include "app/entry_table.h"
#include "app/picture_loading.h"

#include <algorithm>
#include <cctype>

std::string lowerCaseExtension(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || path.find_first_of("\\/", dot) != std::string::npos)
        return {};
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool hasIconExtension(const std::string& path) { return lowerCaseExtension(path) == "ico"; }

void handleCommandLine(const std::string& argument)
{
    if (argument.empty())
        return;
    // No reader takes icon files, so one named here fails the way a broken
    // picture does; it is refused before the file is even opened.
    if (hasIconExtension(argument)) {
        acceptLoadedPicture(currentEntry(), refusedIconFile(argument));
        return;
    }
    takeLoadedPicture(loadWindowPicture(argument));
}
