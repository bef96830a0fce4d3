/*
 * Projects a real function onto a polynomial or periodic orthonormal basis and exposes the
 * coordinates as a formula vector. The Kind parameter supplies the numerics basis and a scale
 * factor. Each object stores the function with its bound placeholder, plus a copy rebound onto a
 * per-class standard placeholder for ordering and hashing. Evaluation samples the function at a
 * point count derived from dimension and accuracy, then scales each coordinate. Rebuild and
 * Derivative both produce new objects through Create.
 */
#include "model/OrthoNormals/BasisDirect.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/AcVectorMembers.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorCoordinate/AcVectorCoordinateProcedure.h"
#include "math/ac/Optimization/AcOptimization.h"
#include "model/OrthoNormals/OnBasisImage.h"
#include "numerics/Algebra/Functions/OnBasisLin.h"
#include "numerics/Algebra/Functions/OnBasisSin.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr uint64_t kDefaultPoints = 100;

// function with variable replaced by to; the function itself, traced, when
// it does not contain the variable.
CZorPtr<IZorAcFunction> Rebind(IZorAcrValue* function, IZorAcrProxy* variable, IZorAcrProxy* to)
{
    // When the function is the variable itself, the placeholder stands for it directly;
    // substitution handles the general case.
    if (ZorComparable::Compare(function, variable) == 0)
        return CZorPtr<IZorAcFunction>(to);
    CZorPtr<IZorAcFunction> replaced;
    SubstituteFunction(function, variable, to, replaced);
    if (replaced)
        return replaced;
    ZOR_TRACE();
    return CZorPtr<IZorAcFunction>(function);
}

// Cost grows linearly in the point count and quadratically in the dimension. Dimension 10, 1000
// points and a function cost of 1 give 1000*(1+650+75+8.5)+20+10 = 734530.
double DirectCost(uint64_t dimension, IZorAcrValue* function, uint64_t points)
{
    const auto n = static_cast<double>(dimension);
    const auto count = static_cast<double>(points);
    return count * (function->Cost() + 6.5 * n * n + 7.5 * n + 8.5) + 2 * n + 10;
}

} // namespace

uint64_t QmcxBasisPointCount(uint64_t dimension, double accuracy) noexcept
{
    // The negated test also sends a NaN accuracy to the default. Dimension 10 with accuracy 0.01
    // gives 100/0.1 = 1000 points; dimension 1000 with accuracy 0.0001 gives 1e8, capped at 1e6.
    if (!(accuracy > 0))
        return kDefaultPoints;
    const auto n = static_cast<double>(dimension);
    const double points = n * n / std::sqrt(accuracy);
    if (!(points < static_cast<double>(kQmcxMaxBasisPoints))) {
        ZOR_TRACE();
        return kQmcxMaxBasisPoints;
    }
    return static_cast<uint64_t>(points);
}

CZorPtr<IZorLabOnBasis> QmcxBasisLinDirectKind::MakeBasis(uint64_t dimension)
{
    return CZorPtr<IZorLabOnBasis>(ZorNew<CZorLabOnBasisLin>(dimension, -1.0, 1.0).Get());
}

double QmcxBasisLinDirectKind::Scale()
{
    return 1 / std::sqrt(2.0);
}

CZorPtr<IZorLabOnBasis> QmcxBasisPeriodicDirectKind::MakeBasis(uint64_t dimension)
{
    return CZorPtr<IZorLabOnBasis>(ZorNew<CZorLabOnBasisSin>(dimension, -std::numbers::pi, std::numbers::pi).Get());
}

double QmcxBasisPeriodicDirectKind::Scale()
{
    return 1 / std::sqrt(2 * std::numbers::pi);
}

template <class Kind>
CZorPtr<IZorAcVector> CQmcxBasisDirect<Kind>::Create(uint64_t dimension, IZorAcrValue* function,
                                                     IZorAcrProxy* variable, double accuracy)
{
    // These two cases are ordinary and untraced; a missing variable with a function present is
    // traced.
    if (dimension == 0 || !function)
        return nullptr;
    if (!variable) {
        ZOR_TRACE();
        return nullptr;
    }
    return CZorPtr<IZorAcVector>(ZorNew<CQmcxBasisDirect>(Key(), dimension, function, variable, accuracy).Get());
}

template <class Kind>
CQmcxBasisDirect<Kind>::CQmcxBasisDirect(Key, uint64_t dimension, IZorAcrValue* function, IZorAcrProxy* variable,
                                         double accuracy)
    : dimension_(dimension), function_(function), variable_(variable), basis_(Kind::MakeBasis(dimension)),
      accuracy_(accuracy)
{
    // Every object of this class rebinds onto the same standard placeholder. Two projections of
    // the same function over different placeholders therefore get equal canonical_, and thus equal
    // hash and order.
    const auto placeholder = ZorAcMakeStdRealProxy(kClassId);
    canonical_ = Rebind(function, variable, placeholder.Get());
    // Wraps around.
    SetStructure(kClassId + ZorComparable::Hash(canonical_.Get()) + dimension,
                 DirectCost(dimension, function, QmcxBasisPointCount(dimension, accuracy)));
}

template <class Kind>
void CQmcxBasisDirect<Kind>::Operands(CZorPtr<IZorArray>& out)
{
    // Only the function is an operand. The placeholder is reported through BoundVariables instead,
    // and Rebuild carries dimension and accuracy over.
    out = ZorAcrArrayOf({function_.Get()});
}

template <class Kind>
void CQmcxBasisDirect<Kind>::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    const uint64_t count = operands ? operands->GetCount() : 0;
    if (count != 1)
        ZOR_TRACE();
    // A missing operand leaves the function null, and Create then returns null.
    const auto function = count > 0 ? ZorArrayGetAs<IZorAcrValue>(operands, 0) : CZorPtr<IZorAcrValue>();
    // A fresh placeholder per rebuild keeps the new object from sharing the one this object sets
    // during evaluation.
    const auto fresh = CZorPtr<IZorAcrProxy>(ZorNew<CZorAcrProxy>(u"BasisLinDirect").Get());
    CZorPtr<IZorAcrValue> moved = function;
    if (function && ZorComparable::Compare(function.Get(), variable_.Get()) == 0) {
        moved = fresh;
    } else {
        CZorPtr<IZorAcFunction> replaced;
        SubstituteFunction(function.Get(), variable_.Get(), fresh.Get(), replaced);
        if (replaced)
            moved.QueryFrom(replaced);
    }
    out = Create(dimension_, moved.Get(), fresh.Get(), accuracy_);
}

template <class Kind>
void CQmcxBasisDirect<Kind>::BoundVariables(CZorPtr<IZorArray>& out)
{
    XZorArray::Builder b;
    XZorArray::NewSized(b, 1);
    b->Set(0, variable_.Get());
    XZorArray::Freeze(b, out);
}

template <class Kind>
void CQmcxBasisDirect<Kind>::Evaluate(IZorBlockRealM* block, ZorAcEvaluationContext& context)
{
    XQmcxOnBasisImage::Compute(basis_.Get(), QmcxBasisPointCount(dimension_, accuracy_), function_.Get(),
                               variable_.Get(), block, context);
    if (context.Failed() || !block)
        return;
    // A raw coordinate of 2 becomes 2/sqrt(2), about 1.414, for the polynomial kind and
    // 2/sqrt(2*pi), about 0.798, for the periodic one.
    const double scale = Kind::Scale();
    const uint64_t count = block->GetCount();
    for (uint64_t j = 0; j < count; ++j)
        block->Set(j, block->Get(j) * scale);
}

template <class Kind>
void CQmcxBasisDirect<Kind>::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcVector>& out)
{
    CZorPtr<IZorAcrValue> derivative;
    function_->Derivative(variable, derivative);
    if (ZorAcIsZeroConstant(derivative.Get())) {
        out.Reset();
        return;
    }
    // The derivative is written in the same placeholder, so the new object keeps variable_ as its
    // bound variable.
    out = Create(dimension_, derivative.Get(), variable_.Get(), accuracy_);
}

template <class Kind>
uint32_t CQmcxBasisDirect<Kind>::GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    switch (ZorAcVectorMemberOf(name)) {
    case ZorAcVectorMember::kDimension:
        // Dimension reports the basis size, which may be below the requested dimension_ used for
        // cost and order.
        out = ZorAcMakeRealConstant(static_cast<double>(Dimension()));
        return 0;
    case ZorAcVectorMember::kCoordinate:
        out = ZorNew<CZorAcVectorCoordinateProcedure>(AsBase());
        return 0;
    case ZorAcVectorMember::kNone:
        break;
    }
    return ZorAccErrorCode::kUnknownMember;
}

template <class Kind>
void CQmcxBasisDirect<Kind>::GetClassText(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(Kind::kClassText);
}

template <class Kind>
int64_t CQmcxBasisDirect<Kind>::CompareSameClass(CZorObject& other)
{
    auto& that = static_cast<CQmcxBasisDirect&>(other);
    // The canonical functions decide first. Dimension and accuracy break ties, so equal functions
    // at different accuracies remain distinct objects.
    if (const int64_t order = ZorComparable::Compare(canonical_.Get(), that.canonical_.Get()))
        return order;
    if (dimension_ != that.dimension_)
        return dimension_ > that.dimension_ ? 1 : -1;
    if (accuracy_ != that.accuracy_)
        return accuracy_ > that.accuracy_ ? 1 : -1;
    return 0;
}

// The member definitions live in this file, so only these two kinds can be used.
template class CQmcxBasisDirect<QmcxBasisLinDirectKind>;
template class CQmcxBasisDirect<QmcxBasisPeriodicDirectKind>;
