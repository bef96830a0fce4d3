/*
 * Compares, writes and reads the bool box. The stream body is the single bool from WriteBool, and
 * Load wraps the value it reads in a new CZorBool.
 */
#include "core/common/Values/Bools.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"

int64_t CZorBool::Compare(IZorClassId* other)
{
    const auto box = CZorPtr<IZorBool>::Query(other);
    if (!box) {
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(static_cast<IZorBool*>(this), other);
    }
    const bool theirs = box->GetValue();
    if (value_ == theirs)
        return 0;
    return value_ ? 1 : -1;
}

CZorPtr<IZorRc> CZorBool::Serialize(IZorDataStreamO& out)
{
    return out.WriteBool(value_);
}

CZorPtr<IZorRc> CZorBool::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    bool value = false;
    // On a failed read, out is left untouched.
    if (CZorPtr<IZorRc> rc = in.ReadBool(value))
        return rc;
    const CZorPtr<CZorBool> box = ZorNew<CZorBool>(value);
    out.Assign(static_cast<IZorBool*>(box.Get()));
    return nullptr;
}
