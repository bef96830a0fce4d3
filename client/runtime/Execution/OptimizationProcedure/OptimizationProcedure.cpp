#include "client/runtime/Execution/OptimizationProcedure/OptimizationProcedure.h"

#include "client/runtime/Execution/OptimizationInterface/AtomicOptimization/SolutionOptimStatus/SolutionOptimStatus.h"
#include "client/runtime/Execution/PauseUntilSet.h"
#include "client/runtime/Execution/ParallelServer/Cluster.h"
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/ModelInput.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Input/RuntimeErrorText.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"
#include "core/common/System/Times/Deadline.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int64_t kInputWait = 10000;
constexpr int64_t kPollSlice = 1000000;
constexpr int64_t kPollPause = 10000;

bool IsResultsMessage(IZorBase* message)
{
    return CZorPtr<IQmrtAtomicResults>::Query(message) || CZorPtr<IQmrtProjectData>::Query(message);
}

bool CarriesError(IZorBase* message)
{
    CZorPtr<IZorRc> error;
    if (const auto atomic = CZorPtr<IQmrtAtomicResults>::Query(message))
        atomic->GetError(error);
    else if (const auto project = CZorPtr<IQmrtProjectResults>::Query(message))
        project->GetError(error);
    return static_cast<bool>(error);
}

} // namespace

CQmrtOptimizationProcedure::CQmrtOptimizationProcedure(IQmxxInterface* environment) : environment_(environment)
{
    // Without its mutex or event the procedure still works: sections go
    // unlocked (traced) and the input wait becomes a 10 ms poll.
    CZorPtr<IZorRc> ignored = ZorWinCreateMutex(mutex_);
    ignored = ZorWinCreateEvent(true, inputEvent_);
    // An event's Set and Reset never fail; the timed wait looks again in any case.
    if (inputEvent_)
        (void)inputEvent_->Reset();
    // Auto-reset: a set that nobody waits for costs one extra look later.
    ignored = ZorWinCreateEvent(true, statusEvent_);
    clusterError_ = XQmrtCluster::CreateCluster(environment_.Get(), cluster_);
}

CZorPtr<IZorRc> CQmrtOptimizationProcedure::PostRequest(IZorBase* request)
{
    const auto input = CZorPtr<IQmrtProjectInput>::Query(request);
    // Anything else does not answer a results message either: the run goes
    // on waiting, so it never builds on results older than the desktop's.
    if (!input) {
        ZOR_TRACE();
        return nullptr;
    }
    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);
    input_ = input;
    awaitingInput_ = false;
    // An event's Set and Reset never fail; the timed wait looks again in any case.
    if (inputEvent_)
        (void)inputEvent_->Set();
    XZorSync::Leave(guard);
    return nullptr;
}

void CQmrtOptimizationProcedure::FetchMessage(CZorPtr<IZorBase>& message, bool& finished)
{
    slot_.Fetch(mutex_.Get(), message, finished);
}

void CQmrtOptimizationProcedure::Stop()
{
    if (environment_)
        environment_->SetStopLevel(1);
}

bool CQmrtOptimizationProcedure::IsStopped()
{
    return !environment_ || environment_->GetStopLevel() != 0;
}

CZorPtr<IQmrtProjectInput> CQmrtOptimizationProcedure::GetProjectInput()
{
    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);
    CZorPtr<IQmrtProjectInput> input = input_;
    XZorSync::Leave(guard);
    return input;
}

void CQmrtOptimizationProcedure::WaitForInput()
{
    for (;;) {
        if (IsStopped())
            return;
        {
            ZorSyncGuard guard;
            XZorSync::Enter(mutex_, guard);
            const bool awaiting = awaitingInput_;
            XZorSync::Leave(guard);
            if (!awaiting)
                return;
        }
        QmrtPauseUntilSet(inputEvent_.Get(), kInputWait);
    }
}

void CQmrtOptimizationProcedure::PostMessage(IZorBase* message)
{
    {
        ZorSyncGuard guard;
        // The caller empties the slot until it has seen "no message,
        // finished", which it cannot see before the run posts its last
        // message; a caller that gives up earlier stops the run.
        if (!slot_.Post(mutex_.Get(), guard, message, [this] { return IsStopped(); }))
            return;
        if (CarriesError(message))
            ending_.store(true, std::memory_order_release);
        else if (!ending_.load(std::memory_order_acquire))
            awaitingInput_ = IsResultsMessage(message);
        XZorSync::Leave(guard);
    }
    WaitForInput();
    if (IsResultsMessage(message))
        PostProgress();
}

void CQmrtOptimizationProcedure::Run()
{
    WaitForInput();
    if (!IsStopped() && clusterError_) {
        PostMessage(clusterError_.Get());
    } else if (!IsStopped() && GetProjectInput()) {
        RunAtomic();
        // A model's error ends the run: the strategy is not combined from
        // models that were not all optimized.
        if (!ending_.load(std::memory_order_acquire) && !IsStopped()) {
            if (CZorPtr<IZorRc> rc = RunCumulative())
                PostMessage(rc.Get());
        }
    }
    // The workers go with the cluster, here on the procedure's own thread.
    ReleaseStatusGrid();
    cluster_.Reset();
    slot_.Finish();
}

void CQmrtOptimizationProcedure::RunAtomic()
{
    PostProgress();
    if (!BuildStatusGrid())
        return;
    while (!IsStopped()) {
        uint64_t wanted = 0;
        bool allDone = true;
        ScanStatuses(wanted, allDone);
        if (ending_.load(std::memory_order_acquire) || allDone || IsStopped())
            break;
        if (wanted != 0)
            HandOutWorkers(wanted);
        PollStatuses(kPollSlice);
    }
}

void CQmrtOptimizationProcedure::ReleaseStatusGrid()
{
    grid_.clear();
    statusesHeld_.store(0, std::memory_order_release);
}

bool CQmrtOptimizationProcedure::BuildStatusGrid()
{
    ReleaseStatusGrid();
    statusesLaidOut_.store(0, std::memory_order_release);
    statusesStarted_.store(0, std::memory_order_release);
    const CZorPtr<IQmrtProjectInput> input = GetProjectInput();
    if (!input)
        return true;
    CZorPtr<IZorArray> models;
    input->GetAtomicInputs(models);
    CZorPtr<IQmrtProjectConfig> config;
    input->GetProjectConfig(config);
    const uint64_t modelCount = models ? models->GetCount() : 0;
    solutionCount_ = config ? config->GetSolutionsPerModel() : 0;
    toStart_ = CountStatusesToStart(input.Get(), modelCount);
    statusesToStart_ = 0;
    for (const uint64_t count : toStart_)
        statusesToStart_ = QmrtSaturatingSum(statusesToStart_, count);
    DropSettledRefusals();
    if (IsStopped())
        return false;
    // Before anything sized by the solutions per model: the grid, the
    // models' results and the strategy's cycles.
    if (modelCount != 0 &&
        !memory_.GridFits(QmrtSaturatingProduct(modelCount, solutionCount_), statusesToStart_, solutionCount_)) {
        ZOR_TRACE();
        PostRefusal();
        return false;
    }
    grid_.resize(modelCount);
    for (uint64_t i = 0; i < modelCount; ++i) {
        grid_[i].reserve(solutionCount_);
        for (uint64_t j = 0; j < solutionCount_; ++j) {
            if (IsStopped())
                return false;
            grid_[i].push_back(CZorPtr<IQmrtSolutionOptimStatus>(
                ZorNew<CQmrtSolutionOptimStatus>(environment_.Get(), i, j, statusEvent_.Get()).Get()));
            statusesLaidOut_.fetch_add(1, std::memory_order_acq_rel);
            statusesHeld_.fetch_add(1, std::memory_order_acq_rel);
        }
    }
    memory_.GridBuilt();
    firstScan_ = true;
    return true;
}

std::vector<uint64_t> CQmrtOptimizationProcedure::CountStatusesToStart(IQmrtProjectInput* input, uint64_t modelCount)
{
    std::vector<uint64_t> counts(modelCount, solutionCount_);
    for (uint64_t i = 0; i < modelCount; ++i) {
        // Earlier results at this count hold every solution already, so
        // the count costs no more than they did.
        const auto previous = QmrtPreviousDataOfRun(input, i);
        if (!previous)
            continue;
        counts[i] = 0;
        for (uint64_t j = 0; j < solutionCount_; ++j) {
            CZorPtr<IQmrtAtomicSolution> solution;
            previous->GetSolution(j, solution);
            counts[i] += QmrtSolutionNeedsWork(solution.Get()) ? 1 : 0;
        }
    }
    return counts;
}

void CQmrtOptimizationProcedure::DropSettledRefusals()
{
    for (uint64_t i = 0; i < toStart_.size(); ++i) {
        if (toStart_[i] != 0 || IsStopped())
            continue;
        // Each post is answered by a fresh input holding the results posted.
        const auto previous = QmrtPreviousDataOfRun(GetProjectInput().Get(), i);
        if (!previous || !QmrtCarriesMemoryRefusal(CZorPtr<IQmrtAtomicResults>::Query(previous).Get()))
            continue;
        CZorPtr<IQmrtAtomicData> settled;
        previous->CopyForNewRun(settled);
        PostMessage(settled.Get());
    }
}

void CQmrtOptimizationProcedure::PostRefusal()
{
    bool posted = false;
    for (uint64_t i = 0; i < toStart_.size(); ++i) {
        if (toStart_[i] == 0)
            continue;
        PostOutOfMemory(GetProjectInput().Get(), i, solutionCount_);
        posted = true;
    }
    // Not even the grid of complete results fits: the first model, which
    // the user sees first, carries the reason.
    if (!posted)
        PostOutOfMemory(GetProjectInput().Get(), 0, solutionCount_);
}

bool CQmrtOptimizationProcedure::NextStartFits()
{
    const uint64_t started = statusesStarted_.load(std::memory_order_acquire);
    // A point fallen due since the count may start one more than counted.
    const uint64_t remaining = statusesToStart_ > started ? statusesToStart_ - started : 1;
    return memory_.NextStartFits(started, remaining, solutionCount_);
}

void CQmrtOptimizationProcedure::PostOutOfMemory(IQmrtProjectInput* input, uint64_t modelIndex, uint64_t solutions)
{
    const std::string digits = std::to_string(solutions);
    const std::u16string note = u"Solutions per model asked for: " + std::u16string(digits.begin(), digits.end());
    const CZorPtr<IZorRc> error =
        QmrtRuntimeErrorNew(ZOR_SITE("OptimizationProcedure.cpp:OutOfMemory"), kQmrtErrSolutionsExceedMemory,
                            note.c_str());
    PostModelError(input, modelIndex, error.Get(), true);
}

void CQmrtOptimizationProcedure::PostModelError(IQmrtProjectInput* input, uint64_t modelIndex, IZorRc* error,
                                                bool refused)
{
    CZorPtr<IQmrtAtomicData> data;
    if (const auto previousData = QmrtPreviousAtomicData(QmrtModelInput(input, modelIndex).Get()))
        previousData->Copy(data);
    if (!data && refused)
        data.Assign(static_cast<IQmrtAtomicData*>(CQmrtAtomicData::NewRefused(input, modelIndex, error).Get()));
    else if (!data)
        data = CZorPtr<IQmrtAtomicData>(ZorNew<CQmrtAtomicData>(input, modelIndex).Get());
    data->SetError(error);
    PostMessage(data.Get());
    ending_.store(true, std::memory_order_release);
}

void CQmrtOptimizationProcedure::ScanStatuses(uint64_t& wanted, bool& allDone)
{
    wanted = 0;
    allDone = true;
    for (uint64_t i = 0; i < grid_.size(); ++i) {
        for (uint64_t j = 0; j < grid_[i].size(); ++j) {
            const CZorPtr<IQmrtSolutionOptimStatus>& status = grid_[i][j];
            // The first scan of a large grid runs long: a stop ends it here.
            if (IsStopped()) {
                wanted = 0;
                allDone = true;
                return;
            }
            if (status->HasCallsInFlight()) {
                allDone = false;
                continue;
            }
            if (status->IsFinished())
                continue;
            // Once an error was delivered no further task starts; the
            // statuses only get their due final messages out.
            const bool starting = !ending_.load(std::memory_order_acquire);
            CZorPtr<IQmrtProjectInput> input = GetProjectInput();
            CZorPtr<IQmrtAtomicResults> message;
            status->FinalMessage(message, input.Get());
            if (message)
                PostMessage(message.Get());
            if (status->IsFinished() || !starting)
                continue;
            input = GetProjectInput();
            // A complete earlier solution is finished by its start without
            // taking memory: only the others count.
            const bool firstStart = firstScan_ && QmrtStatusNeedsStart(input.Get(), i, j);
            if (firstStart && !NextStartFits()) {
                ZOR_TRACE();
                PostRefusal();
                wanted = 0;
                allDone = true;
                return;
            }
            const CZorPtr<IZorRc> rc = status->Start(input.Get());
            if (firstStart)
                statusesStarted_.fetch_add(1, std::memory_order_acq_rel);
            if (rc) {
                ZOR_TRACE();
                PostModelError(input.Get(), i, rc.Get());
                wanted = 0;
                allDone = true;
                return;
            }
            status->FinalMessage(message, input.Get());
            if (message)
                PostMessage(message.Get());
            if (status->IsFinished())
                continue;
            allDone = false;
            wanted += status->WorkersWanted();
        }
    }
    firstScan_ = false;
}

void CQmrtOptimizationProcedure::HandOutWorkers(uint64_t wanted)
{
    const CZorPtr<IQmrtProjectInput> input = GetProjectInput();
    uint64_t failedModel = 0;
    if (CZorPtr<IZorRc> rc =
            XQmrtWorkerHandOut::HandOutWorkers(grid_, cluster_.Get(), input.Get(), wanted, failedModel))
        PostModelError(input.Get(), failedModel, rc.Get());
}

void CQmrtOptimizationProcedure::PollStatuses(int64_t slice)
{
    int64_t start = 0;
    ZorSetDeadline(start, 0);
    for (;;) {
        for (const auto& row : grid_) {
            for (const auto& status : row) {
                const CZorPtr<IQmrtProjectInput> input = GetProjectInput();
                CZorPtr<IQmrtAtomicResults> message;
                if (CZorPtr<IZorRc> rc = status->PollFinishedCalls(input.Get(), message))
                    ZOR_TRACE();
                if (message) {
                    PostMessage(message.Get());
                    return;
                }
            }
        }
        if (ZorIsDeadlinePassed(start, slice) || IsStopped())
            return;
        // A point server sets the event once its call is answered, so the
        // next look comes as soon as there is something to see.
        QmrtPauseUntilSet(statusEvent_.Get(), kPollPause);
    }
}

void CQmrtOptimizationProcedure::PostProgress()
{
    const CZorPtr<IQmrtProjectInput> input = GetProjectInput();
    if (!input)
        return;
    uint64_t done = 0;
    uint64_t total = 0;
    CountProgress(input.Get(), done, total);
    const double fraction = total == 0 ? 0.0 : static_cast<double>(done) / static_cast<double>(total);
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, ZorNew<CZorInteger>(static_cast<int64_t>(QmrtMsgOptimizationProgress))->AsBase());
    XZorArray::Append(b, ZorNew<CZorReal>(fraction)->AsBase());
    CZorPtr<IZorArray> message;
    XZorArray::Freeze(b, message);
    PostMessage(message.Get());
}

void CQmrtOptimizationProcedure::CountProgress(IQmrtProjectInput* input, uint64_t& done, uint64_t& total)
{
    done = 0;
    total = 0;
    CZorPtr<IQmrtProjectConfig> config;
    input->GetProjectConfig(config);
    const uint64_t solutions = config ? config->GetSolutionsPerModel() : 0;
    CZorPtr<IZorArray> models;
    input->GetAtomicInputs(models);
    const uint64_t count = models ? models->GetCount() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IZorBase> element;
        models->Get(element, i);
        CZorPtr<IQmrtAtomicConfig> atomicConfig;
        if (const auto model = CZorPtr<IQmrtAtomicInput>::Query(element))
            model->GetAtomicConfig(atomicConfig);
        const uint64_t maxIterations = atomicConfig ? atomicConfig->GetMaxDiscreteIterations() : 0;
        uint64_t modelDone = 0;
        uint64_t modelTotal = 0;
        if (CZorPtr<IZorRc> rc =
                XQmrtProgressStatus::CountModel(analysis_, input, solutions, maxIterations, i, modelDone, modelTotal)) {
            ZOR_TRACE();
            continue;
        }
        done = QmrtSaturatingSum(done, modelDone);
        total = QmrtSaturatingSum(total, modelTotal);
    }
    total = QmrtSaturatingSum(total, solutions);
    CZorPtr<IQmrtProjectResults> previous;
    input->GetPreviousResults(previous);
    // Cycles of another count are computed afresh, so none of them is done.
    const auto project = CZorPtr<IQmrtProjectData>::Query(previous);
    if (project && project->GetCycleCount() == solutions) {
        for (uint64_t j = 0; j < solutions; ++j) {
            CZorPtr<IQmrtCumulativeData> cycle;
            project->GetCycle(j, cycle);
            if (cycle)
                ++done;
        }
    }
}
