#include "core/common/System/Times/Deadline.h"

#include "core/common/System/Times/TimeValue.h"
#include "platform/Clock/Clock.h"

void ZorSetDeadline(int64_t& deadline, int64_t interval) noexcept
{
    deadline = ZorTimeWrapAdd(zor::platform::TickCountMilliseconds(), interval / ZorMicrosecondsPerMillisecond);
}

bool ZorIsDeadlinePassed(int64_t start, int64_t interval) noexcept
{
    return zor_detail::IsDeadlinePassedAt(start, interval, zor::platform::TickCountMilliseconds());
}

bool zor_detail::IsDeadlinePassedAt(int64_t start, int64_t interval, int64_t now) noexcept
{
    // The difference, not a comparison of the sums, decides, and it wraps
    // instead of overflowing for extreme intervals.
    const int64_t end = ZorTimeWrapAdd(start, interval / ZorMicrosecondsPerMillisecond);
    return ZorTimeWrapSubtract(end, now) <= 0;
}
