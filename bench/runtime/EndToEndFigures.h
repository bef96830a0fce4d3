// The figures of the end-to-end groups as the runs measure them, printed
// again after every run with their ratios: optimization throughput per
// worker count, the full strategy run over two history lengths and the self
// test. The benchmark reports and never fails on a figure; where an
// efficiency falls short of its goal the summary says where the time goes.
#pragma once

#include "bench/runtime/EndToEnd.h"

#include <cstdint>
#include <vector>

namespace runtime_bench {

inline constexpr double kEfficiencyGoal = 0.9;
// The desktop fetches one message per timer tick of 73 ms; a results
// message and the progress after it take two ticks.
inline constexpr double kHandshakeSeconds = 0.146;

struct ObjectiveFigure {
    int64_t workers = 0;
    double evaluationsPerSecond = 0;
    // Compiling the model, opening a section on every worker (each compiles
    // the model again) and the first evaluation, which reads the tables.
    double openSeconds = 0;
};

struct AtomicFigure {
    int64_t workers = 0;
    RunTimes times;
};

struct StrategyFigure {
    int years = 0;
    uint64_t models = 0;
    uint64_t barsPerSymbol = 0;
    uint64_t pointsPerSymbol = 0;
    RunTimes times;
};

struct SelfTestFigure {
    bool present = false;
    double seconds = 0;
    // Model evaluations, one per generated point, over every symbol.
    uint64_t generatedPoints = 0;
    // The price and volume rows of every symbol, and the seconds WriteRows
    // alone takes for them.
    uint64_t rows = 0;
    double writeSeconds = 0;
};

struct Figures {
    uint64_t processors = 0;
    // One evaluate call to an opened worker of an empty section, posted and
    // awaited as the objective does; 0 when not measured.
    double roundTripMicroseconds = 0;
    uint64_t symbols = 0;
    // Of the 5-year history, per symbol: what one objective evaluation
    // walks per symbol.
    uint64_t objectiveBarsPerSymbol = 0;
    std::vector<ObjectiveFigure> objective;
    std::vector<AtomicFigure> atomic;
    std::vector<StrategyFigure> strategy;
    SelfTestFigure selfTest;
};

Figures& TheFigures();

void PrintSummary(const Figures& figures);

} // namespace runtime_bench
