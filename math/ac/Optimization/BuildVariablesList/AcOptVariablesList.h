// The optimizer's candidate search: occurrence counts of the sub-functions
// of a list and the candidates ordered by what a register would save.
//
// An occurrence map maps each sub-function (structurally: equal sub-trees
// share one entry) to an IZorIntegerV holding its count. Counts are path
// counts, so a sub-tree shared by both operands of a node counts twice;
// they are unsigned 64-bit values kept in the box's bits and saturate at the
// largest one instead of wrapping on deep shared chains.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Optimization/AcOptimizationParams.h"

#include <cstdint>

// Cost strictly above the threshold, and not a real proxy, real constant or
// vector proxy.
bool IsRegisterCandidate(const ZorAcOptimizationParams& params, IZorAcFunction* f);

// Adds k (saturating) to f's count in the map, creating the entry at 0.
void AddOccurrences(IZorObjectMapV* map, IZorAcFunction* f, uint64_t k);

// The count kept in an occurrence map's value.
uint64_t ZorAcOccurrenceCount(IZorBase* box) noexcept;

// The occurrence map of the eligible sub-functions below f (f itself not
// counted), or null when there are none. A sub-function that does not depend
// on a variable f binds, but sits in an operand that does, counts once more
// for that operand; one that depends on such a variable is not counted at
// f's level at all.
void CountSubFunctions(const ZorAcOptimizationParams& params, IZorAcFunction* f, CZorPtr<IZorObjectMap>& out);

// The sub-functions of the list's elements that occur more than once and
// cost more than the threshold, by decreasing score (cost − 1) × count + 1,
// equal scores by decreasing structural order; null when there are none.
// Each node's occurrence map is computed once per call.
void BuildVariablesList(const ZorAcOptimizationParams& params, IZorArray* list, CZorPtr<IZorArray>& out);
