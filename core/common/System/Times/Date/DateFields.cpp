/*
 * Converts between calendar fields and microsecond times counted from the 2000 origin, and reads
 * and prints date texts. FromTime adds the offset and splits the local time with CivilFromDays.
 * ToTime joins the fields with DaysFromCivil when IsCalendarMoment places them, and with a rough
 * per-field sum otherwise, then subtracts the offset. SettleInZone finds the offset a zone gives
 * to local fields by repeated conversion. Parse reads year-month-dayThour:minute:second.fraction,
 * which may stop after any number.
 */
#include "core/common/System/Times/Date/DateFields.h"

#include "core/common/Object/Tracer.h"
#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/System/Times/TimeZone.h"
#include "core/common/System/Times/ZoneOffsets.h"
#include "core/common/Values/String.h"
#include "platform/Text/Scan.h"

#include <string_view>

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (the "days from civil"
// construction: years start in March, so the leap day ends a year).
constexpr int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) noexcept
{
    // Example: for DaysFromCivil(2000, 1, 1), January belongs to the March-based year 1999, so era
    // is 4, yearOfEra 399, dayOfYear 306 and dayOfEra 146037, giving 584388 + 146037 - 719468 =
    // 10957.
    year -= month <= 2 ? 1 : 0;
    // Subtracting 399 makes the division round down for negative years.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

struct Civil {
    int64_t year;
    unsigned month;
    unsigned day;
};

constexpr Civil CivilFromDays(int64_t days) noexcept
{
    days += 719468;
    // As in DaysFromCivil, the subtraction makes the division round down for negative day counts.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    // January and February belong to the March-based year before, hence the added 1 for them.
    return {static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

constexpr int64_t kFirstYear = 1601;
constexpr int64_t kLastYear = 30827;
constexpr int64_t kOriginDays = DaysFromCivil(2000, 1, 1);
// Local times from kFirstLocal, the start of 1601, up to but not including kEndLocal, the start of
// 30828, form the calendar's range.
constexpr int64_t kFirstLocal = (DaysFromCivil(kFirstYear, 1, 1) - kOriginDays) * ZorMicrosecondsPerDay;
constexpr int64_t kEndLocal = (DaysFromCivil(kLastYear + 1, 1, 1) - kOriginDays) * ZorMicrosecondsPerDay;

// The calendar's first moment is where file times start.
static_assert(kFirstLocal == -static_cast<int64_t>(ZorMicrosecondsFrom1601));
static_assert(CivilFromDays(DaysFromCivil(2000, 2, 29)).day == 29);

constexpr bool IsLeapYear(int64_t year) noexcept
{
    // Example: 2000 is a leap year, 1900 is not.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

constexpr unsigned DaysInMonth(int64_t year, uint64_t month) noexcept
{
    constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsCalendarMoment(const XZorDateFields& f) noexcept
{
    // The && order checks the year and month ranges before DaysInMonth indexes its table with
    // them.
    return f.year >= kFirstYear && f.year <= kLastYear && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
           f.day <= DaysInMonth(f.year, f.month) && f.hour <= 23 && f.minute <= 59 && f.second <= 59 &&
           f.millisecond <= 999;
}

// Local microseconds since the time origin of a moment the calendar places.
int64_t ExactLocalTime(const XZorDateFields& f) noexcept
{
    const int64_t days =
        DaysFromCivil(f.year, static_cast<unsigned>(f.month), static_cast<unsigned>(f.day)) - kOriginDays;
    // Example: 01:02:03.004 gives (62 * 60 + 3) * 1000000 + 4000 = 3723004000 µs.
    const auto timeOfDay = static_cast<int64_t>(
        ((f.hour * 60 + f.minute) * 60 + f.second) * 1000000 + f.millisecond * 1000);
    return days * ZorMicrosecondsPerDay + timeOfDay;
}

// Fields that fit no calendar still get a moment near where they point; the
// products wrap rather than overflow for absurd ones.
int64_t ApproximateLocalTime(const XZorDateFields& f) noexcept
{
    const uint64_t minutes = static_cast<uint64_t>(f.year) * 525960 + f.month * 43830 + f.day * 1440 +
                             f.hour * 60 + f.minute - 1051965270;
    return static_cast<int64_t>((minutes * 60 + f.second) * 1000000 + f.millisecond * 1000);
}

// Digits of one number of a date text; a longer run is refused rather than
// cut, so a runaway number never passes as a date.
constexpr size_t kMaxDigits = 59;

} // namespace

void XZorDateFields::FromTime(XZorDateFields& fields, int64_t time, int64_t offset) noexcept
{
    // Cleared first, so a time out of range leaves every field 0 with weekday 7.
    fields = XZorDateFields{};
    const int64_t local = ZorTimeWrapAdd(time, offset);
    if (local < kFirstLocal || local >= kEndLocal) {
        fields.weekday = 7;
        return;
    }
    int64_t days = local / ZorMicrosecondsPerDay;
    int64_t rest = local % ZorMicrosecondsPerDay;
    // Integer division truncates toward zero, so negative times need this floor step. Example:
    // local -1 µs gives days 0 and rest -1, corrected to day -1 (the day before the origin) and
    // rest 86399999999, which is 23:59:59.999.
    if (rest < 0) {
        --days;
        rest += ZorMicrosecondsPerDay;
    }
    const Civil civil = CivilFromDays(days + kOriginDays);
    fields.year = civil.year;
    fields.month = civil.month;
    fields.day = civil.day;
    const auto micro = static_cast<uint64_t>(rest);
    fields.hour = micro / ZorMicrosecondsPerHour;
    fields.minute = micro / ZorMicrosecondsPerMinute % 60;
    fields.second = micro / ZorMicrosecondsPerSecond % 60;
    // The weekday set below runs from 1 for Monday to 7 for Sunday: day 0 gives (0 + 5) % 7 + 1 =
    // 6, day 1 gives 7, and day -1 gives (6 + 5) % 7 + 1 = 5, a Friday.
    fields.millisecond = micro / ZorMicrosecondsPerMillisecond % 1000;
    // The time origin was a Saturday (6).
    fields.weekday = static_cast<int32_t>(((days % 7 + 7) % 7 + 5) % 7 + 1);
}

bool XZorDateFields::ToTime(const XZorDateFields& fields, int64_t offset, int64_t& time) noexcept
{
    // Only traced; a year outside 0..0xffff still converts, approximately when the calendar does
    // not place it.
    if (fields.year < 0 || fields.year > 0xffff)
        ZOR_TRACE();
    int64_t local;
    if (IsCalendarMoment(fields)) {
        local = ExactLocalTime(fields);
    } else {
        ZOR_TRACE();
        local = ApproximateLocalTime(fields);
    }
    // Example: local 12:00 with an offset of one hour gives 11:00 UTC.
    time = ZorTimeWrapSubtract(local, offset);
    return true;
}

bool XZorDateFields::ToDate(const XZorDateFields& fields, IZorTimeZone* zone, CZorPtr<IZorDate>& out)
{
    out.Reset();
    int64_t time = 0;
    int64_t offset = 0;
    // Always succeeds; fields the calendar does not place still give an approximate date.
    ToTimeInZone(fields, zone, time, offset);
    out = XZorDate::New(time, offset);
    return true;
}

namespace {

// Settles the offset of local fields against a zone (IZorTimeZone or
// CZorZoneOffsets; null: offset 0).
template <class Zone>
void SettleInZone(const XZorDateFields& fields, Zone* zone, int64_t& time, int64_t& offset)
{
    // Fields the calendar places convert to one local time, whatever the
    // offset: ToTime's work is done once. Others go through ToTime, which
    // traces them, at every step.
    const bool placed = IsCalendarMoment(fields);
    const int64_t local = placed ? ExactLocalTime(fields) : 0;
    const auto toTime = [&](int64_t at) {
        if (placed) {
            time = ZorTimeWrapSubtract(local, at);
            return true;
        }
        return XZorDateFields::ToTime(fields, at, time);
    };
    // Starts from the standard offset. Example: local 12:00 in a zone at +1 h that keeps +2 h in
    // summer first gives 11:00 UTC. The zone answers +2 h there, so the time becomes 10:00 UTC,
    // the zone answers +2 h again, and the loop stops.
    offset = zone ? zone->GetStandardOffset() : 0;
    time = 0;
    for (int rounds = 0;;) {
        if (!toTime(offset)) {
            ZOR_TRACE();
            break;
        }
        if (!zone)
            break;
        const int64_t answered = zone->OffsetAtUtc(time);
        if (answered == offset)
            break;
        offset = answered;
        // At most three changes of offset, so a zone whose answers keep changing cannot hold the
        // loop.
        if (++rounds >= 3)
            break;
    }
}

} // namespace

void XZorDateFields::ToTimeInZone(const XZorDateFields& fields, IZorTimeZone* zone, int64_t& time, int64_t& offset)
{
    SettleInZone(fields, zone, time, offset);
}

void XZorDateFields::ToTimeInZone(const XZorDateFields& fields, CZorZoneOffsets& zone, int64_t& time,
                                  int64_t& offset)
{
    // A CZorZoneOffsets without a zone counts as no zone, so the offset is 0.
    SettleInZone(fields, zone.Zone() ? &zone : nullptr, time, offset);
}

CZorPtr<IZorString> XZorDateFields::ToText(const XZorDateFields& fields)
{
    CZorPtr<CZorString> builder;
    XZorString::New(builder);
    // The year takes at least four digits, the next five fields two each and milliseconds three;
    // the microsecond field is not printed.
    XZorString::Format(builder, u"%04d-%02u-%02uT%02u:%02u:%02u.%03u", fields.year, fields.month, fields.day,
                       fields.hour, fields.minute, fields.second, fields.millisecond);
    CZorPtr<IZorString> text;
    XZorString::Freeze(builder, text);
    return text;
}

bool XZorDateFields::Parse(XZorDateFields& fields, const char* text, uint64_t length, bool* hasTime) noexcept
{
    fields = XZorDateFields{};
    if (hasTime)
        *hasTime = false;
    if (!text)
        return false;

    uint64_t position = 0;
    // A zero byte ends the text as its length does.
    const auto at = [&](uint64_t index) { return index < length ? text[index] : '\0'; };

    enum Component { kYear, kMonth, kDay, kHour, kMinute, kSecond, kFraction };
    for (int component = kYear; component <= kFraction; ++component) {
        const uint64_t start = position;
        while (at(position) >= '0' && at(position) <= '9') {
            // 59 digits are read; a 60th one fails the whole parse.
            if (position - start == kMaxDigits)
                return false;
            ++position;
        }
        // Empty when no digit stands where a number is due.
        const std::string_view digits(text + start, position - start);

        if (component == kFraction) {
            uint64_t microseconds = 0;
            // Only the first six fraction digits count, padded with zeros on the right. Example:
            // ".5" gives 500000 µs, so millisecond 500; ".1234567" gives 123456, so millisecond
            // 123 and microsecond 456.
            for (size_t i = 0; i < 6; ++i)
                microseconds = microseconds * 10 + (i < digits.size() ? static_cast<uint64_t>(digits[i] - '0') : 0);
            fields.millisecond = microseconds / 1000;
            fields.microsecond = microseconds % 1000;
            // The fraction ends the parse, whatever follows it.
            return true;
        }

        int64_t value = 0;
        zor::platform::ScanInt64(digits, value);
        switch (component) {
        case kYear:
            fields.year = value;
            break;
        case kMonth:
            fields.month = static_cast<uint64_t>(value);
            break;
        case kDay:
            fields.day = static_cast<uint64_t>(value);
            break;
        case kHour:
            fields.hour = static_cast<uint64_t>(value);
            break;
        case kMinute:
            fields.minute = static_cast<uint64_t>(value);
            break;
        default:
            fields.second = static_cast<uint64_t>(value);
            break;
        }

        const char end = at(position);
        // Example: "2000-02" ends here after the month, giving year 2000, month 2 and true; the
        // fields not reached stay 0.
        if (end == '\0')
            return true;
        char separator;
        switch (component) {
        case kYear:
        case kMonth:
            separator = '-';
            break;
        case kDay:
            separator = 'T';
            break;
        case kHour:
        case kMinute:
            separator = ':';
            break;
        default:
            separator = '.';
            break;
        }
        // Before the seconds, a wrong separator fails: "2000/02" returns false with the year
        // already set to 2000.
        if (end != separator)
            // After the seconds anything may follow (a zone letter, say).
            return component == kSecond;
        // hasTime means a 'T' followed the day, even if no hour digits come after it.
        if (component == kDay && hasTime)
            *hasTime = true;
        ++position;
    }
    return true;
}
