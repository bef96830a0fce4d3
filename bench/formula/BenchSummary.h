// Collects the figures of the runs as the console shows them and prints
// them again at the end, with the ratios between the evaluators and the
// DAG-sharing compile's fit.
#pragma once

#include "bench/formula/BenchAgreement.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zor_bench {

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    struct Fit {
        bool present = false;
        // Seconds per n, and the normalized RMS of the fit (a fraction).
        double coefficient = 0;
        double rms = 0;
        // (n, seconds per run) of every size.
        std::vector<std::pair<int64_t, double>> times;
    };

    void ReportRuns(const std::vector<Run>& runs) override;

    // Items per second of the named benchmark; NaN when it did not run.
    double Rate(const std::string& name) const;
    const Fit& FitOf(const std::string& family) const;

private:
    std::map<std::string, double> rates_;
    std::map<std::string, Fit> fits_;
};

// What is known before the runs.
struct StaticFigures {
    double threshold = 0;
    double rawCost = 0;
    double optimizedCost = 0;
    std::size_t registers = 0;
    // Instructions of the evaluation plans of the raw and optimized lists.
    std::size_t rawPlanSize = 0;
    std::size_t optimizedPlanSize = 0;
    // The same list optimized at a lower threshold.
    double lowThreshold = 0;
    std::string lowName;
    double lowCost = 0;
    std::size_t lowRegisters = 0;
    Agreement agreement;
    int modelLines = 0;
};

void PrintSummary(const StaticFigures& figures, const SummaryReporter& reporter);

}  // namespace zor_bench
