// Calendar fields of a moment and the conversions between them, time values,
// dates and text. The calendar is the proleptic Gregorian one over the years
// 1601 to 30827; outside them the conversions take defined fallbacks instead
// of failing.
#pragma once

#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorDate;
struct IZorString;
struct IZorTimeZone;
class CZorZoneOffsets;

// A plain value; users start from a zero-initialised record.
struct XZorDateFields {
    int64_t year = 0;
    uint64_t month = 0;        // 1..12
    uint64_t day = 0;          // 1..31
    uint64_t hour = 0;         // 0..23
    uint64_t minute = 0;       // 0..59
    uint64_t second = 0;       // 0..59
    uint64_t millisecond = 0;  // 0..999
    uint64_t microsecond = 0;  // 0..999, below the millisecond
    int32_t weekday = 0;       // 1 Monday .. 7 Sunday; 0 when not set

    // The fields of the local moment time + offset, to the millisecond (the
    // microsecond field is 0). A moment outside the calendar's years gives
    // every field 0 and weekday 7.
    static void FromTime(XZorDateFields& fields, int64_t time, int64_t offset) noexcept;

    // The UTC time of the local moment the fields describe in that offset.
    // Fields the calendar cannot place (month 13, day 0, a year outside it)
    // are traced and take an approximate count of 365.25-day years and
    // 30.4375-day months instead. Always true.
    static bool ToTime(const XZorDateFields& fields, int64_t offset, int64_t& time) noexcept;

    // A new date for the local moment in the zone (null: offset 0), whose
    // offset is settled against the zone in at most three conversions; a
    // local time skipped by a daylight-saving change keeps the last offset
    // the zone answered. Releases what out held first. Always true.
    static bool ToDate(const XZorDateFields& fields, IZorTimeZone* zone, CZorPtr<IZorDate>& out);
    // The UTC time and the offset ToDate gives its date, without the date.
    static void ToTimeInZone(const XZorDateFields& fields, IZorTimeZone* zone, int64_t& time, int64_t& offset);
    // The same through the offsets a reader remembers of its zone.
    static void ToTimeInZone(const XZorDateFields& fields, CZorZoneOffsets& zone, int64_t& time, int64_t& offset);

    // "YYYY-MM-DDThh:mm:ss.mmm"; the microsecond and weekday are not written.
    static CZorPtr<IZorString> ToText(const XZorDateFields& fields);

    // Reads "Y-M-D" optionally followed by "Th:m:s.fraction" from at most
    // length bytes (a zero byte also ends the text). Empty numbers read as
    // 0 and no range is checked; the fraction's first six digits are the
    // microseconds. False for a null text, a wrong separator or a number of
    // more than 59 digits; the numbers read before that stay in the fields.
    // hasTime (may be null) tells whether the "T" part was present.
    static bool Parse(XZorDateFields& fields, const char* text, uint64_t length, bool* hasTime) noexcept;
};
