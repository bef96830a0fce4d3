/*
 * Orders comparator records by key alone through QmrtCompareReals, and hashes the key's bit
 * pattern added to the class id.
 */
#include "client/runtime/Port/RealtimePort/PortItemComparator.h"

#include "client/runtime/Input/Config/RealOrder.h"
#include "client/runtime/Input/RecordOrder.h"

#include <bit>

int64_t CQmrtPortItemComparator::Compare(IZorClassId* other)
{
    return QmrtCompareRecords(*this, other, [this](CQmrtPortItemComparator& that) -> int64_t {
        return QmrtCompareReals(key_, that.key_);
    });
}

uint64_t CQmrtPortItemComparator::Hash()
{
    return kClassId + std::bit_cast<uint64_t>(key_);
}
