#include "core/common/Object/Comparable.h"

#include "core/common/Object/Tracer.h"

namespace {

// The interface as the object answers it, borrowed: every caller holds a and
// b for the call, and maps compare keys on every look-up, often keys that
// several threads share, whose counts would then bounce between processors.
template <class I>
I* Borrow(IZorBase* object) noexcept
{
    return object ? static_cast<I*>(object->QueryInterface(I::kIid)) : nullptr;
}

} // namespace

namespace ZorComparable {

bool IsSame(IZorBase* a, IZorBase* b) noexcept
{
    if (!a || !b)
        return a == b;
    return a->QueryInterface(IZorBase::kIid) == b->QueryInterface(IZorBase::kIid);
}

int64_t CompareClassIds(IZorBase* a, IZorBase* b) noexcept
{
    auto* const idB = Borrow<IZorClassId>(b);
    auto* const idA = Borrow<IZorClassId>(a);
    if (idA && idB)
        return CompareUnsigned(idA->GetClassId(), idB->GetClassId());
    ZOR_TRACE();
    if (idA)
        return 1;
    return idB ? -1 : 0;
}

int64_t Compare(IZorBase* a, IZorBase* b) noexcept
{
    if (!a)
        return b ? -1 : 0;
    if (!b)
        return 1;
    auto* const comparable = Borrow<IZorComparable>(a);
    if (!comparable) {
        if (IsSame(a, b))
            return 0;
        if (const int64_t order = CompareClassIds(a, b))
            return order;
        // Two distinct objects of one class without an order count as equal.
        ZOR_TRACE();
        return 0;
    }
    auto* const other = Borrow<IZorClassId>(b);
    if (!other)
        return 1;
    if (const int64_t order = CompareUnsigned(comparable->GetClassId(), other->GetClassId()))
        return order;
    return comparable->Compare(other);
}

uint64_t Hash(IZorBase* a) noexcept
{
    if (auto* const comparable = Borrow<IZorComparable>(a))
        return comparable->Hash();
    if (a)
        ZOR_TRACE();
    if (auto* const id = Borrow<IZorClassId>(a))
        return id->GetClassId();
    return kNullHash;
}

} // namespace ZorComparable
