#include "ui/Frame/Control/Drawing/XyGraph/Axis/RealAxisTicks.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Reals.h"
#include "ui/Frame/Control/Drawing/XyGraph/Axis/AxisShtrih.h"

#include <algorithm>
#include <cmath>

namespace {

// Added to a step so that an exact power of ten is not taken for the decade
// below, and so that the tick one step past a round max stays out.
constexpr double kStepExcess = 1e-13;
constexpr double kDigitTolerance = 1e-8;
// Between these magnitudes labels are fixed-point, else exponent form.
constexpr double kFixedAbove = 1e-8;
constexpr double kFixedBelow = 1e8;
constexpr int kFixedDecimals = 10;
constexpr int kLabelDigits = 10;

// The step: 1, 2 or 10 times a power of ten, the smallest of these giving
// at most n intervals (starting from the rounded average).
double ChooseStep(double span, uint64_t n)
{
    double h = CZorReal::RoundToSignificant(span / static_cast<double>(n), 1);
    if (!(h > 0.0)) {
        ZOR_TRACE();
        h = 0.1;
    }
    h += h * kStepExcess;
    const double exponent = std::log10(h);
    double decade = std::trunc(exponent);
    if (exponent < 0.0)
        decade -= 1.0;
    const double base = std::pow(10.0, decade);
    double step = base + base * kStepExcess;
    const double intervals = static_cast<double>(n);
    if (span / step > intervals)
        step *= 2.0;
    if (span / step > intervals)
        step *= 5.0;
    if (span / step > 2.0 * intervals + 1.0)
        ZOR_TRACE();
    return step;
}

CZorPtr<IZorString> Label(double value, double magnitude)
{
    XZorString::Builder b;
    XZorString::New(b);
    if (magnitude > kFixedAbove && magnitude < kFixedBelow)
        XZorString::AppendReal(b, value, kFixedDecimals, false);
    // A fixed format with one number cannot fail.
    else
        (void)XZorString::Format(b, u"%.*g", kLabelDigits, value);
    if (XZorString::View(b) == u"-0")
        XZorString::Assign(b, u"0");
    CZorPtr<IZorString> text;
    XZorString::Freeze(b, text);
    return text;
}

}  // namespace

CZorPtr<IZorArray> ZorUiXyRealAxisTicks(const ZorUiXyRealAxisRequest& request)
{
    const uint64_t n = request.count;
    if (n < 2)
        return XZorArray::NewEmpty();
    const double min = request.min;
    const double max = request.max;
    const double span = max - min;
    if (!(span > 0.0)) {
        ZOR_TRACE();
        return XZorArray::NewEmpty();
    }
    const double magnitude = std::max(std::fabs(min), std::fabs(max));
    if (!(magnitude > 0.0))
        ZOR_TRACE();
    const double step = ChooseStep(span, n);

    double first = std::trunc(min / step) * step;
    if (min > first)
        first += step;

    // Ticks are reached by adding the step, so a tick near zero may miss
    // zero by a rounding error; its label hides that. The major ticks fall
    // where the roundest value is, counting from the first tick.
    const uint64_t most = 5 * n + 1;
    uint64_t count = 0;
    uint64_t phase = 0;
    uint64_t fewest = UINT64_MAX;
    for (double a = first; a <= max; a += step, ++count) {
        if (count == most) {
            ZOR_TRACE();
            break;
        }
        const uint64_t digits = CZorReal::SignificantDigits(a, kDigitTolerance);
        if (digits < fewest) {
            fewest = digits;
            phase = count % 10;
        }
    }
    const uint64_t medium = (phase + 5) % 10;

    XZorArray::Builder b;
    XZorArray::NewSized(b, count);
    double a = first;
    for (uint64_t index = 0; index < count; ++index, a += step) {
        const uint64_t slot = index % 10;
        const uint64_t level = slot == phase ? ZorUiXyTickMajor : slot == medium ? ZorUiXyTickMedium : ZorUiXyTickMinor;
        b->Set(index, CZorUiXyGraphAxisShtrih::New(a, level, Label(a, magnitude)).Get());
    }
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(b, out);
    return out;
}
