/*
 * Builds and evaluates the minimum or maximum over a family of real functions. MakeExtremaValue
 * folds to a constant when it can; otherwise it makes an order-0 node whose reported array is the
 * values array itself. Derivative differentiates each reported element and goes through
 * MakeExtremaDerivative at order + 1. Rebuild routes back to the factory matching the node's
 * order. Evaluation picks the extreme position among the values, then returns the value there, or
 * the reported element there above order 0.
 */
#include "math/ac/Resolution/System/Math/Extrema/ExtremaValue/AcrExtremaValue.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/NodeMemo.h"

#include <utility>

namespace {

// The index of position k; wraps like the unsigned text does rather than
// overflow.
int64_t IndexAt(int64_t first, uint64_t k) noexcept
{
    // Unsigned addition avoids signed overflow: first = INT64_MAX with k = 1 gives INT64_MIN.
    return static_cast<int64_t>(static_cast<uint64_t>(first) + k);
}

double CostOf(const ZorAcrValueList& list) noexcept
{
    double sum = 0;
    for (const auto& element : list)
        sum += element ? element->Cost() : 1.0;
    return sum;
}

// The list of the array's elements, cut or padded with absent elements to
// count.
ZorAcrValueList ListOf(IZorArray* array, uint64_t count)
{
    ZorAcrValueList list = ZorAcrValuesOf(array);
    // resize pads with null pointers or cuts, so the list always has exactly count elements.
    list.resize(count);
    return list;
}

} // namespace

void MakeExtremaValue(uint32_t mode, int64_t first, IZorArray* values, uint32_t kind, CZorPtr<IZorAcrValue>& out)
{
    out.Reset();
    const uint64_t count = values ? values->GetCount() : 0;
    if (count == 0) {
        ZOR_TRACE();
        out = ZorAcMakeZeroConstant();
        return;
    }

    bool seen = false;
    double minimum = 0;
    double maximum = 0;
    uint64_t minimumAt = 0;
    uint64_t maximumAt = 0;
    for (uint64_t k = 0; k < count; ++k) {
        CZorPtr<IZorBase> element;
        values->Get(element, k);
        // Absent members are skipped and leave the minimum and maximum untouched.
        if (!element)
            continue;
        const auto constant = CZorPtr<IZorAcrConstant>::Query(element);
        if (!constant) {
            // One non-constant member stops the fold. The node is built over the whole array at
            // order 0, with values serving as its own reported array.
            out = ZorNew<CZorAcrExtremaValue>(CZorAcrExtremaValue::Key(), mode, first, values, kind, values, 0);
            return;
        }
        const double c = constant->Value();
        // The strict comparison keeps the earliest position on ties: constants 3, 1, 1 give
        // minimumAt 1.
        if (!seen || c < minimum) {
            minimum = c;
            minimumAt = k;
        }
        if (!seen || c > maximum) {
            maximum = c;
            maximumAt = k;
        }
        seen = true;
    }

    // Any mode other than kMax is handled as Min, and any kind other than kIndex as Value.
    const bool isMax = mode == ZorAcExtremaMode::kMax;
    if (kind == ZorAcExtremaKind::kIndex)
        out = ZorAcMakeRealConstant(static_cast<double>(IndexAt(first, isMax ? maximumAt : minimumAt)));
    else
        out = ZorAcMakeRealConstant(isMax ? maximum : minimum);
}

void MakeExtremaDerivative(uint32_t mode, int64_t first, IZorArray* values, uint32_t kind, IZorArray* reported,
                           uint64_t order, CZorPtr<IZorAcrValue>& out)
{
    out.Reset();
    const uint64_t count = values ? values->GetCount() : 0;
    if (count == 0) {
        ZOR_TRACE();
        out = ZorAcMakeZeroConstant();
        return;
    }
    // This factory is reached with order 1 or more. An order of 0 is traced, but the node is still
    // built.
    if (order == 0)
        ZOR_TRACE();
    // The index is piecewise constant, so its derivative of any order is zero.
    if (kind == ZorAcExtremaKind::kIndex) {
        out = ZorAcMakeZeroConstant();
        return;
    }
    bool allZero = true;
    for (const auto& element : ListOf(reported, count))
        allZero = allZero && ZorAcIsZeroConstant(element.Get());
    // For example, when every member is constant, all derivatives are zero, so the result folds
    // instead of building a node.
    if (allZero) {
        out = ZorAcMakeZeroConstant();
        return;
    }
    out = ZorNew<CZorAcrExtremaValue>(CZorAcrExtremaValue::Key(), mode, first, values, kind, reported, order);
}

CZorAcrExtremaValue::CZorAcrExtremaValue(Key, uint32_t mode, int64_t first, IZorArray* values, uint32_t kind,
                                         IZorArray* reported, uint64_t order)
    : mode_(mode), kind_(kind), first_(first), order_(order), values_(values), reported_(reported),
      valueList_(ZorAcrValuesOf(values)), reportedList_(ListOf(reported, valueList_.size()))
{
    // Evaluation runs every value but only one reported element, so above order 0 the average
    // reported cost is added. Values costing 2 and 4 with reported costs 1 and 3 give 1 + 6 + 2 =
    // 9.
    double cost = 1 + CostOf(valueList_);
    if (order_ > 0 && !reportedList_.empty())
        cost += CostOf(reportedList_) / static_cast<double>(reportedList_.size());
    // Reported elements are left out of the hash; CompareSameClass checks them last.
    SetStructure(kClassId + ZorComparable::Hash(values) + kind + mode + static_cast<uint64_t>(first) + order, cost);
}

void CZorAcrExtremaValue::Operands(CZorPtr<IZorArray>& out)
{
    XZorArray::Builder b;
    XZorArray::Copy(b, values_.Get());
    // At order 0, reported is the values array itself, so appending it would duplicate the
    // operands.
    if (order_ > 0)
        XZorArray::AppendAll(b, reported_.Get());
    XZorArray::Freeze(b, out);
}

void CZorAcrExtremaValue::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    CZorPtr<IZorAcrValue> rebuilt;
    // Order 0: the operands are the values alone, so they are refolded, which gives a constant if
    // every present member is now constant.
    if (order_ == 0) {
        MakeExtremaValue(mode_, first_, operands, kind_, rebuilt);
        out = std::move(rebuilt);
        return;
    }
    const uint64_t count = operands ? operands->GetCount() : 0;
    if (count % 2 != 0)
        ZOR_TRACE();
    // Operands come as values followed by reported elements of equal length. An odd count is
    // traced and the last operand is dropped: 5 operands give half 2.
    const uint64_t half = count / 2;
    XZorArray::Builder values;
    XZorArray::Builder reported;
    XZorArray::NewSized(values, half);
    XZorArray::NewSized(reported, half);
    for (uint64_t k = 0; k < half; ++k) {
        values->Set(k, ZorArrayGetAs<IZorAcFunction>(operands, k).Get());
        reported->Set(k, ZorArrayGetAs<IZorAcFunction>(operands, half + k).Get());
    }
    CZorPtr<IZorArray> newValues;
    CZorPtr<IZorArray> newReported;
    XZorArray::Freeze(values, newValues);
    XZorArray::Freeze(reported, newReported);
    // The stored order is passed on, so the rebuilt node keeps its derivative order.
    MakeExtremaDerivative(mode_, first_, newValues.Get(), kind_, newReported.Get(), order_, rebuilt);
    out = std::move(rebuilt);
}

void CZorAcrExtremaValue::Text(CZorPtr<IZorString>& out)
{
    XZorString::Builder b;
    XZorString::FromText(b, u"ExtremaValue[");
    XZorString::AppendUnsigned(b, mode_, 0);
    XZorString::Append(b, u",");
    XZorString::AppendUnsigned(b, static_cast<uint64_t>(first_), 0);
    XZorString::Append(b, u",");
    XZorString::AppendUnsigned(b, kind_, 0);
    XZorString::Append(b, u",");
    XZorString::AppendUnsigned(b, order_, 0);
    XZorString::Append(b, u"]");
    XZorString::Freeze(b, out);
}

double CZorAcrExtremaValue::Evaluate(ZorAcEvaluationContext& context)
{
    bool seen = false;
    double minimum = 0;
    double maximum = 0;
    uint64_t minimumAt = 0;
    uint64_t maximumAt = 0;
    const uint64_t count = valueList_.size();
    for (uint64_t k = 0; k < count; ++k) {
        IZorAcrValue* element = valueList_[k].Get();
        if (!element) {
            // An absent member is traced and skipped.
            ZOR_TRACE();
            continue;
        }
        const double v = element->Evaluate(context);
        // A member failure ends evaluation with 0; the error stays in the context.
        if (context.Failed())
            return 0;
        // Strict comparisons: the lowest index wins ties and NaN never
        // replaces.
        if (!seen || v < minimum) {
            minimum = v;
            minimumAt = k;
        }
        if (!seen || v > maximum) {
            maximum = v;
            maximumAt = k;
        }
        seen = true;
    }

    const bool isMax = mode_ == ZorAcExtremaMode::kMax;
    const uint64_t at = isMax ? maximumAt : minimumAt;
    if (kind_ == ZorAcExtremaKind::kIndex)
        return static_cast<double>(IndexAt(first_, at));
    if (!seen)
        return 0;
    if (order_ == 0)
        return isMax ? maximum : minimum;
    // reportedList_ has as many elements as valueList_, so at is in range. For Max over values 1,
    // 5, 5, position 1's reported derivative is returned.
    IZorAcrValue* reported = reportedList_[at].Get();
    return reported ? reported->Evaluate(context) : 0;
}

void CZorAcrExtremaValue::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    // The result is memoized under the derivative operation, this node and the variable.
    ZorAcMemoized(ZorAcMemoOperation::kDerivative, AsBase(), variable, nullptr, out,
                  [&](CZorPtr<IZorAcrValue>& result) {
                      if (ZorComparable::Compare(AsBase(), variable) == 0) {
                          // Differentiating the node by itself gives 1.
                          result = ZorAcMakeRealConstant(1);
                          return;
                      }
                      if (kind_ == ZorAcExtremaKind::kIndex) {
                          result = ZorAcMakeZeroConstant();
                          return;
                      }
                      XZorArray::Builder b;
                      XZorArray::NewSized(b, reportedList_.size());
                      for (uint64_t k = 0; k < reportedList_.size(); ++k) {
                          CZorPtr<IZorAcrValue> d;
                          if (reportedList_[k])
                              reportedList_[k]->Derivative(variable, d);
                          else
                              d = ZorAcMakeZeroConstant();
                          b->Set(k, d.Get());
                      }
                      CZorPtr<IZorArray> derivatives;
                      XZorArray::Freeze(b, derivatives);
                      // values_ is passed unchanged, so every order still locates the extremum on
                      // the family itself.
                      MakeExtremaDerivative(mode_, first_, values_.Get(), kind_, derivatives.Get(), order_ + 1,
                                            result);
                  });
}

int64_t CZorAcrExtremaValue::CompareSameClass(CZorObject& other)
{
    auto& that = static_cast<CZorAcrExtremaValue&>(other);
    if (const int64_t order = ZorComparable::Compare(values_.Get(), that.values_.Get()))
        return order;
    if (mode_ != that.mode_)
        return ZorComparable::CompareUnsigned(mode_, that.mode_);
    if (first_ != that.first_)
        return first_ < that.first_ ? -1 : 1;
    if (kind_ != that.kind_)
        return ZorComparable::CompareUnsigned(kind_, that.kind_);
    if (order_ != that.order_)
        return ZorComparable::CompareUnsigned(order_, that.order_);
    // Compared last, after every field that decides the node's meaning.
    const int64_t order = ZorComparable::Compare(reported_.Get(), that.reported_.Get());
    // Equal values at equal order report equal derivatives; a difference
    // here means the object was built inconsistently.
    if (order != 0)
        ZOR_TRACE();
    return order;
}
