#include "core/common/System/Times/ZoneOffsets.h"

#include "core/common/Object/Interfaces.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/System/Times/TimeZone.h"

namespace {

uint64_t ClassIdOf(IZorTimeZone* zone) noexcept
{
    auto* id = static_cast<IZorClassId*>(zone->QueryInterface(IZorClassId::kIid));
    return id ? id->GetClassId() : 0;
}

// Local time (offset 0) of the rule's moment in the year.
int64_t LocalMomentOf(const XZorDlsDate& rule, int64_t year, int64_t standardOffset) noexcept
{
    XZorDateFields fields;
    fields.year = year;
    fields.month = rule.month;
    fields.day = XZorDlsDate::DayInYear(rule, year, standardOffset);
    fields.hour = rule.hour;
    fields.minute = rule.minute;
    fields.second = rule.second;
    fields.millisecond = rule.millisecond;
    int64_t local = 0;
    (void)XZorDateFields::ToTime(fields, 0, local);
    return local;
}

} // namespace

void CZorZoneOffsets::Use(IZorTimeZone* zone) noexcept
{
    *this = CZorZoneOffsets();
    zone_ = zone;
    if (!zone)
        return;
    switch (ClassIdOf(zone)) {
    case CZorTimeZoneUtcOffset::kClassId:
        rule_ = Rule::kFixed;
        standard_ = zone->GetStandardOffset();
        break;
    case CZorTimeZoneNorthAmerica::kClassId:
        rule_ = Rule::kNorthAmerica;
        standard_ = zone->GetStandardOffset();
        break;
    default: rule_ = Rule::kAskZone; break;
    }
}

int64_t CZorZoneOffsets::GetStandardOffset()
{
    // The machine's zone traces this question, so it is asked every time.
    return rule_ == Rule::kAskZone ? zone_->GetStandardOffset() : standard_;
}

int64_t CZorZoneOffsets::OffsetAtUtc(int64_t time)
{
    switch (rule_) {
    case Rule::kFixed: return standard_;
    case Rule::kAskZone: return zone_->OffsetAtUtc(time);
    case Rule::kNorthAmerica: break;
    }
    // The rules compare the local standard time, to the millisecond, with
    // moments in whole milliseconds: comparing the exact time agrees.
    const int64_t local = ZorTimeWrapAdd(time, standard_);
    if ((local < yearStart_ || local >= yearEnd_) && !RememberYear(local))
        return zone_->OffsetAtUtc(time);
    return local >= daylightStart_ && local < daylightEnd_ ? standard_ + ZorMicrosecondsPerHour : standard_;
}

bool CZorZoneOffsets::RememberYear(int64_t local) noexcept
{
    XZorDateFields fields;
    XZorDateFields::FromTime(fields, local, 0);
    // Outside the calendar every field is 0.
    if (fields.month == 0)
        return false;
    // The year's last day, not the next year's first: the calendar's last
    // year has no next one.
    XZorDateFields edge;
    edge.year = fields.year;
    edge.month = 1;
    edge.day = 1;
    (void)XZorDateFields::ToTime(edge, 0, yearStart_);
    edge.month = 12;
    edge.day = 31;
    (void)XZorDateFields::ToTime(edge, 0, yearEnd_);
    yearEnd_ += ZorMicrosecondsPerDay;
    daylightStart_ = LocalMomentOf(kZorDaylightStart, fields.year, standard_);
    daylightEnd_ = LocalMomentOf(kZorDaylightEnd, fields.year, standard_);
    return true;
}
