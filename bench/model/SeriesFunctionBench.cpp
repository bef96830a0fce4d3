// Series functions over many bars are read at every date of a run: a driver
// in memory serves ten years of 09:30 and 16:00 points, and the current date
// walks forward over every 16:00 while f(0) - f(-20 days) is evaluated, with
// logarithms, and with the volatility over one month. Reported: dates per
// second, fetches per walk (the series is fetched once per session) and
// live objects added per date (the memos the caches keep). A last case reads the lazily
// filled volatility table forward.
#include "bench/model/SeriesFunctionBench.h"

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/Times/Date.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSum/AcrSum.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "model/HistoryGenerator/VolatilityTableFunction.h"
#include "model/Session/Session.h"
#include "model/TimeSeries/TimeSeriesClass.h"
#include "network/TimeSeries/Driver.h"
#include "numerics/Geometry/GraphicalFunction/TableFunction.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Times here are seconds; the bars' x values are seconds and become microseconds only where the
// walk builds its dates.
constexpr double kDay = 86400;
constexpr int kYears = 10;
// 2629800 seconds are 30.4375 days; this is the Interval of the volatility walk and of the
// volatility table.
constexpr double kMonth = 2629800;

// A setup that cannot go on ends the benchmark with exit status 1 instead of reporting figures.
[[noreturn]] void Fail(const char* message)
{
    std::fprintf(stderr, "model_bench: %s\n", message);
    std::exit(1);
}

// Ten years of weekdays from 2010-01-04, each at 09:30 and 16:00 (UTC - 5).
std::vector<std::pair<double, double>> Bars()
{
    // Days with d % 7 of 5 or 6 are skipped, so over 3650 days 2608 days and 5216 points remain;
    // even indices are the 09:30 points and odd ones the 16:00 points. The value follows k, the
    // point count, not the day: 100 * exp(0.0002 k) with a sine wobble of about one percent.
    std::vector<std::pair<double, double>> points;
    const double monday = 3656 * kDay;
    int k = 0;
    for (int d = 0; d < kYears * 365; ++d) {
        if (d % 7 >= 5)
            continue;
        const double day = monday + d * kDay;
        for (const double hours : {14.5, 21.0}) {
            points.emplace_back(day + hours * 3600, 100 * std::exp(0.0002 * k + 0.01 * std::sin(k * 0.7)));
            ++k;
        }
    }
    return points;
}

// Serves the points from memory and counts each fetch; every GetSeries call builds a fresh table,
// so each call shows in the count.
class CMemorySeriesDriver final : public CZorAcFunction<IQmcxTimeSeriesDriver> {
public:
    static constexpr uint64_t kClassId = 0x2b7f04e1d9c6a315;

    explicit CMemorySeriesDriver(std::vector<std::pair<double, double>> points) : points_(std::move(points))
    {
        SetStructure(kClassId, 1);
    }
    uint64_t GetClassId() override { return kClassId; }
    int64_t Fetches() const noexcept { return fetches_; }

    // Mode 1 takes the natural log of each value, and any other mode passes the values as they
    // are; the return code is always null.
    [[nodiscard]] CZorPtr<IZorRc> GetSeries(IZorObjectMap*, uint32_t mode, CZorPtr<IZorLabTableFunction>& out) override
    {
        ++fetches_;
        const auto table = ZorNew<CZorLabTableFunctionV>();
        for (const auto& [x, y] : points_)
            table->Append(x, mode == 1 ? std::log(y) : y);
        out = table;
        return nullptr;
    }

protected:
    // Any two drivers of this class compare as equal.
    int64_t CompareSameClass(CZorObject&) override { return 0; }

private:
    // The private destructor keeps instances off the stack; they are made with ZorNew and end
    // through their pointers.
    ~CMemorySeriesDriver() override = default;

    const std::vector<std::pair<double, double>> points_;
    int64_t fetches_ = 0;
};

// Each pair becomes one entry of a frozen argument map; a null label, which OfOrNull allows,
// passes the value without a name, as the offset calls in Prepare do. Any return code from Call
// ends the run.
CZorPtr<IZorAcOperator> CallWith(IZorAcOperator* procedure,
                                 std::initializer_list<std::pair<const char16_t*, IZorBase*>> arguments)
{
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    for (const auto& [label, value] : arguments)
        b->Set(XZorString::OfOrNull(label).Get(), value);
    CZorPtr<IZorObjectMap> map;
    XZorObjectMap::Freeze(b, map);
    CZorPtr<IZorAcOperator> out;
    if (CZorPtr<IZorRc> rc = CZorPtr<IZorAcProcedurePointer>::Query(procedure)->Call(map.Get(), out))
        Fail("a series procedure refuses its arguments");
    return out;
}

// The function f(0) - f(-20 days) over a new session of its own.
struct WalkSetup {
    CZorPtr<CQmcxSession> session;
    CZorPtr<IZorAcrValue> change;
};

// Each call builds a session of its own; only the driver is shared. The series' Function member,
// called with Ln (and for volatility also with Volatility and an Interval of kMonth), yields a
// procedure. Calling that procedure with offsets 0 and -20 * kDay = -1728000 seconds gives the two
// values, and change is now + (-1) * back.
WalkSetup Prepare(CMemorySeriesDriver* driver, bool volatility)
{
    WalkSetup setup;
    setup.session = ZorNew<CQmcxSession>(nullptr, nullptr, nullptr, false);
    XZorObjectMap::Builder none;
    XZorObjectMap::New(none);
    CZorPtr<IZorObjectMap> noArguments;
    XZorObjectMap::Freeze(none, noArguments);
    const auto series = ZorNew<CQmcxTimeSeriesClass>(setup.session.Get(), driver->AsBase(), noArguments.Get());
    CZorPtr<IZorAcOperator> member;
    (void)series->GetMember(XZorString::Of(u"Function").Get(), member);
    const auto yes = MakeBoolConstant(true);
    const auto interval = ZorAcMakeRealConstant(kMonth);
    const auto procedure = volatility ? CallWith(member.Get(), {{u"Ln", yes.Get()}, {u"Volatility", yes.Get()},
                                                                {u"Interval", interval.Get()}})
                                      : CallWith(member.Get(), {{u"Ln", yes.Get()}});
    const auto now = CZorPtr<IZorAcrValue>::Query(CallWith(procedure.Get(), {{nullptr, ZorAcMakeRealConstant(0).Get()}}));
    const auto back =
        CZorPtr<IZorAcrValue>::Query(CallWith(procedure.Get(), {{nullptr, ZorAcMakeRealConstant(-20 * kDay).Get()}}));
    CZorPtr<IZorAcrValue> negated;
    MakeProduct(ZorAcMakeRealConstant(-1).Get(), back.Get(), negated);
    MakeSum(now.Get(), negated.Get(), setup.change);
    return setup;
}

// One iteration is one walk over every 16:00 of the ten years.
void Walk(benchmark::State& state, bool volatility)
{
    // The bars and the driver are made once per benchmark, so the driver's fetch count covers all
    // iterations.
    const auto bars = Bars();
    const auto driver = ZorNew<CMemorySeriesDriver>(bars);
    // The dates are the odd, 16:00 points from index 51 on, as microseconds with a fixed -5 hour
    // offset: indices 51, 53, ... 5215, which gives 2583 dates per walk.
    std::vector<CZorPtr<IZorDate>> dates;
    // From the sixth week on, so that twenty days back lies inside the series.
    for (size_t i = 2 * 25 + 1; i < bars.size(); i += 2)
        dates.push_back(XZorDate::New(static_cast<int64_t>(bars[i].first * 1e6), -5 * 3600 * int64_t{1'000'000}));

    double sum = 0;
    int64_t failures = 0;
    int64_t added = 0;
    // Session setup and release lie outside the timed part. The live count is read after setup, so
    // added counts the objects made during the walk that are still alive before ReleaseAll.
    for (auto _ : state) {
        state.PauseTiming();
        WalkSetup setup = Prepare(driver.Get(), volatility);
        CZorPtr<IZorAcDateProxy> proxy;
        setup.session->GetDateProxy(proxy);
        const int64_t liveBefore = ZorLiveObjectCount();
        state.ResumeTiming();
        for (const auto& date : dates) {
            // The new date is set before the session is invalidated for kDate. Each date gets a
            // fresh context, so a failure is counted for that date alone.
            proxy->SetValue(date.Get());
            setup.session->Invalidate(QmcxDependsOn::kDate);
            ZorAcEvaluationContext context;
            sum += setup.change->Evaluate(context);
            failures += context.Failed() ? 1 : 0;
        }
        state.PauseTiming();
        added += ZorLiveObjectCount() - liveBefore;
        setup.session->ReleaseAll();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sum);
    if (failures != 0)
        state.SkipWithError("an evaluation failed");
    // At least one walk is assumed, so the averages below never divide by zero.
    const double walks = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    const double walked = walks * static_cast<double>(dates.size());
    // Each iteration counts as dates.size() evaluations, 2583 with the bars above, reported as a
    // rate.
    state.counters["dates_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(dates.size()),
                           benchmark::Counter::kIsRate);
    // The driver's count over all walks divided by the walks; a figure of 1 means each walk's
    // session fetched the series once.
    state.counters["fetches_per_walk"] = static_cast<double>(driver->Fetches()) / walks;
    state.counters["objects_per_date"] = static_cast<double>(added) / walked;
}

// The log-price table is built once, before the timed loop. Each iteration makes a new volatility
// table over it and reads its 5216 points by index in order, passing no x.
void VolatilityTableForward(benchmark::State& state)
{
    const auto bars = Bars();
    const auto base = ZorNew<CZorLabTableFunctionV>();
    for (const auto& [x, y] : bars)
        base->Append(x, std::log(y));
    int64_t points = 0;
    for (auto _ : state) {
        const auto table = ZorNew<CQmcxVolatilityTableFunction>(base.Get(), kMonth);
        double y = 0;
        for (uint64_t i = 0; i < bars.size(); ++i) {
            table->GetPoint(i, nullptr, &y);
            benchmark::DoNotOptimize(y);
        }
        points += static_cast<int64_t>(bars.size());
    }
    state.counters["points_per_s"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}

} // namespace

// The walks report in microseconds, the table pass in milliseconds.
void RegisterSeriesFunctionBenchmarks()
{
    benchmark::RegisterBenchmark("SeriesFunctionWalk/ln", [](benchmark::State& state) { Walk(state, false); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SeriesFunctionWalk/volatility", [](benchmark::State& state) { Walk(state, true); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SeriesFunctionWalk/volatility_table_forward", VolatilityTableForward)
        ->Unit(benchmark::kMillisecond);
}
