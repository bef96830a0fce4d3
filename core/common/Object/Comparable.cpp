#include "core/common/Object/Comparable.h"

#include "core/common/Object/Ptr.h"
#include "core/common/Object/Tracer.h"

namespace ZorComparable {

bool IsSame(IZorBase* a, IZorBase* b) noexcept
{
    if (!a || !b)
        return a == b;
    return a->QueryInterface(IZorBase::kIid) == b->QueryInterface(IZorBase::kIid);
}

int64_t CompareClassIds(IZorBase* a, IZorBase* b) noexcept
{
    const auto idB = CZorPtr<IZorClassId>::Query(b);
    const auto idA = CZorPtr<IZorClassId>::Query(a);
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
    const auto comparable = CZorPtr<IZorComparable>::Query(a);
    if (!comparable) {
        if (IsSame(a, b))
            return 0;
        if (const int64_t order = CompareClassIds(a, b))
            return order;
        // Two distinct objects of one class without an order count as equal.
        ZOR_TRACE();
        return 0;
    }
    const auto other = CZorPtr<IZorClassId>::Query(b);
    if (!other)
        return 1;
    if (const int64_t order = CompareUnsigned(comparable->GetClassId(), other->GetClassId()))
        return order;
    return comparable->Compare(other.Get());
}

uint64_t Hash(IZorBase* a) noexcept
{
    if (const auto comparable = CZorPtr<IZorComparable>::Query(a))
        return comparable->Hash();
    if (a)
        ZOR_TRACE();
    if (const auto id = CZorPtr<IZorClassId>::Query(a))
        return id->GetClassId();
    return kNullHash;
}

} // namespace ZorComparable
