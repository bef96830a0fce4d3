// Optimization throughput: the real-variable objective of the first model
// over the 5-year history, opened on N workers of a cluster as a point
// server opens it, evaluated at order 2 at the drift; then the atomic part of
// that model's whole optimization, end to end, on one and on every worker.
#include "bench/runtime/EndToEnd.h"
#include "bench/runtime/EndToEndFigures.h"
#include "bench/runtime/EndToEndGroups.h"
#include "bench/runtime/ValueSink.h"
#include "client/runtime/Execution/Atomic/Optimization/OptRealFunction.h"
#include "client/runtime/Execution/ParallelServer/Cluster.h"
#include "testing/NumberText.h"
#include "testing/runtime/WorkerSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace runtime_bench {

namespace {

// The cache counter of the objective's sections.
constexpr uint64_t kCacheCounter = 1;

// An objective opened on its own cluster. Google Benchmark calls a
// benchmark several times while it settles its iteration count, so the
// objective of one worker count is opened once and kept until the next.
struct OpenObjective {
    explicit OpenObjective(int64_t n) : workers(n)
    {
        SaveWorkers(n);
        environment = QmrtTestEnvironment();
        EnsureTables(*environment, FiveYears());
        const auto start = std::chrono::steady_clock::now();
        if (CZorPtr<IZorRc> rc = XQmrtCluster::CreateCluster(environment.Get(), cluster))
            Fail("the cluster does not start: " + Text(rc.Get()));
        CZorPtr<IZorArray> taken;
        XQmrtCluster::AcquireWorkers(cluster.Get(), static_cast<uint64_t>(n), taken);
        if (!taken || taken->GetCount() != static_cast<uint64_t>(n))
            Fail("the cluster does not hold " + std::to_string(n) + " workers");
        const QmrtLinearModel model = StrategyModels(FiveYears()).front();
        if (CZorPtr<IZorRc> rc = XQmrtOptRealFunction::Create(holder, nullptr, environment.Get(),
                                                              ProjectConfig().Get(), nullptr,
                                                              SourcesOf(model, 0).Get(), taken.Get(), kCacheCounter))
            Fail("the objective does not open on " + std::to_string(n) + " workers: " + Text(rc.Get()));
        holder.objective->ValuesToPoint(point, RealValues(kDrift).Get());
        // The check before timing, which also computes and caches every
        // section's output values as the first evaluation of a run does.
        if (CZorPtr<IZorRc> rc = Evaluate())
            Fail("the objective fails on " + std::to_string(n) + " workers: " + Text(rc.Get()));
        if (!std::isfinite(sink->value) || sink->value < 0)
            Fail("the objective on " + std::to_string(n) + " workers is " + ZorShortestText(sink->value));
        openSeconds = SecondsSince(start);
    }

    CZorPtr<IZorRc> Evaluate()
    {
        const auto function = CZorPtr<IZorLabMinNdFunction>::Query(holder.objective);
        return function->Evaluate(point.Get(), 2, sink.Get());
    }

    const int64_t workers;
    double openSeconds = 0;
    CZorPtr<IQmxxInterface> environment;
    CZorPtr<IZorArray> cluster;
    XQmrtOptRealFunction holder;
    CZorPtr<IZorBlockReal> point;
    const CZorPtr<CRuntimeBenchValueSink> sink = ZorNew<CRuntimeBenchValueSink>();
};

std::optional<OpenObjective> opened;

OpenObjective& ObjectiveOn(int64_t workers)
{
    if (!opened || opened->workers != workers) {
        opened.reset();
        opened.emplace(workers);
    }
    return *opened;
}

void ObjectiveThroughput(benchmark::State& state)
{
    const int64_t workers = state.range(0);
    OpenObjective& objective = ObjectiveOn(workers);
    Figures& figures = TheFigures();
    figures.symbols = Symbols().size();
    figures.objectiveBarsPerSymbol = BarsPerSymbol(*objective.environment, FiveYears());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (CZorPtr<IZorRc> rc = objective.Evaluate())
            Fail("the objective fails on " + std::to_string(workers) + " workers: " + Text(rc.Get()));
        benchmark::DoNotOptimize(objective.sink->value);
    }
    const double rate = static_cast<double>(state.iterations()) / SecondsSince(start);
    const double bars = static_cast<double>(figures.symbols * figures.objectiveBarsPerSymbol);
    state.counters["evals_per_s"] = rate;
    state.counters["evals_per_s_per_core"] = rate / static_cast<double>(workers);
    state.counters["bars_per_s_per_core"] = rate * bars / static_cast<double>(workers);
    // The last call is the one reported.
    std::erase_if(figures.objective, [&](const ObjectiveFigure& f) { return f.workers == workers; });
    figures.objective.push_back({workers, rate, objective.openSeconds});
}

void AtomicPart(benchmark::State& state)
{
    CloseObjective();
    const int64_t workers = state.range(0);
    const auto environment = QmrtTestEnvironment();
    EnsureTables(*environment, FiveYears());
    RunTimes times;
    for (auto _ : state)
        times = RunOptimization({StrategyModels(FiveYears()).front()}, workers, "the one model's optimization");
    state.counters["atomic_s"] = times.atomic;
    state.counters["round_trips"] = static_cast<double>(times.modelResults);
    state.counters["desktop_handshake_s"] = static_cast<double>(times.modelResults) * kHandshakeSeconds;
    TheFigures().atomic.push_back({workers, times});
}

} // namespace

void CloseObjective()
{
    opened.reset();
}

void RegisterThroughput(uint64_t processors)
{
    std::vector<int64_t> counts;
    for (uint64_t n = 1; n < processors; n *= 2)
        counts.push_back(static_cast<int64_t>(n));
    counts.push_back(static_cast<int64_t>(processors));
    auto* objective = benchmark::RegisterBenchmark("EndToEnd/ObjectiveOrder2/workers", ObjectiveThroughput);
    for (const int64_t n : counts)
        objective->Arg(n);
    objective->UseRealTime()->Unit(benchmark::kMillisecond);

    auto* atomic = benchmark::RegisterBenchmark("EndToEnd/AtomicPart/workers", AtomicPart);
    atomic->Arg(1);
    if (processors > 1)
        atomic->Arg(static_cast<int64_t>(processors));
    atomic->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

} // namespace runtime_bench
