/*
 * Boxes one signed 64-bit integer as a comparable, hashable, streamable object in two classes.
 * CZorInteger refuses IZorIntegerV to queries. CZorIntegerV answers it and so can be set through
 * the interface. Both load through one template.
 */
#include "core/common/Values/Integers.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"

namespace {

template <class T>
CZorPtr<IZorRc> LoadInteger(IZorDataStreamI& in, CZorPtr<IZorBase>& out)
{
    int64_t value = 0;
    if (CZorPtr<IZorRc> rc = in.ReadInteger(value))
        return rc;
    // The box is made as T, so CZorIntegerV::Load yields a settable box and CZorInteger::Load an
    // immutable one.
    const CZorPtr<T> box = ZorNew<T>(value);
    out.Assign(static_cast<IZorInteger*>(box.Get()));
    return nullptr;
}

} // namespace

// Hides IZorIntegerV even though the class derives from it, so interface holders cannot call
// SetValue.
void* CZorInteger::QueryInterface(uint64_t iid)
{
    if (iid == IZorIntegerV::kIid)
        return nullptr;
    return CZorBaseImpl::QueryInterface(iid);
}

int64_t CZorInteger::Compare(IZorClassId* other)
{
    if (!other)
        return 1;
    const auto id = CZorPtr<IZorClassId>::Query(other);
    if (!id)
        return 1;
    if (const int64_t order = ZorComparable::CompareUnsigned(GetClassId(), id->GetClassId()))
        return order;
    const auto box = CZorPtr<IZorInteger>::Query(other);
    if (!box) {
        // Same class id, yet no integer: not one of ours.
        ZOR_TRACE();
        return 1;
    }
    const int64_t theirs = box->GetValue();
    return value_ > theirs ? 1 : (value_ < theirs ? -1 : 0);
}

uint64_t CZorInteger::Hash()
{
    // Wraps mod 2^64, so a value of -1 hashes to the class id minus one.
    return GetClassId() + static_cast<uint64_t>(value_);
}

CZorPtr<IZorRc> CZorInteger::Serialize(IZorDataStreamO& out)
{
    return out.WriteInteger(value_);
}

CZorPtr<IZorRc> CZorInteger::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    return LoadInteger<CZorInteger>(in, out);
}

void* CZorIntegerV::QueryInterface(uint64_t iid)
{
    if (iid == IZorIntegerV::kIid)
        return static_cast<IZorIntegerV*>(this);
    return CZorInteger::QueryInterface(iid);
}

CZorPtr<IZorRc> CZorIntegerV::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    return LoadInteger<CZorIntegerV>(in, out);
}
