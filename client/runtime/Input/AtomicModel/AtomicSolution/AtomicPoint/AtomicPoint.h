// CQmrtAtomicPoint: one evaluated grid point of a model's solution: the
// chosen generic values, the real values found for them and the statistics
// of the model's run over history. Immutable except for its expired latch.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"

#include <atomic>
#include <cstdint>

struct IQmrtAtomicPoint : IZorBase {
    ZOR_INTERFACE(IQmrtAtomicPoint, IZorBase, 0xdf5b297da150756)

    virtual void GetModelKey(CZorPtr<IZorBlockInteger>& out) = 0;
    virtual uint64_t GetSolutionIndex() = 0;
    virtual bool GetReservedFlag1() = 0;
    // Generic variable id to IZorInteger index of the chosen value.
    virtual void GetGenericAssignment(CZorPtr<IZorObjectMap>& out) = 0;
    // Real variable name to IZorReal.
    virtual void GetRealValues(CZorPtr<IZorObjectMap>& out) = 0;
    // The current UTC time has reached the due time.
    virtual bool IsDue() = 0;
    virtual double GetMean() = 0;
    virtual double GetDeviation() = 0;
    virtual double GetGrowth() = 0;
    virtual double GetRateDeviation() = 0;
    virtual double GetIndexGrowth() = 0;
    virtual double GetIndexDeviation() = 0;
    virtual double GetYears() = 0;
    virtual bool GetReservedFlag2() = 0;
    virtual uint64_t GetEvaluationCount() = 0;
    virtual bool IsExpired() = 0;
    // IsDue, latching the point as expired when it is.
    virtual bool CheckDue() = 0;
};

// The run statistics of a point, in their stored order.
struct QmrtPointStatistics {
    double mean = 0;
    double deviation = 0;
    double growth = 0;
    double rateDeviation = 0;
    double indexGrowth = 0;
    double indexDeviation = 0;
    double years = 0;
};

class CQmrtAtomicPoint final : public CZorBaseImpl<CZorObject, IQmrtAtomicPoint, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x4262e119e2ea33ac;
    // What the loader hands a read record out as.
    using LoadedAs = IZorDataStreamable;

    // Empty: null objects, zero numbers, flags clear.
    CQmrtAtomicPoint() noexcept = default;
    // Objects of the wrong kind are taken as none.
    CQmrtAtomicPoint(IZorBase* modelKey, uint64_t solutionIndex, IZorBase* genericAssignment, IZorBase* realValues,
                     uint64_t evaluationCount, const int64_t& dueTime, const QmrtPointStatistics& statistics) noexcept;
    // A new evaluation of a known point: the values of the one with the
    // larger mean (first on a tie) and the counts of both; never expired.
    CQmrtAtomicPoint(IQmrtAtomicPoint* first, IQmrtAtomicPoint* second) noexcept;

    void GetModelKey(CZorPtr<IZorBlockInteger>& out) override { out = modelKey_; }
    uint64_t GetSolutionIndex() override { return solutionIndex_; }
    bool GetReservedFlag1() override { return reservedFlag1_; }
    void GetGenericAssignment(CZorPtr<IZorObjectMap>& out) override { out = genericAssignment_; }
    void GetRealValues(CZorPtr<IZorObjectMap>& out) override { out = realValues_; }
    bool IsDue() override;
    double GetMean() override { return statistics_.mean; }
    double GetDeviation() override { return statistics_.deviation; }
    double GetGrowth() override { return statistics_.growth; }
    double GetRateDeviation() override { return statistics_.rateDeviation; }
    double GetIndexGrowth() override { return statistics_.indexGrowth; }
    double GetIndexDeviation() override { return statistics_.indexDeviation; }
    double GetYears() override { return statistics_.years; }
    bool GetReservedFlag2() override { return reservedFlag2_; }
    uint64_t GetEvaluationCount() override { return evaluationCount_; }
    bool IsExpired() override { return expired_.load(std::memory_order_acquire); }
    bool CheckDue() override;

    int64_t GetDueTime() const noexcept { return dueTime_; }

    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Refuses a point without an integer-block model key.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmrtAtomicPoint() override = default;

    // What Serialize writes and Load reads, in the stored order.
    auto StoredFields() noexcept;

    QmrtPointStatistics statistics_;
    int64_t dueTime_ = 0;
    CZorPtr<IZorObjectMap> genericAssignment_;
    CZorPtr<IZorObjectMap> realValues_;
    CZorPtr<IZorBlockInteger> modelKey_;
    uint64_t solutionIndex_ = 0;
    uint64_t evaluationCount_ = 0;
    // Points are shared between copies of a model's results: the desktop's
    // due check latches it while a procedure thread may read it.
    std::atomic<bool> expired_{false};
    bool reservedFlag2_ = false;
    bool reservedFlag1_ = false;
};
