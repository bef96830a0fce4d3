/*
 * Builds inverse orthonormal bases: vectors whose coordinates are real formulas of x that can be
 * evaluated, differentiated and compared as function objects. Each Kind's Elements builds its
 * formulas once from x, A and B through the local helpers. The formula class stores them with
 * SetElements, and the shared base answers evaluation, coordinate, member and derivative requests
 * from the cached coordinate list. A derivative is always rebuilt as the generic CQmcxBasisInverse
 * over the differentiated elements. SetElements must run in a constructor before SetStructure,
 * because the cost given to SetStructure is read from the elements.
 */
#include "model/OrthoNormals/BasisInverse.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrCos/AcrCos.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrPower/AcrPower.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSin/AcrSin.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSum/AcrSum.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/AcVectorMembers.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/ArrayCoordinate/AcArrayCoordinateProcedure.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

CZorPtr<IZorAcrValue> Constant(double value)
{
    return ZorAcMakeRealConstant(value);
}

CZorPtr<IZorAcrValue> Sum(IZorAcrValue* a, IZorAcrValue* b)
{
    CZorPtr<IZorAcrValue> out;
    MakeSum(a, b, out);
    return out;
}

CZorPtr<IZorAcrValue> Product(IZorAcrValue* a, IZorAcrValue* b)
{
    CZorPtr<IZorAcrValue> out;
    MakeProduct(a, b, out);
    return out;
}

// scale (x - A) / B - 1, which runs from -1 to scale - 1 while x runs over
// the interval.
CZorPtr<IZorAcrValue> Argument(double scale, IZorAcrValue* x, IZorAcrValue* a, IZorAcrValue* b)
{
    // B^-1 is built as a power node, so factor is scale/B and shifted is x + (-1)A. With scale 2,
    // x = A + B/4 gives 2(B/4)/B - 1 = -0.5.
    CZorPtr<IZorAcrValue> inverse;
    MakePower(b, -1, true, inverse);
    const auto factor = Product(Constant(scale).Get(), inverse.Get());
    const auto shifted = Sum(x, Product(a, Constant(-1).Get()).Get());
    return Sum(Product(factor.Get(), shifted.Get()).Get(), Constant(-1).Get());
}

CZorPtr<IZorArray> ArrayOf(const ZorAcrValueList& elements)
{
    return ZorAcrArrayOf(elements);
}

} // namespace

CZorPtr<IZorArray> QmcxBasisLinInverseKind::Elements(uint64_t n, IZorAcrValue* x, IZorAcrValue* a, IZorAcrValue* b)
{
    // The sqrt 2 factor turns the unit-interval weights into sqrt(2k + 1): sqrt(0.5)*sqrt2 = 1 and
    // sqrt(1.5)*sqrt2 = sqrt 3. The third gives sqrt(0.625)*sqrt2 = sqrt(5)/2, which absorbs the
    // 1/2 of P_2.
    const double s2 = std::sqrt(2.0);
    const auto t = Argument(2, x, a, b);
    ZorAcrValueList elements;
    // Only three elements are written, and Create refuses any n above 3 before this runs.
    if (n > 0)
        elements.push_back(Constant(std::sqrt(0.5) * s2));
    if (n > 1)
        elements.push_back(Product(Constant(std::sqrt(1.5) * s2).Get(), t.Get()));
    if (n > 2) {
        CZorPtr<IZorAcrValue> square;
        MakePower(t.Get(), 2, true, square);
        // This is 3t^2 - 1, which is 2 P_2(t). At t = 1 it is 2, so the element is sqrt(5)/2 * 2 =
        // sqrt 5.
        const auto p2 = Sum(Product(square.Get(), Constant(3).Get()).Get(), Constant(-1).Get());
        elements.push_back(Product(Constant(std::sqrt(0.625) * s2).Get(), p2.Get()));
    }
    return ArrayOf(elements);
}

CZorPtr<IZorArray> QmcxBasisPeriodicInverseKind::Elements(uint64_t n, IZorAcrValue* x, IZorAcrValue* a,
                                                          IZorAcrValue* b)
{
    // At x = A the argument is -1, and at x = A + B it is 2 pi - 1, so sin t and cos t each cover
    // one full period over the interval.
    const auto t = Argument(2 * std::numbers::pi, x, a, b);
    const auto scale = Constant(1 / std::sqrt(std::numbers::pi));
    ZorAcrValueList elements;
    elements.reserve(n);
    if (n > 0)
        elements.push_back(Constant(1 / std::sqrt(2 * std::numbers::pi)));
    for (uint64_t k = 1; elements.size() < n; ++k) {
        // For k = 1 the argument is reused instead of being wrapped in a product by 1.
        const auto sk = k == 1 ? t : Product(Constant(static_cast<double>(k)).Get(), t.Get());
        CZorPtr<IZorAcrValue> wave;
        MakeSin(sk.Get(), wave);
        elements.push_back(Product(scale.Get(), wave.Get()));
        // This check sits between the pair so that an even n ends on a sin with no matching cos.
        if (elements.size() == n)
            break;
        MakeCos(sk.Get(), wave);
        elements.push_back(Product(scale.Get(), wave.Get()));
    }
    return ArrayOf(elements);
}

template <class Self>
void CQmcxBasisInverseBase<Self>::SetElements(CZorPtr<IZorArray> elements)
{
    // elements_ keeps the array for Operands, comparison and the Coordinate member. coordinates_
    // holds the same entries as real values for indexed access, and an entry there can be absent
    // while the array's entry is present, which Derivative traces.
    elements_ = std::move(elements);
    coordinates_ = ZorAcrValuesOf(elements_.Get());
}

template <class Self>
double CQmcxBasisInverseBase<Self>::ElementsCost() const
{
    double cost = 0;
    // Each entry adds 3 on top of its own cost, and an absent one adds only 3. For example, costs
    // 1, 2 and an absent entry give 4 + 5 + 3 = 12.
    for (const auto& element : coordinates_)
        cost += (element ? element->Cost() : 0) + 3;
    return cost;
}

template <class Self>
void CQmcxBasisInverseBase<Self>::Evaluate(IZorBlockRealM* block, ZorAcEvaluationContext& context)
{
    if (!block)
        return;
    // This takes the smaller count. A block of 5 over a basis of 3 gets entries 0 to 2 and keeps 3
    // and 4, while a block of 2 gets only the first two.
    const uint64_t count = block->GetCount() < coordinates_.size() ? block->GetCount() : coordinates_.size();
    for (uint64_t i = 0; i < count; ++i) {
        // An absent element is written as 0.
        const double value = coordinates_[i] ? coordinates_[i]->Evaluate(context) : 0;
        // This is checked before Set, so the failing element's entry is not written and the
        // entries written before it remain.
        if (context.Failed())
            return;
        block->Set(i, value);
    }
}

template <class Self>
void CQmcxBasisInverseBase<Self>::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcVector>& out)
{
    out.Reset();
    // Differentiating by the basis itself leaves out empty.
    if (ZorComparable::Compare(variable, this->AsBase()) == 0)
        return;
    ZorAcrValueList derivatives;
    derivatives.reserve(coordinates_.size());
    bool nonZero = false;
    for (uint64_t i = 0; i < coordinates_.size(); ++i) {
        IZorAcrValue* element = coordinates_[i].Get();
        if (!element) {
            // An entry that is absent as a real value but present in the array is traced. It still
            // gets an absent derivative, so indices stay aligned with the elements.
            if (ZorArrayGetAs<IZorBase>(elements_.Get(), i))
                ZOR_TRACE();
            derivatives.emplace_back();
            continue;
        }
        // A zero constant is its own derivative, so it is reused without calling Derivative.
        if (ZorAcIsZeroConstant(element)) {
            derivatives.emplace_back(element);
            continue;
        }
        CZorPtr<IZorAcrValue> d;
        element->Derivative(variable, d);
        // Only a derivative that is not a zero constant marks the result non-zero.
        nonZero = nonZero || !ZorAcIsZeroConstant(d.Get());
        derivatives.push_back(std::move(d));
    }
    // When every derivative is zero, the result is none rather than a basis of zeros.
    if (!nonZero)
        return;
    CZorPtr<IQmcxBasisInverse> basis;
    // A refused list or an absent result is traced and leaves out empty.
    if (CQmcxBasisInverse::Create(ArrayOf(derivatives).Get(), basis) != 0 || !basis) {
        ZOR_TRACE();
        return;
    }
    out = std::move(basis);
}

template <class Self>
void CQmcxBasisInverseBase<Self>::Coordinate(uint64_t index, CZorPtr<IZorAcrValue>& out)
{
    // OnBasisFunction depends on this: indices beyond the basis pad its element list with zero
    // constants.
    if (index >= coordinates_.size()) {
        ZOR_TRACE();
        out = ZorAcMakeZeroConstant();
        return;
    }
    // An absent element yields an absent out, not a zero constant.
    out = coordinates_[index];
}

template <class Self>
uint32_t CQmcxBasisInverseBase<Self>::GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    // Any other name returns kUnknownMember with out reset.
    switch (ZorAcVectorMemberOf(name)) {
    case ZorAcVectorMember::kDimension:
        out = ZorAcMakeRealConstant(static_cast<double>(Dimension()));
        return 0;
    case ZorAcVectorMember::kCoordinate:
        // The Coordinate member indexes the stored array, not the cached real values.
        out = ZorNew<CZorAcArrayCoordinateProcedure>(elements_.Get());
        return 0;
    case ZorAcVectorMember::kNone:
        break;
    }
    return ZorAccErrorCode::kUnknownMember;
}

template <class Self>
void CQmcxBasisInverseBase<Self>::GetClassText(CZorPtr<IZorString>& out)
{
    // Self supplies the text, so each instantiation reports its own class name.
    out = XZorString::Of(Self::kClassText);
}

template <class Kind>
uint32_t CQmcxBasisFormulaInverse<Kind>::Create(uint64_t n, IZorBase* x, IZorBase* a, IZorBase* b,
                                                CZorPtr<IQmcxBasisInverse>& out)
{
    out.Reset();
    // The limit is checked before any formula is built, so an oversized periodic n allocates
    // nothing.
    if (n > Kind::kMaxDimension)
        return ZorAccErrorCode::kInvalidParameter;
    // Key is private, so only Create can construct an instance, and every instance has passed the
    // limit check.
    out = ZorNew<CQmcxBasisFormulaInverse>(Key(), n, CZorPtr<IZorAcrValue>::Query(x).Get(),
                                           CZorPtr<IZorAcrValue>::Query(a).Get(),
                                           CZorPtr<IZorAcrValue>::Query(b).Get());
    return 0;
}

template <class Kind>
CQmcxBasisFormulaInverse<Kind>::CQmcxBasisFormulaInverse(Key, uint64_t n, IZorAcrValue* x, IZorAcrValue* a,
                                                         IZorAcrValue* b)
    : n_(n), x_(x), a_(a), b_(b)
{
    // The elements must be set first, because ElementsCost on the next line reads coordinates_.
    this->SetElements(Kind::Elements(n, x, a, b));
    // Wraps around.
    this->SetStructure(kClassId + n + ZorComparable::Hash(x) + ZorComparable::Hash(a) + ZorComparable::Hash(b),
                       this->ElementsCost());
}

template <class Kind>
void CQmcxBasisFormulaInverse<Kind>::Operands(CZorPtr<IZorArray>& out)
{
    // Operands are given in the order x, A, B, which is the order Rebuild reads back by index.
    out = ZorAcrArrayOf({x_.Get(), a_.Get(), b_.Get()});
}

template <class Kind>
void CQmcxBasisFormulaInverse<Kind>::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    const uint64_t count = operands ? operands->GetCount() : 0;
    // A wrong count is traced but the basis is still rebuilt, with missing operands passed as
    // absent.
    if (count != 3)
        ZOR_TRACE();
    const auto operand = [&](uint64_t i) { return i < count ? ZorArrayGetAs<IZorBase>(operands, i) : nullptr; };
    CZorPtr<IQmcxBasisInverse> rebuilt;
    // n was accepted when this basis was made, so the limit cannot refuse it now.
    (void)Create(n_, operand(0).Get(), operand(1).Get(), operand(2).Get(), rebuilt);
    out = std::move(rebuilt);
}

template <class Kind>
int64_t CQmcxBasisFormulaInverse<Kind>::CompareSameClass(CZorObject& other)
{
    auto& that = static_cast<CQmcxBasisFormulaInverse&>(other);
    if (n_ != that.n_)
        return n_ > that.n_ ? 1 : -1;
    if (const int64_t order = ZorComparable::Compare(x_.Get(), that.x_.Get()))
        return order;
    if (const int64_t order = ZorComparable::Compare(a_.Get(), that.a_.Get()))
        return order;
    return ZorComparable::Compare(b_.Get(), that.b_.Get());
}

uint32_t CQmcxBasisInverse::Create(IZorArray* elements, CZorPtr<IQmcxBasisInverse>& out)
{
    out.Reset();
    // A null array counts as empty.
    const uint64_t count = elements ? elements->GetCount() : 0;
    bool present = false;
    for (uint64_t i = 0; i < count; ++i) {
        const auto element = ZorArrayGetAs<IZorBase>(elements, i);
        // Absent entries are allowed and skipped.
        if (!element)
            continue;
        if (!CZorPtr<IZorAcrValue>::Query(element)) {
            ZOR_TRACE();
            return ZorAccErrorCode::kArgumentType;
        }
        // This records that there is at least one real entry. An empty or all-absent array returns
        // 0 with no basis.
        present = true;
    }
    if (present)
        out = ZorNew<CQmcxBasisInverse>(Key(), elements);
    return 0;
}

// Its cost is 15 above ElementsCost, while the formula bases use ElementsCost alone.
CQmcxBasisInverse::CQmcxBasisInverse(Key, IZorArray* elements)
{
    SetElements(CZorPtr<IZorArray>(elements));
    // Wraps around.
    SetStructure(kClassId + ZorComparable::Hash(elements), 15 + ElementsCost());
}

void CQmcxBasisInverse::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    CZorPtr<IQmcxBasisInverse> rebuilt;
    // Create traces an element it refuses; the rebuilt basis is then absent.
    (void)Create(operands, rebuilt);
    out = std::move(rebuilt);
}

int64_t CQmcxBasisInverse::CompareSameClass(CZorObject& other)
{
    // The order follows the element arrays alone.
    return ZorComparable::Compare(elements_.Get(), static_cast<CQmcxBasisInverse&>(other).elements_.Get());
}

// The templates are defined only in this file, so these five instantiations are the only ones
// other files can use.
template class CQmcxBasisInverseBase<CQmcxBasisInverse>;
template class CQmcxBasisInverseBase<CQmcxBasisLinInverse>;
template class CQmcxBasisInverseBase<CQmcxBasisPeriodicInverse>;
template class CQmcxBasisFormulaInverse<QmcxBasisLinInverseKind>;
template class CQmcxBasisFormulaInverse<QmcxBasisPeriodicInverseKind>;
