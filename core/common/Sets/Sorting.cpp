/*
 * Sorts an IZorArrayM in place with a quicksort that reaches elements only through the compare
 * callback and Swap. Run keeps pending ranges in two fixed arrays indexed by depth. It partitions
 * each range around the median of its first, middle and last elements, and passes ranges of
 * kShortRange or fewer to Short, a selection sort. Sort and SortShort check their arguments and
 * start a Sorter. SortArray picks one of four compare callbacks from the options, and each
 * callback reads both elements through CompareElements.
 */
#include "core/common/Sets/Sorting.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"

namespace XZorSorting_Quick {

namespace {

// A range of 8 elements is sorted by Short, while one of 9 is partitioned.
constexpr int kShortRange = 8;
// The larger side is always deferred, so pending ranges never exceed log2(count).
constexpr int kStackSize = 64;

// Signed indexes: the partition's cursors step one past either end of a range.
struct Sorter {
    IZorArrayM* set;
    CompareFunction compare;
    void* context;

    int64_t Cmp(int64_t i, int64_t j) const
    {
        return compare(set, static_cast<uint64_t>(i), static_cast<uint64_t>(j), context);
    }
    void Swap(int64_t i, int64_t j) const { set->Swap(static_cast<uint64_t>(i), static_cast<uint64_t>(j)); }

    // Each pass keeps the first of equal maxima, because the test is strictly greater. For 3, 1, 3
    // the first 3 is swapped to the end, and then 3, 1 becomes 1, 3.
    void Short(int64_t lo, int64_t hi) const
    {
        while (hi > lo) {
            int64_t max = lo;
            for (int64_t p = lo + 1; p <= hi; ++p) {
                if (Cmp(p, max) > 0)
                    max = p;
            }
            Swap(max, hi);
            --hi;
        }
    }

    void Run(int64_t count) const
    {
        int64_t lowStack[kStackSize];
        int64_t highStack[kStackSize];
        int depth = 0;
        int64_t lo = 0;
        int64_t hi = count - 1;
        for (;;) {
            const int64_t size = hi - lo + 1;
            if (size <= kShortRange) {
                Short(lo, hi);
            } else {
                // Orders lo, mid and hi so that the middle value sits at mid as the partition
                // element. For example, 9, 5, 1 becomes 5, 9, 1, then 1, 9, 5, then 1, 5, 9.
                int64_t mid = lo + size / 2;
                if (Cmp(lo, mid) > 0)
                    Swap(lo, mid);
                if (Cmp(lo, hi) > 0)
                    Swap(lo, hi);
                if (Cmp(mid, hi) > 0)
                    Swap(mid, hi);

                // loguy climbs past elements not greater than the partition element, and higuy
                // descends past greater ones. Each pair they stop on is swapped until they cross.
                // The bound test runs before Cmp, so loguy may end at hi + 1 without that index
                // being compared.
                int64_t loguy = lo;
                int64_t higuy = hi;
                for (;;) {
                    if (mid > loguy) {
                        do {
                            ++loguy;
                        } while (loguy < mid && Cmp(loguy, mid) <= 0);
                    }
                    if (mid <= loguy) {
                        do {
                            ++loguy;
                        } while (loguy <= hi && Cmp(loguy, mid) <= 0);
                    }
                    do {
                        --higuy;
                    } while (higuy > mid && Cmp(higuy, mid) > 0);
                    if (higuy < loguy)
                        break;
                    Swap(loguy, higuy);
                    if (mid == higuy)
                        mid = loguy;  // the partition element moved with the swap
                }

                // Skip the run of elements equal to the partition element.
                ++higuy;
                // Stepping higuy down past elements equal to the partition element keeps them out
                // of the left range. With all keys equal, loguy runs to hi + 1 and higuy down to
                // lo, so neither side is kept.
                if (mid < higuy) {
                    do {
                        --higuy;
                    } while (higuy > mid && Cmp(higuy, mid) == 0);
                }
                if (mid >= higuy) {
                    do {
                        --higuy;
                    } while (higuy > lo && Cmp(higuy, mid) == 0);
                }

                // For example, lo 0, higuy 3, loguy 6 and hi 20 give 3 against 14. The range 6..20
                // is pushed and the loop goes on with 0..3. A side of one element is dropped.
                bool next = false;
                if (higuy - lo >= hi - loguy) {
                    if (lo < higuy)
                        Push(lowStack, highStack, depth, lo, higuy);
                    if (loguy < hi) {
                        lo = loguy;
                        next = true;
                    }
                } else {
                    if (loguy < hi)
                        Push(lowStack, highStack, depth, loguy, hi);
                    if (lo < higuy) {
                        hi = higuy;
                        next = true;
                    }
                }
                if (next)
                    continue;
            }
            // When no side is kept, the most recently pushed range is taken, or the sort ends when
            // none is pending.
            if (depth == 0)
                return;
            --depth;
            lo = lowStack[depth];
            hi = highStack[depth];
        }
    }

    void Push(int64_t* lows, int64_t* highs, int& depth, int64_t lo, int64_t hi) const
    {
        if (depth == kStackSize) {
            // Cannot happen for any count that fits in memory; finish the range
            // the slow way rather than lose it.
            ZOR_TRACE();
            Short(lo, hi);
            return;
        }
        lows[depth] = lo;
        highs[depth] = hi;
        ++depth;
    }
};

// Reads both elements into owning pointers, then compares them with the comparator when one is
// given and with ZorComparable::Compare otherwise.
int64_t CompareElements(IZorArrayM* set, uint64_t first, uint64_t second, IZorComparator* comparator) noexcept
{
    CZorPtr<IZorBase> a;
    CZorPtr<IZorBase> b;
    set->Get(a, first);
    set->Get(b, second);
    if (comparator)
        return comparator->Compare(a.Get(), b.Get());
    return ZorComparable::Compare(a.Get(), b.Get());
}

} // namespace

// A missing set or callback, or fewer than two elements, means there is nothing to do. Run
// therefore always starts on a range of two or more.
void Sort(IZorArrayM* set, CompareFunction compare, void* context) noexcept
{
    if (!set || !compare)
        return;
    const uint64_t count = set->GetCount();
    if (count < 2)
        return;
    Sorter{set, compare, context}.Run(static_cast<int64_t>(count));
}

void SortShort(IZorArrayM* set, uint64_t lo, uint64_t hi, CompareFunction compare, void* context) noexcept
{
    if (!set || !compare)
        return;
    Sorter{set, compare, context}.Short(static_cast<int64_t>(lo), static_cast<int64_t>(hi));
}

int64_t CompareAscending(IZorArrayM* set, uint64_t i, uint64_t j, void*) noexcept
{
    return CompareElements(set, i, j, nullptr);
}

// Passing the indexes in reverse order reverses the order, so larger elements sort first.
int64_t CompareDescending(IZorArrayM* set, uint64_t i, uint64_t j, void*) noexcept
{
    return CompareElements(set, j, i, nullptr);
}

int64_t CompareByComparator(IZorArrayM* set, uint64_t i, uint64_t j, void* comparator) noexcept
{
    return CompareElements(set, i, j, static_cast<IZorComparator*>(comparator));
}

int64_t CompareByComparatorDescending(IZorArrayM* set, uint64_t i, uint64_t j, void* comparator) noexcept
{
    return CompareElements(set, j, i, static_cast<IZorComparator*>(comparator));
}

// The comparator is the context of every callback, and the two callbacks without one ignore it. A
// count that differs after the sort is traced.
void SortArray(const SortOptions& options, IZorArrayM* array) noexcept
{
    if (!array)
        return;
    const uint64_t count = array->GetCount();
    if (count < 2)
        return;
    IZorComparator* comparator = options.comparator.Get();
    CompareFunction compare = nullptr;
    if (options.descending)
        compare = comparator ? CompareByComparatorDescending : CompareDescending;
    else
        compare = comparator ? CompareByComparator : CompareAscending;
    Sort(array, compare, comparator);
    if (array->GetCount() != count)
        ZOR_TRACE();
}

} // namespace XZorSorting_Quick
