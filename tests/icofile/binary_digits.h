#pragma once

#include <cstdint>
#include <string_view>

// The value of a text of binary digits, most significant first; "1" sets its
// bit and any other character leaves it clear, "" gives 0. The tests write
// the packed row bytes they expect this way: the value of eight digits. Only
// the last 32 digits count.
inline std::uint32_t binaryDigitsValue(std::string_view digits)
{
    std::uint32_t value = 0;
    for (const char digit : digits)
        value = value << 1 | (digit == '1' ? 1u : 0u);
    return value;
}
