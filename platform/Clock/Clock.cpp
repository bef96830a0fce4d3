#include "platform/Clock/Clock.h"

#include <ctime>

namespace zor::platform {

namespace {

// tv_nsec is never negative, so a time before 1970 also rounds toward the past.
std::int64_t ToMilliseconds(const timespec& value) noexcept
{
    return static_cast<std::int64_t>(value.tv_sec) * 1000 + value.tv_nsec / 1000000;
}

} // namespace

std::int64_t SystemTimeMilliseconds() noexcept
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return ToMilliseconds(now);
}

std::int64_t TickCountMilliseconds() noexcept
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return ToMilliseconds(now);
}

bool LocalOffsetSecondsNow(std::int64_t& seconds) noexcept
{
    seconds = 0;
    // localtime_r may keep the zone it read first; tzset makes a changed
    // setting count from this call on.
    tzset();
    const time_t now = time(nullptr);
    tm local{};
    if (!localtime_r(&now, &local))
        return false;
    seconds = local.tm_gmtoff;
    return true;
}

} // namespace zor::platform
