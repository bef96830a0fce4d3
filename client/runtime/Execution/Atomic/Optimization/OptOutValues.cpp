#include "client/runtime/Execution/Atomic/Optimization/OptOutValues.h"

#include "core/common/Object/Tracer.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "numerics/Geometry/GraphicalFunction/TableFunction.h"

#include <algorithm>
#include <cmath>

namespace {

// Searches land on the forward point even when its x carries rounding.
constexpr double kForwardGuard = 0.01;
// A point this far beyond the end is not an entry.
constexpr double kEndTolerance = 0.02;
// The window of an entry whose forward point is not after it: a tenth of a day.
constexpr double kFallbackWindow = 8640.0;
// 2^63: the first double beyond the signed 64-bit range.
constexpr double kInt64Limit = 9223372036854775808.0;

} // namespace

CQmrtOptOutValues::CQmrtOptOutValues(IZorBase* environment)
    : environment_(CZorPtr<IQmxxInterface>::Query(environment))
{
    if (!environment_)
        ZOR_TRACE();
}

bool CQmrtOptOutValues::ToMicroseconds(double x, int64_t& out) noexcept
{
    const double micro = std::trunc(x * ZorMicrosecondsPerSecond);
    // Also false for NaN and the infinities.
    if (!(micro > -kInt64Limit && micro < kInt64Limit))
        return false;
    out = static_cast<int64_t>(micro);
    return true;
}

void CQmrtOptOutValues::Clear()
{
    dates_.clear();
    durations_.clear();
    rates_.clear();
    changes_.clear();
}

bool CQmrtOptOutValues::Compute(double a, double b, IZorLabTableFunction* series, uint64_t, uint64_t)
{
    Clear();
    const uint64_t m = series ? series->GetCount() : 0;
    if (m == 0)
        return true;
    const uint64_t first = std::max(series->FindIndex(a), kFirstIndex);
    double xLast = 0.0;
    series->GetPoint(m - 1, &xLast, nullptr);
    // The last entry needs a full week after it.
    b = std::min(b, xLast - kWeek);
    const uint64_t last = series->FindIndex(b + kWeek);
    if (last <= first + 2)
        return true;

    // The stretch and a few points beyond its forward windows, so that every
    // later search is bounded by the copy.
    const uint64_t stop = std::min(m, last + 10);
    if (stop <= first)
        return true;
    const uint64_t k = stop - first;
    auto points = ZorNew<CZorBlockRealV>(2 * k);
    for (uint64_t i = 0; i < k; ++i) {
        double x = 0.0;
        double y = 0.0;
        series->GetPoint(first + i, &x, &y);
        points->Set(2 * i, x);
        points->Set(2 * i + 1, y);
    }
    CZorPtr<IZorLabTableFunction> s;
    CZorLabTableFunctionV::Freeze(points, s);
    if (!s)
        return true;

    uint64_t t = s->FindIndex(b + kForwardGuard);
    if (t == 0)
        return true;
    t = std::min(t + 1, k - 1);

    std::vector<CZorPtr<IZorDate>> dates;
    dates.reserve(t);
    std::vector<double> durations(t, 0.0);
    std::vector<double> rates(t, 0.0);
    std::vector<double> changes(t, 0.0);
    for (uint64_t e = 0; e < t; ++e) {
        double x = 0.0;
        double y = 0.0;
        s->GetPoint(e, &x, &y);
        if (x > b + kEndTolerance) {
            ZOR_TRACE();
            ZorTracer::Print(u"uNowIndex=%d,uEndSize=%d,rXNow=%f,rEndOffset=%f,rYNow=%g", static_cast<int64_t>(e),
                             static_cast<int64_t>(t), x, b, y);
            break;
        }
        // Series times are outside input: a time that has no microsecond
        // value ends the entries as a point beyond the end does.
        int64_t time = 0;
        if (!ToMicroseconds(x, time) || !environment_) {
            ZOR_TRACE();
            break;
        }
        CZorPtr<IZorDate> date;
        environment_->GetDate(time, date);
        dates.push_back(std::move(date));

        uint64_t f = s->FindIndex(x + kWeek + kForwardGuard);
        if (f == e)
            f = e + 1;
        if (f >= k) {
            ZOR_TRACE();
            f = k - 1;
        }
        double xf = 0.0;
        double yf = 0.0;
        s->GetPoint(f, &xf, &yf);
        double w = xf - x;
        if (!(w > 0.0)) {
            ZOR_TRACE();
            w = kFallbackWindow;
        }
        w /= ZorSecondsPerYear;
        durations[e] = w;
        rates[e] = w > 0.0 ? (yf - y) / w : 0.0;

        double yn = 0.0;
        s->GetPoint(e + 1, nullptr, &yn);
        changes[e] = yn - y;
    }
    if (dates.size() != t) {
        // Once for each of the three lists that stays longer than the dates.
        for (int list = 0; list < 3; ++list)
            ZOR_TRACE();
    }
    dates_ = std::move(dates);
    durations_ = std::move(durations);
    rates_ = std::move(rates);
    changes_ = std::move(changes);
    return true;
}

bool CQmrtOptOutValues::GetDate(uint64_t index, CZorPtr<IZorDate>* out)
{
    if (index >= dates_.size()) {
        ZOR_TRACE();
        if (out)
            out->Reset();
        return false;
    }
    if (out)
        *out = dates_[index];
    return true;
}

bool CQmrtOptOutValues::GetValues(uint64_t index, double* rate, double* change, double* duration)
{
    const bool inside = index < dates_.size();
    if (!inside)
        ZOR_TRACE();
    if (rate)
        *rate = inside ? rates_[index] : 0.0;
    if (change)
        *change = inside ? changes_[index] : 0.0;
    if (duration)
        *duration = inside ? durations_[index] : 0.0;
    return inside;
}
