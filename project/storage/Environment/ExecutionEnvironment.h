// The execution environment every run carries: how urgently its work should
// stop, how many worker threads the machine offers, and dates in the
// exchange's time zone. One environment is shared by a run's procedure
// thread and all its workers; a run that is stopped stays stopped, so a new
// run takes a new environment.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Map/IntegerMapInterfaces.h"
#include "core/common/System/Synchronization/BreakFlag.h"
#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/TimeZone.h"

#include <atomic>
#include <cstdint>
#include <shared_mutex>

// IsSet answers whether the stop level is above 0; Set raises it to 1.
struct IQmxxInterface : IZorBreakFlag {
    ZOR_INTERFACE(IQmxxInterface, IZorBreakFlag, 0xaa4a81e53dfcbe02)

    virtual uint64_t GetStopLevel() = 0;
    // Raises the level to `level` when that is higher; a level never falls.
    virtual void SetStopLevel(uint64_t level) = 0;
    // Accepted and dropped (null too): the run reports its errors itself.
    virtual void ReportError(IZorRc* rc) = 0;
    // The processors the system offers, at least 1, lowered to the
    // "CoreSize" setting when that is set and smaller.
    virtual uint64_t GetProcessorCount() = 0;
    // The same zone object at every call.
    virtual void GetTimeZone(CZorPtr<IZorTimeZone>& out) = 0;
    // The UTC time in the environment's zone. The first date asked for each
    // second is kept and answered again for exactly the same time.
    virtual void GetDate(int64_t time, CZorPtr<IZorDate>& out) = 0;
};

// The offset from UTC of the environment's zone at the UTC time `utc`; 0
// without an environment or a zone.
int64_t QmxxLocalOffsetAt(IQmxxInterface* environment, int64_t utc);

class CQmxxInterface final : public CZorBaseImpl<CZorObject, IQmxxInterface> {
public:
    static constexpr uint64_t kClassId = 0x5787592a02e7990d;

    CQmxxInterface();

    uint64_t GetClassId() override { return kClassId; }

    bool IsSet() override { return GetStopLevel() != 0; }
    void Set() override { SetStopLevel(1); }
    uint64_t GetStopLevel() override { return stopLevel_.load(std::memory_order_acquire); }
    void SetStopLevel(uint64_t level) override;
    void ReportError(IZorRc*) override {}
    uint64_t GetProcessorCount() override;
    void GetTimeZone(CZorPtr<IZorTimeZone>& out) override { out = zone_; }
    void GetDate(int64_t time, CZorPtr<IZorDate>& out) override;

private:
    ~CQmxxInterface() override = default;

    // Read by every worker between units of work, raised from any thread.
    std::atomic<uint64_t> stopLevel_{0};
    CZorPtr<IZorTimeZone> zone_;
    // Whole seconds of a time value → the first date asked in that second;
    // never pruned: a run asks for a bounded set of days.
    CZorPtr<IZorIntegerMapV> dates_;
    // Every section of a run asks for the dates of its days at once, nearly
    // always finding them: the look-ups share the lock, an addition holds it
    // alone.
    std::shared_mutex datesLock_;
};

// A new environment: stop level 0, the "EST" zone, no cached dates.
void QmxxCreateInterface(CZorPtr<IQmxxInterface>& out);
