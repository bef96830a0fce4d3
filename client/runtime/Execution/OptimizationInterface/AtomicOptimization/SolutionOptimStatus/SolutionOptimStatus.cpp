/*
 * Tracks the optimization of one solution of one model while its evaluations run as server calls.
 * Calls are added under mutex_ and polled one answered call at a time. Each answer is applied to a
 * copy of the previous run's results; that copy becomes the results message for the desktop, and
 * it may feed the discrete search and complete the solution. state_ reaches finished there or
 * through FinalMessage, and ReleaseSearch then drops the model, the assignment and the search. The
 * free functions tell from previous results whether a solution needs a run at all.
 */
#include "client/runtime/Execution/OptimizationInterface/AtomicOptimization/SolutionOptimStatus/SolutionOptimStatus.h"

#include "client/runtime/Input/ModelInput.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Arrays/ArrayV.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/String.h"
#include "model/Optimization/DiscreteVariable.h"

CQmrtSolutionOptimStatus::CQmrtSolutionOptimStatus(IZorBase* environment, uint64_t modelIndex,
                                                   uint64_t solutionIndex, IZorEvent* statusEvent)
    : statusEvent_(statusEvent), calls_(ZorNew<CZorArrayV>()), modelIndex_(modelIndex), solutionIndex_(solutionIndex)
{
    environment_.QueryFrom(environment);
    // Creating a mutex never fails.
    (void)ZorWinCreateMutex(mutex_);
}

bool CQmrtSolutionOptimStatus::HasCallsInFlight()
{
    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);
    return calls_->GetCount() != 0;
}

void CQmrtSolutionOptimStatus::AddCall(IZorRpcServerCall* call)
{
    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);
    calls_->Append(call);
}

CZorPtr<IZorRc> CQmrtSolutionOptimStatus::PollFinishedCalls(IQmrtProjectInput* input,
                                                            CZorPtr<IQmrtAtomicResults>& message)
{
    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);
    message.Reset();
    CZorPtr<IZorRpcServerCall> answered;
    // Only the first answered call in order is taken per poll, so several answered calls need
    // several polls. The mutex stays held through ApplyPointResult, so AddCall waits until the
    // poll ends.
    for (uint64_t i = 0; i < calls_->GetCount(); ++i) {
        const auto call = ZorArrayGetAs<IZorRpcServerCall>(calls_.Get(), i);
        if (call && call->IsAnswered()) {
            answered = call;
            calls_->RemoveAt(i);
            break;
        }
    }
    if (!answered)
        return nullptr;
    CZorPtr<IZorBase> result;
    const CZorPtr<IZorRc> rc = answered->GetResult(result);
    const auto point = CZorPtr<IQmrtAtomicPoint>::Query(result);
    if (result && !point)
        ZOR_TRACE();
    // A call answered with neither an error nor a point gives no message.
    if (!rc && !point) {
        ZOR_TRACE();
        return nullptr;
    }
    ApplyPointResult(rc.Get(), point.Get(), input, message);
    return nullptr;
}

CZorPtr<IQmrtAtomicInput> CQmrtSolutionOptimStatus::AtomicInputOf(IQmrtProjectInput* input)
{
    return QmrtModelInput(input, modelIndex_);
}

CZorPtr<IQmrtAtomicData> CQmrtSolutionOptimStatus::PreviousData(IQmrtProjectInput* input)
{
    auto data = QmrtPreviousDataOfRun(input, modelIndex_);
    // Traced when previous results exist but were dropped because their solution count no longer
    // matches the configuration.
    if (!data && QmrtPreviousAtomicData(AtomicInputOf(input).Get()))
        ZOR_TRACE();
    return data;
}

CZorPtr<IQmrtAtomicData> QmrtPreviousDataOfRun(IQmrtProjectInput* input, uint64_t modelIndex)
{
    auto data = QmrtPreviousAtomicData(QmrtModelInput(input, modelIndex).Get());
    CZorPtr<IQmrtProjectConfig> config;
    if (input)
        input->GetProjectConfig(config);
    // Example: results holding 3 solutions while the configuration now asks for 4 per model are
    // discarded, and the run starts over; with no configuration they are kept.
    if (data && config && data->GetSolutionCount() != config->GetSolutionsPerModel())
        data.Reset();
    return data;
}

bool QmrtSolutionNeedsWork(IQmrtAtomicSolution* solution)
{
    // A solution with no stored results has never run, so it needs work.
    if (!solution)
        return true;
    bool needsWork = false;
    // Only needsWork decides whether to search again; the validity answer is not needed.
    (void)solution->IsValid(&needsWork);
    return needsWork;
}

bool QmrtStatusNeedsStart(IQmrtProjectInput* input, uint64_t modelIndex, uint64_t solutionIndex)
{
    CZorPtr<IQmrtAtomicSolution> solution;
    if (const auto data = QmrtPreviousDataOfRun(input, modelIndex))
        data->GetSolution(solutionIndex, solution);
    return QmrtSolutionNeedsWork(solution.Get());
}

CZorPtr<IQmrtAtomicData> CQmrtSolutionOptimStatus::ResultsToChange(IQmrtProjectInput* input, bool traceNew)
{
    if (!AtomicInputOf(input)) {
        ZOR_TRACE();
        return nullptr;
    }
    // The desktop keeps the posted results and may read or save them while
    // this thread works: every change goes to a copy. A results message with
    // an error ends its run, so an error found here is an earlier run's: its
    // cause (a missing table, say) may be gone, and this run tries again.
    if (const auto data = PreviousData(input)) {
        CZorPtr<IQmrtAtomicData> copy;
        data->CopyForNewRun(copy);
        return copy;
    }
    if (traceNew)
        ZOR_TRACE();
    // With no previous results, the run starts from new results for this model; only FinalMessage
    // traces this case.
    return CZorPtr<IQmrtAtomicData>(ZorNew<CQmrtAtomicData>(input, modelIndex_).Get());
}

void CQmrtSolutionOptimStatus::ApplyPointResult(IZorRc* rc, IQmrtAtomicPoint* point, IQmrtProjectInput* input,
                                                CZorPtr<IQmrtAtomicResults>& message)
{
    message.Reset();
    const CZorPtr<IQmrtAtomicData> data = ResultsToChange(input, false);
    if (!data)
        return;
    // The message is the changed copy even when the point carries an error, so the error reaches
    // the desktop.
    message.QueryFrom(data);
    if (rc) {
        data->SetError(rc);
        return;
    }
    CZorPtr<IQmrtAtomicSolution> solution;
    data->CopySolution(solutionIndex_, solution);
    if (!solution) {
        // Results without this solution cannot take the point; the run ends
        // on the error instead of evaluating the same point for ever.
        data->SetError(ZorRcNew(ZOR_SITE("SolutionOptimStatus.cpp:NoSolution"), ZorErrBadData, solutionIndex_).Get());
        return;
    }
    CZorPtr<IZorObjectMap> assignment;
    point->GetGenericAssignment(assignment);
    CZorPtr<IQmrtAtomicPoint> stored;
    solution->GetPoint(assignment.Get(), stored);
    CZorPtr<IQmrtAtomicPoint> toFile;
    // A stored point that has not expired is merged with the new one into a fresh point built from
    // both; otherwise the new point is filed as it is.
    if (stored && !stored->IsExpired())
        toFile = ZorNew<CQmrtAtomicPoint>(point, stored.Get());
    else
        toFile.Assign(point);
    // Example: with evaluationsWanted_ 3, a point counting 2 evaluations is filed and the solution
    // stays open for more.
    const bool done = toFile->GetEvaluationCount() >= evaluationsWanted_;

    CZorPtr<IZorDataStreamable> restart;
    if (search_) {
        // Only a finished point gives the search a value. Growth is negated, so a larger growth
        // becomes a smaller value. The restart point is read either way and filed with the point.
        if (done) {
            const auto position = AssignmentToPosition(assignment.Get());
            // Telling the search a value never fails.
            (void)search_->SetValue(position.Get(), -toFile->GetGrowth());
        }
        search_->GetRestartPoint(restart);
    }
    solution->AddPoint(toFile.Get(), restart.Get());
    if (!done)
        return;
    if (search_) {
        CZorPtr<IZorArray> inputs;
        input->GetAtomicInputs(inputs);
        const auto atomicInput = ZorArrayGetAs<IQmrtAtomicInput>(inputs.Get(), modelIndex_);
        CZorPtr<IQmrtAtomicConfig> config;
        atomicInput->GetAtomicConfig(config);
        // With a search, the solution completes only once its live points reach the configured
        // budget: a budget of 20 with 19 live points returns, while 20 completes it, and a budget
        // of 0 never completes it here. Without a search, the first finished point completes it.
        const uint64_t budget = config ? config->GetMaxDiscreteIterations() : 0;
        if (budget == 0 || solution->CountLivePoints() < budget)
            return;
    }
    solution->Complete();
    state_ = kFinished;
    ReleaseSearch();
}

CZorPtr<IZorArray> CQmrtSolutionOptimStatus::GetGenericVariableIds()
{
    XZorArray::Builder b;
    XZorArray::New(b);
    CZorPtr<IZorArray> variables;
    if (model_)
        model_->GetGenericVariables(variables);
    else
        ZOR_TRACE();
    // A variable without an Id still appends a null entry, so entry i stays aligned with generic
    // variable i.
    ZorArrayForEachAs<IQmcxDiscreteVariable>(variables.Get(), [&b](const CZorPtr<IQmcxDiscreteVariable>& variable) {
        CZorPtr<IZorString> id;
        if (variable)
            variable->GetId(id);
        if (!id)
            ZOR_TRACE();
        XZorArray::Append(b, id.Get());
    });
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(b, out);
    return out;
}

// Reverses PositionToAssignment: coordinate i takes the integer that the assignment holds under
// generic variable i's Id. A missing or non-integer value is traced and leaves that coordinate as
// the builder made it.
CZorPtr<IZorBlockInteger> CQmrtSolutionOptimStatus::AssignmentToPosition(IZorObjectMap* assignment)
{
    const CZorPtr<IZorArray> ids = GetGenericVariableIds();
    const uint64_t n = ids->GetCount();
    XZorBlockInteger::Builder b;
    XZorBlockInteger::New(b, n);
    for (uint64_t i = 0; i < n; ++i) {
        CZorPtr<IZorBase> id;
        ids->Get(id, i);
        CZorPtr<IZorBase> value;
        if (assignment && id)
            assignment->Get(value, id.Get(), nullptr);
        const auto index = CZorPtr<IZorInteger>::Query(value);
        if (index)
            b->Set(i, index->GetValue());
        else
            ZOR_TRACE();
    }
    if (!assignment || assignment->GetCount() != n)
        ZOR_TRACE();
    CZorPtr<IZorBlockInteger> out;
    XZorBlockInteger::Freeze(b, out);
    return out;
}

void CQmrtSolutionOptimStatus::FinalMessage(CZorPtr<IQmrtAtomicResults>& message, IQmrtProjectInput* input)
{
    message.Reset();
    // Acts once: the state becomes finished before the data is checked, so a second call, or a
    // copy that could not be made, yields no message.
    if (state_ != kFinalMessageDue)
        return;
    const CZorPtr<IQmrtAtomicData> data = ResultsToChange(input, true);
    state_ = kFinished;
    ReleaseSearch();
    if (!data)
        return;
    message.QueryFrom(data);
    CZorPtr<IQmrtAtomicSolution> solution;
    data->CopySolution(solutionIndex_, solution);
    if (!solution) {
        data->SetError(ZorRcNew(ZOR_SITE("SolutionOptimStatus.cpp:FinalNoSolution"), ZorErrBadData, solutionIndex_).Get());
        return;
    }
    solution->Complete();
}

uint64_t CQmrtSolutionOptimStatus::WorkersWanted()
{
    if (state_ != kRunning)
        return 0;
    if (!model_) {
        ZOR_TRACE();
        return 0;
    }
    // Clamping keeps the unsigned subtraction from wrapping: wanted 4 and done 5 give 0, not a
    // huge count.
    if (evaluationsDone_ > evaluationsWanted_)
        evaluationsDone_ = evaluationsWanted_;
    return evaluationsWanted_ - evaluationsDone_;
}

void CQmrtSolutionOptimStatus::ReleaseSearch()
{
    // Traced when calls remain or the status is not finished, but the search state is dropped
    // either way.
    if (calls_->GetCount() != 0)
        ZOR_TRACE();
    if (state_ != kFinished)
        ZOR_TRACE();
    model_.Reset();
    assignment_.Reset();
    search_.Reset();
}
