// The formula evaluation benchmark: the generated objective's gradient list
// evaluated raw and optimized, against hand-written C++ and muparser; the
// compile throughput on a generated model; and the compile of a DAG-sharing
// chain fitted against n. Every figure is printed again, with the ratios,
// in a summary after the runs.
#include "bench/formula/BenchAgreement.h"
#include "bench/formula/BenchFormula.h"
#include "bench/formula/BenchMuParser.h"
#include "bench/formula/BenchObjective.h"
#include "bench/formula/BenchSources.h"
#include "bench/formula/BenchSummary.h"
#include "math/ac/Optimization/AcOptimizationParams.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace zor_bench;

constexpr uint64_t kObjectiveSeed = 0x24b0e5ee7d;
constexpr uint64_t kModelSeed = 0x24c0a1f1e5;
constexpr int kModelLines = 2000;
constexpr int kDagLow = 64;
constexpr int kDagHigh = 1024;
// The longest chain whose derivative is evaluated for the check.
constexpr int kDagEvaluated = 12;
// Below the standard threshold, for comparison: the exponentials of a
// ten-term sum fall just short of the standard one and nothing is hoisted.
constexpr double kLowThreshold = 30;

// What the benchmarks run on; built and checked once before any timing.
struct Setup {
    Objective objective;
    std::array<Point, 2> points;
    FormulaObjective formula;
    FormulaObjective low;
    std::unique_ptr<MuParserObjective> muparser;
    std::u16string model;
    Agreement agreement;
};

[[noreturn]] void Fail(const std::string& message)
{
    std::fprintf(stderr, "formula_bench: %s\n", message.c_str());
    std::exit(1);
}

PointValues ValuesAt(Setup& setup, const Point& x)
{
    PointValues v;
    v.x = x;
    // The plan must give the trees' very bits, or it would time another
    // computation.
    const auto evaluate = [&v](const std::string& who, const FormulaList& list) {
        Values values{};
        if (!list.Evaluate(values.data()))
            Fail("the " + who + " fails to evaluate");
        Values planned{};
        if (!list.EvaluatePlan(planned.data()))
            Fail("the plan of the " + who + " fails to evaluate");
        if (std::memcmp(values.data(), planned.data(), sizeof(Values)) != 0)
            Fail("the plan of the " + who + " differs from its trees");
        v.formula.emplace_back(who, values);
    };
    setup.formula.Set(x);
    evaluate("raw gradient list", setup.formula.raw);
    evaluate("optimized gradient list", setup.formula.optimized);
    setup.low.Set(x);
    evaluate("gradient list optimized at threshold " + Number(kLowThreshold), setup.low.optimized);
    HandWritten(setup.objective, x, v.handWritten);
    setup.muparser->Gradient(x, v.muparser);
    return v;
}

// The chain's derivative by the chain rule, to check the compiled df.
double DagDerivative(int n, double a0)
{
    double a = a0;
    double d = 1;
    for (int k = 1; k <= n; ++k) {
        d *= std::cos(a) - std::sin(a);
        a = std::sin(a) + std::cos(a);
    }
    return d;
}

// Compiles the chain of n levels; with evaluate, also checks the value of
// the derivative against the chain rule. Evaluation has no memo and walks
// the 2^n paths of the shared tree, so only a short chain is evaluated.
void CheckDag(int n, bool evaluate)
{
    CZorPtr<IZorAcResolutionMap> map;
    if (const auto rc = CompileModel(Widen(DagSource(n)), map))
        Fail("the DAG-sharing chain does not compile: " + ErrorText(rc.Get()));
    const auto d = CZorPtr<IZorAcrValue>::Query(FindName(map.Get(), "d"));
    const auto a0 = CZorPtr<IZorAcrProxy>::Query(FindName(map.Get(), "a0"));
    if (!d || !a0)
        Fail("the DAG-sharing chain defines no real d or no proxy a0");
    if (!evaluate)
        return;
    a0->SetValue(0.3);
    ZorAcEvaluationContext context;
    const double value = d->Evaluate(context);
    const double expected = DagDerivative(n, 0.3);
    if (context.Failed() || !(std::fabs(value - expected) <= kExactTolerance * std::fabs(expected)))
        Fail(Numbered("df (a0) a", n) + " = " + Number(value) + ", the chain rule gives " + Number(expected));
}

Setup& Prepare()
{
    static Setup setup;
    setup.objective = MakeObjective(kObjectiveSeed);
    setup.points = {MakePoint(kObjectiveSeed + 1), MakePoint(kObjectiveSeed + 2)};
    if (const std::string failure = BuildFormulaObjective(setup.objective, kZorAcStdCostThreshold, setup.formula);
        !failure.empty())
        Fail(failure);
    if (const std::string failure = BuildFormulaObjective(setup.objective, kLowThreshold, setup.low);
        !failure.empty())
        Fail(failure);
    try {
        setup.muparser = std::make_unique<MuParserObjective>(MuParserText(setup.objective));
    } catch (const mu::Parser::exception_type& e) {
        Fail("muparser refuses the objective: " + e.GetMsg());
    }
    for (const Point& x : setup.points)
        CheckAgreement(ValuesAt(setup, x), setup.agreement);
    if (!setup.agreement.failure.empty())
        Fail("the evaluators disagree, no figure would mean anything: " + setup.agreement.failure);

    setup.model = Widen(ModelSource(kModelLines, kModelSeed));
    CZorPtr<IZorAcResolutionMap> map;
    if (const auto rc = CompileModel(setup.model, map))
        Fail(Numbered("the generated ", kModelLines) + "-line model does not compile: " + ErrorText(rc.Get()));
    CheckDag(kDagEvaluated, true);
    CheckDag(kDagHigh, false);
    return setup;
}

const std::string kLowName = "gradient/optimized-threshold-" + Number(kLowThreshold);

// The two points alternate, so no evaluator sees the same input twice running.
template <class Body>
void GradientLoop(benchmark::State& state, const Setup& setup, Body body)
{
    Values out{};
    uint64_t i = 0;
    for (auto _ : state) {
        body(setup.points[i++ & 1], out);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}

void Register(Setup& setup)
{
    benchmark::RegisterBenchmark("gradient/raw", [&setup](benchmark::State& state) {
        GradientLoop(state, setup, [&setup](const Point& x, Values& out) {
            setup.formula.Set(x);
            setup.formula.raw.Evaluate(out.data());
        });
    });
    benchmark::RegisterBenchmark("gradient/optimized", [&setup](benchmark::State& state) {
        GradientLoop(state, setup, [&setup](const Point& x, Values& out) {
            setup.formula.Set(x);
            setup.formula.optimized.Evaluate(out.data());
        });
    });
    benchmark::RegisterBenchmark("gradient/plan-raw", [&setup](benchmark::State& state) {
        GradientLoop(state, setup, [&setup](const Point& x, Values& out) {
            setup.formula.Set(x);
            setup.formula.raw.EvaluatePlan(out.data());
        });
    });
    benchmark::RegisterBenchmark("gradient/plan-optimized", [&setup](benchmark::State& state) {
        GradientLoop(state, setup, [&setup](const Point& x, Values& out) {
            setup.formula.Set(x);
            setup.formula.optimized.EvaluatePlan(out.data());
        });
    });
    benchmark::RegisterBenchmark(kLowName.c_str(), [&setup](benchmark::State& state) {
        GradientLoop(state, setup, [&setup](const Point& x, Values& out) {
            setup.low.Set(x);
            setup.low.optimized.Evaluate(out.data());
        });
    });
    benchmark::RegisterBenchmark("gradient/hand-written", [&setup](benchmark::State& state) {
        GradientLoop(state, setup, [&setup](const Point& x, Values& out) { HandWritten(setup.objective, x, out); });
    });
    benchmark::RegisterBenchmark("gradient/muparser", [&setup](benchmark::State& state) {
        GradientLoop(state, setup, [&setup](const Point& x, Values& out) { setup.muparser->Gradient(x, out); });
    });

    benchmark::RegisterBenchmark("compile/model", [&setup](benchmark::State& state) {
        CZorPtr<IZorAcResolutionMap> map;
        for (auto _ : state) {
            if (CompileModel(setup.model, map)) {
                state.SkipWithError("the model no longer compiles");
                break;
            }
            // Releasing the model's trees is no part of compiling it.
            state.PauseTiming();
            map.Reset();
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * kModelLines);
    })->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark("compile/dag_chain", [](benchmark::State& state) {
        const int n = static_cast<int>(state.range(0));
        const std::u16string text = Widen(DagSource(n));
        CZorPtr<IZorAcResolutionMap> map;
        for (auto _ : state) {
            if (CompileModel(text, map)) {
                state.SkipWithError("the chain no longer compiles");
                break;
            }
            state.PauseTiming();
            map.Reset();
            state.ResumeTiming();
        }
        state.SetComplexityN(n);
    })
        ->RangeMultiplier(2)
        ->Range(kDagLow, kDagHigh)
        ->Complexity(benchmark::oN)
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Setup& setup = Prepare();
    Register(setup);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    StaticFigures figures;
    figures.threshold = kZorAcStdCostThreshold;
    figures.rawCost = setup.formula.rawCost;
    figures.optimizedCost = setup.formula.optimizedCost;
    figures.registers = setup.formula.registers;
    figures.rawPlanSize = setup.formula.raw.PlanSize();
    figures.optimizedPlanSize = setup.formula.optimized.PlanSize();
    figures.lowThreshold = kLowThreshold;
    figures.lowName = kLowName;
    figures.lowCost = setup.low.optimizedCost;
    figures.lowRegisters = setup.low.registers;
    figures.agreement = setup.agreement;
    figures.modelLines = kModelLines;
    PrintSummary(figures, reporter);
    benchmark::Shutdown();
    return 0;
}
