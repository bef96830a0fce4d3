/*
 * Builds, compares and hashes discrete variables. The constructor traces inconsistent arguments
 * but keeps them as given. Compare orders two variables field by field and falls back to class-id
 * order for other objects. Hash mixes the class id, count, index and Id.
 */
#include "model/Optimization/DiscreteVariable.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"

namespace {

// NaN compares as equal here, so the fields after it decide.
int64_t CompareDoubles(double a, double b) noexcept
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

} // namespace

CQmcxDiscreteVariable::CQmcxDiscreteVariable(IZorString* id, uint64_t count, double indexMean, double indexDeviation,
                                             uint64_t index)
    : id_(id), count_(count), indexMean_(indexMean), indexDeviation_(indexDeviation), index_(index)
{
    // Each check only traces; the object is built from these values regardless.
    if (!id)
        ZOR_TRACE();
    if (count == 0)
        ZOR_TRACE();
    if (!(indexDeviation > 0))
        ZOR_TRACE();
    if (index >= count)
        ZOR_TRACE();
}

int64_t CQmcxDiscreteVariable::Compare(IZorClassId* other)
{
    // A null object or one of another class is ordered by class id alone.
    if (!other || other->GetClassId() != kClassId) {
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(AsBase(), other);
    }
    auto& that = static_cast<CQmcxDiscreteVariable&>(*CZorObject::FromClassId(other));
    // The Id decides first, then mean, deviation, count and index; the first field that differs
    // gives the result.
    if (const int64_t c = ZorComparable::Compare(id_.Get(), that.id_.Get()))
        return c;
    if (const int64_t c = CompareDoubles(indexMean_, that.indexMean_))
        return c;
    if (const int64_t c = CompareDoubles(indexDeviation_, that.indexDeviation_))
        return c;
    if (const int64_t c = ZorComparable::CompareUnsigned(count_, that.count_))
        return c;
    return ZorComparable::CompareUnsigned(index_, that.index_);
}

uint64_t CQmcxDiscreteVariable::Hash()
{
    // Unsigned arithmetic wraps on overflow, which only changes the hash value.
    return kClassId + count_ * 20481 + index_ + ZorComparable::Hash(id_.Get());
}
