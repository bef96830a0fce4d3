/*
 * Keeps a basis's requested dimension and its start and width functions, and builds from them the
 * direct and inverse bases of the same kind, chosen through Kind::Direct and Kind::Inverse. Start
 * and width are the only operands, so rewriting them through Rebuild keeps the dimension.
 */
#include "model/OrthoNormals/BasisFactory.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"

#include <utility>

namespace {

constexpr double kFactoryCost = 100;

} // namespace

// The fixed cost of 100 does not depend on dimension. The hash sums the class id, the dimension
// and both operand hashes.
template <class Kind>
CQmcxBasisFactoryOf<Kind>::CQmcxBasisFactoryOf(uint64_t dimension, IZorAcrValue* start, IZorAcrValue* width)
    : dimension_(dimension), start_(start), width_(width)
{
    // Wraps around.
    SetStructure(kClassId + dimension + ZorComparable::Hash(start) + ZorComparable::Hash(width), kFactoryCost);
}

template <class Kind>
void CQmcxBasisFactoryOf<Kind>::Operands(CZorPtr<IZorArray>& out)
{
    out = ZorAcrArrayOf({start_.Get(), width_.Get()});
}

template <class Kind>
void CQmcxBasisFactoryOf<Kind>::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    // Fewer than two operands are traced, and the missing ones are left null in the new factory.
    const uint64_t count = operands ? operands->GetCount() : 0;
    if (count != 2)
        ZOR_TRACE();
    const auto start = count > 0 ? ZorArrayGetAs<IZorAcrValue>(operands, 0) : CZorPtr<IZorAcrValue>();
    const auto width = count > 1 ? ZorArrayGetAs<IZorAcrValue>(operands, 1) : CZorPtr<IZorAcrValue>();
    out = ZorNew<CQmcxBasisFactoryOf>(dimension_, start.Get(), width.Get());
}

template <class Kind>
void CQmcxBasisFactoryOf<Kind>::CreateDirect(IZorAcrValue* function, IZorAcrValue* variable, double accuracy,
                                             CZorPtr<IZorAcVector>& out)
{
    out.Reset();
    if (dimension_ == 0 || !function || !variable)
        return;
    // A variable that is not a placeholder queries to null, and Direct::Create then traces and
    // returns null.
    const auto proxy = CZorPtr<IZorAcrProxy>::Query(variable);
    out = Kind::Direct::Create(dimension_, function, proxy.Get(), accuracy);
}

template <class Kind>
void CQmcxBasisFactoryOf<Kind>::CreateInverse(IZorAcrValue* argument, CZorPtr<IQmcxBasisInverse>& out)
{
    // A nonzero result from Inverse::Create is only traced; out is whatever that call left.
    if (Kind::Inverse::Create(dimension_, argument, start_.Get(), width_.Get(), out) != 0)
        ZOR_TRACE();
}

template <class Kind>
void CQmcxBasisFactoryOf<Kind>::GetParameters(CZorPtr<IZorAcrValue>* start, CZorPtr<IZorAcrValue>* width,
                                              double* lo, double* hi)
{
    if (start)
        *start = start_;
    if (width)
        *width = width_;
    // The standard interval is the same fixed pair for both kinds, unlike the direct bases, which
    // sample on [-1, 1] or [-pi, pi].
    if (lo)
        *lo = -1.0;
    if (hi)
        *hi = 1.0;
}

template <class Kind>
int64_t CQmcxBasisFactoryOf<Kind>::CompareSameClass(CZorObject& other)
{
    auto& that = static_cast<CQmcxBasisFactoryOf&>(other);
    if (dimension_ != that.dimension_)
        return dimension_ > that.dimension_ ? 1 : -1;
    if (const int64_t order = ZorComparable::Compare(start_.Get(), that.start_.Get()))
        return order;
    return ZorComparable::Compare(width_.Get(), that.width_.Get());
}

template class CQmcxBasisFactoryOf<QmcxBasisLinFactoryKind>;
template class CQmcxBasisFactoryOf<QmcxBasisPeriodicFactoryKind>;
