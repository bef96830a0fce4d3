// The full strategy run over long price histories: the two models over the
// four symbols with three solutions each, optimized on every usable worker
// from nothing stored, once over the 5-year and once over the 20-year
// history, timed by part.
#include "bench/runtime/EndToEnd.h"
#include "bench/runtime/EndToEndFigures.h"
#include "bench/runtime/EndToEndGroups.h"
#include "testing/runtime/WorkerSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace runtime_bench {

namespace {

void StrategyRun(benchmark::State& state, const History& history, int64_t workers)
{
    CloseObjective();
    const auto environment = QmrtTestEnvironment();
    StrategyFigure figure;
    figure.years = history.years;
    figure.pointsPerSymbol = EnsureTables(*environment, history);
    figure.barsPerSymbol = BarsPerSymbol(*environment, history);
    const auto models = StrategyModels(history);
    figure.models = models.size();
    const std::string what = "the strategy's optimization over " + std::to_string(history.years) + " years";
    for (auto _ : state)
        figure.times = RunOptimization(models, workers, what.c_str());
    const double bars = static_cast<double>(models.size() * Symbols().size() * figure.barsPerSymbol * kSolutions);
    state.counters["atomic_s"] = figure.times.atomic;
    state.counters["cumulative_s"] = figure.times.cumulative;
    state.counters["cumulative_bars_per_s"] = bars / figure.times.cumulative;
    TheFigures().strategy.push_back(figure);
}

} // namespace

void RegisterStrategy(uint64_t processors)
{
    const auto workers = static_cast<int64_t>(processors);
    for (const History* history : {&FiveYears(), &TwentyYears()})
        benchmark::RegisterBenchmark(("EndToEnd/Strategy/years:" + std::to_string(history->years)).c_str(),
                                     [history, workers](benchmark::State& state) {
                                         StrategyRun(state, *history, workers);
                                     })
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
}

} // namespace runtime_bench
