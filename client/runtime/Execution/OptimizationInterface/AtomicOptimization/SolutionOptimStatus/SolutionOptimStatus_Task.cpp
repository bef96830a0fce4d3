// Resuming a solution's discrete search and handing its current point to
// point servers.
#include "client/runtime/Execution/Atomic/Optimization/AtomicOptimizationCycle/AtomicPointServer.h"
#include "client/runtime/Execution/OptimizationInterface/AtomicOptimization/Discrete/InterfaceMinDiscreteFunction.h"
#include "client/runtime/Execution/OptimizationInterface/AtomicOptimization/SolutionOptimStatus/SolutionOptimStatus.h"
#include "client/runtime/Execution/ParallelServer/Cluster.h"
#include "client/runtime/Input/ModelInput.h"
#include "core/common/Interaction/InterThread/ItExec.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Integers.h"
#include "numerics/Minimization/MinDiscrete/MinDiscrete.h"

#include <atomic>

namespace {

constexpr uint64_t kPointServerPriority = 0x4000;
constexpr uint64_t kDefaultGlobalIterations = 3;

std::atomic<QmrtPointServerStarter> starter{&ZorRpcStartSingleExecServer};

} // namespace

QmrtPointServerStarter QmrtSetPointServerStarter(QmrtPointServerStarter replacement) noexcept
{
    return starter.exchange(replacement ? replacement : &ZorRpcStartSingleExecServer);
}

uint64_t CQmrtSolutionOptimStatus::EvaluationsFor(IQmcxInterface* model)
{
    if (!model)
        return 0;
    if (model->IsLinear())
        return 1;
    CZorPtr<IQmcxConfiguration> configuration;
    model->GetConfiguration(configuration);
    uint64_t iterations = 0;
    if (configuration && configuration->OptimizationGlobalIterations(&iterations))
        return iterations;
    return kDefaultGlobalIterations;
}

CZorPtr<IZorRc> CQmrtSolutionOptimStatus::Start(IQmrtProjectInput* input)
{
    evaluationsDone_ = 0;
    assignment_.Reset();

    CZorPtr<IQmrtAtomicSolution> solution;
    CZorPtr<IZorDataStreamable> restart;
    if (const auto data = PreviousData(input))
        data->GetSolution(solutionIndex_, solution);
    if (solution)
        solution->GetSearchState(restart);
    if (!QmrtSolutionNeedsWork(solution.Get())) {
        state_ = kFinished;
        ReleaseSearch();
        return nullptr;
    }

    search_.Reset();
    const auto objective = ZorNew<CQmrtInterfaceMinDiscreteFunction>(environment_.Get(), nullptr, input, modelIndex_);
    if (CZorPtr<IZorRc> rc = objective->Open())
        return rc;

    CZorPtr<IZorBlockInteger> position;
    CZorPtr<IQmcxInterface> model;
    if (!objective->HasDiscreteVariables()) {
        // Without a position the base point is answered, which cannot fail.
        (void)objective->GetPoint(nullptr, &assignment_, &model);
        model_ = model;
        evaluationsWanted_ = EvaluationsFor(model_.Get());
    } else {
        search_ = ZorNew<CZorLabMinDiscrete>(restart.Get());
        // A resumed search may propose points the stored solution already
        // holds with all their evaluations (its restart state was dropped
        // when the solution completed): tell it their values here instead of
        // wanting no workers and starting again at every scan.
        for (;;) {
            if (CZorPtr<IZorRc> rc = search_->Run(objective.Get(), position))
                return rc;
            if (!position) {
                state_ = kFinalMessageDue;
                return nullptr;
            }
            if (CZorPtr<IZorRc> rc = objective->GetPoint(position.Get(), &assignment_, &model))
                return rc;
            model_ = model;
            evaluationsWanted_ = EvaluationsFor(model_.Get());
            CZorPtr<IQmrtAtomicPoint> stored;
            if (solution)
                solution->GetPoint(assignment_.Get(), stored);
            if (!stored || stored->IsExpired() || stored->GetEvaluationCount() < evaluationsWanted_)
                break;
            // Telling the search a value never fails.
            (void)search_->SetValue(position.Get(), -stored->GetGrowth());
        }
    }
    if (!model_)
        ZOR_TRACE();

    if (solution) {
        CZorPtr<IQmrtAtomicPoint> stored;
        solution->GetPoint(assignment_.Get(), stored);
        if (stored && !stored->IsExpired())
            evaluationsDone_ = stored->GetEvaluationCount();
    }
    // The single point of a model without generic variables is the whole
    // solution: once it has all its evaluations only the final message is due.
    if (!search_ && model_ && evaluationsDone_ >= evaluationsWanted_)
        state_ = kFinalMessageDue;
    return nullptr;
}

CZorPtr<IZorRc> CQmrtSolutionOptimStatus::StartPointServer(IQmrtProjectInput* input, IZorArray* workers)
{
    CZorPtr<IQmrtProjectConfig> config;
    if (input)
        input->GetProjectConfig(config);
    const auto atomicInput = AtomicInputOf(input);
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, config.Get());
    XZorArray::Append(b, atomicInput.Get());
    XZorArray::Append(b, ZorNew<CZorInteger>(static_cast<int64_t>(solutionIndex_))->AsBase());
    XZorArray::Append(b, assignment_.Get());
    XZorArray::Append(b, workers);
    XZorArray::Append(b, ZorNew<CZorInteger>(1)->AsBase());
    CZorPtr<IZorArray> params;
    XZorArray::Freeze(b, params);

    const auto server = ZorNew<CQmrtAtomicPointServer>(environment_.Get(), statusEvent_.Get());
    CZorPtr<IZorRpcServerCall> call;
    if (CZorPtr<IZorRc> rc = starter.load()(kPointServerPriority, QmrtCallAtomicPoint, params.Get(),
                                            server->AsBase(), call)) {
        ZOR_TRACE();
        // No call will ever give these back.
        XQmrtCluster::ReleaseWorkers(workers);
        ++failedStarts_;
        return rc;
    }
    failedStarts_ = 0;
    AddCall(call.Get());
    return nullptr;
}
