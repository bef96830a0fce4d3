// The time value: signed microseconds since 2000-01-01 00:00:00 UTC. Every
// moment the program handles is one, and a local offset is added to a UTC
// value to give the wall-clock time of a place.
#pragma once

#include <cstdint>
#include <limits>

// Marks "no time"; it lies before every moment the calendar can show.
inline constexpr int64_t ZorNoTime = std::numeric_limits<int64_t>::min();

inline constexpr int64_t ZorMicrosecondsPerMillisecond = 1000;
inline constexpr int64_t ZorMicrosecondsPerSecond = 1000000;
inline constexpr int64_t ZorMicrosecondsPerMinute = 60000000;
inline constexpr int64_t ZorMicrosecondsPerHour = 3600000000;
inline constexpr int64_t ZorMicrosecondsPerDay = 86400000000;
inline constexpr int64_t ZorSecondsPerDay = 86400;
// The year of 365.25 days over which spans are counted and rates annualised.
inline constexpr int64_t ZorSecondsPerYear = 31557600;
inline constexpr int64_t ZorMicrosecondsPerYear = 31557600000000;
// A twelfth of that year: 30.4375 days.
inline constexpr int64_t ZorMicrosecondsPerMonth = 2629800000000;

// File times count 100-nanosecond ticks from 1601-01-01 UTC. Stored logs and
// file stamps still use them; the arithmetic wraps as the unsigned values do.
inline constexpr uint64_t ZorFileTimeOfTimeOrigin = 0x1bf53eb256d4000;
inline constexpr uint64_t ZorMicrosecondsFrom1601 = 0x2cbb9783be2000;

constexpr int64_t ZorTimeFromFileTime(uint64_t fileTime) noexcept
{
    return static_cast<int64_t>(fileTime - ZorFileTimeOfTimeOrigin) / 10;
}

constexpr uint64_t ZorTimeToFileTime(int64_t time) noexcept
{
    return (static_cast<uint64_t>(time) + ZorMicrosecondsFrom1601) * 10;
}

// Sums of times and offsets that would overflow wrap around instead: the
// result is meaningless then, but defined.
constexpr int64_t ZorTimeWrapAdd(int64_t a, int64_t b) noexcept
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

constexpr int64_t ZorTimeWrapSubtract(int64_t a, int64_t b) noexcept
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
