// The three end-to-end groups, each registered as benchmarks that record
// their figures for the closing summary.
#pragma once

#include <cstdint>

namespace runtime_bench {

// The real-variable objective over 1, 2, 4, ... and all usable workers, and
// the atomic part of one model's optimization on one and on every worker.
void RegisterThroughput(uint64_t processors);
// Ends the workers of the objective the throughput group keeps open: a run
// of its own must not share the processors with them.
void CloseObjective();
// The strategy's whole optimization over the 5-year and the 20-year history.
void RegisterStrategy(uint64_t processors);
// The self test of the 20-year model.
void RegisterSelfTest();

} // namespace runtime_bench
