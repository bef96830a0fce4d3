/*
 * Holds the mode, first index and family given by Math.Min or Math.Max, and hands out its two
 * members by name. Each member is built anew through MakeExtremaValue over the same stored family,
 * so Value and Index agree on the position they refer to.
 */
#include "math/ac/Resolution/System/Math/Extrema/ExtremaClass/AcExtremaClass.h"

#include "core/common/Object/Comparable.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Resolution/System/Math/Extrema/ExtremaValue/AcrExtremaValue.h"

#include <string_view>
#include <utility>

CZorAcExtremaClass::CZorAcExtremaClass(uint32_t mode, int64_t first, IZorArray* values)
    : mode_(mode), first_(first), values_(values)
{
    // Computed once, since every input is const. A negative first adds its two's-complement
    // pattern, and the sum wraps as unsigned arithmetic does.
    hash_ = kClassId + ZorComparable::Hash(values) + mode + static_cast<uint64_t>(first);
}

int64_t CZorAcExtremaClass::Compare(IZorClassId* other)
{
    // Same object: equal before any field is compared.
    if (other && CZorObject::FromClassId(other) == static_cast<CZorObject*>(this))
        return 0;
    if (!other || other->GetClassId() != kClassId)
        return ZorComparable::CompareClassIds(AsBase(), other);
    // The class id check above lets this cast assume that the other object is a
    // CZorAcExtremaClass.
    const auto& that = static_cast<CZorAcExtremaClass&>(*CZorObject::FromClassId(other));
    if (const int64_t order = ZorComparable::Compare(values_.Get(), that.values_.Get()))
        return order;
    if (mode_ != that.mode_)
        return ZorComparable::CompareUnsigned(mode_, that.mode_);
    return first_ < that.first_ ? -1 : (first_ > that.first_ ? 1 : 0);
}

uint32_t CZorAcExtremaClass::GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    const std::u16string_view text = XZorString::View(name);
    uint32_t kind = 0;
    // A null name matches neither member and gets the unknown-member code.
    if (name && text == u"Value")
        kind = ZorAcExtremaKind::kValue;
    else if (name && text == u"Index")
        kind = ZorAcExtremaKind::kIndex;
    else
        return ZorAccErrorCode::kUnknownMember;
    CZorPtr<IZorAcrValue> member;
    // Value and Index differ only in kind. When every present member is a constant, the result is
    // already a folded constant.
    MakeExtremaValue(mode_, first_, values_.Get(), kind, member);
    out = std::move(member);
    return 0;
}

void CZorAcExtremaClass::GetClassText(CZorPtr<IZorString>& out)
{
    XZorString::Builder b;
    XZorString::FromText(b, u"Math.Extrema");
    // The mode is written in decimal, so Max (2) gives "Math.Extrema2.Class".
    XZorString::AppendUnsigned(b, mode_, 0);
    XZorString::Append(b, u".Class");
    XZorString::Freeze(b, out);
}

void MakeExtremaClass(uint32_t mode, int64_t first, IZorArray* values, CZorPtr<IZorAcOperator>& out)
{
    out = ZorNew<CZorAcExtremaClass>(mode, first, values);
}
