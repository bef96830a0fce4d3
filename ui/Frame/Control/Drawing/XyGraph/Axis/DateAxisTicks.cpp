#include "ui/Frame/Control/Drawing/XyGraph/Axis/DateAxisTicks.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/Time/TimeFields.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/System/Times/TimeZone.h"
#include "core/common/Values/String.h"
#include "ui/Frame/Control/Drawing/XyGraph/Axis/AxisShtrih.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

// The average calendar units the step is measured in.
constexpr int64_t kYear = ZorMicrosecondsPerDay * 1461 / 4;
constexpr int64_t kMonth = ZorMicrosecondsPerDay * 487 / 16;

enum class Mode { Year, Month, Day, Hour, Fine };

struct Plan {
    int64_t step = 0;
    Mode mode = Mode::Fine;
};

// The step in the largest unit of the average step e; a remainder below that
// unit makes the step one unit coarser.
Plan ChoosePlan(int64_t e)
{
    XZorTimeFields parts;
    int64_t rest = e;
    XZorTimeFields::Split(parts, rest);
    const bool belowMinutes = parts.seconds != 0 || parts.milliseconds != 0 || parts.microseconds != 0;
    const bool belowHours = belowMinutes || parts.minutes != 0;
    const bool belowDays = belowHours || parts.hours != 0;
    const bool belowMonths = belowDays || parts.days != 0;
    if (parts.years != 0)
        return {parts.years * kYear, Mode::Year};
    if (parts.months != 0)
        return belowMonths ? Plan{kYear, Mode::Year} : Plan{parts.months * kMonth, Mode::Month};
    if (parts.days != 0)
        return belowDays ? Plan{kMonth, Mode::Month} : Plan{parts.days * ZorMicrosecondsPerDay, Mode::Day};
    if (parts.hours != 0)
        return belowHours ? Plan{ZorMicrosecondsPerDay, Mode::Day} : Plan{parts.hours * ZorMicrosecondsPerHour, Mode::Hour};
    if (parts.minutes != 0)
        return belowMinutes ? Plan{ZorMicrosecondsPerHour, Mode::Fine}
                            : Plan{parts.minutes * ZorMicrosecondsPerMinute, Mode::Fine};
    return {e, Mode::Fine};
}

XZorDateFields FieldsAt(int64_t time, IZorTimeZone* zone)
{
    XZorDateFields fields;
    XZorDateFields::FromTime(fields, time, zone->OffsetAtUtc(time));
    return fields;
}

int64_t TimeOf(const XZorDateFields& fields, IZorTimeZone* zone)
{
    int64_t time = 0;
    int64_t offset = 0;
    XZorDateFields::ToTimeInZone(fields, zone, time, offset);
    return time;
}

// The coarsest calendar boundary both ends share, from which the ticks count.
int64_t Anchor(int64_t start, int64_t end, IZorTimeZone* zone)
{
    const XZorDateFields a = FieldsAt(start, zone);
    const XZorDateFields b = FieldsAt(end, zone);
    XZorDateFields anchor;
    anchor.year = a.year;
    const bool sameYear = a.year == b.year;
    const bool sameMonth = sameYear && a.month == b.month;
    const bool sameDay = sameMonth && a.day == b.day;
    anchor.month = sameYear ? a.month : 1;
    anchor.day = sameMonth ? a.day : 1;
    anchor.hour = sameDay ? a.hour : 0;
    return TimeOf(anchor, zone);
}

// How far past a tick its calendar fields are read, so that a tick that
// drifted or crossed a summer-hour change a little still names its unit.
// A fine tick is read where it stands: its seconds are what it shows.
int64_t ProbeOffset(Mode mode)
{
    switch (mode) {
    case Mode::Year:
    case Mode::Month:
        return 19 * ZorMicrosecondsPerHour;
    case Mode::Day:
        return 3 * ZorMicrosecondsPerHour;
    case Mode::Hour:
        return 3 * ZorMicrosecondsPerMinute;
    case Mode::Fine:
        break;
    }
    return 0;
}

void ClearBelowMode(XZorDateFields& fields, Mode mode)
{
    switch (mode) {
    case Mode::Year:
        fields.month = 1;
        [[fallthrough]];
    case Mode::Month:
        fields.day = 1;
        [[fallthrough]];
    case Mode::Day:
        fields.hour = 0;
        [[fallthrough]];
    case Mode::Hour:
        fields.minute = 0;
        fields.second = 0;
        [[fallthrough]];
    case Mode::Fine:
        break;
    }
    fields.millisecond = 0;
    fields.microsecond = 0;
}

// Levels by the finest non-zero field (rows) and the mode (columns); 0 marks
// a field the mode has cleared.
enum Row { kSecond, kHourMinute, kYearOnly, kYearMonth, kFullDate };
constexpr uint64_t kLevels[5][5] = {
    {0, 0, 0, 0, 2},
    {0, 0, 0, 1, 2},
    {3, 3, 3, 3, 3},
    {0, 2, 2, 3, 3},
    {0, 0, 1, 2, 3},
};

CZorPtr<IZorUiXyGraphAxisShtrih> Tick(int64_t time, const XZorDateFields& f, Mode mode)
{
    XZorString::Builder b;
    XZorString::New(b);
    Row row;
    // Fixed formats of whole numbers: none of the Format calls below can fail.
    if (f.second != 0) {
        row = kSecond;
        (void)XZorString::Format(b, u"%I64i-%02I64u-%02I64uT%02I64u:%02I64u:%02I64u", f.year, f.month, f.day,
                                 f.hour, f.minute, f.second);
    } else if (f.hour != 0 || f.minute != 0) {
        row = kHourMinute;
        (void)XZorString::Format(b, u"%I64i-%02I64u-%02I64uT%02I64u:%02I64u", f.year, f.month, f.day, f.hour,
                                 f.minute);
    } else if (f.day == 1 && f.month == 1) {
        row = kYearOnly;
        (void)XZorString::Format(b, u"%I64i", f.year);
    } else if (f.day == 1) {
        row = kYearMonth;
        (void)XZorString::Format(b, u"%I64i-%02I64u", f.year, f.month);
    } else {
        row = kFullDate;
        (void)XZorString::Format(b, u"%I64i-%02I64u-%02I64u", f.year, f.month, f.day);
    }
    CZorPtr<IZorString> label;
    XZorString::Freeze(b, label);
    const double seconds = static_cast<double>(time) / static_cast<double>(ZorMicrosecondsPerSecond);
    return CZorUiXyGraphAxisShtrih::New(seconds, kLevels[row][static_cast<int>(mode)], std::move(label));
}

}  // namespace

CZorPtr<IZorArray> ZorUiXyDateAxisTicks(const ZorUiXyDateAxisRequest& request)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    CZorPtr<IZorArray> out;
    const uint64_t n = request.count;
    if (n < 2) {
        XZorArray::Freeze(b, out);
        return out;
    }
    if (!request.start || !request.end) {
        ZOR_TRACE();
        XZorArray::Freeze(b, out);
        return out;
    }
    const int64_t start = request.start->GetTime();
    const int64_t end = request.end->GetTime();
    // A range of fewer microseconds than intervals has no step to walk by.
    const uint64_t span = static_cast<uint64_t>(end) - static_cast<uint64_t>(start);
    if (end <= start || span < n) {
        ZOR_TRACE();
        XZorArray::Freeze(b, out);
        return out;
    }
    const Plan plan = ChoosePlan(static_cast<int64_t>(span / n));
    const CZorPtr<IZorTimeZone> est = XZorTimeZone::NewNorthAmerica(CZorTimeZoneNorthAmerica::kEst);

    // The anchor may lie a whole day or year before start; the steps up to
    // start make no tick and are passed over at once.
    int64_t t = Anchor(start, end, est.Get());
    if (t < start) {
        const uint64_t before = static_cast<uint64_t>(start) - static_cast<uint64_t>(t);
        const uint64_t step = static_cast<uint64_t>(plan.step);
        t = ZorTimeWrapAdd(t, static_cast<int64_t>(before / step * step));
    }

    std::vector<CZorPtr<IZorUiXyGraphAxisShtrih>> ticks;
    const uint64_t most = n > (std::numeric_limits<uint64_t>::max() - 1) / 50 ? std::numeric_limits<uint64_t>::max()
                                                                              : 50 * n + 1;
    for (uint64_t steps = 0; t <= end; ++steps) {
        if (steps == most) {
            ZOR_TRACE();
            break;
        }
        if (t >= start) {
            XZorDateFields fields = FieldsAt(ZorTimeWrapAdd(t, ProbeOffset(plan.mode)), est.Get());
            ClearBelowMode(fields, plan.mode);
            t = std::max(t, TimeOf(fields, est.Get()));
            ticks.push_back(Tick(t, fields, plan.mode));
        }
        if (t > std::numeric_limits<int64_t>::max() - plan.step)
            break;
        t += plan.step;
    }
    XZorArray::NewSized(b, ticks.size());
    for (uint64_t i = 0; i < ticks.size(); ++i)
        b->Set(i, ticks[i].Get());
    XZorArray::Freeze(b, out);
    return out;
}
