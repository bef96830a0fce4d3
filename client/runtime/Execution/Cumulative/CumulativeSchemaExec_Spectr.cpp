// The validity span of a cycle-0 result: how long the mixed forecast keeps
// its shape, read from where the spectrum of each symbol's forecast series
// gathers half of its weight.
#include "client/runtime/Execution/Cumulative/CumulativeSchemaExec.h"

#include "core/common/Object/Tracer.h"
#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "numerics/Algebra/Functions/Spectr.h"
#include "numerics/Geometry/GraphicalFunction/TableFunction.h"

#include <cmath>

namespace {


} // namespace

void XQmrtCumulativeSchemaExec::ComputePeriod(XQmrtCumulativeSchemaExec& h)
{
    h.validitySpan = 0;
    CZorPtr<IZorArray> days;
    h.days->GetDays(days);
    const uint64_t dayCount = days ? days->GetCount() : 0;
    const uint64_t symbolCount = h.days->GetSymbolCount();

    double sum = 0.0;
    uint64_t counted = 0;
    for (uint64_t j = 0; j < symbolCount; ++j) {
        // The spectrum costs the square of the days; a stop must not wait
        // for every symbol.
        if (IsStopped(h))
            return;
        auto points = ZorNew<CZorBlockRealV>(2 * dayCount);
        for (uint64_t i = 0; i < dayCount; ++i) {
            const auto day = ZorArrayGetAs<IZorTimestamp>(days.Get(), i);
            double deviation = 0.0;
            const double forecast = ForecastOfDay(h, i, j, nullptr, &deviation);
            points->Set(2 * i, day ? static_cast<double>(day->GetTime()) / ZorMicrosecondsPerSecond : 0.0);
            points->Set(2 * i + 1, deviation > 0.0 ? forecast : 0.0);
        }
        CZorPtr<IZorLabTableFunction> series;
        CZorLabTableFunctionV::Freeze(points, series);
        const double frequency = DominantFrequency(h, series.Get());
        if (frequency != 0.0) {
            sum += frequency;
            ++counted;
        }
    }
    if (counted == 0)
        return;
    const double mean = sum / static_cast<double>(counted);
    if (mean != 0.0)
        h.validitySpan = static_cast<int64_t>(1.0 / mean * ZorMicrosecondsPerSecond);
}

double XQmrtCumulativeSchemaExec::DominantFrequency(XQmrtCumulativeSchemaExec&, IZorLabTableFunction* series)
{
    const uint64_t m = series ? series->GetCount() : 0;
    double x0 = 0.0;
    double x1 = 1.0;
    if (m != 0) {
        series->GetPoint(0, &x0, nullptr);
        series->GetPoint(m - 1, &x1, nullptr);
    }
    // Days that all share one time have no period to measure.
    if (!(x1 > x0)) {
        ZOR_TRACE();
        return 0.0;
    }
    ZorLabSpectrParams spectrum;
    spectrum.table.Assign(series);
    spectrum.a = x0;
    spectrum.b = x1;
    spectrum.m = m;
    if (m != 0)
        XZorLabSpectr::Compute(spectrum);

    // Only magnitudes count: the sign convention of the transform is its own.
    const uint64_t count = spectrum.coefficients ? spectrum.coefficients->GetCount() : 0;
    double total = std::fabs(spectrum.constantTerm);
    for (uint64_t i = 0; i < count; ++i)
        total += std::fabs(spectrum.coefficients->Get(i));
    if (total == 0.0) {
        ZOR_TRACE();
        return 0.0;
    }
    uint64_t k = 1;
    double a = std::fabs(spectrum.constantTerm);
    for (uint64_t i = 0; a <= total / 2.0; ++i) {
        if (i >= count) {
            ZOR_TRACE();
            break;
        }
        a += std::fabs(spectrum.coefficients->Get(i));
        ++k;
    }
    return static_cast<double>(k) / (x1 - x0);
}
