// Where one (model, solution) pair stands inside a running optimization:
// its discrete search, the point being evaluated and how many evaluations
// that point still needs, and the point-server calls in flight. Every
// finished call becomes a results message built on the model's results in
// the latest posted input; the status itself owns no results. Driven from
// the optimization procedure's thread.
#pragma once

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Interaction/InterThread/InterThread.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/System/Synchronization/Event.h"
#include "core/common/System/Synchronization/Mutex.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "model/Interface/ModelInterface.h"
#include "numerics/Minimization/MinDiscrete/MinDiscreteInterfaces.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>

struct IQmrtSolutionOptimStatus : IZorBase {
    ZOR_INTERFACE(IQmrtSolutionOptimStatus, IZorBase, 0x30e34bb8444509ba)

    virtual bool HasCallsInFlight() = 0;
    virtual void AddCall(IZorRpcServerCall* call) = 0;
    // Takes at most one answered call, the first in start order, and turns
    // it into a results message (null when none was answered).
    [[nodiscard]] virtual CZorPtr<IZorRc> PollFinishedCalls(IQmrtProjectInput* input,
                                                            CZorPtr<IQmrtAtomicResults>& message) = 0;
    // Resumes the discrete search from the stored solution and prepares the
    // next point that needs evaluations.
    [[nodiscard]] virtual CZorPtr<IZorRc> Start(IQmrtProjectInput* input) = 0;
    // The closing message when the search has run out of points.
    virtual void FinalMessage(CZorPtr<IQmrtAtomicResults>& message, IQmrtProjectInput* input) = 0;
    virtual bool IsFinished() = 0;
    // Point-server hand-overs still wanted for the current point.
    virtual uint64_t WorkersWanted() = 0;
    // workers: IZorArray of IQmrtClusterItem, acquired by the caller. On a
    // failure they are given back before it returns.
    [[nodiscard]] virtual CZorPtr<IZorRc> StartPointServer(IQmrtProjectInput* input, IZorArray* workers) = 0;
    // Point-server starts that failed in a row; a successful start resets it.
    virtual uint64_t GetFailedStartsInARow() = 0;
};

class CQmrtSolutionOptimStatus final : public CZorBaseImpl<CZorObject, IQmrtSolutionOptimStatus> {
public:
    static constexpr uint64_t kClassId = 0x8b62de5093582d75;
    static constexpr int32_t kRunning = 0;
    static constexpr int32_t kFinalMessageDue = 1;
    static constexpr int32_t kFinished = 2;

    // environment as IQmxxInterface. statusEvent (may be null) is set by
    // each point server this status starts, once its call is answered.
    CQmrtSolutionOptimStatus(IZorBase* environment, uint64_t modelIndex, uint64_t solutionIndex,
                             IZorEvent* statusEvent = nullptr);

    uint64_t GetClassId() override { return kClassId; }

    bool HasCallsInFlight() override;
    void AddCall(IZorRpcServerCall* call) override;
    [[nodiscard]] CZorPtr<IZorRc> PollFinishedCalls(IQmrtProjectInput* input,
                                                    CZorPtr<IQmrtAtomicResults>& message) override;
    [[nodiscard]] CZorPtr<IZorRc> Start(IQmrtProjectInput* input) override;
    void FinalMessage(CZorPtr<IQmrtAtomicResults>& message, IQmrtProjectInput* input) override;
    bool IsFinished() override { return state_ == kFinished; }
    uint64_t WorkersWanted() override;
    [[nodiscard]] CZorPtr<IZorRc> StartPointServer(IQmrtProjectInput* input, IZorArray* workers) override;
    uint64_t GetFailedStartsInARow() override { return failedStarts_; }

    int32_t GetState() const noexcept { return state_; }
    // The point being evaluated; null for a model without generic variables.
    IZorObjectMap* CurrentAssignment() const noexcept { return assignment_.Get(); }

    // Merges a finished evaluation into a copy of the model's results and
    // hands the copy out; the posted results stay as they were.
    void ApplyPointResult(IZorRc* rc, IQmrtAtomicPoint* point, IQmrtProjectInput* input,
                          CZorPtr<IQmrtAtomicResults>& message);
    // One index per generic variable of the current model, in its order.
    CZorPtr<IZorBlockInteger> AssignmentToPosition(IZorObjectMap* assignment);
    void ReleaseSearch();

private:
    ~CQmrtSolutionOptimStatus() override = default;

    // This status's model's entry in input; null when input has none.
    CZorPtr<IQmrtAtomicInput> AtomicInputOf(IQmrtProjectInput* input);
    CZorPtr<IQmrtAtomicData> PreviousData(IQmrtProjectInput* input);
    // A copy of the model's previous results in input, or new results when
    // there are none; null without the model's input.
    CZorPtr<IQmrtAtomicData> ResultsToChange(IQmrtProjectInput* input, bool traceNew);
    CZorPtr<IZorArray> GetGenericVariableIds();
    // The evaluations a point of the current model needs.
    uint64_t EvaluationsFor(IQmcxInterface* model);

    CZorPtr<IZorMutex> mutex_;
    CZorPtr<IQmxxInterface> environment_;
    const CZorPtr<IZorEvent> statusEvent_;
    CZorPtr<IQmcxInterface> model_;
    CZorPtr<IZorArrayV> calls_;
    CZorPtr<IZorLabMinDiscreteExecute> search_;
    uint64_t evaluationsDone_ = 0;
    uint64_t evaluationsWanted_ = 0;
    const uint64_t modelIndex_;
    const uint64_t solutionIndex_;
    CZorPtr<IZorObjectMap> assignment_;
    int32_t state_ = kRunning;
    uint64_t failedStarts_ = 0;
};

// Model modelIndex's previous results in input when they hold one solution
// per solution index of the run; null otherwise (a refused run's results
// hold a single one), so that the run starts those afresh.
CZorPtr<IQmrtAtomicData> QmrtPreviousDataOfRun(IQmrtProjectInput* input, uint64_t modelIndex);
// Whether a start of a status has work to do on solution, its earlier
// result (null: none): a complete solution without due points is finished
// as it stands, without a search or a compiled model.
bool QmrtSolutionNeedsWork(IQmrtAtomicSolution* solution);
// The same for solution solutionIndex of model modelIndex of the run.
bool QmrtStatusNeedsStart(IQmrtProjectInput* input, uint64_t modelIndex, uint64_t solutionIndex);

// How a status starts its point-server threads; tests replace it.
using QmrtPointServerStarter = CZorPtr<IZorRc> (*)(uint64_t priority, uint64_t procedureId, IZorBase* params,
                                                   IZorBase* handler, CZorPtr<IZorRpcServerCall>& out);
// Installs starter (null: ZorRpcStartSingleExecServer again) and returns the
// one it replaces.
QmrtPointServerStarter QmrtSetPointServerStarter(QmrtPointServerStarter starter) noexcept;
