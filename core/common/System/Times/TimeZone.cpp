/*
 * Implements the three zone kinds, lookup by name and the daylight-saving rule arithmetic. The
 * North-American zone places a UTC moment's local standard time against the March start rule and
 * the November end rule through XZorDlsDate::Compare. Compare turns the moment into date fields
 * and orders by month first. Within the rule's month it finds the transition day with DayInYear,
 * from the weekday of that month's first day. The local zone asks the platform for the machine's
 * current offset.
 */
#include "core/common/System/Times/TimeZone.h"

#include "core/common/Object/Tracer.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/Values/String.h"
#include "platform/Clock/Clock.h"

#include <string_view>
#include <utility>

namespace {

struct NorthAmericanZone {
    const char16_t* name;
    int64_t standardOffset;
};

// Kinds outside 1..4 give an empty name and offset 0, which the constructor and GetName use as
// they are.
NorthAmericanZone Describe(int32_t kind) noexcept
{
    switch (kind) {
    case CZorTimeZoneNorthAmerica::kEst:
        return {u"EST", -5 * ZorMicrosecondsPerHour};
    case CZorTimeZoneNorthAmerica::kCst:
        return {u"CST", -6 * ZorMicrosecondsPerHour};
    case CZorTimeZoneNorthAmerica::kMountain:
        return {u"Mountain", -7 * ZorMicrosecondsPerHour};
    case CZorTimeZoneNorthAmerica::kPst:
        return {u"PST", -8 * ZorMicrosecondsPerHour};
    default:
        return {u"", 0};
    }
}

// Only the ASCII letters fold: names come from model texts and settings,
// whose other characters must match exactly.
bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    // Adds 32 to map A..Z onto a..z; every other code unit, non-ASCII letters included, must match
    // as is.
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    for (size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

int CompareUnsigned(uint64_t a, uint64_t b) noexcept
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

void CZorTimeZoneUtcOffset::GetName(CZorPtr<IZorString>& out)
{
    if (offset_ == 0) {
        out = XZorString::Of(u"Z");
        return;
    }
    // Negating as unsigned keeps the most negative offset defined.
    const uint64_t magnitude = offset_ < 0 ? 0 - static_cast<uint64_t>(offset_) : static_cast<uint64_t>(offset_);
    // Truncated to whole minutes: an offset of -5.5 hours is 19800000000 µs, which is 330 minutes,
    // written as -05:30.
    const uint64_t minutes = magnitude / ZorMicrosecondsPerMinute;
    CZorPtr<CZorString> builder;
    XZorString::New(builder);
    XZorString::Format(builder, u"%c%02u:%02u", offset_ < 0 ? u'-' : u'+', minutes / 60, minutes % 60);
    XZorString::Freeze(builder, out);
}

CZorTimeZoneNorthAmerica::CZorTimeZoneNorthAmerica(int32_t kind) noexcept
    : kind_(kind), standardOffset_(Describe(kind).standardOffset)
{
}

int64_t CZorTimeZoneNorthAmerica::OffsetAtUtc(int64_t time)
{
    // Both transitions are stated in standard time, the end one included.
    if (XZorDlsDate::Compare(kZorDaylightStart, time, standardOffset_) < 0)
        return standardOffset_;
    // From March's rule moment up to, but not including, November's the offset is one hour more; a
    // -2 from a bad rule reads as before.
    if (XZorDlsDate::Compare(kZorDaylightEnd, time, standardOffset_) < 0)
        return standardOffset_ + ZorMicrosecondsPerHour;
    return standardOffset_;
}

void CZorTimeZoneNorthAmerica::GetName(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(Describe(kind_).name);
}

int64_t CZorTimeZoneLocal::OffsetAtUtc(int64_t)
{
    int64_t seconds = 0;
    // Platform seconds scale to microseconds: 3600 becomes 3600000000.
    if (!zor::platform::LocalOffsetSecondsNow(seconds)) {
        ZOR_TRACE();
        return 0;
    }
    return seconds * ZorMicrosecondsPerSecond;
}

int64_t CZorTimeZoneLocal::GetStandardOffset()
{
    ZOR_TRACE();
    return 0;
}

void CZorTimeZoneLocal::GetName(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"Local");
}

CZorPtr<IZorTimeZone> XZorTimeZone::FromName(const char16_t* name)
{
    if (!name)
        return nullptr;
    const std::u16string_view text(name);
    // An empty name matches none of the names, as the comparison first requires equal lengths, and
    // so ends as null.
    if (EqualsIgnoringAsciiCase(text, u"Z"))
        return NewUtc();
    if (EqualsIgnoringAsciiCase(text, u"Local"))
        return ZorWinNewTimeZoneLocal();
    static constexpr std::u16string_view kNorthAmerican[] = {u"EST", u"CST", u"Mountain", u"PST"};
    // kind runs 1..4 so that it indexes kNorthAmerican at kind - 1 and equals the Kind values
    // kEst..kPst, in that order.
    for (int32_t kind = 1; kind <= 4; ++kind) {
        if (EqualsIgnoringAsciiCase(text, kNorthAmerican[kind - 1]))
            return NewNorthAmerica(kind);
    }
    return nullptr;
}

CZorPtr<IZorTimeZone> XZorTimeZone::NewUtc()
{
    return CZorPtr<IZorTimeZone>(ZorNew<CZorTimeZoneUtcOffset>(int64_t{0}));
}

CZorPtr<IZorTimeZone> XZorTimeZone::NewNorthAmerica(int32_t kind)
{
    return CZorPtr<IZorTimeZone>(ZorNew<CZorTimeZoneNorthAmerica>(kind));
}

CZorPtr<IZorTimeZone> ZorWinNewTimeZoneLocal()
{
    return CZorPtr<IZorTimeZone>(ZorNew<CZorTimeZoneLocal>());
}

uint64_t XZorDlsDate::DayInYear(const XZorDlsDate& rule, int64_t year, int64_t offset) noexcept
{
    // The weekday of the month's first day gives the transition's day.
    XZorDateFields first;
    first.year = year;
    first.month = rule.month;
    first.day = 1;
    first.hour = rule.hour;
    first.minute = rule.minute;
    first.second = rule.second;
    first.millisecond = rule.millisecond;
    first.microsecond = rule.microsecond;
    int64_t firstTime = 0;
    (void)XZorDateFields::ToTime(first, offset, firstTime);
    XZorDateFields firstFields;
    XZorDateFields::FromTime(firstFields, firstTime, offset);

    if (rule.week == 0 || rule.week > 4)
        ZOR_TRACE();
    // Adding 7 before the second % keeps the result in 0..6, as C++ % can be negative. Example:
    // rule Sunday (7) and first day Wednesday (3) give 4, so the first Sunday is day 5 and the
    // second, week 2, is day 12.
    const uint64_t daysToWeekday = static_cast<uint64_t>(((rule.weekday - firstFields.weekday) % 7 + 7) % 7);
    return 1 + daysToWeekday + 7 * (rule.week - 1);
}

int XZorDlsDate::Compare(const XZorDlsDate& rule, int64_t time, int64_t offset) noexcept
{
    if (rule.weekday < 1 || rule.weekday > 7) {
        ZOR_TRACE();
        return -2;
    }
    XZorDateFields moment;
    XZorDateFields::FromTime(moment, time, offset);
    // Different months decide at once, so the transition day is only worked out within the rule's
    // month.
    if (moment.month != rule.month)
        return moment.month < rule.month ? -1 : 1;

    const uint64_t day = DayInYear(rule, moment.year, offset);
    // Within the month the fields are compared from the day down to the microsecond, and the first
    // unequal pair gives the order.
    for (const auto& [have, want] : {std::pair{moment.day, day}, std::pair{moment.hour, rule.hour},
                                    std::pair{moment.minute, rule.minute}, std::pair{moment.second, rule.second},
                                    std::pair{moment.millisecond, rule.millisecond},
                                    std::pair{moment.microsecond, rule.microsecond}}) {
        if (const int order = CompareUnsigned(have, want))
            return order;
    }
    return 0;
}
