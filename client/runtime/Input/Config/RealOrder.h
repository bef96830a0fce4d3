// The order the runtime's records give their real fields: 1 larger, -1
// smaller, 0 equal (and for a NaN, which is neither).
#pragma once

#include <cstdint>

inline int64_t QmrtCompareReals(double a, double b) noexcept
{
    return a > b ? 1 : (a < b ? -1 : 0);
}
