/*
 * Implements the bool constant: it evaluates to its stored value, prints its name, and orders
 * false before true.
 */
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"

CZorAcbConstant::CZorAcbConstant(bool value) noexcept : value_(value)
{
    // The structure gets kClassId for false and kClassId + 1 for true.
    SetStructure(kClassId + (value ? 1 : 0), 1);
}

void CZorAcbConstant::Text(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(value_ ? u"true" : u"false");
}

int64_t CZorAcbConstant::CompareSameClass(CZorObject& other)
{
    const bool theirs = static_cast<CZorAcbConstant&>(other).value_;
    // Comparing false with true gives 0 - 1 = -1.
    return static_cast<int64_t>(value_) - static_cast<int64_t>(theirs);
}

CZorPtr<IZorAcbValue> MakeBoolConstant(bool value)
{
    return ZorNew<CZorAcbConstant>(value);
}
