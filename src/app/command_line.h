#pragma once

#include <string>

// The extension of `path` in lower case: the text after its last "." when no
// "\" or "/" follows that dot, otherwise "".
std::string lowerCaseExtension(const std::string& path);

// Whether `path` names an icon file by its extension, in any letter case.
bool hasIconExtension(const std::string& path);

// Loads the picture named by the first command-line argument ("" for none)
// into the current entry. Icon files are refused with the load-failure message.
void handleCommandLine(const std::string& argument);
