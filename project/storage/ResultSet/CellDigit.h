// The decimal digit test that every reader of a cell's bytes shares. Inline:
// it sits in their per-byte loops.
#pragma once

constexpr bool ZorDbCsvIsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}
