/*
 * Holds a real optimization variable whose value the optimizer sets, identified by its Id alone.
 */
#include "model/Optimization/RealVariable.h"

#include "core/common/Object/Comparable.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"

// The structure hash depends only on the Id, matching CompareSameClass, so variables with equal
// Ids hash alike.
CQmcxRealVariable::CQmcxRealVariable(IZorString* id, double min, bool hasMin, double max, bool hasMax)
    : id_(id), min_(min), max_(max), hasMin_(hasMin), hasMax_(hasMax)
{
    // Wraps around.
    SetStructure(kClassId + ZorComparable::Hash(id), 1.0);
}

void CQmcxRealVariable::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    ZorAcLeafDerivative(AsBase(), variable, out);
}

// out is left untouched when no Min was given; the stored default is never reported.
bool CQmcxRealVariable::GetMin(double* out)
{
    if (hasMin_ && out)
        *out = min_;
    return hasMin_;
}

bool CQmcxRealVariable::GetMax(double* out)
{
    if (hasMax_ && out)
        *out = max_;
    return hasMax_;
}

int64_t CQmcxRealVariable::CompareSameClass(CZorObject& other)
{
    return ZorComparable::Compare(id_.Get(), static_cast<CQmcxRealVariable&>(other).id_.Get());
}
