// An interval split into calendar-like parts, for showing durations.
#pragma once

#include <cstdint>

struct XZorTimeFields {
    int64_t years = 0;
    int64_t months = 0;
    int64_t days = 0;
    int64_t hours = 0;
    int64_t minutes = 0;
    int64_t seconds = 0;
    int64_t milliseconds = 0;
    int64_t microseconds = 0;

    // Years of 365.25 days, then months of 30.4375 days, then days down to
    // microseconds, each from what the larger parts left. Every division
    // truncates toward zero, so a negative interval gives negative parts.
    // interval is left holding the microseconds part.
    static void Split(XZorTimeFields& parts, int64_t& interval) noexcept;
};
