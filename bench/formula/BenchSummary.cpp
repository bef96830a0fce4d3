/*
 * A console reporter that also keeps each benchmark's items_per_second counter and, per function
 * family, the complexity fit: coefficient, RMS and each size's time in seconds. After the runs,
 * PrintSummary looks these up by fixed benchmark names and prints them with the static figures and
 * the ratios between evaluators. A benchmark that did not run reads as NaN, and every ratio using
 * it becomes NaN too. The DAG section is printed only when its family has a fit and at least two
 * sizes.
 */
#include "bench/formula/BenchSummary.h"

#include <cmath>
#include <cstdio>

namespace zor_bench {

namespace {

// How much slower than hand-written C++ a plan may be.
constexpr double kPlanGoal = 1.8;

// Each run reports in its own unit (the fit in the library's default one).
double Seconds(const benchmark::BenchmarkReporter::Run& run)
{
    // Converts to seconds: 1500 reported in microseconds, with multiplier 1e6, gives 0.0015.
    return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
}

}  // namespace

void SummaryReporter::ReportRuns(const std::vector<Run>& runs)
{
    // The console output comes first, unchanged; the rest only records.
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Runs that errored add neither a rate nor a time.
        if (run.error_occurred)
            continue;
        const std::string family = run.run_name.function_name;
        if (run.report_big_o) {
            Fit& fit = fits_[family];
            fit.present = true;
            fit.coefficient = Seconds(run);
        } else if (run.report_rms) {
            // Kept as GetAdjustedRealTime returns it, with no unit conversion, and later printed
            // times 100 as a percentage.
            fits_[family].rms = run.GetAdjustedRealTime();
        } else if (run.run_type == Run::RT_Iteration) {
            // Sizes are appended in the order reported; PrintSummary takes the first and last as
            // its end points.
            if (run.complexity != benchmark::oNone)
                fits_[family].times.emplace_back(run.complexity_n, Seconds(run));
            const auto rate = run.counters.find("items_per_second");
            if (rate != run.counters.end())
                rates_[run.benchmark_name()] = rate->second.value;
        }
    }
}

double SummaryReporter::Rate(const std::string& name) const
{
    const auto found = rates_.find(name);
    return found == rates_.end() ? NAN : found->second;
}

const SummaryReporter::Fit& SummaryReporter::FitOf(const std::string& family) const
{
    // A shared default with present false, so an unknown family still gets a reference that
    // outlives the call.
    static const Fit none;
    const auto found = fits_.find(family);
    return found == fits_.end() ? none : found->second;
}

void PrintSummary(const StaticFigures& s, const SummaryReporter& reporter)
{
    const double raw = reporter.Rate("gradient/raw");
    const double optimized = reporter.Rate("gradient/optimized");
    const double hand = reporter.Rate("gradient/hand-written");
    const double muparser = reporter.Rate("gradient/muparser");
    const double low = reporter.Rate(s.lowName);
    const double planRaw = reporter.Rate("gradient/plan-raw");
    const double planOptimized = reporter.Rate("gradient/plan-optimized");

    std::printf("\nFormula objective: K = %d variables, %d exponential terms, gradient list of %d functions\n",
                kVariables, kTerms, kVariables + 1);
    std::printf("Agreement before timing (relative to max(1, |hand-written|), 2 points):\n");
    std::printf("  formula lists            max deviation %.3g  (tolerance %.0e)\n", s.agreement.formula,
                kExactTolerance);
    std::printf("  muparser value           max deviation %.3g  (tolerance %.0e)\n", s.agreement.muparserValue,
                kExactTolerance);
    std::printf("  muparser gradient        max deviation %.3g  (tolerance %.0e, forward differences)\n",
                s.agreement.muparserGradient, kDifferenceTolerance);
    std::printf("Optimizer at threshold %g: TotalCost raw %.2f, optimized %.2f; registers %zu\n", s.threshold,
                s.rawCost, s.optimizedCost, s.registers);
    std::printf("Optimizer at threshold %g (comparison): TotalCost optimized %.2f; registers %zu\n", s.lowThreshold,
                s.lowCost, s.lowRegisters);
    std::printf("Gradient evaluations per second (whole list, element 0 first):\n");
    std::printf("  raw           %14.1f\n", raw);
    std::printf("  optimized     %14.1f\n", optimized);
    std::printf("  optimized at threshold %g: %.1f\n", s.lowThreshold, low);
    std::printf("  plan of raw   %14.1f  (%zu instructions)\n", planRaw, s.rawPlanSize);
    std::printf("  plan of opt.  %14.1f  (%zu instructions)\n", planOptimized, s.optimizedPlanSize);
    std::printf("  hand-written  %14.1f\n", hand);
    std::printf("  muparser      %14.1f  (K + 1 = %d evaluations each)\n", muparser, kVariables + 1);
    std::printf("Ratios: optimized/raw %.3f, optimized/hand-written %.4f, optimized/muparser %.3f\n",
                optimized / raw, optimized / hand, optimized / muparser);
    // hand / plan is how many times faster hand-written code runs: 2e6 against 1.25e6 per second
    // gives 1.6, within the 1.8 goal.
    std::printf("  plan of raw: plan/raw %.2f, plan/muparser %.2f, hand-written/plan %.2f (goal at most %.2f)\n",
                planRaw / raw, planRaw / muparser, hand / planRaw, kPlanGoal);
    std::printf("  plan of optimized: plan/raw %.2f, plan/muparser %.2f, hand-written/plan %.2f (goal at most %.2f)\n",
                planOptimized / raw, planOptimized / muparser, hand / planOptimized, kPlanGoal);
    std::printf("  at threshold %g: optimized/raw %.3f, optimized/hand-written %.4f, optimized/muparser %.3f\n",
                s.lowThreshold, low / raw, low / hand, low / muparser);
    std::printf("Compile throughput: %.0f source lines per second (%d-line generated model)\n",
                reporter.Rate("compile/model"), s.modelLines);

    const SummaryReporter::Fit& fit = reporter.FitOf("compile/dag_chain");
    // Returns before front() and back() are read when there is no fit or fewer than two sizes.
    if (!fit.present || fit.times.size() < 2) {
        std::printf("DAG-sharing compile: not run\n");
        return;
    }
    // coefficient is seconds per n and rms a fraction, scaled here to microseconds and percent.
    std::printf("DAG-sharing compile (n lines + df): fit %.2f us * n, RMS %.1f%%\n", fit.coefficient * 1e6,
                fit.rms * 100);
    for (const auto& [n, time] : fit.times)
        std::printf("  n = %5lld  %10.1f us  %8.2f us per line\n", static_cast<long long>(n), time * 1e6,
                    time * 1e6 / static_cast<double>(n));
    const auto& [lowN, lowTime] = fit.times.front();
    const auto& [highN, highTime] = fit.times.back();
    // Per-line time at the last size over the first: 2 us per line at both n = 100 and n = 1600
    // gives 1, while a compile quadratic in n would give 16.
    std::printf("  time per line at n = %lld over n = %lld: %.2f (1 for a linear compile)\n",
                static_cast<long long>(highN), static_cast<long long>(lowN),
                (highTime / static_cast<double>(highN)) / (lowTime / static_cast<double>(lowN)));
}

}  // namespace zor_bench
