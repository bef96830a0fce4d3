// A zone's offsets remembered for the local year last asked, for readers that
// turn many moments into dates in a row (a table's date column): the
// daylight-saving rules are worked out once per year instead of twice for
// every moment. Answers what the zone itself answers, bit for bit; a zone
// that follows no yearly rule (the machine's own) is asked every time.
// Used by one thread at a time; the zone must outlive its use here.
#pragma once

#include <cstdint>

struct IZorTimeZone;

class CZorZoneOffsets {
public:
    CZorZoneOffsets() noexcept = default;
    explicit CZorZoneOffsets(IZorTimeZone* zone) noexcept { Use(zone); }

    // Starts over for another zone; null is no zone (offset 0).
    void Use(IZorTimeZone* zone) noexcept;
    IZorTimeZone* Zone() const noexcept { return zone_; }

    // What the zone's own OffsetAtUtc and GetStandardOffset answer.
    int64_t OffsetAtUtc(int64_t time);
    int64_t GetStandardOffset();

private:
    enum class Rule : uint8_t { kFixed, kNorthAmerica, kAskZone };

    // Remembers the year of the local standard time; false outside the
    // calendar, where the zone is asked.
    bool RememberYear(int64_t local) noexcept;

    IZorTimeZone* zone_ = nullptr;
    Rule rule_ = Rule::kFixed;
    int64_t standard_ = 0;
    // The remembered year in local standard time, [yearStart_, yearEnd_),
    // and its daylight saving, [daylightStart_, daylightEnd_). Empty at first.
    int64_t yearStart_ = 0;
    int64_t yearEnd_ = 0;
    int64_t daylightStart_ = 0;
    int64_t daylightEnd_ = 0;
};
