#include "client/runtime/Port/RealtimePort/PortItemComparator.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"

#include <bit>

int64_t CQmrtPortItemComparator::Compare(IZorClassId* other)
{
    if (!other || other->GetClassId() != kClassId) {
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(AsBase(), other);
    }
    const auto& that = static_cast<CQmrtPortItemComparator&>(*CZorObject::FromClassId(other));
    if (key_ > that.key_)
        return 1;
    if (key_ < that.key_)
        return -1;
    return 0;
}

uint64_t CQmrtPortItemComparator::Hash()
{
    return kClassId + std::bit_cast<uint64_t>(key_);
}
