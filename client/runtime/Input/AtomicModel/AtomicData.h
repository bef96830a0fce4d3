// CQmrtAtomicData: everything the runtime knows about the optimization of one
// model: which model and sources the results belong to, one solution per
// solution index with its points, the round-robin cursor over the solutions
// and the error of the model's last run. The runtime works on it through
// IQmrtAtomicData; the desktop keeps it as IQmrtAtomicResults.
//
// A results object, once posted, is never changed again: the runtime changes
// a Copy, whose solutions stay shared with the original until CopySolution
// gives the copy its own. The one write that still meets readers is a point's
// atomic expired latch (CheckDue), so the class needs no lock.
#pragma once

#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicSolution.h"
#include "client/runtime/Input/PerformanceInfo.h"
#include "client/runtime/Input/YearlyRate.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "core/common/Values/String.h"

#include <cstdint>

struct IQmrtProjectInput;

// The runtime's side. The statistics read the best point of solution 0 (the
// point with the largest mean); without one they answer the values of "no
// best point", traced.
struct IQmrtAtomicData : IZorBase {
    ZOR_INTERFACE(IQmrtAtomicData, IZorBase, 0x2e236a7596eaa3dc)

    virtual uint64_t GetSolutionCount() = 0;
    // Null for an index not below the count (traced).
    virtual void GetSolution(uint64_t index, CZorPtr<IQmrtAtomicSolution>& out) = 0;
    // Element of the older stored-solutions array, null when there is none.
    virtual void GetStoredSolution(uint64_t index, CZorPtr<IQmrtAtomicSolution>& out) = 0;
    // The solution that runs next.
    virtual uint64_t GetCurrentSolutionIndex() = 0;
    // Completes that solution and advances the cursor, wrapping to 0.
    virtual void CompleteSolution(uint64_t index) = 0;
    // How far solution 0's best mean rises above OthersMean; never negative.
    virtual double GetExcessMean() = 0;
    // Average best mean of solutions 1 to N-1 that have a point, else 0.
    virtual double GetOthersMean() = 0;
    virtual double GetDeviation() = 0;
    // Solution 0's growth relative to the geometric mean of the others'
    // growths (each at least 0.4), per year; 1 when the years are not
    // positive or the result is not finite, 0 for a growth of 0 or less.
    virtual double GetYearlyGrowth() = 0;
    virtual double GetRateDeviation() = 0;
    // A null error never clears one already stored.
    virtual void SetError(IZorRc* error) = 0;
    virtual double GetIndexGrowth() = 0;
    virtual double GetIndexDeviation() = 0;
    // A new model data sharing everything with this one except its
    // solutions array, whose elements are still this one's solutions.
    virtual void Copy(CZorPtr<IQmrtAtomicData>& out) = 0;
    // Replaces solution index by a copy of it (a new points map holding the
    // same points, the same search state and completed flag) and hands the
    // copy out for changing; null for an index not below the count (traced).
    // Meant for a copy: the original keeps its own solution.
    virtual void CopySolution(uint64_t index, CZorPtr<IQmrtAtomicSolution>& out) = 0;
    // As Copy, but without the error: the start of a new run, which tries
    // again what the run that stored the error could not do.
    virtual void CopyForNewRun(CZorPtr<IQmrtAtomicData>& out) = 0;
};

// The desktop's side.
struct IQmrtAtomicResults : IZorBase {
    ZOR_INTERFACE(IQmrtAtomicResults, IZorBase, 0x464dac80a9a265d1)

    virtual void GetSourceIdentity(CZorPtr<IZorBlockInteger>& out) = 0;
    virtual void GetModelKey(CZorPtr<IZorBlockInteger>& out) = 0;
    // True when every solution is valid and there is one at least;
    // needsWork (may be null) is also set by a solution with a point that
    // has become due, and by results without a solution.
    virtual bool IsComplete(bool* needsWork) = 0;
    // The model's row and the market index's ("Index"); both stay null when
    // the model's yearly rate is undefined (no best point, no years, not
    // finite).
    virtual void GetPerformance(CZorPtr<IQmrtPerformanceInfo>& model, CZorPtr<IQmrtPerformanceInfo>& index) = 0;
    // The best point of a valid solution 0: generic id to IZorInteger value
    // index, real variable name to IZorReal. Either out may be null.
    virtual bool GetBestVariables(CZorPtr<IZorObjectMap>* genericAssignment, CZorPtr<IZorObjectMap>* realValues) = 0;
    virtual bool GetRunFlag() = 0;
    // Latches every point whose due time has passed; the number of solutions.
    virtual uint64_t CheckDue() = 0;
    virtual void GetError(CZorPtr<IZorRc>& out) = 0;
};

// Whether the results carry a refusal of a run that did not fit in memory
// (QmrtIsMemoryRefusal): such results are not current, and a run with
// nothing to start for the model drops the refusal again.
bool QmrtCarriesMemoryRefusal(IQmrtAtomicResults* results);

// Whether two results hold the very same solutions, index by index: a Copy
// of results, with or without an error, holds its original's until a run
// changes one. What was computed from the one was computed from the other.
bool QmrtHoldSameSolutions(IQmrtAtomicResults* a, IQmrtAtomicResults* b);

// Whether two results hold solutions of the same content, index by index,
// such as results and their copy through a stream; missing results hold
// none, as a refusal's record for a model that held none does.
bool QmrtHoldEqualSolutions(IQmrtAtomicResults* a, IQmrtAtomicResults* b);

// What a run refused for memory leaves a model that held `held`: a refused
// run computes nothing, so the model keeps every solution it held, whatever
// their count or the input they were computed for (and so their identity),
// with the refusal's error beside them; a model that held none keeps the
// refusal's own record, which holds no solution.
CZorPtr<IQmrtAtomicResults> QmrtKeptThroughRefusal(IQmrtAtomicResults* held, IQmrtAtomicResults* refusal);

class CQmrtAtomicData final : public CZorBaseImpl<CZorObject, IQmrtAtomicData, IQmrtAtomicResults,
                                                  IQmrtYearlyRateSource, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x21c1f7c9167d6494;
    // What the loader hands a read record out as.
    using LoadedAs = IZorDataStreamable;

    // Empty, for the reader: all objects null, cursor 0, run flag false.
    CQmrtAtomicData() noexcept = default;
    // Fresh results for model index of the project input: N empty solutions,
    // N the configuration's solutions per model. A missing model input,
    // source collection or configuration is traced and leaves its fields
    // empty (no configuration: no solutions).
    CQmrtAtomicData(IQmrtProjectInput* projectInput, uint64_t modelIndex);
    // The results of a run refused for a model that held none, carrying its
    // error: the model's identity as above and no solution, whatever the
    // solutions per model, so that a number too large for memory is never
    // laid out here either and nothing computed is claimed.
    static CZorPtr<CQmrtAtomicData> NewRefused(IQmrtProjectInput* projectInput, uint64_t modelIndex,
                                               IZorRc* error);

    // IQmrtAtomicData
    uint64_t GetSolutionCount() override;
    void GetSolution(uint64_t index, CZorPtr<IQmrtAtomicSolution>& out) override;
    void GetStoredSolution(uint64_t index, CZorPtr<IQmrtAtomicSolution>& out) override;
    uint64_t GetCurrentSolutionIndex() override;
    void CompleteSolution(uint64_t index) override;
    double GetExcessMean() override;
    double GetOthersMean() override;
    double GetDeviation() override;
    double GetYearlyGrowth() override;
    double GetRateDeviation() override;
    void SetError(IZorRc* error) override;
    double GetIndexGrowth() override;
    double GetIndexDeviation() override;
    void Copy(CZorPtr<IQmrtAtomicData>& out) override;
    void CopySolution(uint64_t index, CZorPtr<IQmrtAtomicSolution>& out) override;
    void CopyForNewRun(CZorPtr<IQmrtAtomicData>& out) override;

    // IQmrtAtomicResults
    void GetSourceIdentity(CZorPtr<IZorBlockInteger>& out) override { out = sourceIdentity_; }
    void GetModelKey(CZorPtr<IZorBlockInteger>& out) override { out = modelKey_; }
    bool IsComplete(bool* needsWork) override;
    void GetPerformance(CZorPtr<IQmrtPerformanceInfo>& model, CZorPtr<IQmrtPerformanceInfo>& index) override;
    bool GetBestVariables(CZorPtr<IZorObjectMap>* genericAssignment, CZorPtr<IZorObjectMap>* realValues) override;
    bool GetRunFlag() override { return runFlag_; }
    uint64_t CheckDue() override;
    void GetError(CZorPtr<IZorRc>& out) override { out = error_; }

    // IQmrtYearlyRateSource
    QmrtYearlyRate GetYearlyRate() override;

    uint64_t GetClassId() override { return kClassId; }

    // A cancellation is written as no error.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmrtAtomicData() override = default;

    // What Serialize writes and Load reads, in the stored order.
    auto StoredFields(CZorPtr<IZorRc>& error) noexcept;

    // Model key, source identity, name and run flag of model index;
    // false (traced) without the project input.
    bool TakeModelFields(IQmrtProjectInput* projectInput, uint64_t modelIndex);
    void LayOutSolutions(uint64_t count);
    CZorPtr<CQmrtAtomicData> MakeCopy();
    // The best point of solution index, null without one.
    CZorPtr<IQmrtAtomicPoint> BestPoint(uint64_t index);
    // Solution 0's best point; traced when there is none.
    CZorPtr<IQmrtAtomicPoint> BestPointTraced();
    // Sets growth only when the answer is "given": no best point in
    // solution 0, years not positive and a result that is not finite leave
    // the yearly growth undefined.
    QmrtYearlyRate ComputeYearlyGrowth(double& growth);

    CZorPtr<IZorBlockInteger> modelKey_;
    CZorPtr<IZorBlockInteger> sourceIdentity_;
    CZorPtr<IZorString> name_;
    CZorPtr<IZorArray> storedSolutions_;
    CZorPtr<IZorArrayM> solutions_;
    CZorPtr<IZorRc> error_;
    uint64_t cursor_ = 0;
    bool runFlag_ = false;
};
