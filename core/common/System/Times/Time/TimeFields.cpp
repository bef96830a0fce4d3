/*
 * Splits a microsecond interval into years down to microseconds by repeated truncating division,
 * tracing any part outside its usual range.
 */
#include "core/common/System/Times/Time/TimeFields.h"

#include "core/common/Object/Tracer.h"
#include "core/common/System/Times/TimeValue.h"

namespace {

// Returns the whole units in rest and leaves the remainder there; as C++ division truncates toward
// zero, the remainder keeps rest's sign.
int64_t Take(int64_t& rest, int64_t unit) noexcept
{
    const int64_t whole = rest / unit;
    rest %= unit;
    return whole;
}

// A part beyond its natural range means the split went wrong somewhere; it is
// reported, not corrected.
void CheckRange(int64_t part, int64_t limit) noexcept
{
    if (part > limit || part < -limit)
        ZOR_TRACE();
}

} // namespace

void XZorTimeFields::Split(XZorTimeFields& parts, int64_t& interval) noexcept
{
    // For 90061000000 µs: years and months are 0, then 1 day, 1 hour, 1 minute and 1 second, and
    // interval ends at 0.
    parts.years = Take(interval, ZorMicrosecondsPerYear);
    parts.months = Take(interval, ZorMicrosecondsPerMonth);
    parts.days = Take(interval, ZorMicrosecondsPerDay);
    parts.hours = Take(interval, ZorMicrosecondsPerHour);
    parts.minutes = Take(interval, ZorMicrosecondsPerMinute);
    parts.seconds = Take(interval, ZorMicrosecondsPerSecond);
    parts.milliseconds = Take(interval, ZorMicrosecondsPerMillisecond);
    parts.microseconds = interval;

    CheckRange(parts.months, 12);
    CheckRange(parts.days, 31);
    CheckRange(parts.hours, 24);
    CheckRange(parts.minutes, 59);
    CheckRange(parts.seconds, 59);
    CheckRange(parts.milliseconds, 999);
    CheckRange(parts.microseconds, 999);
}
