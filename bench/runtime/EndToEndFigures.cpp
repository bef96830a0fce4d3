/*
 * Prints the end-to-end figures that the benchmarks record into one shared Figures object, once
 * the runs are over. TheFigures hands out that object, and PrintSummary reads it section by
 * section. PrintObjective and PrintAtomic each return an efficiency that PrintSummary compares
 * with kEfficiencyGoal; 1 stands for "nothing to judge". Only when an efficiency is below the goal
 * does PrintSummary split the time into serial and parallel parts. In the objective and atomic
 * lists, the front entry is taken as the one-worker run and the back entry as the all-worker run.
 */
#include "bench/runtime/EndToEndFigures.h"

#include <algorithm>
#include <cstdio>

namespace runtime_bench {

namespace {

// Linear search that returns the first figure with that worker count, or null when no run used it;
// callers treat null as "no baseline".
const ObjectiveFigure* ObjectiveOn(const Figures& f, int64_t workers)
{
    for (const ObjectiveFigure& figure : f.objective)
        if (figure.workers == workers)
            return &figure;
    return nullptr;
}

// Same search keyed on history length; null when that history was not run.
const StrategyFigure* StrategyOver(const Figures& f, int years)
{
    for (const StrategyFigure& figure : f.strategy)
        if (figure.years == years)
            return &figure;
    return nullptr;
}

// Prints the part of one worker's time that t(n) = serial + parallel / n
// leaves serial when fitted over one and n workers; a run that was no faster
// on n workers has no such split.
void PrintSerialPart(const char* what, double one, double all, int64_t n, const char* unit, double scale)
{
    // With n <= 1, 1 - 1/n is zero or negative, and with no gain the parallel part would come out
    // zero or negative, so no split is printed.
    if (n <= 1 || all >= one) {
        std::printf("   %s: no faster on %lld workers than on one, so the time does not split into a serial and a "
                    "parallel part. ",
                    what, static_cast<long long>(n));
        return;
    }
    // From one = serial + parallel and all = serial + parallel / n, one - all = parallel (1 -
    // 1/n). For example, one = 10 ms, all = 4 ms and n = 4 give parallel = 6 / 0.75 = 8 and serial
    // = 2, which is 20%.
    const double parallel = (one - all) / (1.0 - 1.0 / static_cast<double>(n));
    // A better-than-linear run makes serial negative, so it is clamped to 0. For example, one =
    // 10, all = 2 and n = 4 give parallel ≈ 10.67 and serial ≈ -0.67, which prints as 0.
    const double serial = std::max(0.0, one - parallel);
    std::printf("   %s: t(N) = serial + parallel / N over N = 1 and %lld leaves %.3f %s of %.3f %s serial (%.0f%%). ",
                what, static_cast<long long>(n), serial * scale, unit, one * scale, unit, 100.0 * serial / one);
}

const char* Mark(double efficiency)
{
    // Appended to a printed row; an efficiency exactly at the goal is not marked.
    return efficiency < kEfficiencyGoal ? "  below the goal" : "";
}

// Returns the lowest efficiency printed, 1 when none.
double PrintObjective(const Figures& f)
{
    if (f.objective.empty())
        return 1;
    // Bars one evaluation walks over all symbols; the product is taken in integers before the
    // conversion.
    const double bars = static_cast<double>(f.symbols * f.objectiveBarsPerSymbol);
    std::printf("1. Optimization throughput: the real-variable objective at order 2, one model, %llu symbols, "
                "5-year history, %.0f bars per evaluation\n",
                static_cast<unsigned long long>(f.symbols), bars);
    std::printf("   %7s %10s %12s %16s %9s %11s %10s\n", "workers", "evals/s", "evals/s/core", "bars/s/core",
                "speed-up", "efficiency", "open s");
    // Without a one-worker figure, every row prints dashes for speed-up and efficiency, and lowest
    // stays 1, so the summary never flags this group.
    const ObjectiveFigure* one = ObjectiveOn(f, 1);
    double lowest = 1;
    for (const ObjectiveFigure& o : f.objective) {
        const auto n = static_cast<double>(o.workers);
        std::printf("   %7lld %10.2f %12.2f %16.0f", static_cast<long long>(o.workers), o.evaluationsPerSecond,
                    o.evaluationsPerSecond / n, o.evaluationsPerSecond * bars / n);
        if (one) {
            // For example, 50 evals/s on one worker and 160 on four give a speed-up of 3.2 and an
            // efficiency of 0.8, which is marked below the 0.9 goal.
            const double speedUp = o.evaluationsPerSecond / one->evaluationsPerSecond;
            const double efficiency = speedUp / n;
            lowest = std::min(lowest, efficiency);
            std::printf(" %9.2f %11.2f %10.3f%s\n", speedUp, efficiency, o.openSeconds, Mark(efficiency));
        } else {
            std::printf(" %9s %11s %10.3f\n", "-", "-", o.openSeconds);
        }
    }
    std::printf("   (efficiency = speed-up / workers, goal %.1f; open = compile, one section per worker, first "
                "evaluation)\n",
                kEfficiencyGoal);
    return lowest;
}

double PrintAtomic(const Figures& f)
{
    // Returning 1 keeps an empty group from triggering the analysis in PrintSummary.
    if (f.atomic.empty())
        return 1;
    std::printf("   The atomic part of that model's optimization end to end (%llu solutions, discrete budget %llu):\n",
                static_cast<unsigned long long>(kSolutions), static_cast<unsigned long long>(kDiscreteBudget));
    for (const AtomicFigure& a : f.atomic) {
        // Each model result costs one kHandshakeSeconds wait at the desktop; the last column
        // compares that wait with the measured compute.
        const double handshakes = static_cast<double>(a.times.modelResults) * kHandshakeSeconds;
        std::printf("   workers %3lld: %8.3f s; %llu handshake round trips, x 146 ms = %.3f s at the desktop "
                    "beside %.3f s of compute (%.2f of it)\n",
                    static_cast<long long>(a.workers), a.times.atomic,
                    static_cast<unsigned long long>(a.times.modelResults), handshakes, a.times.atomic,
                    handshakes / a.times.atomic);
    }
    // One figure gives no ratio, so 1 is returned and the group is never flagged.
    if (f.atomic.size() < 2)
        return 1;
    const AtomicFigure& one = f.atomic.front();
    const AtomicFigure& all = f.atomic.back();
    // T1 / Tn is the speed-up only when the list starts with the one-worker run and ends with the
    // widest.
    const double speedUp = one.times.atomic / all.times.atomic;
    const double efficiency = speedUp / static_cast<double>(all.workers);
    std::printf("   T1 / T%lld = %.2f, efficiency %.2f (goal %.1f)%s\n", static_cast<long long>(all.workers), speedUp,
                efficiency, kEfficiencyGoal, Mark(efficiency));
    return efficiency;
}

void PrintStrategy(const Figures& f)
{
    if (f.strategy.empty())
        return;
    std::printf("2. Full strategy run: %llu models x %llu symbols, %llu solutions, %llu workers, from nothing "
                "stored\n",
                static_cast<unsigned long long>(f.strategy.front().models),
                static_cast<unsigned long long>(Symbols().size()), static_cast<unsigned long long>(kSolutions),
                static_cast<unsigned long long>(f.processors));
    std::printf("   %7s %13s %11s %10s %13s %9s %17s %11s\n", "history", "points/symbol", "bars/symbol", "atomic s",
                "cumulative s", "whole s", "cumulative bars/s", "round trips");
    for (const StrategyFigure& s : f.strategy) {
        // Bars walked over every model, symbol and solution per cumulative second. The symbol
        // count here comes from Symbols(), not from f.symbols.
        const double bars =
            static_cast<double>(s.models * Symbols().size() * s.barsPerSymbol * kSolutions) / s.times.cumulative;
        std::printf("   %6dy %13llu %11llu %10.3f %13.3f %9.3f %17.0f %11llu\n", s.years,
                    static_cast<unsigned long long>(s.pointsPerSymbol), static_cast<unsigned long long>(s.barsPerSymbol),
                    s.times.atomic, s.times.cumulative, s.times.whole, bars,
                    static_cast<unsigned long long>(s.times.modelResults + s.times.projectResults));
    }
    // The growth line needs both history lengths; with either missing it is skipped.
    const StrategyFigure* five = StrategyOver(f, 5);
    const StrategyFigure* twenty = StrategyOver(f, 20);
    if (!five || !twenty)
        return;
    // The bars ratio shows how much longer the 20-year history is; a time ratio far above it grows
    // faster than the data.
    std::printf("   20y / 5y: atomic %.2f, cumulative %.2f, whole %.2f beside the history's 4 (bars %.2f); a part well "
                "above 4 grows faster than the history\n",
                twenty->times.atomic / five->times.atomic, twenty->times.cumulative / five->times.cumulative,
                twenty->times.whole / five->times.whole,
                static_cast<double>(twenty->barsPerSymbol) / static_cast<double>(five->barsPerSymbol));
}

void PrintSelfTest(const Figures& f)
{
    const SelfTestFigure& t = f.selfTest;
    if (!t.present)
        return;
    // Seconds per generated point; its inverse is printed as the points-per-second rate.
    const double perPoint = t.seconds / static_cast<double>(t.generatedPoints);
    std::printf("3. Self test: one model, %llu symbols, 20-year history: %.3f s, %llu generated points, %.0f points/s "
                "(one order-0 evaluation each)\n",
                static_cast<unsigned long long>(Symbols().size()), t.seconds,
                static_cast<unsigned long long>(t.generatedPoints), 1.0 / perPoint);
    std::printf("   WriteRows alone for the same tables: %llu rows in %.3f s, %.0f rows/s, %.2f of the run\n",
                static_cast<unsigned long long>(t.rows), t.writeSeconds, static_cast<double>(t.rows) / t.writeSeconds,
                t.writeSeconds / t.seconds);
    const ObjectiveFigure* one = ObjectiveOn(f, 1);
    if (!one)
        return;
    // One core's time per bar is 1 / (evals/s × bars per evaluation), using the same bars product
    // as PrintObjective.
    const double perBar =
        1.0 / (one->evaluationsPerSecond * static_cast<double>(f.symbols * f.objectiveBarsPerSymbol));
    std::printf("   time per generated point / objective's time per bar on one core (order 0 against order 2): "
                "%.2f (%.2f us / %.2f us)\n",
                perPoint / perBar, perPoint * 1e6, perBar * 1e6);
}

} // namespace

Figures& TheFigures()
{
    // Function-local static, built on first call; the benchmarks write into it and main passes it
    // to PrintSummary.
    static Figures figures;
    return figures;
}

void PrintSummary(const Figures& f)
{
    // Printed on its own, even when no end-to-end group ran.
    if (f.roundTripMicroseconds > 0.0)
        std::printf("\nOne worker call's round trip (EvaluateRoundTrip): %.2f us\n", f.roundTripMicroseconds);
    // No end-to-end group recorded anything, so no header and no tables are printed.
    if (f.objective.empty() && f.atomic.empty() && f.strategy.empty() && !f.selfTest.present)
        return;
    std::printf("\nEnd-to-end runs over the real model library, %llu usable processors (P). One run per "
                "configuration; the figures are wall times on a machine that other work may share.\n",
                static_cast<unsigned long long>(f.processors));
    const double objective = PrintObjective(f);
    const double atomic = PrintAtomic(f);
    PrintStrategy(f);
    PrintSelfTest(f);
    // An empty or single-run group yields 1 and so counts as meeting the goal.
    if (objective >= kEfficiencyGoal && atomic >= kEfficiencyGoal)
        return;
    std::printf("Where the time goes below the goal:\n");
    if (objective < kEfficiencyGoal) {
        // Reaching here means PrintObjective found a one-worker figure and an efficiency below the
        // goal, so the list is not empty.
        const ObjectiveFigure& one = f.objective.front();
        const ObjectiveFigure& all = f.objective.back();
        // Seconds per evaluation are the reciprocals of throughput, printed in milliseconds with
        // the scale of 1e3.
        PrintSerialPart("objective", 1.0 / one.evaluationsPerSecond, 1.0 / all.evaluationsPerSecond, all.workers,
                        "ms", 1e3);
        std::printf("Every evaluation posts one call per section, waits for the slowest and merges the replies on "
                    "the objective's thread; with a model this light that round trip is much of the work. The "
                    "workers run at the lowest priority, so other load on the machine takes their processors "
                    "first\n");
    }
    if (atomic < kEfficiencyGoal) {
        const AtomicFigure& one = f.atomic.front();
        const AtomicFigure& all = f.atomic.back();
        // An atomic efficiency below the goal is only returned with at least two figures, so front
        // and back are distinct runs.
        PrintSerialPart("atomic part", one.times.atomic, all.times.atomic, all.workers, "s", 1.0);
        std::printf("Serial: on the procedure's thread, %llu handshake round trips, each holding the procedure "
                    "until the input is posted again, and the discrete search with the model compiles of its "
                    "exclusion checks; within each point, the point server's replay of the history once its "
                    "sections have answered, and the price tables every section reads again. A solution's points "
                    "follow one another, so at most one point per solution runs at a time\n",
                    static_cast<unsigned long long>(all.times.modelResults));
    }
}

} // namespace runtime_bench
