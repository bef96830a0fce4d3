// A memo of structural comparisons between two distinct formula objects,
// keyed by the identities of both.
//
// Trees share sub-trees freely, so comparing two separately built but equal
// trees field by field meets each shared pair of sub-trees once per path to
// it: 2^depth pairs on a chain whose every level uses the level below twice.
// The outermost comparison on the thread opens the memo and clears it when it
// returns; the comparisons it makes of operands join it, so each pair of
// nodes is compared once per outermost call. Only pairs found equal are kept:
// an order other than 0 ends every comparison above it at once, so it is
// never asked for again, and comparisons of unequal trees, the most common,
// keep nothing. Nodes are immutable, so a pair found equal by identity stays
// equal. The memo holds a reference to both objects of every pair it keeps,
// so no address is reused by another object while it is open.
#pragma once

#include "core/common/Object/Interfaces.h"

#include <cstdint>

class ZorAcCompareMemo {
public:
    ZorAcCompareMemo() noexcept;
    ~ZorAcCompareMemo();
    ZorAcCompareMemo(const ZorAcCompareMemo&) = delete;
    ZorAcCompareMemo& operator=(const ZorAcCompareMemo&) = delete;

    // True for the memo that opened the thread's memo. Its own pair is never
    // met again inside its comparison (trees hold no cycles), so it is not kept.
    bool IsOutermost() const noexcept { return outermost_; }

    // a and b are object identities (their CZorObject parts as IZorBase).
    bool FoundEqual(IZorBase* a, IZorBase* b) const;
    void KeepEqual(IZorBase* a, IZorBase* b);

    // Pairs kept in the thread's memo now; for tests.
    static uint64_t KeptCount() noexcept;

private:
    bool outermost_;
};

// An order of formula objects known beforehand. While one is installed on
// the thread, a comparison of two objects it ranks is answered from their
// ranks at once instead of descending into both; it must give exactly what
// the comparison would.
class ZorAcKnownOrder {
public:
    // True, with order set, when both objects (identities) are ranked.
    virtual bool Find(IZorBase* a, IZorBase* b, int64_t& order) const = 0;

protected:
    ~ZorAcKnownOrder() = default;
};

// Installs an order on the thread for the life of the scope; null installs none.
class ZorAcKnownOrderScope {
public:
    explicit ZorAcKnownOrderScope(const ZorAcKnownOrder* order) noexcept;
    ~ZorAcKnownOrderScope();
    ZorAcKnownOrderScope(const ZorAcKnownOrderScope&) = delete;
    ZorAcKnownOrderScope& operator=(const ZorAcKnownOrderScope&) = delete;

    static const ZorAcKnownOrder* Current() noexcept;

private:
    const ZorAcKnownOrder* previous_;
};

// Answers from the known order when it ranks both; else runs compare()
// unless the open memo already found (a, b) equal, and keeps the pair when
// compare() finds it equal.
template <class Compare>
int64_t ZorAcCompareMemoized(IZorBase* a, IZorBase* b, Compare&& compare)
{
    if (const ZorAcKnownOrder* known = ZorAcKnownOrderScope::Current()) {
        int64_t order = 0;
        if (known->Find(a, b, order))
            return order;
    }
    ZorAcCompareMemo memo;
    if (memo.IsOutermost())
        return compare();
    if (memo.FoundEqual(a, b))
        return 0;
    const int64_t order = compare();
    if (order == 0)
        memo.KeepEqual(a, b);
    return order;
}
