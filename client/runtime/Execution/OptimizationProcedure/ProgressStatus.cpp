#include "client/runtime/Execution/OptimizationProcedure/ProgressStatus.h"

#include "client/runtime/Execution/OptimizationProcedure/RunMemory.h"
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/ModelInput.h"
#include "client/runtime/Interface/RuntimeInterface.h"
#include "core/common/Object/Tracer.h"
#include "numerics/Minimization/MinDiscrete/MinDiscreteInterfaces.h"

#include <algorithm>

namespace {

// Evaluations done in one solution that is not valid; lowers the budget by
// the positions its restart state records without a value.
uint64_t CountPartialSolution(IQmrtAtomicSolution& solution, uint64_t globalIterations, uint64_t& budget)
{
    uint64_t done = 0;
    CZorPtr<IZorArray> keys;
    solution.GetPointKeys(keys);
    const uint64_t count = keys ? keys->GetCount() : 0;
    for (uint64_t k = 0; k < count; ++k) {
        CZorPtr<IZorBase> key;
        keys->Get(key, k);
        CZorPtr<IQmrtAtomicPoint> point;
        solution.GetPoint(CZorPtr<IZorObjectMap>::Query(key).Get(), point);
        if (!point) {
            ZOR_TRACE();
            continue;
        }
        if (!point->IsExpired())
            done = QmrtSaturatingSum(done, point->GetEvaluationCount());
    }
    CZorPtr<IZorDataStreamable> state;
    solution.GetSearchState(state);
    if (const auto restart = CZorPtr<IZorLabMinDiscreteRestartPoint>::Query(state)) {
        const uint64_t excluded = QmrtSaturatingProduct(restart->GetExcludedCount(), globalIterations);
        if (excluded > budget) {
            ZOR_TRACE();
            budget = 0;
        } else {
            budget -= excluded;
        }
    }
    return done;
}

} // namespace

CZorPtr<IZorRc> XQmrtProgressStatus::CountModel(QmrtAnalysisCache& cache, IQmrtProjectInput* input,
                                                uint64_t solutions, uint64_t maxDiscreteIterations,
                                                uint64_t modelIndex, uint64_t& done, uint64_t& total)
{
    done = 0;
    total = 0;
    const CZorPtr<IQmrtAtomicInput> model = QmrtModelInput(input, modelIndex);
    if (!model) {
        ZOR_TRACE();
        return nullptr;
    }
    uint64_t grid = 0;
    uint64_t global = 0;
    if (const auto found = cache.find(modelIndex); found != cache.end()) {
        grid = found->second.first;
        global = found->second.second;
    }
    if (grid == 0) {
        CZorPtr<IZorAcStdSourceFactory> sources;
        model->GetSources(sources);
        if (!sources) {
            ZOR_TRACE();
            return nullptr;
        }
        // A fresh environment of its own, so the run's stop level does not
        // cut the analysis short.
        CZorPtr<IQmxxInterface> environment;
        CZorPtr<IQmrtInterface> entry;
        if (CZorPtr<IZorRc> rc = QmrtGetInterface(environment, entry))
            return rc;
        if (CZorPtr<IZorRc> rc = entry->AnalyzeModel(sources.Get(), &global, &grid)) {
            grid = 0;
            global = 0;
            return rc;
        }
        cache[modelIndex] = {grid, global};
    }
    // Any grid and solutions per model the run accepts: the counts stop at
    // the largest value rather than wrap.
    uint64_t budget = QmrtSaturatingProduct(QmrtSaturatingProduct(grid, global), solutions);
    // A complete solution has done the work it was given: the cap ends its
    // search after that many points, before the grid's end.
    const uint64_t completePoints =
        maxDiscreteIterations != 0 && maxDiscreteIterations < grid ? maxDiscreteIterations : grid;
    const auto data = QmrtPreviousAtomicData(model.Get());
    // Only the solutions the results hold: not a look per solution asked for.
    const uint64_t held = data ? std::min(solutions, data->GetSolutionCount()) : 0;
    for (uint64_t j = 0; j < held; ++j) {
        CZorPtr<IQmrtAtomicSolution> solution;
        data->GetSolution(j, solution);
        if (!solution)
            continue;
        if (solution->IsValid(nullptr))
            done = QmrtSaturatingSum(done, QmrtSaturatingProduct(completePoints, global));
        else
            done = QmrtSaturatingSum(done, CountPartialSolution(*solution, global, budget));
    }
    const uint64_t cap = QmrtSaturatingProduct(QmrtSaturatingProduct(maxDiscreteIterations, global), solutions);
    total = cap != 0 && cap < budget ? cap : budget;
    if (total < done) {
        ZOR_TRACE();
        total = done;
    }
    return nullptr;
}
