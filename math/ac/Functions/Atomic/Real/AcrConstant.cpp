/*
 * Implements the real constant and its factories. A constant is an immutable double whose
 * structure value is derived from its bits. It evaluates to itself, and its derivative follows the
 * leaf rule shared with the other real leaves.
 */
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"

#include "core/common/Values/String.h"

#include <bit>

CZorAcrConstant::CZorAcrConstant(double x) noexcept : value_(x)
{
    // Passes the class id plus the raw bits of x to SetStructure, so +0 and -0 give different
    // structure values even though CompareSameClass finds them equal.
    SetStructure(kClassId + std::bit_cast<uint64_t>(x), 0.75);
}

void CZorAcrConstant::Text(CZorPtr<IZorString>& out)
{
    CZorPtr<CZorString> b;
    XZorString::New(b);
    // A precision of 16 with %g prints at most 16 significant digits and drops trailing zeros; for
    // example, 0.1 prints as Const[0.1].
    XZorString::Format(b, u"Const[%.*g]", 16, value_);
    XZorString::Freeze(b, out);
}

void CZorAcrConstant::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    ZorAcLeafDerivative(AsBase(), variable, out);
}

int64_t CZorAcrConstant::CompareSameClass(CZorObject& other)
{
    const double theirs = static_cast<CZorAcrConstant&>(other).value_;
    // NaN fails both tests, so it compares 0 against every constant.
    if (value_ < theirs)
        return -1;
    return value_ > theirs ? 1 : 0;
}

CZorPtr<IZorAcrValue> ZorAcMakeRealConstant(double x)
{
    if (x == 0)
        return ZorAcMakeZeroConstant();
    return ZorNew<CZorAcrConstant>(x);
}

CZorPtr<IZorAcrValue> ZorAcMakeZeroConstant()
{
    return ZorNew<CZorAcrConstant>(0.0);
}

bool ZorAcIsZeroConstant(IZorAcrValue* function) noexcept
{
    if (!function)
        return true;
    const auto constant = CZorPtr<IZorAcrConstant>::Query(function);
    return constant && constant->Value() == 0;
}

void ZorAcLeafDerivative(IZorBase* leaf, IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    out = ZorComparable::Compare(leaf, variable) == 0 ? ZorAcMakeRealConstant(1.0) : ZorAcMakeZeroConstant();
}
