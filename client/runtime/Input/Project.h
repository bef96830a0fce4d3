// CQmrtProjectData: the results of a strategy's cumulative run: one
// cumulative data per cycle (cycle k combines solution k of every model),
// the identity and name of the project input they were computed for, and
// the run's error. The runtime fills it through IQmrtProjectData; the
// desktop keeps it as IQmrtProjectResults.
//
// The desktop may read it on the UI thread while the cumulative run fills
// it, so the cycles array and the error are read and replaced only under
// the object's own lock. A posted object is not changed again: the run
// fills a Copy.
#pragma once

#include "client/runtime/Input/CumulativeData.h"
#include "client/runtime/Input/PerformanceInfo.h"
#include "client/runtime/Input/YearlyRate.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/System/Synchronization/Mutex.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "core/common/Values/String.h"

#include <cstdint>

// The runtime's side. Cycles are handed out only while the array holds
// exactly cycle-count entries.
struct IQmrtProjectData : IZorBase {
    ZOR_INTERFACE(IQmrtProjectData, IZorBase, 0x74bd326aa2eae33e)

    virtual void GetFirstCycle(CZorPtr<IQmrtCumulativeData>& out) = 0;
    virtual void GetCycle(uint64_t index, CZorPtr<IQmrtCumulativeData>& out) = 0;
    // The number of cycles the run that made this data was asked for; a run
    // of another count does not build on them.
    virtual uint64_t GetCycleCount() = 0;
    // An error empties the cycles and is kept; else the data is filed under
    // its cycle index (not kept when that index is not below the cycle
    // count). Neither: ZorErrInvalidCall.
    [[nodiscard]] virtual CZorPtr<IZorRc> SetCycle(IZorRc* error, IQmrtCumulativeData* data) = 0;
    virtual void ClearCycles() = 0;
    // A new project data with a lock of its own and a new cycles array
    // holding the same cumulative data; identity, name and error shared.
    virtual void Copy(CZorPtr<IQmrtProjectData>& out) = 0;
};

// The desktop's side.
struct IQmrtProjectResults : IZorBase {
    ZOR_INTERFACE(IQmrtProjectResults, IZorBase, 0x3aa8ca8c77971a01)

    virtual void GetIdentity(CZorPtr<IZorBlockInteger>& out) = 0;
    virtual bool GetRunFlag() = 0;
    // Every cycle present and no error.
    virtual bool IsComplete() = 0;
    // The strategy's row (named as the project input) and the market
    // index's ("Index"); both stay null without a complete computation of
    // the yearly rate (a cycle missing, no years, a rate not finite).
    virtual void GetPerformance(CZorPtr<IQmrtPerformanceInfo>& model, CZorPtr<IQmrtPerformanceInfo>& index) = 0;
    // Cycle 0's validity span in microseconds, 0 without cycle 0.
    virtual void GetValiditySpan(int64_t& out) = 0;
    virtual void GetError(CZorPtr<IZorRc>& out) = 0;
};

class CQmrtProjectData final : public CZorBaseImpl<CZorObject, IQmrtProjectData, IQmrtProjectResults,
                                                   IQmrtYearlyRateSource, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x40517b690456e142;
    // Where a read refuses a cycles array whose count is not the cycle count.
    static constexpr uint64_t kCycleCountDisagreesSite = ZOR_SITE("Project_Serial.cpp:CycleCountDisagrees");
    // What the loader hands a read record out as.
    using LoadedAs = IZorDataStreamable;

    // Empty, for the reader: no objects, cycle count 0, run flag false.
    CQmrtProjectData();
    // Objects of the wrong kind are taken as none; no cycles, no error.
    CQmrtProjectData(uint64_t cycleCount, bool runFlag, IZorBase* identity, IZorBase* name);

    // IQmrtProjectData
    void GetFirstCycle(CZorPtr<IQmrtCumulativeData>& out) override { GetCycle(0, out); }
    void GetCycle(uint64_t index, CZorPtr<IQmrtCumulativeData>& out) override;
    // Fixed once made or read: no lock.
    uint64_t GetCycleCount() override { return cycleCount_; }
    [[nodiscard]] CZorPtr<IZorRc> SetCycle(IZorRc* error, IQmrtCumulativeData* data) override;
    void ClearCycles() override;
    void Copy(CZorPtr<IQmrtProjectData>& out) override;

    // IQmrtProjectResults
    void GetIdentity(CZorPtr<IZorBlockInteger>& out) override { out = identity_; }
    bool GetRunFlag() override { return runFlag_; }
    bool IsComplete() override;
    void GetPerformance(CZorPtr<IQmrtPerformanceInfo>& model, CZorPtr<IQmrtPerformanceInfo>& index) override;
    void GetValiditySpan(int64_t& out) override;
    void GetError(CZorPtr<IZorRc>& out) override;

    // IQmrtYearlyRateSource: cycle missing, no years or not finite; never
    // "no best point".
    QmrtYearlyRate GetYearlyRate() override;

    uint64_t GetClassId() override { return kClassId; }

    // The error is neither written nor read. A stored cycles array of
    // another count than the cycle count is refused as damaged: no run
    // leaves one. No array at all is what a run that failed leaves.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmrtProjectData() override = default;

    // What Serialize writes and Load reads, in the stored order.
    auto StoredFields() noexcept;

    // Entry index of the cycles array, null unless it holds exactly
    // cycle-count entries. Called under the lock.
    CZorPtr<IQmrtCumulativeData> CycleLocked(uint64_t index);
    // The strategy's yearly rate (a growth factor minus 1) over cycle 0,
    // which it hands out; rate set only when the answer is "given". Called
    // under the lock.
    QmrtYearlyRate YearlyRateLocked(double& rate, CZorPtr<IQmrtCumulativeData>& first);

    CZorPtr<IZorMutex> lock_;
    CZorPtr<IZorBlockInteger> identity_;
    CZorPtr<IZorString> name_;
    // Guarded by lock_.
    CZorPtr<IZorArray> cycles_;
    // Guarded by lock_.
    CZorPtr<IZorRc> error_;
    uint64_t cycleCount_ = 0;
    bool runFlag_ = false;
};

// Cycle 0 of a strategy's results, which carries the model weights, the
// correlations and the validity span; null for no results, for results of
// another kind and while cycle 0 is missing.
CZorPtr<IQmrtCumulativeData> QmrtFirstCycleOf(IQmrtProjectResults* results);
