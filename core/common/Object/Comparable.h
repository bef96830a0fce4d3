// Null-safe identity, order and hash of objects of any class: classes are
// separated by class id first, then a class orders its own objects.
#pragma once

#include "core/common/Object/Interfaces.h"

#include <cstdint>

namespace ZorComparable {

inline constexpr uint64_t kNullHash = 0xabbc6c82c748f53b;

// Both null, or the same object behind any two of its interfaces.
bool IsSame(IZorBase* a, IZorBase* b) noexcept;
// An operand without a class id sorts before every operand with one.
int64_t CompareClassIds(IZorBase* a, IZorBase* b) noexcept;
// Null first; then by class id; equal class ids by the class's own Compare.
int64_t Compare(IZorBase* a, IZorBase* b) noexcept;
inline int64_t CompareUnsigned(uint64_t x, uint64_t y) noexcept
{
    return x > y ? 1 : (x < y ? -1 : 0);
}
uint64_t Hash(IZorBase* a) noexcept;

} // namespace ZorComparable
