/*
 * Converts milliseconds to a timespec and reruns nanosleep on the remaining time whenever a signal
 * interrupts it.
 */
#include "platform/System/Sleep.h"

#include <cerrno>
#include <ctime>

namespace zor::platform {

void SleepMilliseconds(std::uint64_t milliseconds)
{
    timespec left{};
    left.tv_sec = static_cast<time_t>(milliseconds / 1000);
    left.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

} // namespace zor::platform
