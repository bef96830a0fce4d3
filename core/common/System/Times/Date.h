// The two object forms of a time value: CZorTimestamp, a bare moment, and
// CZorDate, a moment together with the local offset of the zone it was seen
// in. Both are immutable and storable.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/System/Times/TimeValue.h"

#include <cstdint>

struct IZorTimeZone;

struct IZorTimestamp : IZorBase {
    static constexpr uint64_t kIid = 0x82b976895fca62d6;
    using Extends = IZorBase;

    virtual int64_t GetTime() = 0;

protected:
    ~IZorTimestamp() = default;
};

// GetTime of a date is the UTC value; local time is GetTime + GetLocalOffset.
struct IZorDate : IZorTimestamp {
    static constexpr uint64_t kIid = 0x3aef4d2fc9a1299f;
    using Extends = IZorTimestamp;

    virtual int64_t GetLocalOffset() = 0;

protected:
    ~IZorDate() = default;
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
    ~CZorDate() override = default;

    const int64_t time_;
    const int64_t offset_;
};

struct XZorTimestamp {
    static CZorPtr<IZorTimestamp> New(int64_t time);
};

struct XZorDate {
    static CZorPtr<IZorDate> New(int64_t time, int64_t offset);
};

// The current UTC time; the clock gives whole milliseconds, so the value is
// a multiple of 1000.
void ZorWinNowUtc(int64_t& time) noexcept;
