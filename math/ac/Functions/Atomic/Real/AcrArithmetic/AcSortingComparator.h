// The canonical order of the operands of sums and products: ascending by
// structural comparison, through the library's quicksort.
//
// The order is not strict (a NaN constant compares 0 with every constant, a
// power with a NaN exponent falls back to its base), which the quicksort
// tolerates and std::sort would not.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Sorting.h"

#include <cstdint>

class CZorAcSortingComparator final : public CZorBaseImpl<CZorObject, IZorComparator> {
public:
    static constexpr uint64_t kClassId = 0x7a62dadbde7211fd;

    uint64_t GetClassId() override { return kClassId; }
    // ZorComparable::Compare(a, b).
    int64_t Compare(IZorBase* a, IZorBase* b) override;
    using CZorBaseImpl::Compare;

private:
    ~CZorAcSortingComparator() override = default;
};

// Sorts in place, ascending; fewer than two elements are left alone.
// Elements that compare equal end in no particular order, which is harmless
// because they are the same formula.
void SortOperands(IZorArrayM* array);
