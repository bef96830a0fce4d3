/*
 * Holds the code the array classes share, so their order, hash and stored form agree. Each
 * function works only through IZorArray or raw slots, and the class id is passed in rather than
 * asked for. The read side is split in two so that a loader can bound the count, create its own
 * class and then fill it.
 */
#include "core/common/Sets/Arrays/ArrayShared.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"

#include <algorithm>
#include <utility>

namespace ZorArrayShared {

int64_t Compare(IZorArray* self, uint64_t classId, IZorClassId* other) noexcept
{
    const auto id = CZorPtr<IZorClassId>::Query(other);
    // This array orders after anything that has no class id.
    if (!id)
        return 1;
    if (const int64_t order = ZorComparable::CompareUnsigned(classId, id->GetClassId()))
        return order;
    const auto that = CZorPtr<IZorArray>::Query(other);
    if (!that) {
        // Our class id on something that is no array.
        ZOR_TRACE();
        return 1;
    }
    const uint64_t mine = self->GetCount();
    const uint64_t theirs = that->GetCount();
    const uint64_t common = std::min(mine, theirs);
    for (uint64_t i = 0; i < common; ++i) {
        CZorPtr<IZorBase> a;
        CZorPtr<IZorBase> b;
        self->Get(a, i);
        that->Get(b, i);
        if (const int64_t order = ZorComparable::Compare(a.Get(), b.Get()))
            return order;
    }
    return ZorComparable::CompareUnsigned(mine, theirs);
}

uint64_t Hash(IZorArray* self, uint64_t classId) noexcept
{
    // For five elements the multipliers used are 19, 17, 13, 7, 19; the unsigned arithmetic wraps
    // on overflow.
    static constexpr uint64_t kMultipliers[] = {19, 17, 13, 7};
    const uint64_t count = self->GetCount();
    uint64_t hash = classId + count;
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IZorBase> element;
        self->Get(element, i);
        hash = hash * kMultipliers[i % 4] + ZorComparable::Hash(element.Get());
    }
    return hash;
}

CZorPtr<IZorRc> Serialize(IZorArray* self, IZorDataStreamO& out, uint64_t countSite, uint64_t elementSite)
{
    const uint64_t count = self->GetCount();
    if (auto rc = out.WriteUInteger(count))
        return ZorRcStack(countSite, rc);
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IZorBase> element;
        self->Get(element, i);
        if (auto rc = out.WriteObject(element.Get()))
            return ZorRcStack(elementSite, rc);
    }
    return nullptr;
}

CZorPtr<IZorRc> ReadCount(IZorDataStreamI& in, uint64_t countSite, uint64_t& count)
{
    if (auto rc = in.ReadUInteger(count))
        return ZorRcStack(countSite, rc);
    // With 80 bytes left, at most 10 elements can follow, since even a null one takes the 8 bytes
    // of its class id.
    if (count > in.GetRemaining() / 8)
        return ZorRcStack(countSite, ZorRcNew(ZOR_SITE("ArrayShared.cpp:CountBeyondData"), ZorErrBadData, count));
    return nullptr;
}

CZorPtr<IZorRc> ReadElements(IZorDataStreamI& in, IZorIntegerMap* registry, IZorArrayM& target, uint64_t count,
                             uint64_t elementSite)
{
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IZorBase> element;
        // A failure returns at once; slots before i keep what was set and the rest stay as they
        // were.
        if (auto rc = in.ReadObject(registry, element))
            return ZorRcStack(elementSite, rc);
        target.Set(i, element.Get());
    }
    return nullptr;
}

void MoveSlots(IZorBase** slots, uint64_t from, uint64_t to) noexcept
{
    // On [a, b, c, d, e], from 1 to 3 gives [a, c, d, b, e] and from 3 to 1 gives [a, d, b, c, e];
    // equal indexes change nothing.
    if (from < to)
        std::rotate(slots + from, slots + from + 1, slots + to + 1);
    else if (to < from)
        std::rotate(slots + to, slots + from, slots + from + 1);
}

} // namespace ZorArrayShared
