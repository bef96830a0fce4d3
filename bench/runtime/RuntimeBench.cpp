// The worker calls of an optimization, over the scripted model: what every
// objective evaluation pays per section for the round trip of an evaluate
// call to an opened worker, and how many (symbol, day) points one worker
// evaluates per second in fit mode at order 2. The model spends a fixed
// amount of arithmetic per point, so the figures are the runtime's.
#include "client/runtime/Execution/Atomic/Optimization/OptRsData.h"
#include "client/runtime/Execution/ParallelServer/ParallelItServer.h"
#include "client/runtime/Execution/ParallelServer/WorkerCalls.h"
#include "core/common/Interaction/InterThread/ItExec.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Reals.h"
#include "testing/runtime/FakeModel.h"
#include "testing/runtime/WorkerSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kDaySeconds = 86400.0;
constexpr int kSymbols = 20;
// Entries at days 30 to 2529 need a week of points after the last.
constexpr int kDays = 2500;
constexpr int kSeriesPoints = 30 + kDays + 7;
// Floating-point steps the model spends per point.
constexpr uint64_t kModelWork = 200;

[[noreturn]] void Fail(const char* message)
{
    std::fprintf(stderr, "runtime_bench: %s\n", message);
    std::exit(1);
}

CZorPtr<IZorString> Text(const std::u16string& text)
{
    XZorString::Builder b;
    XZorString::FromText(b, text.c_str());
    CZorPtr<IZorString> out;
    XZorString::Freeze(b, out);
    return out;
}

// One worker, as the cluster starts it, with its context opened over
// [0, endDay] days.
class Worker {
public:
    explicit Worker(int64_t endDay)
    {
        const auto handler = ZorNew<CQmrtParallelItServer>(environment_.Get());
        if (ZorRpcStartMultiExecServer(0, handler->AsBase(), server_))
            Fail("the worker does not start");
        CZorPtr<IZorBase> result;
        if (Call(QmrtCallOpenContext, QmrtTestOpenParams(0, endDay).Get(), result))
            Fail("the section does not open");
    }

    CZorPtr<IZorRc> Call(uint64_t id, IZorBase* params, CZorPtr<IZorBase>& result)
    {
        return QmrtTestCall(server_.Get(), id, params, result);
    }

private:
    const CZorPtr<IQmxxInterface> environment_ = QmrtTestEnvironment();
    CZorPtr<IZorRpcServer> server_;
};

CZorPtr<IZorArray> FitCall(int64_t order)
{
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    b->Set(Text(u"a").Get(), ZorNew<CZorReal>(0.5)->AsBase());
    b->Set(Text(u"b").Get(), ZorNew<CZorReal>(-0.5)->AsBase());
    CZorPtr<IZorObjectMap> values;
    XZorObjectMap::Freeze(b, values);
    return QmrtTestFitParams(values.Get(), order);
}

void EvaluateRoundTrip(benchmark::State& state)
{
    QmrtFakeModelEntry entry;
    entry.Model().SetSymbols({});
    Worker worker(100);
    const auto call = FitCall(0);
    CZorPtr<IZorBase> result;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (worker.Call(QmrtCallEvaluate, call.Get(), result))
            Fail("the evaluation fails");
        benchmark::DoNotOptimize(result.Get());
    }
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["us_per_call"] = elapsed.count() / static_cast<double>(state.iterations());
}
BENCHMARK(EvaluateRoundTrip)->UseRealTime();

void FitSectionOrder2(benchmark::State& state)
{
    QmrtFakeModelEntry entry;
    CQmrtFakeModel& model = entry.Model();
    std::vector<std::u16string> symbols;
    std::vector<std::pair<double, double>> series;
    for (int d = 0; d < kSeriesPoints; ++d)
        series.emplace_back(d * kDaySeconds, 0.0004 * d);
    for (int s = 0; s < kSymbols; ++s) {
        symbols.push_back(u"S" + std::u16string(1, static_cast<char16_t>(u'A' + s)));
        model.SetPriceSeries(symbols.back(), series);
    }
    model.SetSymbols(symbols);
    QmrtFakePoint point;
    point.value = 0.12;
    point.volatility = 0.3;
    point.gradient = {{u"a", 0.7}, {u"b", -0.2}};
    point.second = {{{u"a", u"a"}, 0.1}, {{u"a", u"b"}, 0.05}, {{u"b", u"b"}, -0.3}};
    model.SetDefaultPoint(point);
    model.AddRealVariable(u"a");
    model.AddRealVariable(u"b");
    model.SetWorkPerEvaluation(kModelWork);
    Worker worker(30 + kDays - 1);
    const auto call = FitCall(2);
    CZorPtr<IZorBase> result;
    // The first evaluation computes and caches the output values.
    if (worker.Call(QmrtCallEvaluate, call.Get(), result))
        Fail("the evaluation fails");
    const auto reply = CZorPtr<IQmrtOptRsData>::Query(result);
    const double points = reply ? reply->GetWeight() * point.volatility * point.volatility : 0.0;
    if (static_cast<int64_t>(points + 0.5) != int64_t{kSymbols} * kDays)
        Fail("the section does not hold every point");
    for (auto _ : state) {
        if (worker.Call(QmrtCallEvaluate, call.Get(), result))
            Fail("the evaluation fails");
        benchmark::DoNotOptimize(result.Get());
    }
    state.counters["points_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSymbols * kDays, benchmark::Counter::kIsRate);
}
BENCHMARK(FitSectionOrder2)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
