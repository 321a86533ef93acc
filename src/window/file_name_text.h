#pragma once

#include <string>

// What stands beneath a message about a file that failed: the file's name
// (the last part of `path`, decoded as the file system encodes names, in
// Windows-1252 like every other text, "?" for a character it lacks) and
// why, "name: reason", the way pixmint-cli follows a path with its reason.
std::string fileFailureDetails(const std::string& path, const std::string& reason);
