// The worker calls of an optimization, over the scripted model: what every
// objective evaluation pays per section for the round trip of an evaluate
// call to an opened worker, and how many (symbol, day) points one worker
// evaluates per second in fit mode at order 2. The model spends a fixed
// amount of arithmetic per point, so the figures are the runtime's. Then
// the whole objective spread over 1, 2, 4, ... workers with its speed-up
// over one worker, the days accumulator's replay of a model's history, and a
// point's accumulation of its sections' replies.
#include "bench/runtime/EndToEndFigures.h"
#include "bench/runtime/RuntimeBench.h"
#include "bench/runtime/ValueSink.h"
#include "client/runtime/Execution/Atomic/Optimization/OptRealFunction.h"
#include "client/runtime/Execution/Atomic/Optimization/OptRsData.h"
#include "client/runtime/Execution/Cumulative/DaysAccumulator.h"
#include "client/runtime/Execution/ParallelServer/ClusterItem.h"
#include "client/runtime/Execution/ParallelServer/ParallelItServer.h"
#include "client/runtime/Execution/ParallelServer/WorkerCalls.h"
#include "core/common/Interaction/InterThread/ItExec.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "core/common/Values/Reals.h"
#include "testing/runtime/FakeModel.h"
#include "testing/runtime/WorkerSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

// One worker, as the cluster starts it, with its context opened over
// [0, endDay] days.
class Worker {
public:
    explicit Worker(int64_t endDay) : Worker()
    {
        CZorPtr<IZorBase> result;
        if (Call(QmrtCallOpenContext, QmrtTestOpenParams(0, endDay).Get(), result))
            Fail("the section does not open");
    }
    // Without a context, for an objective to open.
    Worker()
    {
        const auto handler = ZorNew<CQmrtParallelItServer>(environment_.Get());
        if (ZorRpcStartMultiExecServer(0, handler->AsBase(), server_))
            Fail("the worker does not start");
    }

    IZorRpcServer* Server() const { return server_.Get(); }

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
    b->Set(XZorString::Of(u"a").Get(), ZorNew<CZorReal>(0.5)->AsBase());
    b->Set(XZorString::Of(u"b").Get(), ZorNew<CZorReal>(-0.5)->AsBase());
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
        // Posted and awaited as the objective posts and awaits a section's call.
        CZorPtr<IZorRpcServerCall> posted;
        if (worker.Server()->Call(QmrtCallEvaluate, call.Get(), posted) ||
            QmrtAwaitAnswer(posted.Get(), QmrtAnswerSpinMicroseconds, result))
            Fail("the evaluation fails");
        benchmark::DoNotOptimize(result.Get());
    }
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    const double perCall = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["us_per_call"] = perCall;
    runtime_bench::TheFigures().roundTripMicroseconds = perCall;
}
BENCHMARK(EvaluateRoundTrip)->UseRealTime();

// "S" and two letters, distinct for the first 676 indexes.
std::u16string SymbolName(int index)
{
    std::u16string name(3, u'S');
    name[1] = static_cast<char16_t>(u'A' + index % 26);
    name[2] = static_cast<char16_t>(u'a' + index / 26);
    return name;
}

// The history of the fit benchmarks: kSymbols symbols over kSeriesPoints
// days, a model of two real variables spending kModelWork per point.
void ScriptFitModel(CQmrtFakeModel& model)
{
    std::vector<std::u16string> symbols;
    std::vector<std::pair<double, double>> series;
    for (int d = 0; d < kSeriesPoints; ++d)
        series.emplace_back(d * kDaySeconds, 0.0004 * d);
    for (int s = 0; s < kSymbols; ++s) {
        symbols.push_back(SymbolName(s));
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
}

void FitSectionOrder2(benchmark::State& state)
{
    QmrtFakeModelEntry entry;
    CQmrtFakeModel& model = entry.Model();
    ScriptFitModel(model);
    QmrtFakePoint point;
    point.volatility = 0.3;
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

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds per evaluation on one worker, for the speed-ups of the others.
double oneWorkerSeconds = 0.0;

// The whole objective at order 2 over k workers, each with a model of its
// own, as a point server uses it.
void ObjectiveOrder2(benchmark::State& state)
{
    const auto k = static_cast<uint64_t>(state.range(0));
    QmrtFakeModelEntry entry;
    std::vector<CZorPtr<CQmrtFakeModel>> models;
    for (uint64_t i = 0; i < k; ++i) {
        models.push_back(ZorNew<CQmrtFakeModel>());
        ScriptFitModel(*models.back());
    }
    entry.HandOutInTurn(models);
    std::vector<Worker> workers(k);
    std::vector<CZorPtr<IZorBase>> items;
    for (const Worker& worker : workers)
        items.push_back(CZorPtr<IZorBase>(ZorNew<CQmrtClusterItem>(worker.Server())->AsBase()));
    const auto cluster = QmrtTestArray(items);
    CZorPtr<IZorArray> variables;
    models[0]->GetRealVariables(variables);
    const auto environment = QmrtTestEnvironment();
    const auto objective = ZorNew<CQmrtOptRealFunction>(nullptr, environment.Get(), variables.Get(), cluster.Get(), 3);
    const auto config = ZorNew<CQmrtProjectConfig>(1, nullptr, 77);
    const auto sources = ZorNew<CZorAcStdSourceFactory>(u"M");
    if (objective->OpenSections(config.Get(), nullptr, sources.Get(), XZorTimestamp::New(0).Get(),
                                XZorTimestamp::New(int64_t{30 + kDays - 1} * kQmrtTestDay).Get()))
        Fail("the objective does not open");
    auto point = CZorBlockReal::New(2);
    point->Set(0, 0.5);
    point->Set(1, -0.5);
    const auto sink = ZorNew<CRuntimeBenchValueSink>();
    // The first evaluation computes and caches every section's output values.
    if (objective->Evaluate(point.Get(), 2, sink.Get()))
        Fail("the evaluation fails");
    const double cpuStart = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (objective->Evaluate(point.Get(), 2, sink.Get()))
            Fail("the evaluation fails");
        benchmark::DoNotOptimize(sink->value);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double perEvaluation = elapsed.count() / static_cast<double>(state.iterations());
    // The processor time of all threads per evaluation: when it stays near
    // one worker's time while the wall time does not fall by k, the workers
    // waited for processors rather than worked.
    state.counters["cpu_ms_per_eval"] =
        (ProcessCpuSeconds() - cpuStart) * 1000.0 / static_cast<double>(state.iterations());
    if (k == 1)
        oneWorkerSeconds = perEvaluation;
    state.counters["evals_per_s"] = 1.0 / perEvaluation;
    state.counters["speedup"] = oneWorkerSeconds > 0.0 ? oneWorkerSeconds / perEvaluation : 0.0;
}

void WorkerCounts(benchmark::internal::Benchmark* b)
{
    const uint64_t usable = QmrtTestEnvironment()->GetProcessorCount();
    uint64_t k = 1;
    for (; k < usable; k *= 2)
        b->Arg(static_cast<int64_t>(k));
    b->Arg(static_cast<int64_t>(usable));
}

constexpr int kReplaySymbols = 50;
constexpr int kReplySections = 8;

// The record of symbol s on day d in the replay benchmarks.
CZorPtr<IQmrtModelRsData> ReplayRecord(int d, int s)
{
    QmrtModelRsValues v;
    v.forecast = 0.01 * ((d + s) % 7) - 0.02;
    v.volatility = 0.2 + 0.01 * (s % 5);
    v.realizedRate = 0.01 * ((d * 3 + s) % 11) - 0.05;
    v.dayChange = 0.0004 * (((d + 2 * s) % 9) - 4);
    v.riskFreeRate = 0.01;
    v.interestRates = {0.05, 0.01};
    return ZorNew<CQmrtModelRsData>(v);
}

// One model's records over kDays days × kReplaySymbols symbols, replayed
// with the model's weight.
void ComputePerformanceReplay(benchmark::State& state)
{
    const auto accumulator = ZorNew<CQmrtDaysAccumulator>(1);
    std::vector<CZorPtr<IZorString>> symbols;
    for (int s = 0; s < kReplaySymbols; ++s)
        symbols.push_back(XZorString::Of(SymbolName(s)));
    for (int d = 0; d < kDays; ++d) {
        const auto day = XZorDate::New(int64_t{d} * kQmrtTestDay, 0);
        for (int s = 0; s < kReplaySymbols; ++s)
            accumulator->AddRecord(day.Get(), symbols[s].Get(), 0, ReplayRecord(d, s).Get());
    }
    accumulator->Complete();
    if (accumulator->GetDayCount() != kDays || accumulator->GetSymbolCount() != kReplaySymbols)
        Fail("the table is not complete");
    const auto params = ZorNew<CQmrtPortParams>(0.5, 0.5, 1.0, 0.5);
    auto weights = CZorBlockReal::New(1);
    weights->Set(0, 0.8);
    QmrtDaysPerformance performance;
    for (auto _ : state) {
        if (accumulator->ComputePerformance(params->AsBase(), weights->AsBase(), &performance))
            Fail("the replay fails");
        benchmark::DoNotOptimize(performance.growth);
    }
    state.counters["cells_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kDays * kReplaySymbols, benchmark::Counter::kIsRate);
}
BENCHMARK(ComputePerformanceReplay)->UseRealTime()->Unit(benchmark::kMillisecond);

// What the point server does once a point's sections have answered: the
// sections' replies over kDays days × kSymbols symbols into a fresh
// accumulator, completed and replayed with the fitted weight.
void AccumulatePointReplies(benchmark::State& state)
{
    std::vector<CZorPtr<IZorObjectMap>> replies;
    for (int section = 0; section < kReplySections; ++section) {
        // Each section names its symbols with its own objects, as sections do.
        std::vector<CZorPtr<IZorString>> symbols;
        for (int s = 0; s < kSymbols; ++s)
            symbols.push_back(XZorString::Of(SymbolName(s)));
        XZorObjectMap::Builder reply;
        XZorObjectMap::New(reply);
        for (int d = section * kDays / kReplySections; d < (section + 1) * kDays / kReplySections; ++d) {
            XZorObjectMap::Builder day;
            XZorObjectMap::New(day);
            for (int s = 0; s < kSymbols; ++s)
                day->Set(symbols[s].Get(), ReplayRecord(d, s).Get());
            CZorPtr<IZorObjectMap> dayMap;
            XZorObjectMap::Freeze(day, dayMap);
            reply->Set(XZorDate::New(int64_t{d} * kQmrtTestDay, 0).Get(), dayMap.Get());
        }
        CZorPtr<IZorObjectMap> frozen;
        XZorObjectMap::Freeze(reply, frozen);
        replies.push_back(frozen);
    }
    const auto params = ZorNew<CQmrtPortParams>(0.5, 0.5, 1.0, 0.5);
    QmrtDaysPerformance performance;
    for (auto _ : state) {
        const auto accumulator = ZorNew<CQmrtDaysAccumulator>(1);
        for (const auto& reply : replies)
            accumulator->AddReply(0, reply.Get());
        accumulator->Complete();
        if (accumulator->ComputePerformance(params->AsBase(), nullptr, &performance))
            Fail("the replay fails");
        benchmark::DoNotOptimize(performance.growth);
    }
    state.counters["cells_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kDays * kSymbols,
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(AccumulatePointReplies)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

// The worker counts come from the settings, so the registration waits until
// the benchmark's own folders are in place.
void RegisterWorkerBenchmarks()
{
    benchmark::RegisterBenchmark("ObjectiveOrder2", ObjectiveOrder2)
        ->Apply(WorkerCounts)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}
