// The two object forms of a time value: CZorTimestamp, a bare moment, and
// CZorDate, a moment together with the local offset of the zone it was seen
// in. Both are immutable and storable.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/System/Times/TimeValue.h"

#include <atomic>
#include <cstdint>

struct IZorTimeZone;

struct IZorTimestamp : IZorBase {
    ZOR_INTERFACE(IZorTimestamp, IZorBase, 0x82b976895fca62d6)

    virtual int64_t GetTime() = 0;
};

// GetTime of a date is the UTC value; local time is GetTime + GetLocalOffset.
struct IZorDate : IZorTimestamp {
    ZOR_INTERFACE(IZorDate, IZorTimestamp, 0x3aef4d2fc9a1299f)

    virtual int64_t GetLocalOffset() = 0;
};

// No order of its own: the object defaults apply.
class CZorTimestamp final : public CZorBaseImpl<CZorObject, IZorTimestamp, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x14556f57;

    explicit CZorTimestamp(int64_t time) noexcept : time_(time) {}

    int64_t GetTime() override { return time_; }
    uint64_t GetClassId() override { return kClassId; }
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;

    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CZorTimestamp() override = default;

    const int64_t time_;
};

class CZorDate final : public CZorBaseImpl<CZorObject, IZorDate, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0xb2fe573cea5ac2c3;

    CZorDate(int64_t time, int64_t offset) noexcept : time_(time), offset_(offset) {}
    // The timestamp's moment (no time without one) with the zone's offset at
    // it (0 without one); a missing timestamp or zone is traced.
    CZorDate(IZorTimestamp* timestamp, IZorTimeZone* zone) noexcept;

    // The same from a bare value; no zone simply means offset 0.
    static CZorPtr<IZorDate> FromUtcValue(int64_t time, IZorTimeZone* zone);

    int64_t GetTime() override { return time_; }
    int64_t GetLocalOffset() override { return offset_; }
    uint64_t GetClassId() override { return kClassId; }
    // By UTC time, then by offset, so one moment seen in two zones is two
    // different dates; another class is traced and ordered by class id.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;

    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    friend struct XZorDate;

    ~CZorDate() override = default;

    // Changed only by XZorDate::Assign, on a date no one else holds.
    int64_t time_;
    int64_t offset_;
};

struct XZorTimestamp {
    static CZorPtr<IZorTimestamp> New(int64_t time);
};

struct XZorDate {
    static CZorPtr<IZorDate> New(int64_t time, int64_t offset);
    // Makes out a date of that value. A date that out alone holds takes the
    // value itself, as no one else can see it change; readers that hand out
    // a date per row into the same pointer then allocate nothing.
    static void Assign(CZorPtr<IZorDate>& out, int64_t time, int64_t offset);
};

// Where ZorWinNowUtc reads the time. The system clock serves while no
// other is installed; tests install one they control.
class IZorClock {
public:
    virtual int64_t NowUtc() noexcept = 0;

protected:
    ~IZorClock() = default;
};

// Installs clock for the whole process (null: the system clock again) and
// returns the one it replaces.
IZorClock* ZorSetClock(IZorClock* clock) noexcept;

// The current UTC time. The system clock gives whole milliseconds, so its
// values are multiples of 1000; an installed clock gives what it is set to.
void ZorWinNowUtc(int64_t& time) noexcept;

// A clock that stands at the time last set, installed while it lives and
// replaced by the previous clock when it goes.
class ZorScopedClock final : public IZorClock {
public:
    explicit ZorScopedClock(int64_t time) noexcept : time_(time), previous_(ZorSetClock(this)) {}
    ~ZorScopedClock() { ZorSetClock(previous_); }
    ZorScopedClock(const ZorScopedClock&) = delete;
    ZorScopedClock& operator=(const ZorScopedClock&) = delete;

    int64_t NowUtc() noexcept override { return time_.load(std::memory_order_relaxed); }
    void Set(int64_t time) noexcept { time_.store(time, std::memory_order_relaxed); }

private:
    std::atomic<int64_t> time_;
    IZorClock* previous_;
};
