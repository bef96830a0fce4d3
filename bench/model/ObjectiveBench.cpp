// A generated model of n real variables whose PriceChangeRate shares a
// costly sub-expression (a square root over an exponential of a ten-term
// sum) among the objective and all its derivatives; each iteration sets new
// variable values and evaluates order 0, 1 or 2. The first Evaluate, which
// prepares and optimizes the lists, is timed once and printed. Evaluate runs
// the lists' evaluation plans; the same optimized lists evaluated through
// their trees, element by element as Evaluate did before the plans, are
// timed beside it.
#include "bench/model/ObjectiveBench.h"

#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Reals.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "math/ac/Optimization/AcOptimization.h"
#include "model/Interface/ModelInterface.h"
#include "model/Interface/ModelEntry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace {

std::u16string Number(int n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

std::u16string ModelText(int n)
{
    std::u16string text;
    std::u16string sum;
    std::u16string linear;
    for (int i = 1; i <= n; ++i) {
        text += u"x" + Number(i) + u" = Optimization.Variable( Id: \"x" + Number(i) + u"\" );";
        linear += (i > 1 ? u" + " : u"") + Number(i) + u" * x" + Number(i);
    }
    for (int k = 0; k < 10; ++k)
        sum += (k > 0 ? u" + " : u"") + std::u16string(u"0.01 * x") + Number(k % n + 1);
    text += u"PriceChangeRate( Symbol ) = { s = Math.Sqrt( 1 + Math.Exp( " + sum + u" ) ); s * ( " + linear +
            u" ) * x1; };";
    return text;
}

struct Objective {
    int variables = 0;
    CZorPtr<IQmcxInterface> model;
    std::vector<CZorPtr<IZorObjectMap>> points;
    // By order: the model's lists optimized as it optimizes them.
    CZorPtr<IZorArray> trees[3];
};

// What Evaluate(order) did before the plans: element 0, then the others,
// one context, stopping at the first failure.
bool EvaluateTrees(IZorArray* list)
{
    ZorAcEvaluationContext context;
    for (uint64_t k = 0; k < list->GetCount(); ++k) {
        const auto element = ZorArrayGetAs<IZorAcrValue>(list, k);
        if (!element)
            continue;
        benchmark::DoNotOptimize(element->Evaluate(context));
        if (context.Failed())
            return false;
    }
    return true;
}

Objective* Prepare(IQmxxInterface* environment, int n)
{
    // The benchmarks hold the objectives for the whole run.
    static std::deque<Objective> objectives;
    Objective* objective = &objectives.emplace_back();
    objective->variables = n;
    const auto sources = ZorNew<CZorAcStdSourceFactory>(u"Bench");
    sources->Add(XZorString::Of(u"item").Get(), XZorString::Of(ModelText(n)).Get());
    QmcxCreateParams params;
    params.environment.Assign(environment);
    params.sources.Assign(static_cast<IZorAcStdSourceFactory*>(sources.Get()));
    params.runFlags = QmcxRunPriceChangeRate;
    if (QmcxCreateInterface(params, objective->model)) {
        std::fprintf(stderr, "model_bench: the objective model does not resolve\n");
        std::exit(1);
    }
    for (int p = 0; p < 16; ++p) {
        XZorObjectMap::Builder b;
        XZorObjectMap::New(b);
        for (int i = 1; i <= n; ++i)
            b->Set(XZorString::Of(u"x" + Number(i)).Get(), ZorNew<CZorReal>(0.1 * ((p + i) % 7))->AsBase());
        CZorPtr<IZorObjectMap> point;
        XZorObjectMap::Freeze(b, point);
        objective->points.push_back(point);
    }
    objective->model->SetRealVariableValues(objective->points[0].Get());
    const auto start = std::chrono::steady_clock::now();
    if (objective->model->Evaluate(0)) {
        std::fprintf(stderr, "model_bench: the objective does not evaluate\n");
        std::exit(1);
    }
    const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
    std::printf("objective/first_evaluate/%d variables: %.3f ms\n", n, elapsed.count());
    CZorPtr<IZorArray> lists[3];
    static_cast<CQmcxInterface*>(objective->model.Get())->GetOptimizationLists(&lists[0], &lists[1], &lists[2]);
    for (int order = 0; order < 3; ++order) {
        if (!OptimizeFunctions(ZorAcOptimizationParams{}, lists[order].Get(), objective->trees[order]) ||
            !EvaluateTrees(objective->trees[order].Get())) {
            std::fprintf(stderr, "model_bench: the objective's trees do not evaluate\n");
            std::exit(1);
        }
    }
    return objective;
}

} // namespace

void RegisterObjectiveBenchmarks(IQmxxInterface* environment)
{
    for (const int n : {2, 10, 30}) {
        Objective* objective = Prepare(environment, n);
        for (const int order : {0, 1, 2}) {
            const std::string name =
                "objective/evaluate/order" + std::to_string(order) + "/variables" + std::to_string(n);
            benchmark::RegisterBenchmark(name.c_str(), [objective, order](benchmark::State& state) {
                size_t p = 0;
                for (auto _ : state) {
                    objective->model->SetRealVariableValues(objective->points[p].Get());
                    if (objective->model->Evaluate(order))
                        state.SkipWithError("the objective fails");
                    p = p + 1 == objective->points.size() ? 0 : p + 1;
                }
                state.counters["evaluations_per_s"] =
                    benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
            })->Unit(benchmark::kMicrosecond);
            const std::string trees =
                "objective/trees/order" + std::to_string(order) + "/variables" + std::to_string(n);
            benchmark::RegisterBenchmark(trees.c_str(), [objective, order](benchmark::State& state) {
                size_t p = 0;
                for (auto _ : state) {
                    objective->model->SetRealVariableValues(objective->points[p].Get());
                    if (!EvaluateTrees(objective->trees[order].Get()))
                        state.SkipWithError("the objective fails");
                    p = p + 1 == objective->points.size() ? 0 : p + 1;
                }
                state.counters["evaluations_per_s"] =
                    benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
            })->Unit(benchmark::kMicrosecond);
        }
    }
}
