// The model library's context caches: every evaluation date of a run sets
// the current date, and every item cache that depends on the date is
// re-keyed to show that date's memo. A session holds 1,000 item caches,
// half under the date alone (flags 1) and half under date and symbol
// (flags 3), each with memos for 250 dates; the benchmarks walk those dates
// and read memos that are there.
#include "bench/model/CsvModelBench.h"
#include "bench/model/ObjectiveBench.h"
#include "bench/model/SeriesFunctionBench.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "core/common/Values/String.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "model/Interface/ModelEntry.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kItemCaches = 1000;
constexpr int kDates = 250;
constexpr int64_t kExchangeOffset = -5 * ZorMicrosecondsPerHour;

[[noreturn]] void Fail(const char* message)
{
    std::fprintf(stderr, "model_bench: %s\n", message);
    std::exit(1);
}

struct Setup {
    CZorPtr<IQmcxInterface> model;
    std::vector<CZorPtr<IZorDate>> dates;
    std::vector<CZorPtr<IQmcxItemCache>> caches;
};

// The value memoized for item i on date d.
double Memo(int item, int date)
{
    return item * 1000.0 + date;
}

double Shown(IQmcxItemCache* cache)
{
    ZorAcEvaluationContext context;
    CZorPtr<IZorBase> value;
    cache->Get(value, context);
    const auto real = CZorPtr<IZorReal>::Query(value);
    return real && !context.Failed() ? real->GetValue() : -1;
}

Setup& Prepare()
{
    static Setup setup;
    CZorPtr<IQmxxInterface> environment;
    QmxxCreateInterface(environment);
    const auto sources = ZorNew<CZorAcStdSourceFactory>(u"Bench");
    sources->Add(XZorString::Of(u"item").Get(), XZorString::Of(u"x = 1;").Get());
    QmcxCreateParams params;
    params.environment.Assign(environment.Get());
    params.sources.Assign(static_cast<IZorAcStdSourceFactory*>(sources.Get()));
    if (QmcxCreateInterface(params, setup.model))
        Fail("the model does not compile");
    setup.model->SetCurrentSymbol(XZorString::Of(u"IBM").Get());

    // 2024-01-02 16:00 at the exchange, then one date per day.
    XZorDateFields first;
    first.year = 2024;
    first.month = 1;
    first.day = 2;
    first.hour = 16;
    int64_t start = 0;
    (void)XZorDateFields::ToTime(first, kExchangeOffset, start);
    for (int d = 0; d < kDates; ++d)
        setup.dates.push_back(XZorDate::New(start + d * ZorMicrosecondsPerDay, kExchangeOffset));
    for (int i = 0; i < kItemCaches; ++i) {
        // The key object callers use: a tag and the item's arguments.
        XZorArray::Builder b;
        XZorArray::New(b);
        XZorArray::Append(b, ZorNew<CZorInteger>(0x5eed)->AsBase());
        XZorArray::Append(b, ZorNew<CZorInteger>(i)->AsBase());
        CZorPtr<IZorArray> key;
        XZorArray::Freeze(b, key);
        CZorPtr<IQmcxItemCache> cache;
        setup.model->GetItemCache(cache, key.Get(), i % 2 == 0 ? 1 : 3);
        setup.caches.push_back(cache);
    }
    for (int d = 0; d < kDates; ++d) {
        setup.model->SetCurrentDate(setup.dates[d].Get());
        for (int i = 0; i < kItemCaches; ++i)
            setup.caches[i]->StoreValue(ZorNew<CZorReal>(Memo(i, d))->AsBase());
    }
    // Every memo is found again after the walk.
    for (const int d : {0, kDates / 2, kDates - 1}) {
        setup.model->SetCurrentDate(setup.dates[d].Get());
        for (int i = 0; i < kItemCaches; ++i)
            if (Shown(setup.caches[i].Get()) != Memo(i, d))
                Fail("a memo is not found again");
    }
    return setup;
}

void Register(Setup& setup)
{
    benchmark::RegisterBenchmark("caches/date_change", [&setup](benchmark::State& state) {
        int d = 0;
        for (auto _ : state) {
            setup.model->SetCurrentDate(setup.dates[d].Get());
            d = d + 1 == kDates ? 0 : d + 1;
        }
        state.counters["date_changes_per_s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["item_caches"] = kItemCaches;
    })->Unit(benchmark::kMicrosecond);

    benchmark::RegisterBenchmark("caches/get_hit", [&setup](benchmark::State& state) {
        setup.model->SetCurrentDate(setup.dates[kDates / 3].Get());
        ZorAcEvaluationContext context;
        CZorPtr<IZorBase> value;
        int i = 0;
        for (auto _ : state) {
            setup.caches[i]->Get(value, context);
            benchmark::DoNotOptimize(value.Get());
            i = i + 1 == kItemCaches ? 0 : i + 1;
        }
        if (!value || context.Failed())
            state.SkipWithError("a memo is missing");
    })->Unit(benchmark::kNanosecond);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Setup& setup = Prepare();
    Register(setup);
    CZorPtr<IQmxxInterface> environment;
    QmxxCreateInterface(environment);
    RegisterObjectiveBenchmarks(environment.Get());
    RegisterSeriesFunctionBenchmarks();
    RegisterCsvModelBenchmarks(environment.Get());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setup.caches.clear();
    setup.model.Reset();
    return 0;
}
