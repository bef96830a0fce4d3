/*
 * Implements the timestamp and date objects, their streaming and ordering, and the process-wide
 * clock. A timestamp is stored as eight raw bytes and a date as two unsigned integers.
 * XZorDate::Assign reuses a date that only its pointer holds. ZorWinNowUtc reads the installed
 * clock when there is one, and otherwise turns the system time into microseconds since the 2000
 * origin.
 */
#include "core/common/System/Times/Date.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/System/Times/TimeZone.h"
#include "platform/Clock/Clock.h"

namespace {

// 2000-01-01 00:00:00 UTC in milliseconds since 1970-01-01.
constexpr int64_t kTimeOriginUnixMilliseconds = 946684800000;

} // namespace

CZorPtr<IZorRc> CZorTimestamp::Serialize(IZorDataStreamO& out)
{
    // The value's bytes as they lie in memory, which on every target is
    // little-endian, the stored order.
    if (auto rc = out.WriteBytes(sizeof time_, &time_))
        return ZorRcStack(0xf01083a949a153d5, rc);
    return nullptr;
}

CZorPtr<IZorRc> CZorTimestamp::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    int64_t time = 0;
    // Reads back the eight bytes that Serialize wrote, in the same memory order.
    if (auto rc = in.ReadBytes(sizeof time, &time))
        return ZorRcStack(0x38e42f35ecd63121, rc);
    const CZorPtr<CZorTimestamp> timestamp = ZorNew<CZorTimestamp>(time);
    out.Assign(static_cast<IZorTimestamp*>(timestamp.Get()));
    return nullptr;
}

CZorDate::CZorDate(IZorTimestamp* timestamp, IZorTimeZone* zone) noexcept
    : time_(timestamp ? timestamp->GetTime() : ZorNoTime), offset_(zone ? zone->OffsetAtUtc(time_) : 0)
{
    if (!timestamp)
        ZOR_TRACE();
    if (!zone)
        ZOR_TRACE();
}

CZorPtr<IZorDate> CZorDate::FromUtcValue(int64_t time, IZorTimeZone* zone)
{
    return CZorPtr<IZorDate>(ZorNew<CZorDate>(time, zone ? zone->OffsetAtUtc(time) : int64_t{0}));
}

int64_t CZorDate::Compare(IZorClassId* other)
{
    // Only the same class id compares by value. Anything else, null included, is traced and
    // ordered by class id.
    if (other && other->GetClassId() == kClassId) {
        if (const auto date = CZorPtr<IZorDate>::Query(other)) {
            const int64_t time = date->GetTime();
            const int64_t offset = date->GetLocalOffset();
            // Example: one moment seen at offsets 0 and one hour gives -1 for the date at offset
            // 0.
            if (time_ != time)
                return time_ > time ? 1 : -1;
            if (offset_ != offset)
                return offset_ > offset ? 1 : -1;
            return 0;
        }
    }
    ZOR_TRACE();
    return ZorComparable::CompareClassIds(AsBase(), other);
}

uint64_t CZorDate::Hash()
{
    // The sum wraps, and equal dates always hash equal.
    return kClassId + static_cast<uint64_t>(time_) + static_cast<uint64_t>(offset_);
}

CZorPtr<IZorRc> CZorDate::Serialize(IZorDataStreamO& out)
{
    // Negative times and offsets are written as their unsigned two's-complement forms, and Load's
    // casts turn them back unchanged.
    if (auto rc = out.WriteUInteger(static_cast<uint64_t>(time_)))
        return ZorRcStack(0x17a43891c5ab971b, rc);
    if (auto rc = out.WriteUInteger(static_cast<uint64_t>(offset_)))
        return ZorRcStack(0x308cd9dffc4f8c2a, rc);
    return nullptr;
}

CZorPtr<IZorRc> CZorDate::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    // Cleared first, so a failed read leaves out empty.
    out.Reset();
    uint64_t time = 0;
    uint64_t offset = 0;
    if (auto rc = in.ReadUInteger(time))
        return ZorRcStack(0xa1f2482cc933ddeb, rc);
    if (auto rc = in.ReadUInteger(offset))
        return ZorRcStack(0xd7ec662b10c94088, rc);
    const CZorPtr<CZorDate> date = ZorNew<CZorDate>(static_cast<int64_t>(time), static_cast<int64_t>(offset));
    out.Assign(static_cast<IZorDate*>(date.Get()));
    return nullptr;
}

CZorPtr<IZorTimestamp> XZorTimestamp::New(int64_t time)
{
    return CZorPtr<IZorTimestamp>(ZorNew<CZorTimestamp>(time));
}

CZorPtr<IZorDate> XZorDate::New(int64_t time, int64_t offset)
{
    return CZorPtr<IZorDate>(ZorNew<CZorDate>(time, offset));
}

void XZorDate::Assign(CZorPtr<IZorDate>& out, int64_t time, int64_t offset)
{
    auto* id = out ? static_cast<IZorClassId*>(out->QueryInterface(IZorClassId::kIid)) : nullptr;
    if (id && id->GetClassId() == CZorDate::kClassId) {
        auto* date = static_cast<CZorDate*>(CZorObject::FromClassId(id));
        // A count of 1 means out holds the only reference, so no one else can see the change.
        // Otherwise a new date is allocated.
        if (date->CountWord() == 1) {
            date->time_ = time;
            date->offset_ = offset;
            return;
        }
    }
    out = New(time, offset);
}

namespace {

std::atomic<IZorClock*> g_clock{nullptr};

} // namespace

IZorClock* ZorSetClock(IZorClock* clock) noexcept
{
    // acq_rel makes a clock installed here fully visible to the acquire load in ZorWinNowUtc.
    return g_clock.exchange(clock, std::memory_order_acq_rel);
}

void ZorWinNowUtc(int64_t& time) noexcept
{
    if (IZorClock* clock = g_clock.load(std::memory_order_acquire)) {
        time = clock->NowUtc();
        return;
    }
    // Example: a system time of 946684801000 ms is 1000 ms past the origin, so the result is
    // 1000000 µs.
    time = (zor::platform::SystemTimeMilliseconds() - kTimeOriginUnixMilliseconds) * ZorMicrosecondsPerMillisecond;
}
