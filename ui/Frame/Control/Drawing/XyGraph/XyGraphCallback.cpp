#include "ui/Frame/Control/Drawing/XyGraph/XyGraphCallback.h"

#include "ui/Frame/Control/Drawing/XyGraph/Axis/RealAxisTicks.h"

#include <algorithm>

namespace {

constexpr uint64_t kDefaultLabelDigits = 8;
// A double has no more digits than this to show; larger requests would only
// ask the formatter for pages of zeros.
constexpr uint64_t kMostLabelDigits = 64;

CZorPtr<IZorString> FormatValue(double value, uint64_t digits)
{
    const int precision = static_cast<int>(digits == 0 ? kDefaultLabelDigits : std::min(digits, kMostLabelDigits));
    XZorString::Builder b;
    XZorString::New(b);
    // A fixed format with one number cannot fail.
    (void)XZorString::Format(b, u"%.*g", precision, value);
    CZorPtr<IZorString> text;
    XZorString::Freeze(b, text);
    return text;
}

}  // namespace

CZorPtr<IZorArray> IZorUiXyGraphCallback::GetXTicks(double min, double max, uint64_t count)
{
    return ZorUiXyRealAxisTicks({min, max, count});
}

CZorPtr<IZorArray> IZorUiXyGraphCallback::GetYTicks(double min, double max, uint64_t count)
{
    if (min == max) {
        if (min != 0.0) {
            const double value = min;
            min = 0.5 * value;
            max = 1.5 * value;
        } else {
            min = -1.0;
            max = 1.0;
        }
    }
    return ZorUiXyRealAxisTicks({min, max, count});
}

CZorPtr<IZorString> IZorUiXyGraphCallback::FormatXLabel(double value, int32_t /*reserved*/, uint64_t digits)
{
    return FormatValue(value, digits);
}

CZorPtr<IZorString> IZorUiXyGraphCallback::FormatYLabel(double value, int32_t /*reserved*/, uint64_t digits)
{
    return FormatValue(value, digits);
}
