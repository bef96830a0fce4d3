// Pacing of repeated work on the millisecond tick count, which keeps running
// through changes of the wall clock. Intervals are microseconds, as every
// other span of time; they count in whole milliseconds here, truncated toward
// zero.
#pragma once

#include <cstdint>

// deadline = now + interval / 1000, in ticks.
void ZorSetDeadline(int64_t& deadline, int64_t interval) noexcept;

// Whether the tick count has reached start + interval / 1000.
bool ZorIsDeadlinePassed(int64_t start, int64_t interval) noexcept;

namespace zor_detail {

// The same decision at a given tick, so that the boundary can be checked
// without racing the clock.
bool IsDeadlinePassedAt(int64_t start, int64_t interval, int64_t now) noexcept;

} // namespace zor_detail
