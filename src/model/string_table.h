#pragma once

#include <cstdint>
#include <string>

// 0 English, 1 German. Any other value (a settings file may hold one) makes
// every text empty.
extern std::int32_t currentLanguage;

inline constexpr std::int32_t TextCount = 51;

// The text with number `id` (0 to 50) in `currentLanguage`, as Windows-1252
// bytes with "\n" for a line break; empty for an unknown id or language.
std::string localizedText(std::int32_t id);
