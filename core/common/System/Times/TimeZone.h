// Time zones turn a UTC moment into the local offset in force at it: a fixed
// offset (UTC), the four North-American zones with their daylight-saving
// rule, and the machine's own zone. Zones are immutable and may be shared
// between threads.
#pragma once

#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorString;

struct IZorTimeZone : IZorBase {
    ZOR_INTERFACE(IZorTimeZone, IZorBase, 0x28e9f771)

    virtual int64_t OffsetAtUtc(int64_t time) = 0;
    // The offset without daylight saving: the first guess when local fields
    // are turned into a moment.
    virtual int64_t GetStandardOffset() = 0;
    virtual void GetName(CZorPtr<IZorString>& out) = 0;
};

class CZorTimeZoneUtcOffset final : public CZorBaseImpl<CZorObject, IZorTimeZone> {
public:
    static constexpr uint64_t kClassId = 0x1e6036b3;

    explicit CZorTimeZoneUtcOffset(int64_t offset) noexcept : offset_(offset) {}

    int64_t OffsetAtUtc(int64_t) override { return offset_; }
    int64_t GetStandardOffset() override { return offset_; }
    // "Z" for UTC, else "+hh:mm" or "-hh:mm" in whole minutes.
    void GetName(CZorPtr<IZorString>& out) override;
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorTimeZoneUtcOffset() override = default;

    const int64_t offset_;
};

class CZorTimeZoneNorthAmerica final : public CZorBaseImpl<CZorObject, IZorTimeZone> {
public:
    static constexpr uint64_t kClassId = 0x380dd536;

    enum Kind : int32_t { kEst = 1, kCst = 2, kMountain = 3, kPst = 4 };

    // Another kind has offset 0 and an empty name, but still the rule.
    explicit CZorTimeZoneNorthAmerica(int32_t kind) noexcept;

    // One hour ahead of standard from the second Sunday of March at 2:00
    // standard time up to the first Sunday of November at 2:00 standard time,
    // which the clock, still on daylight time, shows as 3:00.
    int64_t OffsetAtUtc(int64_t time) override;
    int64_t GetStandardOffset() override { return standardOffset_; }
    // "EST", "CST", "Mountain", "PST".
    void GetName(CZorPtr<IZorString>& out) override;
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorTimeZoneNorthAmerica() override = default;

    const int32_t kind_;
    const int64_t standardOffset_;
};

// The machine's zone as it is set at the moment of each call: its current
// daylight-saving state applies to every moment asked, past or future.
class CZorTimeZoneLocal final : public CZorBaseImpl<CZorObject, IZorTimeZone> {
public:
    static constexpr uint64_t kClassId = 0x1a2a608a374952e7;

    CZorTimeZoneLocal() noexcept = default;

    // 0, traced, when the system gives no local time.
    int64_t OffsetAtUtc(int64_t time) override;
    // The zone knows no standard offset apart from the current one: traced,
    // 0, so that local fields settle on the second conversion.
    int64_t GetStandardOffset() override;
    void GetName(CZorPtr<IZorString>& out) override;
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorTimeZoneLocal() override = default;
};

struct XZorTimeZone {
    // "Z", "Local", "EST", "CST", "Mountain", "PST", with the letters A to Z
    // in any case; null for a null, empty or other name.
    static CZorPtr<IZorTimeZone> FromName(const char16_t* name);
    static CZorPtr<IZorTimeZone> NewUtc();
    static CZorPtr<IZorTimeZone> NewNorthAmerica(int32_t kind);
};

CZorPtr<IZorTimeZone> ZorWinNewTimeZoneLocal();

// A daylight-saving transition: the week-th given weekday of the month, at a
// time of day.
struct XZorDlsDate {
    uint64_t month = 0;    // 1..12
    uint64_t week = 0;     // 1..4: its n-th occurrence in the month
    int32_t weekday = 0;   // 1 Monday .. 7 Sunday
    uint64_t hour = 0;
    uint64_t minute = 0;
    uint64_t second = 0;
    uint64_t millisecond = 0;
    uint64_t microsecond = 0;

    // Where the local moment time + offset lies against the rule's moment in
    // the same year: -1 before, 0 on it, 1 after; -2 (traced) for a rule
    // with an impossible weekday, which callers take as "before".
    static int Compare(const XZorDlsDate& rule, int64_t time, int64_t offset) noexcept;
    // The day of the rule's month on which it falls in that local year.
    static uint64_t DayInYear(const XZorDlsDate& rule, int64_t year, int64_t offset) noexcept;
};

// The North-American zones' rules, both stated in standard time.
inline constexpr XZorDlsDate kZorDaylightStart{3, 2, 7, 2, 0, 0, 0, 0};
inline constexpr XZorDlsDate kZorDaylightEnd{11, 1, 7, 2, 0, 0, 0, 0};
