/*
 * Sorts operand arrays ascending with a comparator that forwards to ZorComparable::Compare, run
 * through the library quicksort.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcSortingComparator.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Ptr.h"

int64_t CZorAcSortingComparator::Compare(IZorBase* a, IZorBase* b)
{
    return ZorComparable::Compare(a, b);
}

void SortOperands(IZorArrayM* array)
{
    // Null or one-element arrays return before any comparator is made.
    if (!array || array->GetCount() < 2)
        return;
    XZorSorting_Quick::SortOptions options;
    options.comparator = ZorNew<CZorAcSortingComparator>();
    XZorSorting_Quick::SortArray(options, array);
}
