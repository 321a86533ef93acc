#pragma once

#include <QString>

#include <string>

// The program's texts are Windows-1252 bytes; Qt speaks Unicode. These are
// the only two places where one becomes the other.
QString fromWindows1252(const std::string& text);
std::string toWindows1252(const QString& text);

// File paths stay in the file system's own encoding.
QString fromLocalPath(const std::string& path);
std::string toLocalPath(const QString& path);
