/*
 * Implements the two basis procedures. Call reads Dimension and two of X1, X2 and DX, and turns
 * the interval arguments into a start and a width. It then builds the Factory over them and wraps
 * it in a CQmcxOnBasisClass. That class answers every member name with a projection procedure
 * bound to the name and the factory. QmcxBasisDimensionOf maps the Dimension constant to a count.
 */
#include "model/OrthoNormals/BasisProcedures.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcProcedureArguments.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSum/AcrSum.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "model/OrthoNormals/OnBasisProcedure.h"
#include "model/Resolution/ConstantArguments.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// a - b, folded when both are constants.
CZorPtr<IZorAcrValue> Difference(IZorAcrValue* a, IZorAcrValue* b)
{
    CZorPtr<IZorAcrValue> negated;
    // b is multiplied by -1 and then added to a, so the difference is built from sum and product
    // nodes alone.
    MakeProduct(b, ZorAcMakeRealConstant(-1).Get(), negated);
    CZorPtr<IZorAcrValue> out;
    MakeSum(a, negated.Get(), out);
    return out;
}

} // namespace

uint64_t QmcxBasisDimensionOf(double value) noexcept
{
    // 2^64, the first double no count reaches.
    constexpr double kBeyondCounts = 18446744073709551616.0;
    // -1, NaN and 2^64 itself all map to UINT64_MAX; the last is a value a cast to uint64_t could
    // not represent.
    if (std::isnan(value) || value <= -1 || value >= kBeyondCounts)
        return UINT64_MAX;
    // Values strictly between -1 and 1 give 0, which Call reports as a missing Dimension.
    // Otherwise the fraction is dropped, so 3.7 gives 3.
    if (value < 1)
        return 0;
    return static_cast<uint64_t>(value);
}

int64_t CQmcxOnBasisClass::Compare(IZorClassId* other)
{
    return ZorComparable::CompareClassIds(AsBase(), other);
}

uint32_t CQmcxOnBasisClass::GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out)
{
    // This always succeeds, so an unknown name is only found when the procedure is called.
    out = CQmcxOnBasisProcedure::Create(name, factory_.Get());
    return 0;
}

void CQmcxOnBasisClass::GetClassText(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"Class.OnBasis");
}

template <class Factory, uint64_t ClassId>
int64_t CQmcxProcedureOnBasis<Factory, ClassId>::Compare(IZorClassId* other)
{
    // Procedures with the same class id compare equal.
    if (other && other->GetClassId() == kClassId)
        return 0;
    ZOR_TRACE();
    return ZorComparable::CompareClassIds(AsBase(), other);
}

template <class Factory, uint64_t ClassId>
CZorPtr<IZorRc> CQmcxProcedureOnBasis<Factory, ClassId>::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    uint64_t dimension = 0;
    CZorPtr<IZorAcrValue> x1;
    CZorPtr<IZorAcrValue> x2;
    CZorPtr<IZorAcrValue> dx;
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
            // An unlabelled argument is refused.
            if (!label)
                return ZorAccRcNew(ZOR_SITE("BasisProcedures.cpp:Unlabelled"), ZorAccErrorCode::kUnknownArgumentLabel);
            if (ZorAcLabelIs(label, u"Dimension")) {
                double given = 0;
                if (!QmcxRealConstantOf(value, given))
                    return ZorAccRcNew(ZOR_SITE("BasisProcedures.cpp:DimensionType"), ZorAccErrorCode::kArgumentType,
                                       label->GetText());
                // The count is stored here, and 0 is only checked after all arguments are read.
                dimension = QmcxBasisDimensionOf(given);
                return nullptr;
            }
            CZorPtr<IZorAcrValue>* bound = ZorAcLabelIs(label, u"X1")   ? &x1
                                           : ZorAcLabelIs(label, u"X2") ? &x2
                                           : ZorAcLabelIs(label, u"DX") ? &dx
                                                                        : nullptr;
            if (!bound)
                return ZorAccRcNew(ZOR_SITE("BasisProcedures.cpp:UnknownLabel"),
                                   ZorAccErrorCode::kUnknownArgumentLabel, label->GetText());
            // QueryFrom leaves the pointer absent when the value is not a real function, and the
            // next check reports that.
            bound->QueryFrom(value);
            if (!*bound)
                return ZorAccRcNew(ZOR_SITE("BasisProcedures.cpp:IntervalType"), ZorAccErrorCode::kArgumentType,
                                   label->GetText());
            return nullptr;
        }))
        return rc;
    // This catches both a missing Dimension and one strictly between -1 and 1.
    if (dimension == 0)
        return ZorAccRcNew(ZOR_SITE("BasisProcedures.cpp:NoDimension"), ZorAccErrorCode::kMissingArgument,
                           u"Dimension");
    CZorPtr<IZorAcrValue> start;
    CZorPtr<IZorAcrValue> width;
    // X1 with DX is tried first, so when all three are given, X2 is ignored.
    if (dx && x1) {
        start = x1;
        width = dx;
    } else if (dx && x2) {
        // X2 = 5 and DX = 2 give a start of 3 and a width of 2.
        start = Difference(x2.Get(), dx.Get());
        width = dx;
    } else if (x1 && x2) {
        start = x1;
        // X1 = 1 and X2 = 4 give a start of 1 and a width of 3.
        width = Difference(x2.Get(), x1.Get());
    } else {
        return ZorAccRcNew(ZOR_SITE("BasisProcedures.cpp:NoInterval"), ZorAccErrorCode::kMissingArgument);
    }
    // The factory holds the dimension and the interval, and the class object passes it to every
    // procedure its members produce.
    const auto factory = ZorNew<Factory>(dimension, start.Get(), width.Get());
    out = ZorNew<CQmcxOnBasisClass>(factory.Get());
    return nullptr;
}

// Only these two instantiations exist, and they match the aliases in the header.
template class CQmcxProcedureOnBasis<CQmcxBasisLinFactory, 0x39a6f473d9ba0cc8>;
template class CQmcxProcedureOnBasis<CQmcxBasisPeriodicFactory, 0x59f91f562313ab8e>;
