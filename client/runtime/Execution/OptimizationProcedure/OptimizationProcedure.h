// One project optimization on its own thread: waits for the project input
// the desktop posts, drives one solution status per (model, solution) pair
// over the worker cluster and reports progress, each model's results and
// failures through a single message slot. After every results message it
// waits until the desktop has applied them and posted the input again, so
// every later message builds on the results the desktop holds.
#pragma once

#include "client/runtime/Execution/MessageBox.h"
#include "client/runtime/Execution/MessageSlot.h"
#include "client/runtime/Execution/OptimizationProcedure/ProgressStatus.h"
#include "client/runtime/Execution/OptimizationProcedure/RunMemory.h"
#include "client/runtime/Execution/OptimizationProcedure/WorkerHandOut.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/System/Synchronization/Event.h"
#include "core/common/System/Synchronization/Mutex.h"
#include "core/common/System/Threads/ThreadInterfaces.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

struct IQmrtSolutionOptimStatus;

class CQmrtOptimizationProcedure final : public CZorBaseImpl<CZorObject, IQmrtMessageBox, IZorProcedure> {
public:
    static constexpr uint64_t kClassId = 0x2f7551ed25057037;

    // Builds the worker cluster on the caller's thread; a cluster that could
    // not be built is reported once the first input arrives.
    explicit CQmrtOptimizationProcedure(IQmxxInterface* environment);

    uint64_t GetClassId() override { return kClassId; }

    // A request that is not a project input is traced and ignored: the last
    // valid input stays, and a wait for the re-post goes on.
    [[nodiscard]] CZorPtr<IZorRc> PostRequest(IZorBase* request) override;
    void FetchMessage(CZorPtr<IZorBase>& message, bool& finished) override;
    void Stop() override;
    // Returns only once every point-server thread it started has ended, and
    // gives the workers back itself, so that no caller ever joins a worker.
    void Run() override;

    // The fraction's two counts over the input's models and the cumulative
    // part.
    void CountProgress(IQmrtProjectInput* input, uint64_t& done, uint64_t& total);

    // Statuses the run has laid out and started for the first time with
    // work to do, and those its grid still holds; read from any thread while
    // the run goes on.
    uint64_t CountStatusesLaidOut() const noexcept { return statusesLaidOut_.load(std::memory_order_acquire); }
    uint64_t CountStatusesStarted() const noexcept { return statusesStarted_.load(std::memory_order_acquire); }
    uint64_t CountStatusesHeld() const noexcept { return statusesHeld_.load(std::memory_order_acquire); }

private:
    ~CQmrtOptimizationProcedure() override = default;

    bool IsStopped();
    CZorPtr<IQmrtProjectInput> GetProjectInput();
    void WaitForInput();
    void PostMessage(IZorBase* message);
    void PostProgress();
    void RunAtomic();
    // False when the run ends instead: a stop, or a grid that does not fit
    // in memory (PostRefusal).
    bool BuildStatusGrid();
    void ScanStatuses(uint64_t& wanted, bool& allDone);
    // Per model, the statuses of the run whose first start has work to do:
    // all but those whose earlier result at this solution count is complete.
    std::vector<uint64_t> CountStatusesToStart(IQmrtProjectInput* input, uint64_t modelCount);
    // A model with nothing to start gets no results message from its
    // statuses: earlier results of it that carry a memory refusal are posted
    // again without it, since the refusal no longer holds for the model.
    void DropSettledRefusals();
    // The refusal on every model with work left, before the grid or during
    // the first scan alike, or on the first model when none has work left.
    void PostRefusal();
    // Before the first start of a status with work to do, whether those
    // not yet started still fit.
    bool NextStartFits();
    void HandOutWorkers(uint64_t wanted);
    void PollStatuses(int64_t slice);
    // Releasing the statuses cancels and joins their point servers.
    void ReleaseStatusGrid();
    // The cumulative part: one cycle per solution index, from the last down
    // to 0, each posted as the strategy's project data; a cycle already
    // stored is not run again.
    [[nodiscard]] CZorPtr<IZorRc> RunCumulative();
    // Up to n idle workers of the cluster, marked busy, in cluster order.
    void AcquireWorkers(uint64_t n, CZorPtr<IZorArray>& out);
    // The model's failure on a copy of its previous results (new results
    // when there are none), so the desktop keeps its stored points. New
    // results of a refused run hold no solution.
    void PostModelError(IQmrtProjectInput* input, uint64_t modelIndex, IZorRc* error, bool refused = false);
    // The run does not fit in memory: the model's error, posted as refused.
    void PostOutOfMemory(IQmrtProjectInput* input, uint64_t modelIndex, uint64_t solutions);

    const CZorPtr<IQmxxInterface> environment_;
    CZorPtr<IZorMutex> mutex_;
    CZorPtr<IZorEvent> inputEvent_;
    // Set by the point servers as they answer, handed to every status.
    CZorPtr<IZorEvent> statusEvent_;
    // Guarded by mutex_; a fetch wakes a waiting post. Finished only once
    // the run posts nothing more, so a caller that fetches until "no
    // message, finished" gets every message and the run never waits on a
    // slot that nobody empties.
    CQmrtMessageSlot slot_{true};
    CZorPtr<IQmrtProjectInput> input_;
    bool awaitingInput_ = true;
    // Set as a results message that carries an error is stored: from then
    // on no task starts and no results message waits for a re-post; the
    // messages still due are delivered before finished is set.
    std::atomic<bool> ending_{false};

    CZorPtr<IZorArray> cluster_;
    CZorPtr<IZorRc> clusterError_;
    QmrtStatusGrid grid_;
    uint64_t solutionCount_ = 0;
    // Per model, the statuses whose first start has work to do; their sum.
    std::vector<uint64_t> toStart_;
    uint64_t statusesToStart_ = 0;
    CQmrtRunMemory memory_;
    // True from the grid's building until a scan has visited every status.
    bool firstScan_ = false;
    std::atomic<uint64_t> statusesLaidOut_{0};
    std::atomic<uint64_t> statusesStarted_{0};
    std::atomic<uint64_t> statusesHeld_{0};
    // Model index to (grid size, global iterations); procedure's thread only.
    QmrtAnalysisCache analysis_;
};
