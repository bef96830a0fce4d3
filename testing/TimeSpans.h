// Spans of time as many tests write them, in microseconds (the unit of dates).
#pragma once

#include "core/common/System/Times/TimeValue.h"

#include <cstdint>

inline constexpr int64_t kHour = ZorMicrosecondsPerHour;
inline constexpr int64_t kDay = ZorMicrosecondsPerDay;
