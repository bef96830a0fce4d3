// CZorLabMinDiscrete: minimizes a function over a grid of integer points by
// repeated local descents from random start points, remembering every value
// it has been given. A state machine driven by its caller: Run returns the
// next point whose value it needs and walks its steps again from the top on
// the next Run, now answered from the visited map. Not for concurrent calls.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "numerics/Minimization/MinDiscrete/MinDiscreteInterfaces.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CZorLabMinDiscrete final : public CZorBaseImpl<CZorObject, IZorLabMinDiscreteExecute> {
public:
    static constexpr uint64_t kClassId = 0x378c50ba95f52205;
    // A start index is drawn from the normal distribution this often before
    // a uniform draw decides.
    static constexpr uint64_t kNormalDraws = 10001;
    static constexpr uint64_t kStartAttempts = 100000000;
    // Valid but already visited start points drawn in a row before the rest
    // of that draw takes every index uniformly from its range.
    static constexpr uint64_t kVisitedBeforeUniform = 1000;
    // The line search lengthens its step by a thousandth of a unit this often.
    static constexpr int64_t kLineSteps = 1000000;

    // Resumes from a restart point's maps and current point; any other
    // object is traced and the search starts empty.
    explicit CZorLabMinDiscrete(IZorBase* restart);

    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> Run(IZorLabMinDiscreteFunction* function, CZorPtr<IZorBlockInteger>& point) override;
    [[nodiscard]] CZorPtr<IZorRc> RunBatch(IZorLabMinDiscreteFunction* function, CZorPtr<IZorArray>& points) override;
    uint64_t GetGridSize(IZorLabMinDiscreteFunction* function) override;
    void GetCounts(uint64_t* evaluated, uint64_t* excluded) override;
    [[nodiscard]] CZorPtr<IZorRc> SetValue(IZorBlockInteger* point, double value) override;
    bool GetBest(CZorPtr<IZorBlockInteger>& point, double& value) override;
    void GetLocalMinima(CZorPtr<IZorObjectMap>& out) override;
    void GetRestartPoint(CZorPtr<IZorDataStreamable>& out) override;
    // Callable from any thread: a start draw in progress or to come ends
    // without a point.
    void Stop() noexcept { stop_.store(true, std::memory_order_release); }

private:
    ~CZorLabMinDiscrete() override = default;

    // What a step needs of a point: its value, or that it became pending.
    struct Looked {
        double value = 0.0;
        bool known = false;
    };
    // A candidate of the descent's line search.
    struct Candidate {
        CZorPtr<IZorBlockInteger> point;
        Looked looked;
        bool excluded = false;
    };

    // The body of Run; the pending point is the outcome.
    [[nodiscard]] CZorPtr<IZorRc> Search();
    // Reads the function's count and ranges for one Run.
    void ReadRanges();
    bool IsValid(IZorBlockInteger* point);
    [[nodiscard]] CZorPtr<IZorRc> Lookup(IZorBlockInteger* point, Looked& looked);
    [[nodiscard]] CZorPtr<IZorRc> DrawStart(bool& found);
    [[nodiscard]] CZorPtr<IZorRc> Probe(bool& isMinimum);
    [[nodiscard]] CZorPtr<IZorRc> Descend(bool& moved);
    // The indices of P + trunc(direction x), clamped, in indices_; true when
    // some coordinate with a slope moved without being clamped.
    bool StepIndices(IZorBlockInteger* p, double x);
    static CZorPtr<IZorBlockInteger> NewPoint(const std::vector<int64_t>& indices);

    CZorPtr<IZorObjectMapV> localMinima_;
    CZorPtr<IZorObjectMapV> visited_;
    CZorPtr<IZorBlockInteger> pending_;
    CZorPtr<IZorBlockInteger> current_;
    CZorPtr<IZorBlockReal> direction_;

    // Valid during one Run.
    IZorLabMinDiscreteFunction* function_ = nullptr;
    uint64_t n_ = 0;
    std::vector<ZorLabMinDiscreteRange> ranges_;
    std::vector<int64_t> indices_;
    std::atomic<bool> stop_{false};
};
