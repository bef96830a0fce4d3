// The library's in-place quicksort over any settable array. It reaches elements
// only through a compare callback and IZorArrayM::Swap, allocates nothing, and
// leaves equal elements in an order that is fixed for a given input, which
// callers that store sorted lists rely on. Not stable.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"

#include <cstdint>

// An order of two objects chosen by its implementer (negative, 0, positive).
struct IZorComparator : IZorBase {
    ZOR_INTERFACE(IZorComparator, IZorBase, 0x4fbb1d73f13f60c1)

    virtual int64_t Compare(IZorBase* a, IZorBase* b) = 0;
};

namespace XZorSorting_Quick {

// Positive when element i belongs after element j.
using CompareFunction = int64_t (*)(IZorArrayM* set, uint64_t i, uint64_t j, void* context);

struct SortOptions {
    CZorPtr<IZorComparator> comparator;  // null: ZorComparable::Compare
    bool descending = false;
};

void Sort(IZorArrayM* set, CompareFunction compare, void* context) noexcept;

// Sorts elements lo .. hi (inclusive) by moving the maximum to the end, for the
// short ranges the partition leaves; among equal maxima the first found moves last.
void SortShort(IZorArrayM* set, uint64_t lo, uint64_t hi, CompareFunction compare, void* context) noexcept;

// By ZorComparable::Compare; the context is ignored.
int64_t CompareAscending(IZorArrayM* set, uint64_t i, uint64_t j, void* context) noexcept;
int64_t CompareDescending(IZorArrayM* set, uint64_t i, uint64_t j, void* context) noexcept;
// The context is the IZorComparator.
int64_t CompareByComparator(IZorArrayM* set, uint64_t i, uint64_t j, void* comparator) noexcept;
int64_t CompareByComparatorDescending(IZorArrayM* set, uint64_t i, uint64_t j, void* comparator) noexcept;

// Picks the callback from the options; fewer than two elements are left alone.
void SortArray(const SortOptions& options, IZorArrayM* array) noexcept;

} // namespace XZorSorting_Quick
