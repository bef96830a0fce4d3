#include "project/storage/Environment/ExecutionEnvironment.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "core/common/System/Times/TimeValue.h"
#include "platform/System/ProcessorCount.h"
#include "project/storage/Settings/ProgramSettings.h"

#include <mutex>

namespace {


} // namespace

CQmxxInterface::CQmxxInterface() : zone_(XZorTimeZone::NewNorthAmerica(CZorTimeZoneNorthAmerica::kEst))
{
    XZorIntegerMap::Builder b;
    XZorIntegerMapV::New(b);
    XZorIntegerMapV::Freeze(b, dates_);
}

void CQmxxInterface::SetStopLevel(uint64_t level)
{
    uint64_t current = stopLevel_.load(std::memory_order_acquire);
    // Two raisers at once both win only as far as the higher of them: a
    // plain store could let the lower overwrite the higher.
    while (level > current && !stopLevel_.compare_exchange_weak(current, level, std::memory_order_acq_rel)) {
    }
}

uint64_t CQmxxInterface::GetProcessorCount()
{
    uint64_t count = zor::platform::ProcessorCount();
    if (count == 0 || count > 0x7fffffff) {
        ZOR_TRACE();
        count = 1;
    }
    // Unsigned, so that a negative setting never caps.
    const auto cap = static_cast<uint64_t>(QmxxGetCoreSize());
    return cap != 0 && cap < count ? cap : count;
}

void CQmxxInterface::GetDate(int64_t time, CZorPtr<IZorDate>& out)
{
    // Truncated toward zero, so times just before and after 2000-01-01
    // share second 0.
    const auto second = static_cast<uint64_t>(time / ZorMicrosecondsPerSecond);
    CZorPtr<IZorBase> cached;
    bool found = false;
    const auto kept = [&] {
        dates_->Get(cached, second, &found);
        auto date = CZorPtr<IZorDate>::Query(cached);
        if (!date || date->GetTime() != time)
            return false;
        out = std::move(date);
        return true;
    };
    {
        std::shared_lock shared(datesLock_);
        if (kept())
            return;
    }
    // Made outside the lock, which the other sections' look-ups wait for.
    const auto timestamp = ZorNew<CZorTimestamp>(time);
    CZorPtr<IZorDate> made(ZorNew<CZorDate>(static_cast<IZorTimestamp*>(timestamp.Get()), zone_.Get()).Get());
    std::unique_lock alone(datesLock_);
    // Looked up again: another thread may have kept this time meanwhile.
    if (kept())
        return;
    if (!found)
        dates_->Set(second, made.Get());
    out = std::move(made);
}

int64_t QmxxLocalOffsetAt(IQmxxInterface* environment, int64_t utc)
{
    CZorPtr<IZorTimeZone> zone;
    if (environment)
        environment->GetTimeZone(zone);
    return zone ? zone->OffsetAtUtc(utc) : 0;
}

void QmxxCreateInterface(CZorPtr<IQmxxInterface>& out)
{
    out.Assign(ZorNew<CQmxxInterface>().Get());
}
