#pragma once

#include <string>

// What `create` writes, chosen by the output's extension whatever its case:
// .cur a cursor, .ani an animated cursor, anything else an icon.
enum class OutputKind { icon, cursor, animatedCursor };

OutputKind outputKindOf(const std::string& path);
