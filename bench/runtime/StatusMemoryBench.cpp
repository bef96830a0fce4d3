// What one solution status costs in memory: laid out in the grid, and once
// started (its model opened and compiled, its search ready), over the
// strategy's models. The runtime's floor for a status is taken from these
// figures; measured as the program's resident growth over many statuses.
#include "bench/runtime/EndToEnd.h"
#include "client/runtime/Execution/OptimizationInterface/AtomicOptimization/SolutionOptimStatus/SolutionOptimStatus.h"
#include "platform/System/AvailableMemory.h"
#include "testing/runtime/WorkerSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace runtime_bench {

namespace {

// Many laid out, so that the grid's growth shows above the heap's slack;
// fewer started, each compiling its model.
constexpr uint64_t kLaidOutStatuses = 50000;
constexpr uint64_t kStartedStatuses = 400;

double BytesEach(uint64_t from, uint64_t to, uint64_t count)
{
    return to > from ? static_cast<double>(to - from) / static_cast<double>(count) : 0.0;
}

void StatusMemory(benchmark::State& state)
{
    const auto environment = QmrtTestEnvironment();
    (void)EnsureTables(*environment, FiveYears());
    const auto models = StrategyModels(FiveYears());
    const CZorPtr<IQmrtProjectInput> input = ProjectInput(models, {});
    double laidOut = 0;
    double started = 0;
    for (auto _ : state) {
        std::vector<CZorPtr<CQmrtSolutionOptimStatus>> statuses;
        statuses.reserve(kLaidOutStatuses);
        const uint64_t before = zor::platform::CurrentMemory().resident;
        for (uint64_t k = 0; k < kLaidOutStatuses; ++k)
            statuses.push_back(ZorNew<CQmrtSolutionOptimStatus>(environment.Get(), k % models.size(), k % kSolutions));
        const uint64_t built = zor::platform::CurrentMemory().resident;
        for (uint64_t k = 0; k < kStartedStatuses; ++k)
            if (CZorPtr<IZorRc> rc = statuses[k]->Start(input.Get()))
                Fail("a status did not start: " + Text(rc.Get()));
        const uint64_t after = zor::platform::CurrentMemory().resident;
        laidOut = BytesEach(before, built, kLaidOutStatuses);
        started = BytesEach(built, after, kStartedStatuses);
    }
    state.counters["laid_out_bytes_per_status"] = laidOut;
    state.counters["started_bytes_per_status"] = started;
}

BENCHMARK(StatusMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace runtime_bench
