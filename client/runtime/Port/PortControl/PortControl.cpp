/*
 * Computes target portfolio weights. Compute asks the inverse cache for the raw mean-variance
 * solution of the set. Scale then applies the exposure, followed by the margin, short and
 * borrowing caps in that order. GetUtility scores the scaled weights through GetCovariance. The
 * params and the correlation matrix are fixed at construction, and the cache is built over the
 * same correlation object.
 */
#include "client/runtime/Port/PortControl/PortControl.h"

#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolExpectedValue.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockReal.h"

#include <cmath>

namespace {

// A factor that should lie in [0, 1]; outside it is kept but traced.
void CheckFactor(double factor)
{
    // Only traced: the caller applies the factor either way.
    if (factor > 1.0 || factor < 0.0)
        ZOR_TRACE();
}

} // namespace

CQmrtPortControl::CQmrtPortControl(IZorBase* params, IZorBase* correlation)
    : params_(CZorPtr<IQmrtPortParams>::Query(params)),
      correlation_(CZorPtr<IZorLabMatrix>::Query(correlation)),
      cache_(ZorNew<CQmrtXcInvertsCache>(correlation))
{
    // Without params, Scale reads every limit and the exposure as 0, so every weight comes out as
    // 0.
    if (!params_)
        ZOR_TRACE();
}

CZorPtr<IZorRc> CQmrtPortControl::Compute(IZorArray* set, CZorPtr<IZorBlockReal>* weights, double* utility)
{
    if (weights)
        weights->Reset();
    if (utility)
        *utility = 0.0;
    // A null or empty set still gets an empty weights block and a utility of 0, and the cache is
    // not asked.
    if (!set || set->GetCount() == 0) {
        ZOR_TRACE();
        if (weights)
            *weights = CZorBlockReal::New(0);
        return nullptr;
    }
    CZorPtr<IZorBlockReal> raw;
    cache_->Solve(raw, set);
    CZorPtr<IZorBlockReal> scaled = Scale(raw.Get());
    if (utility)
        *utility = GetUtility(set, scaled.Get());
    if (weights)
        *weights = std::move(scaled);
    return nullptr;
}

CZorPtr<IZorBlockReal> CQmrtPortControl::Scale(IZorBlockReal* raw)
{
    const double exposure = params_ ? params_->GetExposure() : 0.0;
    const double maxMargin = params_ ? params_->GetMaxMargin() : 0.0;
    double maxShort = params_ ? params_->GetMaxShort() : 0.0;
    const double maxBorrow = params_ ? params_->GetMaxBorrow() : 0.0;

    const uint64_t n = raw->GetCount();
    double longSum = 0.0;
    double shortSum = 0.0;
    for (uint64_t i = 0; i < n; ++i) {
        const double f = raw->Get(i) * exposure;
        if (f >= 0.0)
            longSum += f;
        else
            shortSum += f;
    }

    const double margin = std::fabs(shortSum) + longSum - 1.0;
    double g = 1.0;
    if (maxMargin < margin) {
        // margin + 1 is the gross sum, so g rescales the gross to maxMargin + 1. Example: raw 1.2
        // and −0.6 give a margin of 0.8. With maxMargin 0.5, g = 1.5 / 1.8 and the weights become
        // 1.0 and −0.5.
        g = (maxMargin + 1.0) / (margin + 1.0);
        CheckFactor(g);
    }
    // A negative short limit is read as no shorting: s becomes 0 whenever there is any short
    // weight.
    if (maxShort < 0.0) {
        ZOR_TRACE();
        maxShort = 0.0;
    }
    double s = 1.0;
    if (maxShort < std::fabs(shortSum) * g) {
        s = maxShort / (std::fabs(shortSum) * g);
        CheckFactor(s);
    }
    double b = 1.0;
    // Example: raw 1.5 and −0.3 with g = s = 1 give a borrow of 0.2. With maxBorrow 0.1, b = (1.1
    // + 0.3) / 1.5, so the long weight becomes 1.4 and the borrow 0.1.
    if (maxBorrow < (longSum - std::fabs(s * shortSum)) * g - 1.0) {
        b = ((maxBorrow + 1.0) / g + std::fabs(s * shortSum)) / longSum;
        CheckFactor(b);
    }

    auto result = CZorBlockReal::New(n);
    for (uint64_t i = 0; i < n; ++i) {
        // g applies to every weight; shorts then take s and longs take b.
        const double gross = raw->Get(i) * exposure * g;
        result->Set(i, gross < 0.0 ? gross * s : gross * b);
    }
    return result;
}

double CQmrtPortControl::GetCovariance(IZorArray* set, uint64_t i, uint64_t j)
{
    const auto a = ZorArrayGetAs<IQmrtSymbolExpectedValue>(set, i);
    const auto b = ZorArrayGetAs<IQmrtSymbolExpectedValue>(set, j);
    if (!a || !b) {
        ZOR_TRACE();
        return 0.0;
    }
    // The diagonal uses the volatility squared, not the matrix's own diagonal.
    if (i == j)
        return a->GetVolatility() * a->GetVolatility();
    return correlation_->Get(i, j) * a->GetVolatility() * b->GetVolatility();
}

double CQmrtPortControl::GetUtility(IZorArray* set, IZorBlockReal* weights)
{
    const uint64_t n = weights->GetCount();
    double gain = 0.0;
    double risk = 0.0;
    for (uint64_t i = 0; i < n; ++i) {
        const auto value = ZorArrayGetAs<IQmrtSymbolExpectedValue>(set, i);
        if (!value) {
            ZOR_TRACE();
            continue;
        }
        gain += value->GetRate() * weights->Get(i);
        for (uint64_t j = 0; j < n; ++j)
            risk += GetCovariance(set, i, j) * weights->Get(i) * weights->Get(j);
    }
    // Example: one symbol with rate 0.1, volatility 0.2 and weight 1 gives 0.1 − 0.5 × 0.04 =
    // 0.08.
    return gain - 0.5 * risk;
}
