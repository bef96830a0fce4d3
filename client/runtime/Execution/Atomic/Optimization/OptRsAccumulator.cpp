/*
 * Collects one section's evaluation over every symbol and date. In fit mode each Add evaluates the
 * model to the requested order and adds the point's weighted squared residual, gradient and packed
 * second-derivative triangle to running sums. In data mode each Add stores a record of forecast,
 * rates, volatility and realized values under its date and symbol. GetResult turns the sums or the
 * date map into the reply. Formula-evaluation failures skip the point, while any other failure is
 * returned.
 */
#include "client/runtime/Execution/Atomic/Optimization/OptRsAccumulator.h"

#include "client/runtime/Execution/Atomic/ModelRsData.h"
#include "client/runtime/Execution/Atomic/Optimization/OptRsData.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "math/ac/Compiler/Error/AccErrors.h"

#include <algorithm>

namespace {

// A formula-language failure means the point has no value: it is skipped.
CZorPtr<IZorRc> SkipOrFail(CZorPtr<IZorRc> rc)
{
    // Only ZorErrAcEvaluation is absorbed; callers pass only non-null codes.
    if (rc->GetErrorId() == ZorErrAcEvaluation)
        return nullptr;
    return rc;
}

} // namespace

CQmrtOptRsAccumulator::CQmrtOptRsAccumulator(IQmcxInterface* model, IZorObjectMap* values, uint64_t order, bool fit)
    : model_(model), order_(order), fit_(fit)
{
    // ids_ follows the cursor's order and skips keys that are not strings. Replies carry their
    // ids, so this order need not match the objective's.
    CZorPtr<IZorObjectMapCursor> cursor;
    if (values)
        values->NewCursor(cursor);
    if (cursor)
        cursor->Reset();
    while (cursor && cursor->Next()) {
        CZorPtr<IZorBase> key;
        cursor->GetKey(key);
        auto id = CZorPtr<IZorString>::Query(key);
        if (!id) {
            ZOR_TRACE();
            continue;
        }
        ids_.push_back(std::move(id));
    }
    const uint64_t n = ids_.size();
    // For n = 3, order 2 allocates 3 gradient slots and 6 triangle slots. Order 1 allocates no
    // triangle, and second derivatives are filled only when order is exactly 2.
    if (fit_) {
        if (order_ >= 1) {
            gradient_.assign(n, 0.0);
            pointGradient_.assign(n, 0.0);
        }
        if (order_ == 2) {
            second_.assign(n * (n + 1) / 2, 0.0);
            pointSecond_.assign(n * (n + 1) / 2, 0.0);
        }
    } else {
        dates_ = ZorNew<CZorObjectMapV>();
    }
}

CZorPtr<IZorRc> CQmrtOptRsAccumulator::Add(IZorString* symbol, IZorDate* date, IQmrtOptOutValues* values,
                                           uint64_t index)
{
    // A missing model or missing values is traced and skipped.
    if (!model_ || !values) {
        ZOR_TRACE();
        return nullptr;
    }
    return fit_ ? AddFit(values, index) : AddData(symbol, date, values, index);
}

CZorPtr<IZorRc> CQmrtOptRsAccumulator::AddFit(IQmrtOptOutValues* values, uint64_t index)
{
    if (CZorPtr<IZorRc> rc = model_->Evaluate(static_cast<int64_t>(order_)))
        return SkipOrFail(std::move(rc));
    // Zeroed for each point so that nothing from the previous point carries over.
    std::fill(pointGradient_.begin(), pointGradient_.end(), 0.0);
    std::fill(pointSecond_.begin(), pointSecond_.end(), 0.0);

    double realized = 0.0;
    // A date with no realized value is skipped.
    if (!values->GetValues(index, &realized, nullptr, nullptr))
        return nullptr;
    double volatility = 0.0;
    if (CZorPtr<IZorRc> rc = model_->EvaluateVolatility(volatility))
        return SkipOrFail(std::move(rc));
    // Zero volatility is skipped because the weight 1/v² would be infinite.
    if (volatility == 0.0)
        return nullptr;
    double value = 0.0;
    if (CZorPtr<IZorRc> rc = model_->GetValues(&value, nullptr))
        return SkipOrFail(std::move(rc));
    const double residual = value - realized;

    const uint64_t n = ids_.size();
    if (order_ >= 1) {
        for (uint64_t i = 0; i < n; ++i) {
            if (CZorPtr<IZorRc> rc = model_->GetGradient(ids_[i].Get(), pointGradient_[i]))
                return SkipOrFail(std::move(rc));
            if (order_ != 2)
                continue;
            for (uint64_t j = i; j < n; ++j) {
                // The packed triangle slot for the pair (i, j), with j ≥ i.
                double& second = pointSecond_[QmrtUpperIndex(i, j, n)];
                if (CZorPtr<IZorRc> rc = model_->GetSecondDerivative(ids_[i].Get(), ids_[j].Get(), second))
                    return SkipOrFail(std::move(rc));
            }
        }
    }

    // Inverse variance, e.g. volatility 0.02 gives weight 2500.
    const double weight = 1.0 / (volatility * volatility);
    // Traced once per accumulator, not once per point.
    if (weight >= kLargeWeight && !largeWeightTraced_) {
        largeWeightTraced_ = true;
        ZOR_TRACE();
    }
    // Added only after every derivative succeeded, so a point skipped partway contributes nothing
    // to any sum.
    weight_ += weight;
    weightedSquares_ += residual * residual * weight;
    // The derivative of w·r² is 2·w·r·∂r, summed over points.
    if (order_ >= 1) {
        for (uint64_t i = 0; i < n; ++i)
            gradient_[i] += 2.0 * weight * residual * pointGradient_[i];
    }
    if (order_ == 2) {
        for (uint64_t i = 0; i < n; ++i) {
            for (uint64_t j = i; j < n; ++j) {
                const uint64_t at = QmrtUpperIndex(i, j, n);
                // This is 2w(∂i·∂j + r·∂ij). For w 1, r 0.5, ∂i 2, ∂j 3 and ∂ij 4 it gives 2·(6 +
                // 2) = 16.
                second_[at] += 2.0 * weight * (pointGradient_[i] * pointGradient_[j] + residual * pointSecond_[at]);
            }
        }
    }
    return nullptr;
}

CZorPtr<IZorRc> CQmrtOptRsAccumulator::AddData(IZorString* symbol, IZorDate* date, IQmrtOptOutValues* values,
                                               uint64_t index)
{
    // Data mode needs values only, with no derivatives.
    if (CZorPtr<IZorRc> rc = model_->Evaluate(0))
        return SkipOrFail(std::move(rc));
    QmrtModelRsValues record;
    if (!values->GetValues(index, &record.realizedRate, &record.dayChange, nullptr))
        return nullptr;
    if (CZorPtr<IZorRc> rc =
            model_->EvaluateInterestRates(record.interestRates.borrowing, record.interestRates.lending))
        return SkipOrFail(std::move(rc));
    if (CZorPtr<IZorRc> rc = model_->EvaluateVolatility(record.volatility))
        return SkipOrFail(std::move(rc));
    // As in fit mode, zero volatility drops the record.
    if (record.volatility == 0.0)
        return nullptr;
    if (CZorPtr<IZorRc> rc = model_->GetValues(&record.forecast, &record.riskFreeRate))
        return SkipOrFail(std::move(rc));

    const auto data = ZorNew<CQmrtModelRsData>(record);
    CZorPtr<IZorBase> found;
    // dates_ maps each date to a map from symbol to record.
    dates_->Get(found, date, nullptr);
    auto symbols = CZorPtr<IZorObjectMapV>::Query(found);
    if (!symbols) {
        symbols = ZorNew<CZorObjectMapV>();
        dates_->Set(date, symbols.Get());
    }
    // A symbol twice on one date: the later record stands.
    if (!symbols->Set(symbol, static_cast<IQmrtModelRsData*>(data.Get())))
        ZOR_TRACE();
    return nullptr;
}

void CQmrtOptRsAccumulator::GetResult(CZorPtr<IZorBase>& out)
{
    if (!fit_) {
        out.Assign(dates_.Get());
        return;
    }
    // Derivative sums are passed only for the orders that allocated them.
    const auto reply = ZorNew<CQmrtOptRsData>(ids_, weight_, weightedSquares_, order_ >= 1 ? &gradient_ : nullptr,
                                              order_ == 2 ? &second_ : nullptr);
    out.Assign(static_cast<IQmrtOptRsData*>(reply.Get()));
}
