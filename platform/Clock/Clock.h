// The machine's clocks: wall-clock time, the tick count that paces repeated
// work, and the offset of local time from UTC.
#pragma once

#include <cstdint>

namespace zor::platform {

// Whole milliseconds since 1970-01-01 00:00:00 UTC. The callers work in
// milliseconds only, so the finer digits are dropped here, toward the past.
std::int64_t SystemTimeMilliseconds() noexcept;

// Milliseconds since the machine started, counting time spent suspended, so
// that a deadline set before a suspend has passed after a long one.
std::int64_t TickCountMilliseconds() noexcept;

// Seconds that local time is ahead of UTC now (negative west of Greenwich),
// under the time-zone settings in force at the moment of the call: TZ is read
// again on every call. False when the system gives no local time.
bool LocalOffsetSecondsNow(std::int64_t& seconds) noexcept;

} // namespace zor::platform
