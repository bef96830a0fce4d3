/*
 * Implements the vector set. MakeVectorSet is the only way to build one: it rejects any present
 * element that is not real and returns null for an all-zero list, so a built set has a non-zero
 * real coordinate. The constructor caches the elements as real functions in coordinates_, which
 * Evaluate, Derivative and Coordinate read, while Operands, comparison and the Coordinate member
 * use the elements array. Rebuild and Derivative return to the factory, so their results follow
 * the same rules.
 */
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorSet/AcVectorSet.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/NodeMemo.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/AcVectorMembers.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/ArrayCoordinate/AcArrayCoordinateProcedure.h"

#include <utility>

namespace {

// 1 for an element that is no function (absent included).
double ElementsCost(IZorArray* elements)
{
    // For example, elements of cost 3 and 2 plus one absent element give 1 + 3 + 2 + 1 = 7.
    double cost = 1;
    // elements is not checked for null here; the constructor, its only caller, is reached only
    // from MakeVectorSet after that function's null check.
    const uint64_t count = elements->GetCount();
    for (uint64_t i = 0; i < count; ++i) {
        const auto function = ZorArrayGetAs<IZorAcFunction>(elements, i);
        cost += function ? function->Cost() : 1;
    }
    return cost;
}

} // namespace

CZorAcVectorSet::CZorAcVectorSet(Key, IZorArray* elements)
    : elements_(elements), coordinates_(ZorAcrValuesOf(elements))
{
    // Hashed by the elements array, matching CompareSameClass, which orders by that array alone.
    SetStructure(kClassId + ZorComparable::Hash(elements), ElementsCost(elements));
}

void CZorAcVectorSet::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    CZorPtr<IZorAcVectorSet> rebuilt;
    if (MakeVectorSet(operands, rebuilt) != 0)
        ZOR_TRACE();
    out = std::move(rebuilt);
}

void CZorAcVectorSet::Text(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"VectorSet");
}

void CZorAcVectorSet::Evaluate(IZorBlockRealM* block, ZorAcEvaluationContext& context)
{
    if (!block) {
        ZOR_TRACE();
        return;
    }
    const uint64_t count = block->GetCount();
    // The cached list has one entry per element, absent ones included as null, so it gives the
    // dimension.
    const uint64_t dimension = coordinates_.size();
    for (uint64_t i = 0; i < count; ++i) {
        double x = 0;
        if (i < dimension) {
            if (IZorAcrValue* coordinate = coordinates_[i].Get()) {
                x = coordinate->Evaluate(context);
                if (context.Failed())
                    return;
            }
        }
        block->Set(i, x);
    }
}

void CZorAcVectorSet::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcVector>& out)
{
    ZorAcMemoized(ZorAcMemoOperation::kVectorDerivative, AsBase(), variable, nullptr, out,
                  [&](CZorPtr<IZorAcVector>& result) {
                      result.Reset();
                      ZorAcrValueList derivatives;
                      derivatives.reserve(coordinates_.size());
                      // Tracks whether every derivative is the zero constant, so that an all-zero
                      // result returns null without building a set the factory would drop anyway.
                      bool allZero = true;
                      for (uint64_t i = 0; i < coordinates_.size(); ++i) {
                          CZorPtr<IZorAcrValue> d;
                          if (IZorAcrValue* coordinate = coordinates_[i].Get()) {
                              coordinate->Derivative(variable, d);
                          } else {
                              // The factory admits no present element that is
                              // not real, so only an absent one lands here.
                              if (ZorArrayGetAs<IZorBase>(elements_.Get(), i))
                                  ZOR_TRACE();
                              // An absent coordinate is constant, so its derivative is the zero
                              // constant; this keeps derivatives aligned index for index with the
                              // coordinates.
                              d = ZorAcMakeZeroConstant();
                          }
                          allZero = allZero && ZorAcIsZeroConstant(d.Get());
                          derivatives.push_back(std::move(d));
                      }
                      if (allZero)
                          return;
                      CZorPtr<IZorAcVectorSet> vector;
                      // The list holds a non-zero real derivative, so a code or a null set is
                      // traced here; result then stays null.
                      if (MakeVectorSet(ZorAcrArrayOf(derivatives).Get(), vector) != 0 || !vector)
                          ZOR_TRACE();
                      result = std::move(vector);
                  });
}

void CZorAcVectorSet::Coordinate(uint64_t index, CZorPtr<IZorAcrValue>& out)
{
    if (index >= coordinates_.size()) {
        ZOR_TRACE();
        out = ZorAcMakeZeroConstant();
        return;
    }
    out = coordinates_[index];
}

uint32_t CZorAcVectorSet::GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    switch (ZorAcVectorMemberOf(name)) {
    case ZorAcVectorMember::kDimension:
        out = ZorAcMakeRealConstant(static_cast<double>(coordinates_.size()));
        return 0;
    case ZorAcVectorMember::kCoordinate:
        // Built over the elements array, so Coordinate(Index: k) answers element k - 1 of the
        // array, not the cached coordinates_ entry.
        out = ZorNew<CZorAcArrayCoordinateProcedure>(elements_.Get());
        return 0;
    case ZorAcVectorMember::kNone:
        break;
    }
    return ZorAccErrorCode::kUnknownMember;
}

void CZorAcVectorSet::GetClassText(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"Class.VectorSet");
}

int64_t CZorAcVectorSet::CompareSameClass(CZorObject& other)
{
    return ZorComparable::Compare(elements_.Get(), static_cast<CZorAcVectorSet&>(other).elements_.Get());
}

uint32_t MakeVectorSet(IZorArray* elements, CZorPtr<IZorAcVectorSet>& out)
{
    out.Reset();
    if (!elements) {
        ZOR_TRACE();
        return 0;
    }
    // Every element is checked, also past the first non-zero coordinate, so
    // that no vector set ever holds a coordinate that is not real.
    bool nonZero = false;
    const uint64_t count = elements->GetCount();
    for (uint64_t i = 0; i < count; ++i) {
        // Absent elements are skipped; they pass the type check and count as zero.
        const auto element = ZorArrayGetAs<IZorBase>(elements, i);
        if (!element)
            continue;
        const auto real = CZorPtr<IZorAcrValue>::Query(element);
        if (!real)
            return ZorAccErrorCode::kArgumentType;
        nonZero = nonZero || !ZorAcIsZeroConstant(real.Get());
    }
    // For example, [0, absent] gives null with code 0, while [0, x] gives a set over both
    // elements, with the zero kept as coordinate 0.
    if (nonZero)
        out = ZorNew<CZorAcVectorSet>(CZorAcVectorSet::Key(), elements);
    return 0;
}
