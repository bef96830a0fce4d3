// Generated model sources for the compile benchmarks.
#pragma once

#include <cstdint>
#include <string>

namespace zor_bench {

// A model source of exactly lines lines, one statement each, from a fixed
// seed: real declarations, definitions over arithmetic and Math calls, user
// procedures and their calls, if forms (constant and not) and sum forms.
// Every line refers to names a few lines back, so the trees share sub-trees
// as a real model's do.
std::string ModelSource(int lines, uint64_t seed);

// real a0; a1 = Math.Sin(a0) + Math.Cos(a0); … an = …; d = df (a0) an:
// every level uses the one below twice, so the tree is a chain of n shared
// levels that plain recursion would walk 2^n times.
std::string DagSource(int n);

}  // namespace zor_bench
