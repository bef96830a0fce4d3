// CQmrtAtomicSolution: the points of one solution of a model, keyed by their
// generic assignment, with the state from which its discrete search resumes.
// Changed only on the optimization procedure's thread.
#pragma once

#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicPoint/AtomicPoint.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"

#include <cstdint>

struct IQmrtAtomicSolution : IZorBase {
    ZOR_INTERFACE(IQmrtAtomicSolution, IZorBase, 0x52dbbc14e86b979)

    virtual void GetSearchState(CZorPtr<IZorDataStreamable>& out) = 0;
    // Points whose expired latch is clear.
    virtual uint64_t CountLivePoints() = 0;
    // A new array of the keys in the map's cursor order.
    virtual void GetPointKeys(CZorPtr<IZorArray>& out) = 0;
    // The largest mean, the first met on a tie; null without points.
    virtual void GetBestPoint(CZorPtr<IQmrtAtomicPoint>& out) = 0;
    virtual void GetPoint(IZorObjectMap* key, CZorPtr<IQmrtAtomicPoint>& out) = 0;
    // Files the point under its assignment and replaces the search state.
    virtual void AddPoint(IQmrtAtomicPoint* point, IZorBase* searchState) = 0;
    // Drops the expired points and the search state.
    virtual void Complete() = 0;
    // False until completed and while a point is expired; needsWork (may
    // be null) is also set by a point that has become due.
    virtual bool IsValid(bool* needsWork) = 0;
};

class CQmrtAtomicSolution final : public CZorBaseImpl<CZorObject, IQmrtAtomicSolution, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0xc2e38d6aceb626d1;
    // What the loader hands a read record out as.
    using LoadedAs = IZorDataStreamable;

    CQmrtAtomicSolution();

    void GetSearchState(CZorPtr<IZorDataStreamable>& out) override { out = searchState_; }
    uint64_t CountLivePoints() override;
    void GetPointKeys(CZorPtr<IZorArray>& out) override;
    void GetBestPoint(CZorPtr<IQmrtAtomicPoint>& out) override;
    void GetPoint(IZorObjectMap* key, CZorPtr<IQmrtAtomicPoint>& out) override;
    void AddPoint(IQmrtAtomicPoint* point, IZorBase* searchState) override;
    void Complete() override;
    bool IsValid(bool* needsWork) override;

    bool IsCompleted() const noexcept { return completed_; }
    // A new solution over a new points map that holds the same points (they
    // are immutable but for their expired latch), with the same search state
    // and completed flag: adding to the copy leaves this one as it is.
    CZorPtr<IQmrtAtomicSolution> Copy();

    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmrtAtomicSolution() override = default;

    // What Serialize writes and Load reads, in the stored order.
    auto StoredFields() noexcept;

    // Calls visit(point) in cursor order until it returns false.
    template <class Visit>
    void ForEachPoint(Visit visit);

    CZorPtr<IZorObjectMapV> points_;
    CZorPtr<IZorDataStreamable> searchState_;
    bool completed_ = false;
};
