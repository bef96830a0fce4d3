// The objective as the optimizer reads it: PriceChangeRate with its first
// and second derivatives, in three lists whose shared sub-expressions the
// formula optimizer computes once per evaluation into registers. Each list
// keeps one holder per derivative, filled by Evaluate and read back by Id.
#include "model/Interface/ModelInterface.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Reals.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Optimization/AcOptimization.h"
#include "model/Interface/VariableIds.h"
#include "model/Optimization/RealVariable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace {

// Where an evaluation is stopped or its figures are unusable.
constexpr uint64_t kCancelledBeforeSite = 0x16d95748855d81e9;
// Each site is passed as the first argument of ZorRcNew, so the return code records which check
// produced it.
constexpr uint64_t kCancelledAfterSite = 0xe59b5352fa776faf;
constexpr uint64_t kRiskFreeRateNotFiniteSite = 0xb8ecf3999f2565a2;
constexpr uint64_t kNoGradientSite = 0x8bd8bdb626cc1c68;

// A null map gives a null entry, so a chained lookup (first a row, then a cell in that row) needs
// no null check between the two steps.
CZorPtr<IZorBase> Entry(IZorObjectMap* map, IZorBase* key)
{
    CZorPtr<IZorBase> out;
    if (map)
        map->Get(out, key, nullptr);
    return out;
}

// A fresh mutable real that reads 0.0 until Evaluate writes to it.
CZorPtr<IZorRealV> NewHolder()
{
    CZorPtr<IZorRealV> out;
    out.QueryFrom(ZorNew<CZorRealV>(0.0)->AsBase());
    return out;
}

// A non-finite result, and a gradient Id without a holder, are both reported as an evaluation
// overflow.
CZorPtr<IZorRc> Overflow(uint64_t site)
{
    return ZorRcNew(site, ZorErrAcEvaluation, ZorAccErrorCode::kOverflow);
}

// GetValues, GetGradient and GetSecondDerivative all use this site for a non-finite value.
constexpr uint64_t kNotFiniteSite = 0xdd5f71720030c47d;

} // namespace

// Builds three lists that all begin with PriceChangeRate. For real variables with Ids "x" and "y",
// gradient is [P, Px, Py] and second is [P, Px, Pxx, Py, Pyx, Pyy]: each first derivative is
// followed by the second derivatives by each Id not greater than its own. Element k+1 of a list
// belongs to slot k.
CZorPtr<IZorRc> CQmcxInterface::PrepareOptimization()
{
    // Once built, the lists and plans are kept, so a second call only traces.
    if (optimizedValues_) {
        ZOR_TRACE();
        return nullptr;
    }
    if (!priceChangeRate_) {
        // Resolved without the price change rate: there is nothing to optimize.
        ZOR_TRACE();
        return nullptr;
    }
    XZorArray::Builder values;
    XZorArray::Builder gradient;
    XZorArray::Builder second;
    XZorArray::New(values);
    XZorArray::New(gradient);
    XZorArray::New(second);
    // Element 0 of every list is the objective, so each order also yields the value.
    for (auto* list : {&values, &gradient, &second})
        XZorArray::Append(*list, priceChangeRate_.Get());
    XZorObjectMap::Builder gradientHolders;
    XZorObjectMap::Builder secondHolders;
    XZorObjectMap::New(gradientHolders);
    XZorObjectMap::New(secondHolders);
    gradientSlots_.clear();
    secondSlots_.clear();

    CZorPtr<IZorArray> variables;
    session_->GetRealVariables(variables);
    // With no real variables, all three lists hold only the objective and both slot vectors stay
    // empty.
    const uint64_t count = variables ? variables->GetCount() : 0;
    std::vector<CZorPtr<IZorString>> ids(count);
    for (uint64_t i = 0; i < count; ++i)
        ZorArrayGetAs<IQmcxRealVariable>(variables.Get(), i)->GetId(ids[i]);
    for (uint64_t i = 0; i < count; ++i) {
        IZorString* a = ids[i].Get();
        const auto first = Entry(firstDerivatives_.Get(), a);
        XZorArray::Append(gradient, first.Get());
        XZorArray::Append(second, first.Get());
        const auto holder = NewHolder();
        gradientHolders->Set(a, holder.Get());
        gradientSlots_.push_back(holder);
        // The gradient and the second list share the same holder, so an order-2 evaluation also
        // refreshes what GetGradient reads.
        secondSlots_.push_back(holder);
        // A variable without a row gives a null row, and Entry then yields null cells.
        const auto row = CZorPtr<IZorObjectMap>::Query(Entry(secondDerivatives_.Get(), a));
        XZorObjectMap::Builder rowHolders;
        XZorObjectMap::New(rowHolders);
        for (uint64_t j = 0; j < count; ++j) {
            IZorString* b = ids[j].Get();
            // Only pairs with b not greater than a are kept, so each unordered pair appears once,
            // keyed the same way ResolvePriceChangeRate keyed them.
            if (!QmcxIdNotGreater(b, a))
                continue;
            XZorArray::Append(second, Entry(row.Get(), b).Get());
            const auto pairHolder = NewHolder();
            rowHolders->Set(b, pairHolder.Get());
            secondSlots_.push_back(pairHolder);
        }
        CZorPtr<IZorObjectMap> frozen;
        XZorObjectMap::Freeze(rowHolders, frozen);
        secondHolders->Set(a, frozen.Get());
    }
    XZorObjectMap::Freeze(gradientHolders, gradientHolders_);
    XZorObjectMap::Freeze(secondHolders, secondHolders_);
    XZorArray::Freeze(values, values_);
    XZorArray::Freeze(gradient, gradient_);
    XZorArray::Freeze(second, second_);

    ZorAcOptimizationParams params;
    params.CostThreshold = 35.0;
    // Each list is optimized on its own, so sub-expressions are shared only within one list.
    OptimizeFunctions(params, values_.Get(), optimizedValues_);
    OptimizeFunctions(params, gradient_.Get(), optimizedGradient_);
    OptimizeFunctions(params, second_.Get(), optimizedSecond_);
    valuesPlan_ = std::make_unique<CZorAcEvaluationPlan>(optimizedValues_.Get());
    gradientPlan_ = std::make_unique<CZorAcEvaluationPlan>(optimizedGradient_.Get());
    secondPlan_ = std::make_unique<CZorAcEvaluationPlan>(optimizedSecond_.Get());
    // The buffer is sized for the longest plan and holds at least one value, so values[0] always
    // exists.
    planValues_.assign(std::max<uint64_t>({1, valuesPlan_->Count(), gradientPlan_->Count(), secondPlan_->Count()}),
                       0.0);
    return nullptr;
}

CZorPtr<IZorRc> CQmcxInterface::Evaluate(int64_t order)
{
    // A set break flag stops the call before any state changes.
    if (breakFlag_ && breakFlag_->IsSet())
        return ZorRcNew(kCancelledBeforeSite, ZorErrCancelled);
    // A failed preparation leaves no values, which the next lines trace.
    if (!optimizedValues_)
        (void)PrepareOptimization();
    if (!optimizedValues_) {
        ZOR_TRACE();
        return nullptr;
    }
    // The risk-free rate is computed for every order, and a failure there returns before the plan
    // runs.
    lastOrder_ = order;
    lastRiskFreeRate_ = 0;
    ZorAcEvaluationContext context;
    if (riskFreeRate_) {
        lastRiskFreeRate_ = riskFreeRate_->Evaluate(context);
        if (context.Failed())
            return context.TakeError();
    }
    CZorAcEvaluationPlan* plan = nullptr;
    const std::vector<CZorPtr<IZorRealV>>* slots = nullptr;
    switch (order) {
    case 0: plan = valuesPlan_.get(); break;
    case 1: plan = gradientPlan_.get(); slots = &gradientSlots_; break;
    case 2: plan = secondPlan_.get(); slots = &secondSlots_; break;
    // For any other order the call traces and returns without running a plan.
    default: ZOR_TRACE(); return nullptr;
    }
    // Element 0 computes the registers the later elements read; the plan
    // keeps the list's order, so the first failing element stops it as it
    // would stop the trees, and only the elements before it reach their
    // holders.
    double* values = planValues_.data();
    // failed is the index at which the plan stopped. With failed = 3 in the list above, slots 0
    // and 1 (elements Px and Pxx) are written, and Py's holder keeps its earlier value.
    const uint64_t failed = plan->Evaluate(values, context);
    // The value is recorded even when the plan failed, and GetValues reports it.
    lastValue_ = values[0];
    const uint64_t count = slots ? slots->size() : 0;
    for (uint64_t k = 0; k < count && k + 1 < failed; ++k)
        if (!plan->IsAbsent(k + 1))
            (*slots)[k]->SetValue(values[k + 1]);
    if (context.Failed())
        return context.TakeError();
    return nullptr;
}

// Reads only what the last Evaluate stored. Reading before any evaluation is traced, and the call
// then returns the initial zeros.
CZorPtr<IZorRc> CQmcxInterface::GetValues(double* value, double* riskFreeRate)
{
    if (lastOrder_ < 0)
        ZOR_TRACE();
    if (value)
        *value = lastValue_;
    if (riskFreeRate)
        *riskFreeRate = lastRiskFreeRate_;
    // The outputs are written before the cancel check, so a cancelled caller still receives the
    // last figures.
    if (breakFlag_ && breakFlag_->IsSet())
        return ZorRcNew(kCancelledAfterSite, ZorErrCancelled);
    // The value is checked before the rate, so only the first problem is reported. A NaN value
    // with a finite rate gives *value = 0, the rate as stored, and an overflow error.
    if (!std::isfinite(lastValue_)) {
        ZOR_TRACE();
        if (value)
            *value = 0;
        return Overflow(kNotFiniteSite);
    }
    if (!std::isfinite(lastRiskFreeRate_)) {
        ZOR_TRACE();
        if (riskFreeRate)
            *riskFreeRate = 0;
        return Overflow(kRiskFreeRateNotFiniteSite);
    }
    return nullptr;
}

CZorPtr<IZorRc> CQmcxInterface::GetGradient(IZorString* id, double& out)
{
    // Every failure leaves out at 0.
    out = 0;
    // A read before an order-1 or order-2 evaluation is only traced; it returns whatever the
    // holder last held.
    if (lastOrder_ < 1)
        ZOR_TRACE();
    // Borrowed from entry, which holds it: asked for every point.
    const CZorPtr<IZorBase> entry = Entry(gradientHolders_.Get(), id);
    auto* const holder = entry ? static_cast<IZorRealV*>(entry->QueryInterface(IZorRealV::kIid)) : nullptr;
    if (!holder) {
        ZOR_TRACE();
        return Overflow(kNoGradientSite);
    }
    out = holder->GetValue();
    if (!std::isfinite(out)) {
        ZOR_TRACE();
        return Overflow(kNotFiniteSite);
    }
    return nullptr;
}

// Unlike GetGradient, an unknown pair returns 0 and succeeds.
CZorPtr<IZorRc> CQmcxInterface::GetSecondDerivative(IZorString* a, IZorString* b, double& out)
{
    out = 0;
    // For a linear objective, every second derivative is 0 without a lookup.
    if (IsLinear())
        return nullptr;
    if (lastOrder_ != 2)
        ZOR_TRACE();
    // The rows are keyed by the greater Id, so ("x","y") is swapped to row "y", cell "x". Equal
    // Ids swap into the same pair.
    if (QmcxIdNotGreater(a, b))
        std::swap(a, b);
    const auto row = CZorPtr<IZorObjectMap>::Query(Entry(secondHolders_.Get(), a));
    const auto holder = CZorPtr<IZorRealV>::Query(Entry(row.Get(), b));
    if (!holder) {
        ZOR_TRACE();
        return nullptr;
    }
    out = holder->GetValue();
    if (!std::isfinite(out)) {
        ZOR_TRACE();
        return Overflow(kNotFiniteSite);
    }
    return nullptr;
}

// These are the lists before optimization; a null pointer skips that list.
void CQmcxInterface::GetOptimizationLists(CZorPtr<IZorArray>* values, CZorPtr<IZorArray>* gradient,
                                          CZorPtr<IZorArray>* second)
{
    if (values)
        *values = values_;
    if (gradient)
        *gradient = gradient_;
    if (second)
        *second = second_;
}
