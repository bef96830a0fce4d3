/*
 * Works out the historical window of a model run from the configuration's optional start date, end
 * date and period in seconds. The end is settled first; the start is then derived from that end.
 * The defaults are the last 16:00 close and ten years before the end. Moments are moved by
 * saturating arithmetic, so a huge or infinite period pins a time at the int64 limit instead of
 * wrapping.
 */
#include "model/Interface/HistoricalPeriod.h"

#include "core/common/Object/Tracer.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/System/Times/TimeZone.h"
#include "model/Interface/ModelInterface.h"

#include <limits>

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
// 2^63, the first double beyond the signed 64-bit range.
constexpr double kTwoTo63 = 9223372036854775808.0;

} // namespace

// NaN is the only value unequal to itself. The range checks come before the cast because casting
// an out-of-range double is undefined. For example, 1.5 s gives 1 500 000 µs, 1e20 s gives kMax,
// and -inf gives kMin.
int64_t QmcxSecondsToMicroseconds(double seconds) noexcept
{
    if (seconds != seconds)
        return 0;
    const double microseconds = seconds * ZorMicrosecondsPerSecond;
    if (microseconds >= kTwoTo63)
        return kMax;
    if (microseconds <= -kTwoTo63)
        return kMin;
    return static_cast<int64_t>(microseconds);
}

// a + b can only overflow when a and b share a sign, so the sign of b shows the direction: a =
// kMax − 5 and b = 10 gives kMax.
int64_t QmcxSaturatingAdd(int64_t a, int64_t b) noexcept
{
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? kMax : kMin;
    return sum;
}

// a − b can only overflow when the signs differ, so a negative b means the true result lies above
// kMax: a = kMin + 1 and b = 2 gives kMin.
int64_t QmcxSaturatingSubtract(int64_t a, int64_t b) noexcept
{
    int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? kMax : kMin;
    return difference;
}

// Always returns null. A date that cannot be found is traced and handed out as null rather than
// reported as a failure.
CZorPtr<IZorRc> CQmcxInterface::GetHistoricalPeriod(CZorPtr<IZorDate>* start, CZorPtr<IZorDate>* end)
{
    CZorPtr<IQmcxConfiguration> configuration;
    GetConfiguration(configuration);
    CZorPtr<IZorDate> configuredStart;
    CZorPtr<IZorDate> configuredEnd;
    double period = 0;
    if (configuration) {
        configuration->HistoricalStartDate(&configuredStart);
        configuration->HistoricalEndDate(&configuredEnd);
        configuration->HistoricalPeriod(&period);
    }
    // Without this, NaN would pass the `period != 0` test below and build the end from the start.
    if (period != period)
        period = 0;
    const int64_t periodMicroseconds = QmcxSecondsToMicroseconds(period);

    // The start is derived from this end whether or not the caller wants it.
    CZorPtr<IZorDate> endDate = configuredEnd;
    if (!endDate) {
        // Any nonzero period moves the end from a configured start, a negative one included. The
        // start below only uses a positive period.
        if (configuredStart && period != 0)
            endDate = XZorDate::New(QmcxSaturatingAdd(configuredStart->GetTime(), periodMicroseconds),
                                    configuredStart->GetLocalOffset());
        else
            endDate = LastMarketClose();
    }
    if (end) {
        if (!endDate)
            ZOR_TRACE();
        *end = endDate;
    }
    if (start) {
        CZorPtr<IZorDate> startDate = configuredStart;
        if (!startDate) {
            if (period > 0 && endDate)
                startDate = XZorDate::New(QmcxSaturatingSubtract(endDate->GetTime(), periodMicroseconds),
                                          endDate->GetLocalOffset());
            else
                startDate = GetHistoricalStartDefault(endDate.Get());
        }
        if (!startDate)
            ZOR_TRACE();
        *start = startDate;
    }
    return nullptr;
}

// `end` may be any object, and a non-date counts as absent. The result keeps the source date's
// local offset.
CZorPtr<IZorDate> CQmcxInterface::GetHistoricalStartDefault(IZorBase* end)
{
    auto date = CZorPtr<IZorDate>::Query(end);
    if (!date)
        date = LastMarketClose();
    if (!date)
        return nullptr;
    return XZorDate::New(QmcxSaturatingSubtract(date->GetTime(), QmcxTenYears), date->GetLocalOffset());
}

// Tries today, yesterday and the day before at 16:00 local time, using the offset at `now` for all
// three. It takes the first close strictly before now. For example, at 10:00 today's 16:00 is
// rejected and yesterday's is returned. Without an environment the offset is 0 and the zone is
// null.
CZorPtr<IZorDate> CQmcxInterface::LastMarketClose()
{
    CZorPtr<IZorTimeZone> zone;
    if (environment_)
        environment_->GetTimeZone(zone);
    int64_t now = 0;
    ZorWinNowUtc(now);
    const int64_t offset = zone ? zone->OffsetAtUtc(now) : 0;
    // No rule for weekends or holidays: the close is 16:00 of the latest
    // calendar day whose 16:00 has passed.
    CZorPtr<IZorDate> candidate;
    for (int64_t k = 0; k < 3; ++k) {
        XZorDateFields fields;
        XZorDateFields::FromTime(fields, ZorTimeWrapSubtract(now, k * ZorMicrosecondsPerDay), offset);
        fields.hour = 16;
        fields.minute = 0;
        fields.second = 0;
        fields.millisecond = 0;
        fields.microsecond = 0;
        // ToDate always yields a date; odd fields were traced on the way.
        (void)XZorDateFields::ToDate(fields, zone.Get(), candidate);
        if (candidate && candidate->GetTime() < now)
            return candidate;
    }
    // Reached only if all three candidates lie at or after now; the last one built is returned
    // anyway.
    ZOR_TRACE();
    return candidate;
}
