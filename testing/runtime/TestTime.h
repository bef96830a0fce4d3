// A moment given by its calendar fields at a fixed offset from UTC, for
// tests that pin the runtime's clock or expect a due time.
#pragma once

#include "core/common/System/Times/Date/DateFields.h"

#include <cstdint>

inline int64_t QmrtTestTime(int64_t year, uint64_t month, uint64_t day, uint64_t hour, uint64_t minute = 0,
                            int64_t utcOffset = 0)
{
    XZorDateFields fields;
    fields.year = year;
    fields.month = month;
    fields.day = day;
    fields.hour = hour;
    fields.minute = minute;
    int64_t time = 0;
    XZorDateFields::ToTime(fields, utcOffset, time);
    return time;
}
